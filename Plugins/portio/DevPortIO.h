#pragma once

#include "PortIO.h"

// Raw I/O ports through /dev/port, opened once on first use: the file offset is the port
// address. Needs root, or CAP_SYS_RAWIO together with write access to /dev/port.
class DevPortIO : public PortIO
{
public:
    ~DevPortIO() override;

    bool ReadPortUchar(quint32 port, quint8 &value) override;
    bool WritePortUchar(quint32 port, quint8 value) override;
    QString AccessProblem() const override;

private:
    bool Open();

    int m_fd = -1;
    bool m_tried = false;
    int m_errno = 0;
};
