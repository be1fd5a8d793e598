#pragma once

#include "PortIO.h"

// A printer port through the kernel's ppdev driver ("/dev/parport0"), claimed on first use and
// held until the object goes. A ppdev port has no I/O address: its registers are addressed as
// 0 (data), 1 (status) and 2 (control). Needs the device to be readable and writable, which
// Debian grants to the group "lp".
//
// PPWCONTROL takes the register value itself: the PC port driver writes control bits 0..3 to
// the register as given, and the connector inverts bits 0, 1 and 3 just as it does for a raw
// write. So the values of a raw /dev/port write and of PPWCONTROL are the same numbers.
class PpdevPortIO : public PortIO
{
public:
    explicit PpdevPortIO(const QString &devicePath);
    ~PpdevPortIO() override;

    bool ReadPortUchar(quint32 port, quint8 &value) override;
    bool WritePortUchar(quint32 port, quint8 value) override;
    QString AccessProblem() const override;

private:
    bool Claim();

    QString m_path;
    int m_fd = -1;
    bool m_tried = false;
    int m_errno = 0;
};
