// WLED.out.so: every frame as one realtime UDP packet in the DRGB form.

#include "LedNet/LedNetOutput.h"
#include "LedNet/LedPackets.h"

#include "api/PluginFactory.h"

namespace {

const QString TimeoutKey = QStringLiteral("Timeout");

// One setting, Timeout, is a number from 1 to 255 with default 2: the seconds a receiver keeps the
// picture.
QList<PluginSetting> WledSettings()
{
    return {
        { TimeoutKey, QStringLiteral("&Nachleuchten (s, 255 = immer):"),
          QStringLiteral("txtTimeout"), PluginSetting::Number, QStringLiteral("2"), 1, 255,
          QStringLiteral("Eingegebene Zeit ist ungültig!") },
    };
}

} // namespace

class clsWLED : public LedNetOutput
{
    Q_OBJECT

public:
    clsWLED()
        : LedNetOutput(QStringLiteral("WLED-Ausgabe"), QStringLiteral("WLED"), DrgbDefaultPort,
                       WledSettings())
    { }

private:
    // The cast loses nothing, because the setting is bounded to 1..255.
    void SettingsChanged() override { m_timeout = quint8(Settings().Number(TimeoutKey)); }

    void BuildPacket(const LedFrame &frame, QRgb lit, QByteArray &packet) override
    {
        // Every frame carries the timeout read at the last settings change.
        BuildDrgbPacket(frame, lit, m_timeout, packet);
    }

    quint8 m_timeout = 2;
};

class WLEDFactory : public OutputPluginFactoryFor<clsWLED>
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OutputPluginFactory_iid FILE "WLED.json")
    Q_INTERFACES(OutputPluginFactory)
};

#include "WLED.moc"
