// E131.out.so: every frame as one E1.31 data packet, to a multicast group or one host.

#include "LedNet/ComponentId.h"
#include "LedNet/LedNetOutput.h"
#include "LedNet/LedPackets.h"

#include "api/PluginFactory.h"

namespace {

const QString UniverseKey = QStringLiteral("Universe");
const QString PriorityKey = QStringLiteral("Priority");
const QString SourceNameKey = QStringLiteral("SourceName");
const QString MulticastKey = QStringLiteral("Multicast");

// Universe and priority carry their ranges here, the source name is free text that BuildE131Packet
// cuts to 63 UTF-8 bytes, and multicast defaults to off, so the common Host setting is used.
QList<PluginSetting> E131Settings()
{
    return {
        { UniverseKey, QStringLiteral("&Universum:"), QStringLiteral("txtUniverse"),
          PluginSetting::Number, QStringLiteral("1"), 1, 63999,
          QStringLiteral("Eingegebenes Universum ist ungültig!") },
        { PriorityKey, QStringLiteral("P&riorität:"), QStringLiteral("txtPriority"),
          PluginSetting::Number, QStringLiteral("100"), 0, 200,
          QStringLiteral("Eingegebene Priorität ist ungültig!") },
        { SourceNameKey,
          QStringLiteral("&Quellname:"),
          QStringLiteral("txtSourceName"),
          PluginSetting::Text,
          QStringLiteral("QPZ"),
          0,
          0,
          {} },
        { MulticastKey,
          QStringLiteral("&Multicast (statt Host):"),
          QStringLiteral("chkMulticast"),
          PluginSetting::Switch,
          QStringLiteral("0"),
          0,
          0,
          {} },
    };
}

} // namespace

class clsE131 : public LedNetOutput
{
    Q_OBJECT

public:
    clsE131()
        : LedNetOutput(QStringLiteral("E1.31-Ausgabe"), QStringLiteral("E1.31"), E131DefaultPort,
                       E131Settings())
    { }

private:
    void SettingsChanged() override
    {
        m_header.Universe = quint16(Settings().Number(UniverseKey));
        m_header.Priority = quint8(Settings().Number(PriorityKey));
        m_header.SourceName = Settings().Text(SourceNameKey);
        // The CID is derived from the machine id and the file name, so it stays the same across
        // restarts and differs between two E1.31 slots on one machine.
        m_header.Cid = E131ComponentId(ReadMachineId(), FileName());
    }

    QHostAddress FixedDestination() const override
    {
        return Settings().IsOn(MulticastKey) ? E131MulticastGroup(m_header.Universe)
                                             : QHostAddress();
    }

    void BuildPacket(const LedFrame &frame, QRgb lit, QByteArray &packet) override
    {
        BuildE131Packet(frame, lit, m_header, packet);
        // Counted after building, so the first packet carries the header's initial sequence.
        ++m_header.Sequence;
    }

    // Three packets with the stream-terminated option, as the standard asks, so receivers
    // drop this source at once instead of after their 2.5 s loss time-out.
    QList<QByteArray> StreamEndPackets(const LedFrame &lastFrame, QRgb lit) override
    {
        QList<QByteArray> packets(3);
        // The option is set only while these three are built and is cleared afterwards, so the
        // next stream carries plain data; each packet goes through BuildPacket, so the sequence
        // keeps counting across them.
        m_header.Options = E131StreamTerminated;
        for (QByteArray &packet : packets)
            BuildPacket(lastFrame, lit, packet);
        m_header.Options = 0;
        return packets;
    }

    E131Header m_header;
};

class E131Factory : public OutputPluginFactoryFor<clsE131>
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OutputPluginFactory_iid FILE "E131.json")
    Q_INTERFACES(OutputPluginFactory)
};

#include "E131.moc"
