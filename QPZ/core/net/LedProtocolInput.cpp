#include "net/LedProtocolInput.h"

#include "config/ConfigRecord.h"
#include "display/modQuarnoleds.h"
#include "net/DatagramBatchReader.h"
#include "net/LedPacketDecoding.h"
#include "net/LiveInputTakeover.h"

#include <QNetworkDatagram>
#include <QVariant>

namespace {

// Room for a burst of frames while a long event handler runs, as for the own format.
constexpr int ReceiveBufferBytes = 4 * 1024 * 1024;

const QString ProtocolNames[]
    = { QStringLiteral("DDP"), QStringLiteral("E1.31"), QStringLiteral("Art-Net") };

QHostAddress E131Group(quint16 universe)
{
    return QHostAddress(quint32(239) << 24 | quint32(255) << 16 | universe);
}

} // namespace

LedProtocolInput::LedProtocolInput(LiveInputTakeover &takeover, QObject *parent)
    : QObject(parent), m_takeover(takeover)
{
    for (int p = 0; p < ProtocolCount; ++p) {
        const Protocol protocol = Protocol(p);
        new DatagramBatchReader(
            m_sockets[p],
            [this, protocol](const QNetworkDatagram &datagram) {
                return Config.InputMode == InputModeNames[1] && Decode(protocol, datagram.data());
            },
            [this, protocol](const QHostAddress &sender) {
                m_takeover.Show(ProtocolNames[protocol], sender);
            },
            this);
    }
}

void LedProtocolInput::Apply(const LedInputSettings &settings)
{
    Listen(Ddp, settings.Ddp, settings.DdpPort);
    Listen(E131, settings.E131, settings.E131Port);
    Listen(ArtNet, settings.ArtNet, settings.ArtNetPort);
    m_settings = settings;
    FollowE131Group(settings.E131 && settings.E131Multicast ? settings.E131Universe : 0);
}

void LedProtocolInput::Listen(Protocol protocol, bool on, quint16 port)
{
    QUdpSocket &socket = m_sockets[protocol];
    const bool bound = socket.state() == QAbstractSocket::BoundState;
    if (bound && on && socket.localPort() == port)
        return;
    if (bound) {
        socket.close();
        if (protocol == E131)
            m_joinedUniverse = 0;
    }
    if (!on)
        return;
    // IPv4 only, where the multicast groups of E1.31 live; other receivers on the same
    // machine may share the port.
    if (!socket.bind(QHostAddress::AnyIPv4, port,
                     QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint))
        return;
    socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption,
                           QVariant(ReceiveBufferBytes));
}

void LedProtocolInput::FollowE131Group(quint16 universe)
{
    QUdpSocket &socket = m_sockets[E131];
    if (universe == m_joinedUniverse || socket.state() != QAbstractSocket::BoundState)
        return;
    if (m_joinedUniverse != 0)
        socket.leaveMulticastGroup(E131Group(m_joinedUniverse));
    m_joinedUniverse = 0;
    // Without a multicast route the join fails; unicast frames still arrive.
    if (universe != 0 && socket.joinMulticastGroup(E131Group(universe)))
        m_joinedUniverse = universe;
}

bool LedProtocolInput::Decode(Protocol protocol, QByteArrayView datagram) const
{
    const int threshold = m_settings.Threshold;
    switch (protocol) {
    case Ddp:
        return DecodeDdpFrame(datagram, threshold, CurrentFrame);
    case E131:
        return DecodeE131Frame(datagram, m_settings.E131Universe, threshold, CurrentFrame);
    case ArtNet:
        return DecodeArtDmxFrame(datagram, m_settings.ArtNetUniverse, threshold, CurrentFrame);
    case ProtocolCount:
        break;
    }
    return false;
}
