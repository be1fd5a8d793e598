// On/off settings as a hand-edited settings file may hold them, read alike by every part of the
// player that keeps a switch in the settings store.
#include "config/SettingsStore.h"
#include "log/UserMessages.h"
#include "mqtt/MqttSettings.h"
#include "net/LedInputSettings.h"
#include "timing/RealtimeTimingSetting.h"
#include "web/WebSettings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class TestSettingSwitches : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

    // Writes raw text under key in the player section of the AppTitle store, as a hand edit of the
    // file would.
    static void Store(const QString &key, const QString &text)
    {
        SettingsStore(AppTitle).SaveSetting(PlayerSettingsSection, key, text);
    }

private slots:
    void initTestCase()
    {
        // Runs once before all tests and redirects user-scope INI settings into the temporary
        // folder.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_folder.path());
    }

    void readsNumbersAndWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("onByDefault");
        QTest::addColumn<bool>("expected");
        // Each row gives the stored text, the default and the expected switch. Any nonzero number,
        // even "-1" or " 2 " with spaces, is on, and "0.0" is off. Words such as "TRUE", "yes",
        // "Off" and "no" count whatever their case. Empty or unknown text such as "maybe" gives
        // the default.
        const QList<std::tuple<const char *, bool, bool>> rows = {
            { "1", false, true },    { "0", true, false },     { " 2 ", false, true },
            { "0.0", true, false },  { "-1", false, true },    { "TRUE", false, true },
            { "Off", true, false },  { "yes", false, true },   { "no", true, false },
            { "", true, true },      { "", false, false },     { "maybe", true, true },
            { "maybe", false, false },
        };
        for (const auto &[text, onByDefault, expected] : rows)
            QTest::addRow("'%s', default %s", text, onByDefault ? "on" : "off")
                << QString::fromLatin1(text) << onByDefault << expected;
    }
    void readsNumbersAndWords()
    {
        QFETCH(QString, text);
        QFETCH(bool, onByDefault);
        QFETCH(bool, expected);
        Store(QStringLiteral("Switch"), text);
        QCOMPARE(SettingsStore(AppTitle).GetSwitch(PlayerSettingsSection,
                                                   QStringLiteral("Switch"), onByDefault),
                 expected);
    }

    // "off" switches off and "on" switches on, whichever reader takes the key.
    void everyReaderTakesTheSameWords()
    {
        // Off comes first, then on, so a reader stuck on either value fails in one of the two
        // passes.
        for (const bool on : { false, true }) {
            const QString word = on ? QStringLiteral("on") : QStringLiteral("off");
            // Every key is rewritten before any loader runs, so all readers see the same word.
            for (const char *key : { "MQTT/Enabled", "MQTT/TLS", "MQTT/Discovery", "Web/Enabled",
                                     "RealtimeTiming", LedInputKeys::Ddp,
                                     LedInputKeys::E131Multicast })
                Store(QLatin1String(key), word);
            const MqttSettings mqtt = MqttSettings::Load();
            const LedInputSettings ledInput = LoadLedInputSettings();
            QCOMPARE(mqtt.Enabled, on);
            QCOMPARE(mqtt.Tls, on);
            QCOMPARE(mqtt.Discovery, on);
            QCOMPARE(WebSettings::Load().Enabled, on);
            QCOMPARE(LoadRealtimeTiming(), on);
            QCOMPARE(ledInput.Ddp, on);
            QCOMPARE(ledInput.E131Multicast, on);
        }
    }
};

QTEST_GUILESS_MAIN(TestSettingSwitches)
#include "TestSettingSwitches.moc"
