#pragma once

#include <QHostAddress>
#include <QTcpServer>
#include <QUdpSocket>

// A loopback port that nothing listens on at the moment of asking, for a server or player the
// test starts: the system hands out a free one, and the probe gives it back at once.

inline quint16 FreeTcpPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

inline quint16 FreeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}
