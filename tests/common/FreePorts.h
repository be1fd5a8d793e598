#pragma once

#include <QHostAddress>
#include <QSettings>
#include <QTcpServer>
#include <QUdpSocket>

#include <memory>
#include <vector>

// A loopback port that nothing listens on at the moment of asking, for a server or player the
// test starts: the system hands out a free one, and the probe gives it back at once.

inline quint16 FreeTcpPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Several different ones at once: each probe holds its port until all are taken.
inline std::vector<quint16> FreeTcpPorts(int count)
{
    std::vector<std::unique_ptr<QTcpServer>> probes;
    std::vector<quint16> ports;
    for (int i = 0; i < count; ++i) {
        probes.push_back(std::make_unique<QTcpServer>());
        probes.back()->listen(QHostAddress::LocalHost, 0);
        ports.push_back(probes.back()->serverPort());
    }
    return ports;
}

inline quint16 FreeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

// The ports a started player listens on over TCP (its remote control and its web remote), made
// free ones in the settings file it will read, so that two test runs, or a test beside a player
// the machine runs, never meet on the fixed defaults.
struct ListeningPorts
{
    quint16 Remote = 0;
    quint16 Web = 0;
};

inline ListeningPorts SeedFreeListeningPorts(QSettings &seed)
{
    const std::vector<quint16> free = FreeTcpPorts(2);
    const ListeningPorts ports { free[0], free[1] };
    seed.setValue("QPZ/Remote/Port", QString::number(ports.Remote));
    seed.setValue("QPZ/Web/Port", QString::number(ports.Web));
    return ports;
}
