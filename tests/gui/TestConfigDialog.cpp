/*
 * Drives the settings dialog through its named child controls and checks several things: that it
 * opens on the current Config and the settings store, and that Apply and OK write the values back
 * while Cancel discards them. It also checks that applying runs the ConfigHooks callbacks in the
 * expected order. init installs hooks that append a line to m_hookCalls, and cleanup clears them,
 * so no hook outlives the test that set it. Messages to the user are captured instead of shown, so
 * the tests can compare their texts, icons and focus behaviour.
 */
#include "../plugins/PluginTestSupport.h"
#include "Recorders.h"

#include "api/PluginSlots.h"
#include "config/ConfigRecord.h"
#include "config/SettingsStore.h"
#include "gui/frmConfig.h"
#include "log/UserMessages.h"
#include "mqtt/MqttSettings.h"
#include "mqtt/MqttStatus.h"
#include "net/GalleryWeb.h"
#include "net/LedInputSettings.h"
#include "shell/ApplyConfig.h"
#include "timing/RealtimeTimingSetting.h"
#include "web/WebSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

class TestConfigDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensWithConfigAndApplies();
    void cancelAndOk();
    void inputPanelFollowsTheChoiceAtOnce();
    void portIsCheckedOnLeaving_data();
    void portIsCheckedOnLeaving();
    void missingMoviesDirLetsTheFocusGo();
    void simulationHasNoSettings();
    void lineTestReachesActivePluginsOnly();
    void ledInputTabKeepsItsSettingsInTheStore();
    void webAndTimingTabKeepsItsSettingsInTheStore();
    void mqttTabKeepsItsSettingsAndShowsTheStatus();
    void galleryAddressIsKeptInTheStore();

private:
    // Stops the run with the control's name when a control is missing, instead of returning null
    // to a later dereference.
    template<typename T> static T *Find(QWidget *window, const char *name)
    {
        auto *widget = window->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }

    ScratchSettings m_store; // the LED input's settings live in the settings store
    // Captures the message texts and icons the dialog would show, so the tests can compare them
    // without a modal box.
    RecordingMessages m_messages;
    // Each hook appends one line, so the list records both which side effects ran and in what
    // order.
    QStringList m_hookCalls;
};

void TestConfigDialog::init()
{
    SetDefaultConfig();
    Config.PluginNames = { QStringLiteral("Interne Simulation"), QStringLiteral("UDP") };
    // Index 0 is the internal simulation and starts active. The UDP plug-in starts inactive, so a
    // test can switch it on.
    Config.PluginActive = { true, false };
    m_messages.Clear();
    m_hookCalls.clear();
    ConfigHooks().BindUdpInput
        = [this](int port) { m_hookCalls << QStringLiteral("bind udp %1").arg(port); };
    ConfigHooks().CloseRemoteListener = [this] { m_hookCalls << QStringLiteral("close remote"); };
    ConfigHooks().ListenRemoteControl = [this] { m_hookCalls << QStringLiteral("listen remote"); };
}

void TestConfigDialog::cleanup()
{
    // Resets every hook, so the lambdas that capture this test object do not outlive it.
    ConfigHooks() = {};
}

void TestConfigDialog::opensWithConfigAndApplies()
{
    Config.MoviesDir = QStringLiteral("/shows");
    Config.ServerPort = 9000;
    Config.Stretch = 12;
    frmConfig dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Einstellungen"));
    auto *tabs = Find<QTabWidget>(&dialog, "SSTab1");
    // The dialog has nine tabs. Tab 1 holds the input and output settings, which later tests
    // switch to by index.
    QCOMPARE(tabs->count(), 9);
    QCOMPARE(tabs->tabText(1), QStringLiteral("Ein- && Ausgabe"));
    QCOMPARE(tabs->tabText(8), QStringLiteral("Zeitplan"));
    QCOMPARE(Find<QLineEdit>(&dialog, "txtMoviesDir")->text(), QStringLiteral("/shows"));
    QCOMPARE(Find<QLineEdit>(&dialog, "txtTafelwerkPort")->text(), QStringLiteral("9000"));
    QCOMPARE(Find<QSlider>(&dialog, "sldDehn")->value(), 12);
    auto *plugins = Find<QListWidget>(&dialog, "lstOutputPlugins");
    QCOMPARE(plugins->count(), 2);
    QCOMPARE(plugins->item(0)->checkState(), Qt::Checked);

    // Marks are independent: both plug-ins may be on.
    plugins->item(1)->setCheckState(Qt::Checked);
    Find<QComboBox>(&dialog, "cmbInput")->setCurrentText(QStringLiteral("UDP-Port"));
    // "4711.6" is stored as 4712, so the text is rounded and not cut at the dot.
    Find<QLineEdit>(&dialog, "txtUDPInPort")->setText(QStringLiteral("4711.6"));
    Find<QCheckBox>(&dialog, "chkTelnetActive")->setChecked(true);
    Find<QLineEdit>(&dialog, "txtTelnetPW")->setText(QStringLiteral("geheim"));
    Find<QLineEdit>(&dialog, "txtTafelwerkPort")->setText(QStringLiteral("abc"));
    Find<QSlider>(&dialog, "sldReakt")->setValue(40);
    Click(&dialog, "cmdApply");

    QCOMPARE(Config.PluginActive, QList<bool>({ true, true }));
    QCOMPARE(Config.InputMode, QStringLiteral("UDP-Port"));
    QCOMPARE(Config.UDPInPort, 4712);
    QVERIFY(Config.RemoteEnabled);
    QCOMPARE(Config.RemotePassword, QStringLiteral("geheim"));
    // The port box accepts "abc", and applying stores 0 for it.
    QCOMPARE(Config.ServerPort, 0); // no number in the text
    QCOMPARE(Config.Reaction, 40);
    QCOMPARE(Config.MoviesDir, QStringLiteral("/shows"));
    // Applied at once: the UDP input and the remote control are bound afresh.
    QCOMPARE(m_hookCalls, QStringList({ "bind udp 4712", "close remote", "listen remote" }));
}

void TestConfigDialog::cancelAndOk()
{
    {
        frmConfig dialog;
        dialog.show();
        Find<QListWidget>(&dialog, "lstOutputPlugins")->item(1)->setCheckState(Qt::Checked);
        Find<QCheckBox>(&dialog, "chkOutputEnable")->setChecked(false);
        // Cancel must leave both the plug-in mark and the output switch unapplied, and must run no
        // hook.
        Click(&dialog, "cmdCancel");
        QVERIFY(!dialog.isVisible());
    }
    QCOMPARE(Config.PluginActive, QList<bool>({ true, false }));
    QVERIFY(Config.OutputEnabled);
    QVERIFY(m_hookCalls.isEmpty());

    frmConfig dialog;
    dialog.show();
    Find<QCheckBox>(&dialog, "chkOutputEnable")->setChecked(false);
    Click(&dialog, "cmdOK");
    QVERIFY(!dialog.isVisible());
    QVERIFY(!Config.OutputEnabled);
    // With the defaults' input mode, OK with output disabled runs only the close hook.
    QCOMPARE(m_hookCalls, QStringList { "close remote" });
}

void TestConfigDialog::inputPanelFollowsTheChoiceAtOnce()
{
    frmConfig dialog;
    dialog.show();
    Find<QTabWidget>(&dialog, "SSTab1")->setCurrentIndex(1);
    auto *udp = Find<QWidget>(&dialog, "picControlsUDPIn");
    auto *intern = Find<QWidget>(&dialog, "picControlsIntern");
    QVERIFY(!udp->isVisible() && intern->isVisible());
    // The UDP panel appears as soon as the choice changes, while Config.InputMode keeps its old
    // value until the dialog is applied.
    Find<QComboBox>(&dialog, "cmbInput")->setCurrentIndex(1);
    QVERIFY(udp->isVisible() && !intern->isVisible());
    QCOMPARE(Config.InputMode, QStringLiteral("Internem Generator"));
}

void TestConfigDialog::portIsCheckedOnLeaving_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("warning");

    const QString range
        = QStringLiteral("Ungültiger Port: Eingabe muss zwischen 1 und 32768 liegen.");
    QTest::newRow("UDP 0") << "txtUDPInPort"
                           << "0" << range;
    QTest::newRow("UDP 32768") << "txtUDPInPort"
                               << "32768" << QString();
    QTest::newRow("UDP 40000") << "txtUDPInPort"
                               << "40000" << range;
    QTest::newRow("server, no number") << "txtTafelwerkPort"
                                       << "x1"
                                       << "Ungültiger Port: Eingabe muss eine Zahl sein.";
}

void TestConfigDialog::portIsCheckedOnLeaving()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, warning);

    // UDP input mode, so the UDP port box is the one shown on tab 1.
    Config.InputMode = InputModeNames[1];
    frmConfig dialog;
    dialog.show();
    // Focus changes only reach an active window, so the check on leaving would not run without
    // this wait.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *tabs = Find<QTabWidget>(&dialog, "SSTab1");
    tabs->setCurrentIndex(box == QLatin1String("txtUDPInPort") ? 1 : 2);
    auto *port = Find<QLineEdit>(&dialog, qPrintable(box));
    auto *neighbour = box == QLatin1String("txtUDPInPort")
        ? static_cast<QWidget *>(Find<QComboBox>(&dialog, "cmbInput"))
        : Find<QLineEdit>(&dialog, "txtTafelwerkHost");
    port->setFocus();
    QTRY_VERIFY(port->hasFocus());
    port->setText(text);
    neighbour->setFocus(Qt::TabFocusReason);
    if (warning.isEmpty()) {
        QVERIFY(m_messages.Texts.isEmpty());
        QTest::qWait(20);
        QVERIFY(neighbour->hasFocus());
    } else {
        QCOMPARE(m_messages.Texts, QStringList { warning });
        QCOMPARE(m_messages.Icons, QList<MessageIcon> { MessageIcon::Exclamation });
        // After a warning, the focus goes back to the port box so the value can be corrected.
        QTRY_VERIFY(port->hasFocus());
    }

    // Leaving for "Abbrechen" checks nothing.
    m_messages.Clear();
    port->setText(QStringLiteral("0"));
    // Moving the focus to the Cancel button with an invalid port must not produce a warning.
    Find<QPushButton>(&dialog, "cmdCancel")->setFocus(Qt::TabFocusReason);
    QVERIFY(m_messages.Texts.isEmpty());
}

void TestConfigDialog::missingMoviesDirLetsTheFocusGo()
{
    frmConfig dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *folder = Find<QLineEdit>(&dialog, "txtMoviesDir");
    folder->setFocus();
    QTRY_VERIFY(folder->hasFocus());
    folder->setText(QStringLiteral("/no/such/folder"));
    auto *browse = Find<QWidget>(&dialog, "cmdBrowse");
    browse->setFocus(Qt::TabFocusReason);
    // Unlike the port boxes, a missing movies folder is only reported. The focus stays where the
    // user moved it.
    QCOMPARE(m_messages.Texts, QStringList { "Das angegebene Movie-Verzeichnis existiert nicht." });
    QTest::qWait(20);
    QVERIFY(browse->hasFocus());
}

void TestConfigDialog::simulationHasNoSettings()
{
    frmConfig dialog;
    auto *plugins = Find<QListWidget>(&dialog, "lstOutputPlugins");
    // Row 0 is the internal simulation, which has no settings of its own to open.
    plugins->setCurrentRow(0);
    Click(&dialog, "cmdConfigOutputPlugin");
    QCOMPARE(m_messages.Texts, QStringList { "Keine weiteren Einstellungen nötig." });
    QCOMPARE(m_messages.Icons, QList<MessageIcon> { MessageIcon::Information });
}

void TestConfigDialog::lineTestReachesActivePluginsOnly()
{
    ScratchSettings settings;
    const PluginFolder folder({ "LineRecorder.out.so", "Recorder.out.so" });
    StartPluginSlots(folder.Path());
    // Besides the two recorder plug-ins from the folder there is a third slot, so the indices
    // below are 1 for the active recorder and 2 for the inactive one.
    QCOMPARE(Plugins.size(), 3);
    QObject *active = Plugins[1].Instance->Object();
    QObject *inactive = Plugins[2].Instance->Object();
    Config.PluginActive = { true, true, false };

    frmConfig dialog;
    // A mark not yet applied does not count.
    Find<QListWidget>(&dialog, "lstOutputPlugins")->item(2)->setCheckState(Qt::Checked);
    // Clicking twice switches the line on and then off again. A control named with n drives data
    // line n+1, which is why its label and the recorded call both say 3.
    Find<QCheckBox>(&dialog, "chkData_2")->click();
    Find<QCheckBox>(&dialog, "chkData_2")->click();
    Find<QCheckBox>(&dialog, "chkData_8")->click();
    Find<QCheckBox>(&dialog, "chkClock")->click();
    Find<QCheckBox>(&dialog, "chkStrobe")->click();
    Find<QCheckBox>(&dialog, "chkOE")->click();
    QCOMPARE(Find<QCheckBox>(&dialog, "chkData_2")->text(), QStringLiteral("Datenleitung 3 an"));

    const QStringList calls = CallsOf(active);
    // The first recorded call is left out. The inactive plug-in has only one call in all, and the
    // next comment names it Init.
    QCOMPARE(calls.mid(1),
             QStringList({ "SetData 3 1", "SetData 3 0", "SetData 9 1", "SetClock 1", "SetStrobe 1",
                           "SetOE 1" }));
    QCOMPARE(CallsOf(inactive).size(), 1); // Init only

    // With no plug-in active nothing is called.
    Config.PluginActive = { true, false, false };
    Find<QCheckBox>(&dialog, "chkClock")->click();
    // With only the simulation active, the recorder's call count must not grow.
    QCOMPARE(CallsOf(active).size(), calls.size());
    StopPluginSlots();
}

void TestConfigDialog::ledInputTabKeepsItsSettingsInTheStore()
{
    // Opened and applied unchanged, the tab writes nothing: the defaults stay defaults.
    {
        frmConfig dialog;
        Click(&dialog, "cmdApply");
        // An empty stored value means nothing was written, so later runs keep following the
        // defaults.
        QCOMPARE(SettingsStore(AppTitle).GetSetting(PlayerSettingsSection, LedInputKeys::Ddp),
                 QString());
    }
    LedInputSettings stored;
    stored.Ddp = true;
    stored.Threshold = 100;
    SaveLedInputSettings(stored);
    frmConfig dialog;
    QVERIFY(Find<QCheckBox>(&dialog, "chkLedInputDDP")->isChecked());
    QVERIFY(!Find<QCheckBox>(&dialog, "chkLedInputE131")->isChecked());
    QCOMPARE(Find<QSpinBox>(&dialog, "txtLedInputThreshold")->value(), 100);
    // 5568 is the E1.31 port shown when none is stored.
    QCOMPARE(Find<QSpinBox>(&dialog, "txtLedInputE131Port")->value(), 5568);
    Find<QCheckBox>(&dialog, "chkLedInputE131")->setChecked(true);
    Find<QSpinBox>(&dialog, "txtLedInputE131Universe")->setValue(7);
    Find<QSpinBox>(&dialog, "txtLedInputDdpStartChannel")->setValue(1201);
    Find<QSpinBox>(&dialog, "txtLedInputArtNetUniverse")->setValue(0x0539);
    Find<QDoubleSpinBox>(&dialog, "txtLedInputTakeoverTimeout")->setValue(0);
    // The machine's interfaces are offered beside the system's choice.
    auto *interfaces = Find<QComboBox>(&dialog, "cmbLedInputInterface");
    QCOMPARE(interfaces->currentText(), "automatisch");
    // The first entry stands for the system's own choice. The machine's interfaces follow it, so
    // "lo" is at an index above 0.
    QVERIFY(interfaces->findText("lo") > 0);
    interfaces->setCurrentText("lo");
    Click(&dialog, "cmdApply");
    // The comparison starts from the stored settings, so the fields left unchanged must also come
    // back intact.
    LedInputSettings expected = stored;
    expected.E131 = true;
    expected.E131Universe = 7;
    expected.DdpStartChannel = 1201;
    expected.ArtNetUniverse = 0x0539;
    expected.TakeoverTimeoutMs = 0;
    expected.Interface = QStringLiteral("lo");
    QCOMPARE(LoadLedInputSettings(), expected);
}

void TestConfigDialog::webAndTimingTabKeepsItsSettingsInTheStore()
{
    const QStringList keys = { "Web/Enabled", "Web/Port", "Web/Address", "Web/MaxUploadMiB",
                               QStringLiteral("RealtimeTiming") };
    const auto stored = [&] {
        QStringList values;
        for (const QString &key : keys)
            values << SettingsStore(AppTitle).GetSetting(PlayerSettingsSection, key);
        return values;
    };
    // Opened on the defaults and applied unchanged, the tab writes nothing.
    {
        frmConfig dialog;
        QCOMPARE(Find<QTabWidget>(&dialog, "SSTab1")->tabText(6), QStringLiteral("Web && Takt"));
        QVERIFY(Find<QCheckBox>(&dialog, "chkWebEnabled")->isChecked());
        QCOMPARE(Find<QSpinBox>(&dialog, "txtWebPort")->value(), 8930);
        QCOMPARE(Find<QComboBox>(&dialog, "cboWebAddress")->currentText(), "127.0.0.1");
        QCOMPARE(Find<QSpinBox>(&dialog, "txtWebMaxUpload")->value(), 32);
        QVERIFY(Find<QCheckBox>(&dialog, "chkRealtimeTiming")->isChecked());
        Click(&dialog, "cmdApply");
        // Applying the defaults unchanged leaves all five keys empty in the store.
        QCOMPARE(stored(), QStringList(keys.size(), QString()));
    }
    WebSettings web;
    web.Port = 9100;
    web.Address = QStringLiteral("0.0.0.0");
    web.MaxUploadMiB = 64;
    web.Save();
    SaveRealtimeTiming(false);
    frmConfig dialog;
    QCOMPARE(Find<QSpinBox>(&dialog, "txtWebPort")->value(), 9100);
    QCOMPARE(Find<QComboBox>(&dialog, "cboWebAddress")->currentText(), "0.0.0.0");
    QCOMPARE(Find<QSpinBox>(&dialog, "txtWebMaxUpload")->value(), 64);
    QVERIFY(!Find<QCheckBox>(&dialog, "chkRealtimeTiming")->isChecked());

    // The web server follows at once: ApplyConfig restarts it on the stored values.
    ConfigHooks().ListenWebRemote = [this] {
        const WebSettings web = WebSettings::Load();
        m_hookCalls << QStringLiteral("listen web %1:%2 %3")
                           .arg(web.Address)
                           .arg(web.Port)
                           .arg(web.Enabled ? "on" : "off");
    };
    Find<QComboBox>(&dialog, "cboWebAddress")->setCurrentText(QStringLiteral("127.0.0.1"));
    Find<QSpinBox>(&dialog, "txtWebPort")->setValue(9200);
    Find<QSpinBox>(&dialog, "txtWebMaxUpload")->setValue(8);
    Find<QCheckBox>(&dialog, "chkRealtimeTiming")->setChecked(true);
    Click(&dialog, "cmdApply");
    QVERIFY(m_hookCalls.contains(QStringLiteral("listen web 127.0.0.1:9200 on")));
    web.Port = 9200;
    web.Address = QStringLiteral("127.0.0.1");
    web.MaxUploadMiB = 8;
    // Enabled keeps its default value, since the first dialog wrote nothing and this object never
    // changed it.
    QCOMPARE(WebSettings::Load(), web);
    QVERIFY(LoadRealtimeTiming());

    Find<QCheckBox>(&dialog, "chkWebEnabled")->setChecked(false);
    Click(&dialog, "cmdOK");
    QVERIFY(!WebSettings::Load().Enabled);
}

void TestConfigDialog::mqttTabKeepsItsSettingsAndShowsTheStatus()
{
    // Off by default, on the transport's usual port, under the host's own base topic.
    QCOMPARE(MqttSettings::Load(), MqttSettings {});
    QVERIFY(!MqttSettings::Load().Enabled);
    // 1883 when TLS is off. The applied case below expects 8883 once TLS is on.
    QCOMPARE(MqttSettings::Load().EffectivePort(), 1883);
    QVERIFY(MqttSettings::Load().EffectiveTopic().startsWith("qpz/"));

    ConfigHooks().FollowMqtt = [this] {
        const MqttSettings mqtt = MqttSettings::Load();
        m_hookCalls << QStringLiteral("mqtt %1:%2 %3")
                           .arg(mqtt.Host)
                           .arg(mqtt.EffectivePort())
                           .arg(mqtt.Enabled ? "on" : "off");
    };
    frmConfig dialog;
    QCOMPARE(Find<QTabWidget>(&dialog, "SSTab1")->tabText(7), QStringLiteral("MQTT"));
    Find<QCheckBox>(&dialog, "chkMqttEnabled")->setChecked(true);
    // The host is trimmed when applied, while the password keeps its leading space in the expected
    // settings.
    Find<QLineEdit>(&dialog, "txtMqttHost")->setText(QStringLiteral(" broker.local "));
    Find<QCheckBox>(&dialog, "chkMqttTls")->setChecked(true);
    Find<QLineEdit>(&dialog, "txtMqttPassword")->setText(QStringLiteral(" geheim"));
    Find<QCheckBox>(&dialog, "chkMqttDiscovery")->setChecked(false);
    // A picture every 10 s unless set; 0 sends none.
    auto *pictureInterval = Find<QSpinBox>(&dialog, "txtMqttPictureInterval");
    QCOMPARE(pictureInterval->value(), 10);
    pictureInterval->setValue(0);
    Click(&dialog, "cmdApply");
    QVERIFY(m_hookCalls.contains(QStringLiteral("mqtt broker.local:8883 on")));
    MqttSettings expected;
    expected.Enabled = true;
    expected.Host = QStringLiteral("broker.local");
    expected.Tls = true;
    expected.Password = QStringLiteral(" geheim");
    expected.Discovery = false;
    expected.PictureInterval = 0;
    QCOMPARE(MqttSettings::Load(), expected);

    auto *status = Find<QLabel>(&dialog, "lblMqttStatus");
    // The status label follows the shared link status while the dialog is open, without any Apply.
    MqttLinkStatus().Report(MqttStatus::WrongCredentials);
    QVERIFY(status->text().contains(QStringLiteral("Benutzername oder Passwort falsch")));
    MqttLinkStatus().Report(MqttStatus::Connected);
    QVERIFY(status->text().contains(QStringLiteral("Verbunden")));
    // Resets the shared status, so it does not carry over into other tests.
    MqttLinkStatus().Report(MqttStatus::Off);
}

void TestConfigDialog::galleryAddressIsKeptInTheStore()
{
    // The environment variable is cleared, so these checks see only the stored address or the
    // built-in one.
    qunsetenv(qPrintable(GalleryUrlVariable));
    const auto stored
        = [] { return SettingsStore(AppTitle).GetSetting(PlayerSettingsSection, GalleryUrlKey); };
    // Opened on the built-in address and applied unchanged, the tab writes nothing.
    {
        frmConfig dialog;
        QCOMPARE(Find<QLineEdit>(&dialog, "txtGalleryUrl")->text(), DefaultGalleryUrl);
        Click(&dialog, "cmdApply");
        QCOMPARE(stored(), QString());
    }
    SettingsStore(AppTitle).SaveSetting(PlayerSettingsSection, GalleryUrlKey,
                                        QStringLiteral("http://127.0.0.1:8000/"));
    frmConfig dialog;
    auto *address = Find<QLineEdit>(&dialog, "txtGalleryUrl");
    QCOMPARE(address->text(), QStringLiteral("http://127.0.0.1:8000/"));
    // The spaces are trimmed on Apply. The index address is then built by appending its path to
    // the stored base.
    address->setText(QStringLiteral(" http://gallery.local/qpz/ "));
    Click(&dialog, "cmdApply");
    QCOMPARE(stored(), QStringLiteral("http://gallery.local/qpz/"));
    QCOMPARE(GalleryIndexUrl().toString(),
             QStringLiteral("http://gallery.local/qpz/gallery/index.de.html"));

    // An emptied box goes back to the built-in address.
    address->clear();
    // An empty box removes the stored value, which is different from storing an empty address.
    Click(&dialog, "cmdOK");
    QCOMPARE(stored(), QString());
    QCOMPARE(GalleryBaseUrl().toString(), DefaultGalleryUrl);
}

// A full application object is needed, because the dialog's widgets are created and shown.
QTEST_MAIN(TestConfigDialog)
#include "TestConfigDialog.moc"
