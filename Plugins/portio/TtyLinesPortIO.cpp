#include "TtyLinesPortIO.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
enum Register : quint32 { Transmit = 0, LineControl = 3, ModemControl = 4 };
constexpr quint8 BreakBit = 64;
constexpr quint8 DtrBit = 1;
constexpr quint8 RtsBit = 2;
} // namespace

TtyLinesPortIO::TtyLinesPortIO(const QString &devicePath, const qint32 &base)
    : m_path(devicePath), m_base(base)
{ }

TtyLinesPortIO::~TtyLinesPortIO()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool TtyLinesPortIO::Open()
{
    if (!m_tried) {
        m_tried = true;
        m_fd = ::open(m_path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        m_errno = m_fd < 0 ? errno : 0;
    }
    return m_fd >= 0;
}

bool TtyLinesPortIO::Fail()
{
    m_errno = errno;
    return false;
}

bool TtyLinesPortIO::ReadPortUchar(quint32 port, quint8 &value)
{
    if (!Open())
        return false;
    switch (port - quint32(m_base)) {
    case Transmit:
        value = 0;
        return true;
    case LineControl:
        value = m_lineControl;
        return true;
    case ModemControl:
        value = m_modemControl;
        return true;
    default:
        errno = EINVAL;
        return Fail();
    }
}

bool TtyLinesPortIO::WritePortUchar(quint32 port, quint8 value)
{
    if (!Open())
        return false;
    switch (port - quint32(m_base)) {
    case Transmit:
        return true;
    case LineControl:
        if (::ioctl(m_fd, (value & BreakBit) ? TIOCSBRK : TIOCCBRK) != 0)
            return Fail();
        m_lineControl = value;
        return true;
    case ModemControl: {
        const int lines = ((value & DtrBit) ? TIOCM_DTR : 0) | ((value & RtsBit) ? TIOCM_RTS : 0);
        if (::ioctl(m_fd, TIOCMSET, &lines) != 0)
            return Fail();
        m_modemControl = value;
        return true;
    }
    default:
        errno = EINVAL;
        return Fail();
    }
}

QString TtyLinesPortIO::AccessProblem() const
{
    return QStringLiteral("Auf ihrem System ist der serielle Port '%1' nicht zugänglich (%2).\n"
                          "Nehmen Sie Ihren Benutzer in die Gruppe 'dialout' auf (adduser "
                          "BENUTZER dialout, danach neu anmelden).")
        .arg(m_path, QString::fromLocal8Bit(std::strerror(m_errno)));
}
