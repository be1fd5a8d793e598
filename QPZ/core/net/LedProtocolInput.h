#pragma once

#include "net/LedDdpAssembly.h"
#include "net/LedE131Arbitration.h"
#include "net/LedInputSettings.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QObject>
#include <QUdpSocket>

#include <array>
#include <optional>

class LiveInputTakeover;

// The endpoints of the UDP input for the LED protocols (DDP, E1.31, Art-Net), each bound to
// its port only while the protocol is switched on and the input mode is "UDP-Port". Every
// frame is shown through the takeover, exactly as a frame of the player's own format, and a
// flood is read in batches as for that format.
//
// DDP frames are gathered from packets at any offset (DdpFrameAssembler); E1.31 sources are
// arbitrated (E131SourceArbiter), and E1.31 also joins the multicast groups of its universe and
// of the synchronisation address its sources name, unless that is switched off, where the
// network allows it, on the interface the settings name (or the system's choice). Art-Net answers
// polls, so that controllers find the player.
class LedProtocolInput : public QObject
{
    Q_OBJECT

public:
    explicit LedProtocolInput(LiveInputTakeover &takeover, QObject *parent = nullptr);

    // Binds, moves or closes each endpoint to match settings and the input mode. Failures are
    // silent, as for the own format: that protocol then receives nothing.
    void Apply(const LedInputSettings &settings);
    const LedInputSettings &Settings() const { return m_settings; }
    // The local port of a protocol's endpoint, 0 while it is closed.
    quint16 DdpPort() const { return m_sockets[Ddp].localPort(); }
    quint16 E131Port() const { return m_sockets[E131].localPort(); }
    quint16 ArtNetPort() const { return m_sockets[ArtNet].localPort(); }

private:
    enum Protocol { Ddp, E131, ArtNet, ProtocolCount };

    void Listen(Protocol protocol, bool on, quint16 port);
    void FollowE131Groups(quint16 universe, quint16 syncAddress);
    // Leaves every group joined, or one, on the interface of m_settings.
    void LeaveE131Groups();
    void LeaveE131Group(quint16 group);
    // Decodes a datagram into CurrentFrame; false when there is no frame to show now. A
    // datagram refused is counted by its reason (RecordLedRefusal).
    bool Receive(Protocol protocol, const QNetworkDatagram &datagram);
    bool ReceiveDdp(QByteArrayView bytes, const QNetworkDatagram &datagram,
                    std::optional<LedRefusal> &refusal);
    bool ReceiveE131(QByteArrayView bytes, std::optional<LedRefusal> &refusal);
    bool ReceiveArtNet(QByteArrayView bytes, const QNetworkDatagram &datagram,
                       std::optional<LedRefusal> &refusal);

    LiveInputTakeover &m_takeover;
    LedInputSettings m_settings;
    std::array<QUdpSocket, ProtocolCount> m_sockets;
    // The E1.31 groups joined: the universe's and a synchronisation address; 0 for none.
    std::array<quint16, 2> m_joinedGroups {};
    quint16 m_syncAddress = 0; // the one the E1.31 data named last
    DdpFrameAssembler m_ddp;
    E131SourceArbiter m_e131;
    QElapsedTimer m_clock; // the arrival times the E1.31 arbitration and DDP push go by
};
