/*
 * Drives a printer port through ppdev ioctls. The first access opens the device and claims the
 * port, and each read or write maps register 0, 1 or 2 to the matching ioctl. The port stays
 * claimed until the destructor releases and closes it. Every failure keeps its errno for
 * AccessProblem.
 */
#include "PpdevPortIO.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
enum Register : quint32 { Data = 0, Status = 1, Control = 2 };
}

PpdevPortIO::PpdevPortIO(const QString &devicePath) : m_path(devicePath) { }

PpdevPortIO::~PpdevPortIO()
{
    // Released before closing, so the claim ends cleanly.
    if (m_fd >= 0) {
        ::ioctl(m_fd, PPRELEASE);
        ::close(m_fd);
    }
}

bool PpdevPortIO::Claim()
{
    // Only one attempt: after a failure every access fails at once with the first error.
    if (m_tried)
        return m_fd >= 0;
    m_tried = true;
    const int fd = ::open(m_path.toLocal8Bit().constData(), O_RDWR | O_CLOEXEC);
    // Both steps must succeed. A device that opens but cannot be claimed is closed again, and m_fd
    // stays -1.
    if (fd < 0 || ::ioctl(fd, PPCLAIM) != 0) {
        m_errno = errno;
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

bool PpdevPortIO::ReadPortUchar(quint32 port, quint8 &value)
{
    if (!Claim())
        return false;
    unsigned char byte = 0;
    int result = -1;
    switch (port) {
    case Data:
        result = ::ioctl(m_fd, PPRDATA, &byte);
        break;
    case Status:
        result = ::ioctl(m_fd, PPRSTATUS, &byte);
        break;
    case Control:
        result = ::ioctl(m_fd, PPRCONTROL, &byte);
        break;
    // Any other number, such as a raw address like 0x378, fails with EINVAL without an ioctl.
    default:
        m_errno = EINVAL;
        return false;
    }
    if (result != 0) {
        m_errno = errno;
        return false;
    }
    value = byte;
    return true;
}

bool PpdevPortIO::WritePortUchar(quint32 port, quint8 value)
{
    if (!Claim())
        return false;
    unsigned char byte = value;
    int result = -1;
    // Only data and control can be written; a write to 1 (status) fails with EINVAL.
    if (port == Data)
        result = ::ioctl(m_fd, PPWDATA, &byte);
    else if (port == Control)
        result = ::ioctl(m_fd, PPWCONTROL, &byte);
    else
        errno = EINVAL;
    if (result != 0) {
        m_errno = errno;
        return false;
    }
    return true;
}

QString PpdevPortIO::AccessProblem() const
{
    return QStringLiteral("Auf ihrem System ist der Druckerport '%1' nicht zugänglich (%2).\n"
                          "Laden Sie das Kernelmodul 'ppdev' und nehmen Sie Ihren Benutzer in "
                          "die Gruppe 'lp' auf (adduser BENUTZER lp, danach neu anmelden).")
        .arg(m_path, QString::fromLocal8Bit(std::strerror(m_errno)));
}
