/*
 * Receives the LED protocols on one UDP socket each: a DatagramBatchReader per socket hands every
 * datagram to Receive, which decodes it by protocol into CurrentFrame and reports whether there is
 * a frame for the takeover to show. Apply keeps the sockets and the E1.31 multicast memberships in
 * step with the settings. Listen resets the DDP assembler, or the E1.31 arbiter and group record,
 * whenever that protocol's socket closes. m_clock gives the assembler, the arbiter and the refusal
 * log the same arrival times.
 */
#include "net/LedProtocolInput.h"

#include "config/ConfigRecord.h"
#include "display/modQuarnoleds.h"
#include "net/DatagramBatchReader.h"
#include "net/LedArtPollReply.h"
#include "net/LedNetworkInterface.h"
#include "net/LedPacketDecoding.h"
#include "net/LiveInputTakeover.h"

#include <QNetworkInterface>
#include <QVariant>

#include <algorithm>
#include <optional>

namespace {

// Room for a burst of frames while a long event handler runs, as for the own format.
constexpr int ReceiveBufferBytes = 4 * 1024 * 1024;

// Indexed by Protocol, so the order must stay Ddp, E131, ArtNet; these names reach the takeover's
// status and the refusal log.
const QString ProtocolNames[]
    = { QStringLiteral("DDP"), QStringLiteral("E1.31"), QStringLiteral("Art-Net") };

QHostAddress E131Group(quint16 universe)
{
    return QHostAddress(quint32(239) << 24 | quint32(255) << 16 | universe);
}

QHostAddress Ipv4(const QHostAddress &address)
{
    // A socket bound to any address may report IPv4 addresses as IPv4-mapped IPv6 ones.
    bool isIpv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIpv4);
    // An address with no IPv4 form comes back null, and AddressFacing then treats it as not
    // unicast.
    return isIpv4 ? QHostAddress(ipv4) : QHostAddress();
}

// The player's address as the poller sees it, with the hardware address of its interface:
// where the poll was sent to, unless that was a broadcast, else the address of the interface
// whose network holds the poller.
struct NodeAddress
{
    QHostAddress Ip;
    QString Mac;
};

NodeAddress AddressFacing(const QNetworkDatagram &poll)
{
    const QHostAddress destination = Ipv4(poll.destinationAddress());
    const bool unicast
        = !destination.isNull() && !destination.isBroadcast() && !destination.isMulticast();
    const QHostAddress poller = Ipv4(poll.senderAddress());
    std::optional<NodeAddress> facingPoller;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces())
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            if (unicast && entry.ip() == destination)
                return { destination, interface.hardwareAddress() };
            if (!facingPoller && poller.isInSubnet(entry.ip(), entry.prefixLength()))
                facingPoller = NodeAddress { entry.ip(), interface.hardwareAddress() };
        }
    return facingPoller.value_or(NodeAddress { QHostAddress(QHostAddress::AnyIPv4), {} });
}

} // namespace

LedProtocolInput::LedProtocolInput(LiveInputTakeover &takeover, QObject *parent)
    : QObject(parent), m_takeover(takeover)
{
    m_clock.start();
    for (int p = 0; p < ProtocolCount; ++p) {
        const Protocol protocol = Protocol(p);
        // Each reader is a child of this object, and each lambda captures its own protocol by
        // value. The first lambda gives false while the input mode is not InputModeNames[1] or
        // when Receive shows nothing.
        new DatagramBatchReader(
            m_sockets[p],
            [this, protocol](const QNetworkDatagram &datagram) {
                return Config.InputMode == InputModeNames[1] && Receive(protocol, datagram);
            },
            [this, protocol](const QHostAddress &sender) {
                m_takeover.Show(ProtocolNames[protocol], sender);
            },
            this);
    }
}

void LedProtocolInput::Apply(const LedInputSettings &settings)
{
    if (settings.DdpStartChannel != m_settings.DdpStartChannel)
        m_ddp.SetStartChannel(settings.DdpStartChannel);
    if (settings.E131Universe != m_settings.E131Universe)
        m_e131.Reset();
    // This must run before m_settings is replaced, because LeaveE131Group leaves on the interface
    // that m_settings still names, the one the groups were joined on.
    if (settings.Interface != m_settings.Interface)
        LeaveE131Groups(); // joined again below, on the new interface
    const bool listening = Config.InputMode == InputModeNames[1];
    Listen(Ddp, listening && settings.Ddp, settings.DdpPort);
    Listen(E131, listening && settings.E131, settings.E131Port);
    Listen(ArtNet, listening && settings.ArtNet, settings.ArtNetPort);
    m_settings = settings;
    // This runs after m_settings is stored and the sockets are bound or closed, because
    // FollowE131Groups reads the new multicast switch and interface and joins nothing on a closed
    // socket.
    FollowE131Groups(settings.E131Universe, m_syncAddress);
}

void LedProtocolInput::Listen(Protocol protocol, bool on, quint16 port)
{
    QUdpSocket &socket = m_sockets[protocol];
    const bool bound = socket.state() == QAbstractSocket::BoundState;
    // Already on the wanted port, so nothing is closed: sender state and joined groups survive a
    // repeated Apply.
    if (bound && on && socket.localPort() == port)
        return;
    if (bound) {
        socket.close();
        // A sender met again later starts afresh.
        if (protocol == Ddp)
            m_ddp.Reset();
        if (protocol == E131) {
            // Closing the socket drops its memberships, so the record is cleared without leaving
            // each group. The sync address is forgotten too, so the next follow joins only the
            // universe.
            m_joinedGroups = {};
            m_syncAddress = 0;
            m_e131.Reset();
        }
    }
    // A failed bind leaves the socket unbound, so its port reads 0 and FollowE131Groups joins
    // nothing on it.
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

void LedProtocolInput::LeaveE131Groups()
{
    for (quint16 &joined : m_joinedGroups) {
        if (joined != 0)
            LeaveE131Group(joined);
        // A 0 slot is free; FollowE131Groups puts each new join into the first one.
        joined = 0;
    }
}

void LedProtocolInput::LeaveE131Group(quint16 group)
{
    QUdpSocket &socket = m_sockets[E131];
    // The interface is looked up by name on every leave, so a chosen adapter that has since gone
    // falls back to the leave without an interface, as the join does.
    const QNetworkInterface interface = ChosenNetworkInterface(m_settings.Interface);
    if (interface.isValid())
        socket.leaveMulticastGroup(E131Group(group), interface);
    else
        socket.leaveMulticastGroup(E131Group(group));
}

void LedProtocolInput::FollowE131Groups(quint16 universe, quint16 syncAddress)
{
    QUdpSocket &socket = m_sockets[E131];
    // With multicast off or the socket closed, both wanted groups become 0, so the first loop
    // leaves every group joined.
    if (!m_settings.E131Multicast || socket.state() != QAbstractSocket::BoundState)
        universe = syncAddress = 0;
    // Otherwise the same group would take both slots.
    if (syncAddress == universe)
        syncAddress = 0;
    const std::array<quint16, 2> wanted = { universe, syncAddress };
    const QNetworkInterface interface = ChosenNetworkInterface(m_settings.Interface);
    for (quint16 &joined : m_joinedGroups) {
        // Unwanted groups are left first so their slots are free for the joins below.
        if (joined != 0 && std::ranges::find(wanted, joined) == wanted.end()) {
            LeaveE131Group(joined);
            joined = 0;
        }
    }
    for (const quint16 group : wanted) {
        if (group == 0 || std::ranges::find(m_joinedGroups, group) != m_joinedGroups.end())
            continue;
        // Without a multicast route the join fails; unicast frames still arrive. An interface
        // chosen but missing now (an adapter unplugged) leaves the choice to the system.
        const bool joinedNow = interface.isValid()
            ? socket.joinMulticastGroup(E131Group(group), interface)
            : socket.joinMulticastGroup(E131Group(group));
        // Only successful joins are recorded, and a failed one is tried again on the next call.
        // Every remaining slot holds a distinct wanted group, so a 0 slot is always there: for
        // example, [1, 0] with sync address 7 becomes [1, 7].
        if (joinedNow)
            *std::ranges::find(m_joinedGroups, quint16(0)) = group;
    }
}

bool LedProtocolInput::Receive(Protocol protocol, const QNetworkDatagram &datagram)
{
    const QByteArray bytes = datagram.data();
    std::optional<LedRefusal> refusal;
    bool shown = false;
    switch (protocol) {
    case Ddp:
        shown = ReceiveDdp(bytes, datagram, refusal);
        break;
    case E131:
        shown = ReceiveE131(bytes, refusal);
        break;
    case ArtNet:
        shown = ReceiveArtNet(bytes, datagram, refusal);
        break;
    // Not a protocol; it is listed so the switch names every enumerator.
    case ProtocolCount:
        break;
    }
    // Only a decoder's reason or the universe check is counted. Polls, sync packets and DDP
    // packets the assembler declines leave the refusal empty.
    if (refusal)
        RecordLedRefusal(
            *refusal,
            QStringLiteral("%1 from %2")
                .arg(ProtocolNames[protocol], Ipv4(datagram.senderAddress()).toString()),
            m_clock.elapsed());
    return shown;
}

bool LedProtocolInput::ReceiveDdp(QByteArrayView bytes, const QNetworkDatagram &datagram,
                                  std::optional<LedRefusal> &refusal)
{
    const std::optional<DdpData> packet = DecodeDdpData(bytes, &refusal);
    const DdpFrameAssembler::Sender sender = DdpFrameAssembler::SenderKey(
        Ipv4(datagram.senderAddress()).toIPv4Address(), quint16(datagram.senderPort()));
    // A refused packet never reaches the assembler, and the whole channel buffer becomes
    // CurrentFrame only when Take reports a frame.
    if (!packet || !m_ddp.Take(*packet, sender, m_clock.elapsed()))
        return false;
    FrameFromChannels(m_ddp.Channels(), m_settings.Threshold, CurrentFrame);
    return true;
}

bool LedProtocolInput::ReceiveE131(QByteArrayView bytes, std::optional<LedRefusal> &refusal)
{
    const std::optional<E131Packet> packet = DecodeE131Packet(bytes, &refusal);
    if (!packet)
        return false;
    // Sync packets carry no universe and skip this check; a data packet for another universe is
    // refused here, not by the decoder.
    if (packet->Type == E131Packet::Kind::Data && packet->Universe != m_settings.E131Universe) {
        refusal = LedRefusal::WrongUniverse;
        return false;
    }
    // The sync address follows the latest data packet of the universe from any source, before
    // arbitration, and a change moves the second multicast membership at once.
    if (packet->Type == E131Packet::Kind::Data && packet->SyncAddress != m_syncAddress) {
        m_syncAddress = packet->SyncAddress;
        FollowE131Groups(m_settings.E131Universe, m_syncAddress);
    }
    // With one source that ends its stream, the count goes 1 to 0 and the takeover hands back.
    // With two sources, it goes 2 to 1 and nothing happens.
    const int sourcesBefore = m_e131.SourceCount();
    const QByteArrayView channels = m_e131.Take(*packet, m_clock.elapsed());
    // The last source ending its stream is done with the display; silence would say so only
    // after the time-out.
    if (packet->StreamTerminated && sourcesBefore > 0 && m_e131.SourceCount() == 0)
        m_takeover.StreamEnded(ProtocolNames[E131]);
    // An empty view, such as that of an ended stream, shows no frame.
    if (channels.isEmpty())
        return false;
    FrameFromSlots(channels, m_settings.Threshold, CurrentFrame);
    return true;
}

bool LedProtocolInput::ReceiveArtNet(QByteArrayView bytes, const QNetworkDatagram &datagram,
                                     std::optional<LedRefusal> &refusal)
{
    // A poll for this port address is answered from this socket to the poller on
    // ArtNetProtocolPort, and it is never counted as a refusal.
    if (IsArtPollFor(bytes, m_settings.ArtNetUniverse)) {
        const NodeAddress node = AddressFacing(datagram);
        m_sockets[ArtNet].writeDatagram(
            BuildArtPollReply(node.Ip, node.Mac, m_settings.ArtNetUniverse),
            Ipv4(datagram.senderAddress()), ArtNetProtocolPort);
        return false;
    }
    // One ArtDmx packet holds the whole picture, so it is decoded straight into CurrentFrame
    // without assembly.
    return DecodeArtDmxFrame(bytes, m_settings.ArtNetUniverse, m_settings.Threshold, CurrentFrame,
                             &refusal);
}
