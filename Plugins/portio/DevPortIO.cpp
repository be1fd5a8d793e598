/*
 * Reads and writes single bytes of /dev/port with pread and pwrite, using the port address as the
 * file offset. The device is opened on the first access only, and the errno of the latest failure
 * is kept for AccessProblem's text.
 */
#include "DevPortIO.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
const char DevicePath[] = "/dev/port";
}

DevPortIO::~DevPortIO()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool DevPortIO::Open()
{
    // There is only one open attempt. After a failed open every access fails at once, and m_errno
    // keeps the open error.
    if (!m_tried) {
        m_tried = true;
        m_fd = ::open(DevicePath, O_RDWR | O_CLOEXEC);
        m_errno = m_fd < 0 ? errno : 0;
    }
    return m_fd >= 0;
}

bool DevPortIO::ReadPortUchar(quint32 port, quint8 &value)
{
    if (!Open())
        return false;
    // Port 0x378 reads the byte at offset 0x378. Any count other than 1 counts as failure.
    if (::pread(m_fd, &value, 1, off_t(port)) == 1)
        return true;
    m_errno = errno;
    return false;
}

bool DevPortIO::WritePortUchar(quint32 port, quint8 value)
{
    if (!Open())
        return false;
    if (::pwrite(m_fd, &value, 1, off_t(port)) == 1)
        return true;
    m_errno = errno;
    return false;
}

QString DevPortIO::AccessProblem() const
{
    return QStringLiteral("Auf ihrem System ist der Portzugriff über '%1' nicht möglich (%2).\n"
                          "Starten Sie den QPZ als root oder geben Sie ihm die Rechte "
                          "CAP_SYS_RAWIO und CAP_DAC_OVERRIDE (setcap "
                          "cap_sys_rawio,cap_dac_override+ep qpz).")
        .arg(QLatin1String(DevicePath), QString::fromLocal8Bit(std::strerror(m_errno)));
}
