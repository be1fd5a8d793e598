/*
 * Unit tests for the shell layer, written as Qt Test data-driven pairs: each _data slot fills a
 * table of named rows, and its twin slot fetches those columns and checks one function's result.
 * They cover command-line parsing, the choice of the first playlist, warnings about unused files,
 * the notice texts, the order of ApplyConfig's side effects, port text checks and EnterMoviesDir.
 * The ApplyConfig tests capture side effects by filling the global ConfigHooks with recording
 * lambdas and pointing the debug log at a local sink. File-based tests build their fixtures in
 * QTemporaryDir folders that vanish when the slot returns.
 */
#include "Recorders.h"
#include "config/ConfigRecord.h"
#include "shell/ApplyConfig.h"
#include "shell/CommandLine.h"
#include "shell/SettingsChecks.h"

#include <QDir>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestShell : public QObject
{
    Q_OBJECT

private slots:
    void commandLine_data();
    void commandLine();
    void unknownOptions_data();
    void unknownOptions();
    void firstPlaylist_data();
    void firstPlaylist();
    void unusedFiles_data();
    void unusedFiles();
    void versionEndsTheNotice();

    void applyConfig_data();
    void applyConfig();
    void applyConfigWithoutServices();

    void portText_data();
    void portText();
    void moviesDir();
};

namespace {

// The arguments the desktop starts the player with: its Exec line without the program, with
// the field code %f standing for the file handed over (dropped when there is none).
QStringList DesktopEntryArguments(const QString &file = {})
{
    // The test data folder is the base, and the path climbs to the packaging folder, so the rows
    // check the parser against the desktop entry that is actually shipped.
    QFile entry(QStringLiteral(QPZ_TEST_DATA "/../../packaging/de.quarnoleds.qpz.desktop"));
    // On failure a one-word sentence is returned instead of throwing, so the rows that use it fail
    // their comparisons and the text shows up in the failure output.
    if (!entry.open(QIODevice::ReadOnly | QIODevice::Text))
        return { QStringLiteral("desktop entry not found") };
    const QString execKey = QStringLiteral("Exec=");
    for (const QString &line : QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'))) {
        if (!line.startsWith(execKey))
            continue;
        // Splits on single blanks, dropping empty pieces, and `mid(1)` removes the program word.
        // For example, "Exec=prog -x %f" gives ["-x", "%f"].
        QStringList arguments
            = line.mid(execKey.size()).split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(1);
        // The substitution happens after splitting, so a handed-over file with blanks, such as
        // "/home/anna/My Shows/party.qpp", stays one argument, just as a launcher passes it.
        for (QString &argument : arguments) {
            if (argument == QLatin1String("%f"))
                argument = file;
        }
        // Without a file, the %f slot became an empty string here and is dropped, so it is not
        // taken for an empty first argument.
        arguments.removeAll(QString());
        return arguments;
    }
    // Returns this sentence rather than an empty list so that the rows expecting no playlist fail
    // instead of passing by accident.
    return { QStringLiteral("no Exec line") };
}

} // namespace

void TestShell::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("debug");
    QTest::addColumn<bool>("noHide");
    QTest::addColumn<bool>("hasPlaylist");
    QTest::addColumn<QString>("playlistWord");
    QTest::addColumn<bool>("help");

    QTest::newRow("nothing") << QStringList {} << false << false << false << QString() << false;
    QTest::newRow("first word begins with -")
        << QStringList { "-debug", "show.qpp" } << true << false << false << QString() << false;
    QTest::newRow("playlist, nohide in any case, debug")
        << QStringList { "show.qpp", "-nohide", "-debug" } << true << true << true << "show.qpp"
        << false;
    QTest::newRow("-debug is case-sensitive")
        << QStringList { "show.qpp", "-DEBUG" } << false << false << true << "show.qpp" << false;
    QTest::newRow("nohide is also the playlist")
        << QStringList { "nohide" } << false << true << true << "nohide" << false;
    // The switch is found as a substring, so "x-debugger" both sets Debug and, being first, is the
    // playlist word.
    QTest::newRow("-debug anywhere in the text")
        << QStringList { "x-debugger" } << true << false << true << "x-debugger" << false;
    QTest::newRow("the whole first argument, blanks and all")
        << QStringList { "my show.qpp", "-debug" } << true << false << true << "my show.qpp"
        << false;
    // An empty first argument is skipped, and the next word becomes the playlist.
    QTest::newRow("an empty first argument names nothing")
        << QStringList { "", "show.qpp" } << false << false << true << "show.qpp" << false;
    QTest::newRow("help") << QStringList { "--help" } << false << false << false << QString()
                          << true;
    // A leading --headless is stepped over before the playlist is taken, while a --headless after
    // the playlist leaves -debug unset.
    QTest::newRow("headless, then the playlist")
        << QStringList { "--headless", "show.qpp", "-debug" } << true << false << true << "show.qpp"
        << false;
    QTest::newRow("headless after the playlist") << QStringList { "show.qpp", "--headless" }
                                                 << false << false << true << "show.qpp" << false;
    QTest::newRow("headless alone")
        << QStringList { "--headless" } << false << false << false << QString() << false;
    QTest::newRow("desktop entry keeps the last playlist and the window")
        << DesktopEntryArguments() << false << true << false << QString() << false;
    QTest::newRow("desktop entry hands over a file")
        << DesktopEntryArguments("/home/anna/My Shows/party.qpp") << false << true << true
        << "/home/anna/My Shows/party.qpp" << false;
}

void TestShell::commandLine()
{
    QFETCH(QStringList, arguments);
    const CommandLine parsed = ParseCommandLine(arguments);
    QTEST(parsed.Debug, "debug");
    QTEST(parsed.NoHide, "noHide");
    QTEST(parsed.HasPlaylist, "hasPlaylist");
    QTEST(parsed.PlaylistWord, "playlistWord");
    QTEST(parsed.Help, "help");
    // Headless has no column of its own; it must be true exactly when the literal "--headless" is
    // among the arguments.
    QCOMPARE(parsed.Headless, arguments.contains(QStringLiteral("--headless")));
    // The parse must keep the raw argument list unchanged.
    QCOMPARE(parsed.Arguments, arguments);
}

void TestShell::unknownOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("unknown");

    QTest::newRow("the switches wherever their text appears")
        << QStringList { "-debug", "show.qpp", "--debug", "-NoHide", "--nohide", "-debugger" }
        << QStringList {};
    QTest::newRow("help, version, headless")
        << QStringList { "--headless", "-h", "--help", "--version" } << QStringList {};
    QTest::newRow("words without a dash are no options")
        << QStringList { "show.qpp", "NOHIDE", "extra", "x-y" } << QStringList {};
    // The arguments are judged as words of their joined text, so "a -x" contributes "-x", and a
    // lone "-" counts as unknown.
    QTest::newRow("unknown, as words of the joined text")
        << QStringList { "show.qpp", "--verbose", "-DEBUG", "a -x", "-" }
        << QStringList { "--verbose", "-DEBUG", "-x", "-" };
    QTest::newRow("options of other programs") << QStringList { "--headles", "-help", "-version" }
                                               << QStringList { "--headles", "-help", "-version" };
    // The first argument is exempt because it names the playlist, so "-b.qpp" inside it is not an
    // option, while a later "-c" is.
    QTest::newRow("the playlist's argument is a file name")
        << QStringList { "/home/anna/a -b.qpp", "-c" } << QStringList { "-c" };
}

void TestShell::unknownOptions()
{
    QFETCH(QStringList, arguments);
    QTEST(ParseCommandLine(arguments).UnknownOptions, "unknown");
}

void TestShell::firstPlaylist_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("lastPlaylist");
    QTest::addColumn<bool>("given");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("demoShipped");

    // The program folder is /opt/qpz; "existing.qpp" (and "demo.qpp" when the demo is shipped)
    // is created in the temporary folder, which is also the demo folder.
    QTest::newRow("name from the program folder, loaded even when missing")
        << QStringList { "show.qpp" } << "" << true << "/opt/qpz/show.qpp" << true;
    QTest::newRow("path taken as it is") << QStringList { "/srv/shows/show.qpp", "-debug" } << ""
                                         << true << "/srv/shows/show.qpp" << true;
    QTest::newRow("relative path from the working folder")
        << QStringList { "shows/../show.qpp" } << "" << true << "/home/anna/show.qpp" << true;
    // A movie is played once; beside it the last playlist is loaded as without one.
    QTest::newRow("movie beside the last playlist")
        << QStringList { "film.QLM" } << "existing.qpp" << false << "existing.qpp" << true;
    QTest::newRow("last playlist")
        << QStringList { "-debug" } << "existing.qpp" << false << "existing.qpp" << true;
    QTest::newRow("last playlist vanished, no demo instead")
        << QStringList {} << "vanished.qpp" << false << "" << true;
    QTest::newRow("first start finds the demo")
        << QStringList {} << "" << false << "demo.qpp" << true;
    QTest::newRow("first start without a demo") << QStringList {} << "" << false << "" << false;
}

void TestShell::firstPlaylist()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, lastPlaylist);
    QFETCH(QString, path);

    QFETCH(bool, demoShipped);

    QTemporaryDir folder;
    // Creates empty fixture files; "demo.qpp" exists only in rows where the demo is shipped.
    for (const QString &name : { QStringLiteral("existing.qpp"), QStringLiteral("demo.qpp") }) {
        if (name == QLatin1String("demo.qpp") && !demoShipped)
            continue;
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Maps a bare ".qpp" name to the temporary folder so that rows need not know its path. For
    // example, "existing.qpp" becomes folder/existing.qpp, while "/srv/shows/show.qpp" and "" pass
    // through unchanged.
    const auto inFolder = [&](const QString &name) {
        return name.endsWith(QLatin1String(".qpp")) && !name.contains(QLatin1Char('/'))
            ? folder.filePath(name)
            : name;
    };

    // The arguments after the parse are the last playlist, the program folder, the demo folder
    // (the temporary folder) and the working folder "/home/anna".
    const FirstPlaylist first
        = ChooseFirstPlaylist(ParseCommandLine(arguments), inFolder(lastPlaylist),
                              QStringLiteral("/opt/qpz"), folder.path(), "/home/anna");
    QTEST(first.Given, "given");
    // A given path is compared as written in the row, while a fallback choice is compared after
    // mapping into the temporary folder.
    QCOMPARE(first.Path, first.Given ? path : inFolder(path));
    // The suffix test is case-sensitive. A first word ending in ".QLM" is expected back as a movie
    // under the program folder, and anything else leaves Movie empty.
    const bool movie = arguments.value(0).endsWith(".QLM");
    QCOMPARE(first.Movie, movie ? "/opt/qpz/" + arguments.first() : QString());
}

void TestShell::unusedFiles_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("unused");

    // "show.qpp" and "sub/show.qpp" exist in the working folder, "prog.qpp" in the program
    // folder, "nohide" in both; "gone.qpp" nowhere.
    QTest::newRow("after an option")
        << QStringList { "--headless", "-debug", "show.qpp" } << QStringList { "show.qpp" };
    QTest::newRow("first word used") << QStringList { "show.qpp", "-debug" } << QStringList {};
    QTest::newRow("second file") << QStringList { "show.qpp", "sub/show.qpp", "prog.qpp" }
                                 << QStringList { "sub/show.qpp", "prog.qpp" };
    QTest::newRow("missing file, options")
        << QStringList { "-debug", "gone.qpp", "nohide", "-NOHIDE" } << QStringList {};
}

void TestShell::unusedFiles()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir working;
    QTemporaryDir program;
    // The fixture files are "show.qpp" and "sub/show.qpp" in the working folder, "prog.qpp" in the
    // program folder, and "nohide" in both.
    QVERIFY(QDir(working.path()).mkdir("sub"));
    for (const QString &path :
         { working.filePath("show.qpp"), working.filePath("sub/show.qpp"),
           program.filePath("prog.qpp"), working.filePath("nohide"), program.filePath("nohide") }) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Only existing files after the first word are reported, in argument order; "gone.qpp" and the
    // option words never appear.
    QTEST(UnusedFileWords(ParseCommandLine(arguments), program.path(), working.path()), "unused");
    // The warning text is fixed and gets checked once in every row.
    QCOMPARE(UnusedFileText("show.qpp"),
             "show.qpp wird nicht geladen: die Playlist muss als erstes angegeben werden");
}

void TestShell::versionEndsTheNotice()
{
    // The about notice must end with the same version number that the version text prints.
    QVERIFY(AboutNotice().endsWith(QLatin1String(" 3.0.2")));
    QCOMPARE(VersionText(), QStringLiteral("QuarnoPlayer ZORVIK 3.0.2\n"));
}

void TestShell::applyConfig_data()
{
    QTest::addColumn<QString>("inputMode");
    QTest::addColumn<bool>("remoteEnabled");
    QTest::addColumn<QStringList>("calls");

    // The expected lists give the exact order of calls; only the UDP mode binds the port, and only
    // an enabled remote control logs and listens.
    QTest::newRow("internal generator, no remote control")
        << "Internem Generator" << false
        << QStringList { "movies /shows", "close remote", "follow server" };
    QTest::newRow("UDP input and remote control")
        << "UDP-Port" << true
        << QStringList { "bind udp 4711", "movies /shows", "log Binding remote control interface",
                         "close remote",  "listen remote", "follow server" };
}

void TestShell::applyConfig()
{
    QFETCH(QString, inputMode);
    QFETCH(bool, remoteEnabled);

    RecordingLog log;
    QStringList calls;
    // The log lines go into the same list, so their place among the calls shows.
    class : public DebugLogSink
    {
    public:
        // Points at the test's call list so that log lines land between the recorded hook calls.
        QStringList *calls = nullptr;
        void AppendLine(const QString &line) override { *calls << QStringLiteral("log ") + line; }
    } interleaved;
    interleaved.calls = &calls;
    // From here on, every debug log line ApplyConfig writes goes into the call list.
    SetDebugLogSink(&interleaved);

    // Each hook appends a readable entry; the port and folder come from the values set below.
    ConfigHooks().BindUdpInput
        = [&](int port) { calls << QStringLiteral("bind udp %1").arg(port); };
    ConfigHooks().RefillMovieList
        = [&](const QString &dir) { calls << QStringLiteral("movies ") + dir; };
    ConfigHooks().CloseRemoteListener = [&] { calls << QStringLiteral("close remote"); };
    ConfigHooks().ListenRemoteControl = [&] { calls << QStringLiteral("listen remote"); };
    ConfigHooks().FollowDisplayServer = [&] { calls << QStringLiteral("follow server"); };

    // Starts from the defaults, then overrides only the fields these rows depend on.
    SetDefaultConfig();
    Config.InputMode = inputMode;
    Config.RemoteEnabled = remoteEnabled;
    Config.UDPInPort = 4711;
    Config.MoviesDir = QStringLiteral("/shows");
    ApplyConfig();

    // The hooks are cleared before the comparison, because a failing QTEST returns from the slot
    // and would otherwise leave lambdas holding this slot's locals.
    ConfigHooks() = {};
    QTEST(calls, "calls");
}

void TestShell::applyConfigWithoutServices()
{
    RecordingLog log;
    // With every hook empty, ApplyConfig must still run through, and only the log line remains.
    ConfigHooks() = {};
    SetDefaultConfig();
    Config.InputMode = InputModeNames[1];
    Config.RemoteEnabled = true;
    ApplyConfig();
    QCOMPARE(log.Lines, QStringList { "Binding remote control interface" });
}

void TestShell::portText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("problem");

    const QString notANumber = QStringLiteral("Ungültiger Port: Eingabe muss eine Zahl sein.");
    const QString outOfRange
        = QStringLiteral("Ungültiger Port: Eingabe muss zwischen 1 und 32768 liegen.");
    QTest::newRow("0") << "0" << outOfRange;
    QTest::newRow("1") << "1" << QString();
    // The accepted range is 1 to 32768, both ends included; 0, 32769 and negatives give the range
    // message.
    QTest::newRow("32768 is still taken") << "32768" << QString();
    QTest::newRow("32769") << "32769" << outOfRange;
    QTest::newRow("40000") << "40000" << outOfRange;
    QTest::newRow("negative") << "-5" << outOfRange;
    // Surrounding blanks are ignored.
    QTest::newRow("blanks around") << " 2323 " << QString();
    // A number written in the "&H" hexadecimal form is accepted as well.
    QTest::newRow("hexadecimal") << "&H913" << QString();
    // Trailing letters or an empty text give the not-a-number message rather than the range
    // message.
    QTest::newRow("trailing letters") << "2323x" << notANumber;
    QTest::newRow("empty") << "" << notANumber;
}

void TestShell::portText()
{
    QFETCH(QString, text);
    QTEST(PortTextProblem(text), "problem");
}

void TestShell::moviesDir()
{
    const QString before = QDir::currentPath();
    QTemporaryDir folder;
    // A missing folder and an empty path both fail and must leave the current folder untouched.
    QVERIFY(!EnterMoviesDir(folder.filePath(QStringLiteral("missing"))));
    QVERIFY(!EnterMoviesDir(QString()));
    QCOMPARE(QDir::currentPath(), before);
    QVERIFY(EnterMoviesDir(folder.path()));
    // Compared with the canonical path, because the temporary folder may be reached through a
    // symbolic link.
    QCOMPARE(QDir::currentPath(), QDir(folder.path()).canonicalPath());
    // Restores the working folder so that tests running after this one see the original one.
    QDir::setCurrent(before);
}

QTEST_MAIN(TestShell)
#include "TestShell.moc"
