#pragma once

#include "net/LedInputSettings.h"

#include <QObject>
#include <QUdpSocket>

#include <array>

class LiveInputTakeover;

// The endpoints of the UDP input for the LED protocols (DDP, E1.31, Art-Net), each bound to
// its port only while the protocol is switched on. In the "UDP-Port" input mode every valid
// frame is shown through the takeover, exactly as a frame of the player's own format, and a
// flood is read in batches as for that format; in the other mode datagrams are read and
// dropped. E1.31 also joins the multicast group of its universe unless that is switched off,
// where the network allows it.
class LedProtocolInput : public QObject
{
    Q_OBJECT

public:
    explicit LedProtocolInput(LiveInputTakeover &takeover, QObject *parent = nullptr);

    // Binds, moves or closes each endpoint to match settings. Failures are silent, as for the
    // own format: that protocol then receives nothing.
    void Apply(const LedInputSettings &settings);
    const LedInputSettings &Settings() const { return m_settings; }
    // The local port of a protocol's endpoint, 0 while it is closed.
    quint16 DdpPort() const { return m_sockets[Ddp].localPort(); }
    quint16 E131Port() const { return m_sockets[E131].localPort(); }
    quint16 ArtNetPort() const { return m_sockets[ArtNet].localPort(); }

private:
    enum Protocol { Ddp, E131, ArtNet, ProtocolCount };

    void Listen(Protocol protocol, bool on, quint16 port);
    void FollowE131Group(quint16 universe);
    bool Decode(Protocol protocol, QByteArrayView datagram) const;

    LiveInputTakeover &m_takeover;
    LedInputSettings m_settings;
    std::array<QUdpSocket, ProtocolCount> m_sockets;
    quint16 m_joinedUniverse = 0; // the E1.31 group joined, 0 for none
};
