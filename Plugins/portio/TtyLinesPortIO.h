#pragma once

#include "PortIO.h"

// The serial adapter's lines through a tty's own controls, for serial ports that have no UART
// registers in I/O space (USB serial adapters): the line control register's break bit becomes
// TIOCSBRK / TIOCCBRK, the modem control register's DTR and RTS bits become TIOCMSET. The
// registers are addressed from base as on a UART (3 line control, 4 modem control); the
// transmit register at base takes writes without effect, as the adapter listens to the lines
// only. The device is opened on first use and needs read and write access, which Debian grants
// to the group "dialout".
class TtyLinesPortIO : public PortIO
{
public:
    // base is read at every access, so a changed address needs no new backend.
    TtyLinesPortIO(const QString &devicePath, const qint32 &base);
    ~TtyLinesPortIO() override;

    bool ReadPortUchar(quint32 port, quint8 &value) override;
    bool WritePortUchar(quint32 port, quint8 value) override;
    QString AccessProblem() const override;

private:
    bool Open();
    bool Fail();

    QString m_path;
    const qint32 &m_base;
    int m_fd = -1;
    bool m_tried = false;
    int m_errno = 0;
    quint8 m_lineControl = 0;
    quint8 m_modemControl = 0;
};
