// ArtNet.out.so: every frame as one ArtDmx packet to the port address net/sub-net/universe.

#include "LedNet/LedNetOutput.h"
#include "LedNet/LedPackets.h"

#include "api/PluginFactory.h"

namespace {

const QString NetKey = QStringLiteral("Net");
const QString SubNetKey = QStringLiteral("SubNet");
const QString UniverseKey = QStringLiteral("Universe");

// The ranges 0..127 and 0..15 are the widths BuildArtDmxPacket packs them into: seven bits for
// Net, four each for Sub-Net and Universe.
QList<PluginSetting> ArtNetSettings()
{
    return {
        { NetKey, QStringLiteral("&Net:"), QStringLiteral("txtNet"), PluginSetting::Number,
          QStringLiteral("0"), 0, 127, QStringLiteral("Eingegebenes Net ist ungültig!") },
        { SubNetKey, QStringLiteral("&Sub-Net:"), QStringLiteral("txtSubNet"),
          PluginSetting::Number, QStringLiteral("0"), 0, 15,
          QStringLiteral("Eingegebenes Sub-Net ist ungültig!") },
        { UniverseKey, QStringLiteral("&Universum:"), QStringLiteral("txtUniverse"),
          PluginSetting::Number, QStringLiteral("0"), 0, 15,
          QStringLiteral("Eingegebenes Universum ist ungültig!") },
    };
}

} // namespace

class clsArtNet : public LedNetOutput
{
    Q_OBJECT

public:
    clsArtNet()
        : LedNetOutput(QStringLiteral("Art-Net-Ausgabe"), QStringLiteral("Art-Net"),
                       ArtNetDefaultPort, ArtNetSettings())
    { }

private:
    void SettingsChanged() override
    {
        // Runs after the settings are loaded or changed; because of those ranges the casts to
        // quint8 lose nothing, and the header is reused for every packet.
        m_header.Net = quint8(Settings().Number(NetKey));
        m_header.SubNet = quint8(Settings().Number(SubNetKey));
        m_header.Universe = quint8(Settings().Number(UniverseKey));
    }

    // Sequence wraps from 255 back to 1: 254 % 255 + 1 = 255, then 255 % 255 + 1 = 1.
    void BuildPacket(const LedFrame &frame, QRgb lit, QByteArray &packet) override
    {
        // 1..255; 0 would switch the receivers' reordering off.
        m_header.Sequence = quint8(m_header.Sequence % 255 + 1);
        BuildArtDmxPacket(frame, lit, m_header, packet);
    }

    ArtDmxHeader m_header;
};

// Exports clsArtNet through Qt's plug-in mechanism, with its metadata in ArtNet.json.
class ArtNetFactory : public OutputPluginFactoryFor<clsArtNet>
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OutputPluginFactory_iid FILE "ArtNet.json")
    Q_INTERFACES(OutputPluginFactory)
};

#include "ArtNet.moc"
