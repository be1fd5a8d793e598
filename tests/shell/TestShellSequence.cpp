/*
 * Runs the player's start-up and shutdown sequences against a Shell whose hooks, power monitor and
 * process end are replaced by lambdas that write bracketed lines into the debug log. Because of
 * this, most tests check behaviour by comparing the debug window's lines in order. Prepare builds
 * a throw-away program folder with a saved configuration, then wires the shell. init and cleanup
 * reset the shared variables (Config hooks, plug-in sink, DebugMode, StopPlaylist, CurrentFrame)
 * so that rows do not leak into one another. Further tests cover the debug window itself,
 * minimising with a tray icon, second starts and the German Qt texts.
 */
#include "Recorders.h"
#include "app/QtGermanTexts.h"
#include "app/SecondStart.h"
#include "app/Shell.h"
#include "config/ConfigRecord.h"
#include "config/modConfig.h"
#include "display/modQuarnoleds.h"
#include "gui/frmDebug.h"
#include "gui/frmMain.h"
#include "platform/PowerMonitor.h"
#include "platform/SingleInstance.h"
#include "playback/PlaybackFlags.h"
#include "playback/PlaylistRunner.h"
#include "playlists/PlaylistModel.h"
#include "shell/ApplyConfig.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Standby as the tests drive it; its calls show up in the debug log.
class FakePower : public PowerMonitor
{
public:
    // Logged so the start-up order check can see the power monitor started between subclassing and
    // the audio link check.
    void Start() override { DebugLog(QStringLiteral("[power start]")); }
    // Expected as the step just before the process end in both the shutdown and the standby
    // sequence.
    void ReleaseSleepDelay() override { DebugLog(QStringLiteral("[release sleep delay]")); }
};

// Plug-in slot 1: writes whether each delivered frame was dark into the debug log.
class RecordingPlugin : public PluginSink
{
public:
    int UpperSlot() const override { return 1; }
    void OutputToDevice(int, const LedFrame &frame) override
    {
        // A default-constructed LedFrame counts as dark: the shutdown test expects one dark frame
        // with the internal generator and none with UDP input.
        DebugLog(frame == LedFrame {} ? QStringLiteral("[frame dark]")
                                      : QStringLiteral("[frame lit]"));
    }
};

// Dereferences debugWindow and the lstDebug list without a check, so call it only after a start-up
// that created the debug window.
QStringList DebugLines(const Shell &shell)
{
    QStringList lines;
    const auto *list = shell.debugWindow->findChild<QListWidget *>(QStringLiteral("lstDebug"));
    for (int row = 0; row < list->count(); ++row)
        lines << list->item(row)->text();
    return lines;
}

} // namespace

// Registers the enum with QMetaType so QTest::addColumn and QFETCH can carry it in data rows.
Q_DECLARE_METATYPE(AudioLinkResult)

class TestShellSequence : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startUpRunsItsStepsInOrder_data();
    void startUpRunsItsStepsInOrder();
    void shutdownRunsItsStepsInOrder_data();
    void shutdownRunsItsStepsInOrder();
    void lastPlaylistKeptWhenNoneWasLoaded();
    void standbyStartsCompanionAndShutsDown();
    void missingProgramFolderNeitherStopsNorHangs();
    void audioLinkNamesWhatIsMissing_data();
    void audioLinkNamesWhatIsMissing();

    void debugWindowDropsLinesOnceClosed();
    void minimisingHidesOnlyWithTrayIcon_data();
    void minimisingHidesOnlyWithTrayIcon();
    void secondStartBringsTheWindowBack();
    void qtDialogsSpeakGerman();

private:
    // A program folder with the display font, a saved configuration naming last.qpp, the
    // given playlist show.qpp and the companion stand-in; a shell whose every hook writes its call
    // into the debug log.
    void Prepare(const QStringList &arguments);

    // Recreated in init for every test function and row, so each Prepare copies into an empty
    // folder.
    std::unique_ptr<QTemporaryDir> m_folder;
    // Collects the texts and icons of message boxes shown while a test runs; tests check both the
    // count and the order.
    std::unique_ptr<RecordingMessages> m_messages;
    PlaylistModel m_playlist;
    // m_playlist is declared first, so it is already constructed when the runner is built from it.
    PlaylistRunner m_runner { m_playlist };
    std::unique_ptr<frmMain> m_window;
    std::unique_ptr<FakePower> m_power;
    // Holds raw pointers to m_window and m_power, so cleanup destroys it first.
    std::unique_ptr<Shell> m_shell;
    RecordingPlugin m_plugin;
    // Counts EndProcess calls; every shutdown path must reach exactly one, even when asked twice.
    int m_ends = 0;
};

void TestShellSequence::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    m_messages = std::make_unique<RecordingMessages>();
    m_window = std::make_unique<frmMain>(m_runner);
    m_power = std::make_unique<FakePower>();
    m_ends = 0;
    // Shutdown sets StopPlaylist and one test lights a pixel in CurrentFrame, so both are cleared
    // before each test.
    StopPlaylist = false;
    CurrentFrame.Clear();
}

void TestShellSequence::cleanup()
{
    m_shell.reset();
    m_window.reset();
    m_messages.reset();
    // Drops the RefillMovieList hook from Prepare, whose lambda captured the previous test's
    // folder path.
    ConfigHooks() = {};
    // Detaches m_plugin, which the InstallPlugins hook registered.
    SetPluginSink(nullptr);
    DebugMode = false;
}

void TestShellSequence::Prepare(const QStringList &arguments)
{
    const QString folder = m_folder->path();
    // Start-up reports installing this file as the QPZ font, and the shutdown test checks that the
    // family is gone afterwards.
    QVERIFY(QFile::copy(QStringLiteral(QPZ_TEST_DATA "/shell/TwoGlyphQPZFont.bdf"),
                        folder + QStringLiteral("/QPZ.bdf")));
    // The standby test later reads the argument record this companion writes into the same folder.
    QVERIFY(QFile::copy(QStringLiteral(QPZ_TEST_DATA "/platform/Weckwerk"),
                        folder + QStringLiteral("/Weckwerk")));
    QFile last(folder + QStringLiteral("/last.qpp"));
    QVERIFY(last.open(QIODevice::WriteOnly));
    last.close();
    QFile given(folder + QStringLiteral("/show.qpp"));
    QVERIFY(given.open(QIODevice::WriteOnly));
    given.close();
    // Saves a configuration whose LastPlaylist names last.qpp, then returns to defaults, so only
    // loading QPZ.cfg at start-up can bring that value back.
    SetDefaultConfig();
    Config.LastPlaylist = last.fileName();
    QVERIFY(SaveConfig(folder + QStringLiteral("/QPZ.cfg")));
    SetDefaultConfig();

    m_shell = std::make_unique<Shell>();
    Shell &shell = *m_shell;
    shell.commandLine = ParseCommandLine(arguments);
    // DebugMode follows the parsed -debug switch before any step runs, as the expected logs of the
    // -debug rows depend on it.
    DebugMode = shell.commandLine.Debug;
    shell.programFolder = folder;
    shell.settingsFolder = folder;
    shell.executablePath = folder + QStringLiteral("/qpz");
    shell.mainWindow = m_window.get();
    shell.power = m_power.get();
    // Logs and counts instead of ending the test process.
    shell.EndProcess = [this] {
        DebugLog(QStringLiteral("[end]"));
        ++m_ends;
    };

    // Brackets mark hook calls, so they stand apart from the shell's own plain log lines in the
    // expected lists.
    const auto log
        = [](const QString &line) { DebugLog(QLatin1Char('[') + line + QLatin1Char(']')); };
    ShellHooks &hooks = shell.hooks;
    hooks.SelectEditorDefaults = [=] { log(QStringLiteral("editor defaults")); };
    // Only the last five characters are logged, which keeps the expected line short whatever the
    // rest of the notice says.
    hooks.ShowAboutNotice = [=](const QString &notice) { log(notice.right(5)); };
    hooks.InstallAudioLink = [=] {
        log(QStringLiteral("audio link"));
        return AudioLinkResult::Installed;
    };
    hooks.LoadPlugins = [=] { log(QStringLiteral("load plugins")); };
    hooks.InstallPlugins = [=, this] {
        log(QStringLiteral("install plugins"));
        // Two active plug-in names, with the recording plug-in registered as sink, so shutdown
        // frames reach a plug-in the test can observe.
        Config.PluginNames = { QStringLiteral("Interne Simulation"), QStringLiteral("Recorder") };
        Config.PluginActive = { true, true };
        SetPluginSink(&m_plugin);
    };
    hooks.ConnectDisplayServer = [=] { log(QStringLiteral("connect display server")); };
    hooks.LoadPlaylist = [=](const QString &path) {
        log(QStringLiteral("load playlist ") + QFileInfo(path).fileName());
    };
    hooks.StartPlayback = [=] { log(QStringLiteral("start playback")); };
    // Returns a different playlist from the one loaded at start-up, so the shutdown test can see
    // other.qpp replace last.qpp in the saved file.
    hooks.CurrentPlaylistPath = [=] {
        log(QStringLiteral("current playlist"));
        return folder + QStringLiteral("/other.qpp");
    };
    hooks.CloseDisplayServer = [=] { log(QStringLiteral("close display server")); };
    hooks.ShutdownPlugins = [=] { log(QStringLiteral("shutdown plugins")); };
    // Set through the global ConfigHooks, not the shell; cleanup clears it.
    ConfigHooks().RefillMovieList = [=](const QString &) { log(QStringLiteral("movie list")); };
}

void TestShellSequence::startUpRunsItsStepsInOrder_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("playlistLine");
    QTest::addColumn<QString>("loaded");

    // Without a playlist argument start-up loads LastPlaylist from QPZ.cfg; with one it loads and
    // plays the given file, as the two rows' last lines show.
    QTest::newRow("last playlist") << QStringList { "-debug" } << "Loading last playlist"
                                   << "[load playlist last.qpp]";
    QTest::newRow("given playlist")
        << QStringList { "show.qpp", "-debug" } << "Loading and playing given playlist"
        << "[load playlist show.qpp]";
}

void TestShellSequence::startUpRunsItsStepsInOrder()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, playlistLine);
    QFETCH(QString, loaded);
    Prepare(arguments);

    RunStartUp(*m_shell);

    // The whole log in order; the tray line means this test passes only where no notification area
    // is available, and the window stays visible.
    const QStringList expected = { "[editor defaults]",
                                   "[3.0.2]",
                                   "Loading configuration data",
                                   "Initiating Subclassing",
                                   "[power start]",
                                   "Checking for WinAmp-Plugin",
                                   "[audio link]",
                                   "Getting installed Output-Plugins...",
                                   "[load plugins]",
                                   "Installing and activating Plugins...",
                                   "[install plugins]",
                                   "Applying configuration",
                                   "[movie list]",
                                   "Trying to connect to Tafelwerk",
                                   "[connect display server]",
                                   "Checking for QPZ-Font",
                                   "Trying to install QPZ-Font",
                                   "Installed QPZ-Font",
                                   "Loading trayicon",
                                   "No notification area: the main window stays visible",
                                   playlistLine,
                                   loaded,
                                   "[start playback]",
                                   "Init complete!" };
    QCOMPARE(DebugLines(*m_shell), expected);
    QCOMPARE(m_shell->debugWindow->windowTitle(), QStringLiteral("Debugging-Ausgabe"));
    QVERIFY(m_shell->debugWindow->isVisible());
    QVERIFY(m_window->isVisible());
    // A successful start-up shows no message box at all.
    QVERIFY(m_messages->Texts.isEmpty());
    QCOMPARE(m_ends, 0);
}

void TestShellSequence::shutdownRunsItsStepsInOrder_data()
{
    QTest::addColumn<QString>("inputMode");
    QTest::addColumn<QStringList>("frameLines");

    // InputMode holds these German display texts; with the internal generator shutdown blanks the
    // display, so the plug-in logs one dark frame.
    QTest::newRow("internal generator: the display goes dark")
        << "Internem Generator" << QStringList { "[frame dark]" };
    // The last frame received over UDP stays on the display.
    QTest::newRow("UDP input: the last frame stays") << "UDP-Port" << QStringList {};
}

void TestShellSequence::shutdownRunsItsStepsInOrder()
{
    QFETCH(QString, inputMode);
    QFETCH(QStringList, frameLines);
    Prepare({ QStringLiteral("-debug") });
    RunStartUp(*m_shell);
    // Changed after start-up so that shutdown has to save the new value.
    Config.InputMode = inputMode;
    // One lit pixel, so a dark frame can only come from shutdown clearing the display.
    CurrentFrame.Set(3, 4, true);
    // Only the lines added after start-up are compared below.
    const int startUpLines = DebugLines(*m_shell).size();

    m_window->close();

    // The current playlist is asked for first; the reload below shows its path saved as
    // LastPlaylist.
    QStringList expected = { "[current playlist]", "[close display server]" };
    expected << frameLines << "[shutdown plugins]"
             << "[release sleep delay]"
             << "[end]";
    QCOMPARE(DebugLines(*m_shell).mid(startUpLines), expected);
    QVERIFY(StopPlaylist);
    QVERIFY(m_window->isVisible()); // the close itself was refused
    // The font family installed at start-up is removed again.
    QVERIFY(!QFontDatabase::families().contains(QStringLiteral("QPZ")));

    // Empties the in-memory configuration, so the values below can only come from the file written
    // at shutdown.
    Config = {};
    LoadConfig(m_folder->filePath(QStringLiteral("QPZ.cfg")));
    QCOMPARE(Config.LastPlaylist, m_folder->filePath(QStringLiteral("other.qpp")));
    QCOMPARE(Config.InputMode, inputMode);

    // A second request (another close, a signal, the standby) finds the shutdown done.
    m_window->close();
    // Still one: the second close does not rerun the sequence or call EndProcess again.
    QCOMPARE(m_ends, 1);
}

void TestShellSequence::lastPlaylistKeptWhenNoneWasLoaded()
{
    // The last playlist could not be loaded at start-up (missing, or a folder), and the user
    // loaded no other: the setting must survive the shutdown.
    Prepare({});
    // An empty path means no playlist is loaded, so shutdown must leave the saved LastPlaylist as
    // it was.
    m_shell->hooks.CurrentPlaylistPath = [] { return QString(); };
    RunStartUp(*m_shell);
    m_window->close();
    QCOMPARE(m_ends, 1);

    Config = {};
    LoadConfig(m_folder->filePath(QStringLiteral("QPZ.cfg")));
    QCOMPARE(Config.LastPlaylist, m_folder->filePath(QStringLiteral("last.qpp")));
}

void TestShellSequence::standbyStartsCompanionAndShutsDown()
{
    // NOHIDE is included so the companion's record shows that every argument is passed on after
    // the executable path.
    Prepare({ QStringLiteral("-debug"), QStringLiteral("NOHIDE") });
    RunStartUp(*m_shell);
    const int startUpLines = DebugLines(*m_shell).size();

    emit m_power->Resuming();
    // Resuming only logs and leaves the process running.
    QCOMPARE(DebugLines(*m_shell).mid(startUpLines), QStringList { "--> Resuming Operation" });
    QCOMPARE(m_ends, 0);

    emit m_power->Suspending();
    // Skips the resuming line already checked.
    const QStringList lines = DebugLines(*m_shell).mid(startUpLines + 1);
    QCOMPARE(lines.first(), QStringLiteral("--> Going to Standby or Hibernate"));
    QCOMPARE(lines.last(), QStringLiteral("[end]"));
    QVERIFY(lines.contains(QStringLiteral("[shutdown plugins]")));
    QCOMPARE(m_ends, 1);

    const QString record = m_folder->filePath(QStringLiteral("weckwerk-args.txt"));
    // Polled, because the record file appears only after the companion has run.
    QTRY_VERIFY(QFile::exists(record));
    QFile file(record);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // One entry per line: the executable path, then each original argument.
    QCOMPARE(file.readAll(),
             (m_shell->executablePath + QStringLiteral("\n-debug\nNOHIDE\n")).toUtf8());
}

void TestShellSequence::missingProgramFolderNeitherStopsNorHangs()
{
    // No other subsystem plugged in, and a folder that is not there: the configuration cannot
    // be read or written and the font file is missing.
    m_shell = std::make_unique<Shell>();
    m_shell->programFolder = m_folder->filePath(QStringLiteral("gone"));
    m_shell->settingsFolder = m_shell->programFolder;
    m_shell->mainWindow = m_window.get();
    m_shell->EndProcess = [this] { ++m_ends; };
    SetDefaultConfig();

    RunStartUp(*m_shell);
    // Exactly two message boxes, in this order, the first naming the failed configuration load;
    // start-up still completes.
    QCOMPARE(m_messages->Icons, (QList { MessageIcon::Critical, MessageIcon::Exclamation }));
    QVERIFY(m_messages->Texts.at(0).startsWith(
        QStringLiteral("Fehler beim Laden der Konfigurationsdatei:")));
    // DebugMode is false here, and no debug window is made.
    QVERIFY(!m_shell->debugWindow);
    QVERIFY(Config.PluginActive.at(0)); // the simulation shows frames without a plug-in host
    QVERIFY(m_window->isVisible());

    m_window->close();
    QCOMPARE(m_ends, 1);
}

void TestShellSequence::audioLinkNamesWhatIsMissing_data()
{
    QTest::addColumn<AudioLinkResult>("result");
    // An empty message means no sound-related message box may appear.
    QTest::addColumn<QString>("message"); // its beginning
    QTest::newRow("installed") << AudioLinkResult::Installed << QString();
    QTest::newRow("no server") << AudioLinkResult::NotInstalled
                               << "Auf ihrem System ist kein PulseAudio-Tonserver erreichbar.";
    QTest::newRow("no output") << AudioLinkResult::NoSource << "Der Tonserver hat keine Tonausgabe";
    QTest::newRow("refused") << AudioLinkResult::Failed
                             << "Während des Startens der Audio-Aufnahme";
}

void TestShellSequence::audioLinkNamesWhatIsMissing()
{
    QFETCH(AudioLinkResult, result);
    QFETCH(QString, message);
    Prepare({});
    m_shell->hooks.InstallAudioLink = [result] { return result; };
    // The engine part of start-up alone reaches the audio link check and must report success
    // whatever the link result.
    QVERIFY(RunEngineStartUp(*m_shell));
    // Filtering on "Ton" picks out the sound messages from any others shown.
    const QStringList texts = m_messages->Texts.filter(QStringLiteral("Ton"));
    QCOMPARE(texts.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty())
        QVERIFY2(texts[0].startsWith(message), qPrintable(texts[0]));
}

void TestShellSequence::debugWindowDropsLinesOnceClosed()
{
    // Set directly because no shell is involved here.
    DebugMode = true;
    // Records the message box opened by the double-click below.
    RecordingMessages messages;
    frmDebug window;
    window.ShowAndAttach();
    DebugLog(QStringLiteral("first"));
    DebugLog(QStringLiteral("a line too long for the window"));

    auto *list = window.findChild<QListWidget *>(QStringLiteral("lstDebug"));
    QCOMPARE(list->count(), 2);
    // Each new line becomes the current row, so the newest line stays selected.
    QCOMPARE(list->currentRow(), 1);
    // A double-click shows the full text of the line in an information message.
    emit list->itemDoubleClicked(list->item(1));
    QCOMPARE(messages.Texts, QStringList { "a line too long for the window" });
    QCOMPARE(messages.Icons.at(0), MessageIcon::Information);

    // A flood of lines keeps only the latest.
    for (int k = 0; k < frmDebug::MaxLines; ++k)
        DebugLog(QString::number(k));
    QCOMPARE(list->count(), frmDebug::MaxLines);
    QCOMPARE(list->item(0)->text(), QStringLiteral("0"));
    QCOMPARE(list->currentRow(), frmDebug::MaxLines - 1);

    window.close();
    DebugLog(QStringLiteral("after closing"));
    // After closing, new lines are not added, so the count is unchanged.
    QCOMPARE(list->count(), frmDebug::MaxLines);
}

void TestShellSequence::minimisingHidesOnlyWithTrayIcon_data()
{
    QTest::addColumn<bool>("trayIcon");
    QTest::newRow("tray icon") << true;
    QTest::newRow("no notification area") << false;
}

void TestShellSequence::minimisingHidesOnlyWithTrayIcon()
{
    QFETCH(bool, trayIcon);
    // With a tray icon, minimising hides the window and clears the minimised state; without one
    // the window stays minimised and visible.
    m_window->SetHideWhenMinimised(trayIcon);
    m_window->show();
    m_window->setWindowState(Qt::WindowMinimized);
    // The hide is deferred to the event loop: the short wait lets a wrongful hide happen
    // without a tray icon, and the retrying check waits for the rightful one on a busy machine.
    QTest::qWait(20);
    QTRY_COMPARE(m_window->isVisible(), !trayIcon);
    QTRY_COMPARE(m_window->isMinimized(), !trayIcon);
}

void TestShellSequence::secondStartBringsTheWindowBack()
{
    // Wired as the player wires it; the window hidden as the tray icon hides it.
    Shell shell;
    // The instance is keyed on this executable path and the temporary folder.
    SingleInstance instance(QStringLiteral("/opt/qpz/qpz"), m_folder->path());
    SecondStartServices secondStarts(shell, instance, m_playlist, m_runner);
    // Brought to the front through the tray, which is also what hid it.
    secondStarts.SetComeToFront([&shell] { shell.tray.ShowWindow(); });
    shell.tray.AddTrayIcon(m_window.get(), AppTitle, false);
    m_window->setWindowState(Qt::WindowMinimized);
    m_window->hide();
    shell.hooks.ListenForSecondStarts();

    // Sends an instance message over the channel and waits up to 5000 ms.
    QVERIFY(InstanceChannel::Send(instance.ChannelPath(), { true, {}, {} }, 5000));
    // Polled, because the message is handled on the event loop.
    QTRY_VERIFY(m_window->isVisible());
    QVERIFY(!m_window->isMinimized());
    // Stops listening before the shell and instance leave scope.
    shell.hooks.StopListeningForSecondStarts();
}

void TestShellSequence::qtDialogsSpeakGerman()
{
    // As both faces of the player install it after making the application object.
    const QtGermanTexts qtTexts;
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Suchen in:"));
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
}

QTEST_MAIN(TestShellSequence)
#include "TestShellSequence.moc"
