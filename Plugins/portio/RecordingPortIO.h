#pragma once

#include "PortIO.h"

#include <functional>
#include <map>
#include <vector>

// Ports in memory, for tests and benchmarks: every access is recorded in order, reads return
// what was last written (0 before), and a recorder made unreachable fails every access.
class RecordingPortIO : public PortIO
{
public:
    struct Access
    {
        bool Write;
        quint32 Port;
        quint8 Value;
        bool operator==(const Access &) const = default;
    };

    bool ReadPortUchar(quint32 port, quint8 &value) override
    {
        if (!Reachable)
            return false;
        value = Registers[port];
        Record({ false, port, value });
        return true;
    }

    bool WritePortUchar(quint32 port, quint8 value) override
    {
        if (!Reachable)
            return false;
        Registers[port] = value;
        Record({ true, port, value });
        return true;
    }

    QString AccessProblem() const override
    {
        return QStringLiteral("Die Ports sind nicht erreichbar.\nTestaufbau.");
    }

    // The values written to one port, in order.
    std::vector<int> WritesTo(quint32 port) const
    {
        std::vector<int> values;
        for (const Access &access : Accesses)
            if (access.Write && access.Port == port)
                values.push_back(access.Value);
        return values;
    }

    std::map<quint32, quint8> Registers;
    std::vector<Access> Accesses;
    bool Reachable = true;
    // Keeps the log short where only the registers matter (benchmarks).
    bool KeepLog = true;
    std::function<void(const Access &)> OnAccess;

private:
    void Record(const Access &access)
    {
        if (KeepLog)
            Accesses.push_back(access);
        if (OnAccess)
            OnAccess(access);
    }
};
