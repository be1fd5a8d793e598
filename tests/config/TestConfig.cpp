/*
 * Tests the binary QPZ.cfg format through LoadConfig, SaveConfig and ConfigFile::Write, using
 * fixture files from the test data folder. The cases cover exact bytes for the defaults, the rule
 * for on/off flag words, a full round trip, foreign and truncated files, an absurd list count,
 * special files, a first start and an unwritable location. Load errors are caught by the
 * RecordingMessages member instead of appearing as message boxes, and init empties it before every
 * test. Tests reset the global Config through SetDefaultConfig or a load before they compare,
 * since it carries over between test functions.
 */
#include "Recorders.h"
#include "HostileFiles.h"
#include "config/ConfigFile.h"
#include "config/ConfigRecord.h"
#include "config/modConfig.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Gives an empty array when the fixture is missing, so a comparison fails instead of the test
// stopping.
QByteArray Fixture(const QString &name)
{
    QFile file(QStringLiteral(QPZ_TEST_DATA "/config/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The defaults as they stand with two plug-in slots, the simulation active.
ConfigRecord TwoSlotDefaults()
{
    // Fields not set below keep their defaults. MoviesDir is fixed because its default is the
    // program folder, which would make the expected bytes depend on where the test runs.
    SetDefaultConfig();
    ConfigRecord record = Config;
    record.MoviesDir = QStringLiteral("/opt/qpz");
    record.PluginNames = {QStringLiteral("Interne Simulation"), QStringLiteral("UDP-Ausgabe")};
    record.PluginActive = {true, false};
    return record;
}

} // namespace

class TestConfig : public QObject
{
    Q_OBJECT

    RecordingMessages messages;
    // Holds every file the tests write; it is removed together with the test object.
    QTemporaryDir folder;

    QString PathOf(const QString &name) const { return folder.filePath(name); }

    // Writes the fixture as QPZ.cfg in the folder, replacing an earlier one, and returns its path
    // for LoadConfig.
    QString Install(const QString &fixture)
    {
        const QString path = PathOf(QStringLiteral("QPZ.cfg"));
        QFile::remove(path);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(Fixture(fixture));
        return path;
    }

private slots:
    // Runs before each test function, so the message counts below see only that test's boxes.
    void init()
    {
        messages.Clear();
    }

    void defaults()
    {
        SetDefaultConfig();
        QVERIFY(Config.OutputEnabled);
        QCOMPARE(Config.InputMode, QString("Internem Generator"));
        QCOMPARE(Config.UDPInPort, 2323);
        QCOMPARE(Config.ServerHost, QString("localhost"));
        QCOMPARE(Config.ServerPort, 9828);
        QCOMPARE(Config.LedOnColor, OleColor(255));
        QCOMPARE(Config.LedOffColor, OleColor(0x8000000F));
        // The defaults have exactly one plug-in slot, with a name and an active flag.
        QCOMPARE(Config.PluginNames.size(), 1);
        QCOMPARE(Config.PluginActive.size(), 1);
        QCOMPARE(Config.MoviesDir, ProgramFolder());
    }

    void writesTheDocumentedBytes()
    {
        // Byte for byte: any change to field order, lengths or flag encoding breaks this
        // comparison.
        QCOMPARE(ConfigFile::Write(TwoSlotDefaults()), Fixture("DefaultsTwoSlots.cfg"));
    }

    void readsTheDocumentedBytes_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("switchesOn"); // every flag of the file is on
        QTest::newRow("defaults, flags FF FF and 00 00") << "DefaultsTwoSlots.cfg" << false;
        // Only 00 00 is off: files from other writers store on as 01 00 or any other word.
        QTest::newRow("flags 01 00, 00 01 and 02 00") << "FlagsNotFFFF.cfg" << true;
    }
    void readsTheDocumentedBytes()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, switchesOn);
        ConfigRecord expected = TwoSlotDefaults();
        // With switchesOn the fixture sets all five flags and the second slot on. In the defaults
        // fixture they keep the values of TwoSlotDefaults.
        if (switchesOn) {
            expected.OutputEnabled = expected.OfflineMode = expected.RemoteEnabled = true;
            expected.RemotePasswordRequired = expected.KeepConnection = true;
            expected.PluginActive = { true, true };
        }
        LoadConfig(Install(fixture));
        // A valid file must load without any message box.
        QVERIFY(messages.Texts.isEmpty());
        QCOMPARE(Config, expected);
    }

    void roundTripKeepsEveryField()
    {
        SetDefaultConfig();
        // Non-ASCII characters check that text survives the encoding both ways.
        Config.MoviesDir = QStringLiteral("/home/anna/Filme äöü");
        Config.OutputEnabled = false;
        Config.PluginNames = {"Interne Simulation", "UDP-Ausgabe", "Lagwerk"};
        Config.PluginActive = {true, false, true};
        Config.InputMode = InputModeNames[1];
        Config.UDPInPort = 4000;
        Config.OfflineMode = Config.RemoteEnabled = Config.RemotePasswordRequired = true;
        Config.RemotePassword = QString(); // empty, stored with length 0
        Config.ServerHost = QStringLiteral("tafel.local");
        Config.ServerPort = 1;
        Config.KeepConnection = false;
        Config.Reaction = 0;
        Config.SamplingRate = 250;
        Config.Stretch = 20;
        Config.LastPlaylist = QStringLiteral("/home/anna/party.qpp");
        Config.LedOnColor = 0x00FF00;
        Config.LedOffColor = 0x202020;
        // Copied before saving, so what was written can be compared with what is loaded back.
        const ConfigRecord written = Config;
        const QString path = PathOf(QStringLiteral("roundtrip.cfg"));
        QVERIFY(SaveConfig(path));

        LoadConfig(path);
        QCOMPARE(Config, written);
        QVERIFY(messages.Texts.isEmpty());
    }

    void foreignFilesAreIgnoredSilently_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("other marker") << "ForeignMarker.cfg";
        QTest::newRow("shorter than the marker") << "ShortMarker.cfg";
    }
    void foreignFilesAreIgnoredSilently()
    {
        QFETCH(QString, fixture);
        LoadConfig(Install(fixture));
        QVERIFY(messages.Texts.isEmpty());
        // A foreign file must leave exactly the defaults, compared against a fresh
        // SetDefaultConfig.
        const ConfigRecord loaded = Config;
        SetDefaultConfig();
        QCOMPARE(loaded, Config);
    }

    void brokenFilesAreReportedAndPartlyRead()
    {
        LoadConfig(Install("TruncatedInServerHost.cfg"));
        // The file ends inside the ServerHost field: exactly one critical box, with its full text
        // checked.
        QCOMPARE(messages.Texts.size(), 1);
        QCOMPARE(messages.Icons[0], MessageIcon::Critical);
        QCOMPARE(messages.Texts[0],
                 QString("Fehler beim Laden der Konfigurationsdatei:\n62: Input past end of "
                         "file\nVermutich ist die Datei korrupt."));
        // Fields before the break hold the file's values, later ones keep their defaults.
        QCOMPARE(Config.MoviesDir, QString("/opt/qpz"));
        // Both plug-in names lie before the break and were read.
        QCOMPARE(Config.PluginNames.size(), 2);
        QCOMPARE(Config.RemotePassword, QString());
        QCOMPARE(Config.ServerHost, QString("localhost"));
        QCOMPARE(Config.ServerPort, 9828);
        QCOMPARE(Config.LastPlaylist, QString());
    }

    // A file cut inside a field: no text field may come out empty, or it would be saved so at
    // shutdown (an empty movies folder, an input mode that is neither of the two).
    void fieldsAfterABreakKeepTheirDefaults_data()
    {
        // cutInside is text the cut falls into; moviesDirRead and pluginNames are what should
        // survive. For example, a cut inside "UDP-Ausgabe" keeps the movies folder, but the
        // plug-in list falls back to its single default entry.
        QTest::addColumn<QByteArray>("cutInside");
        QTest::addColumn<bool>("moviesDirRead");
        QTest::addColumn<int>("pluginNames");
        QTest::newRow("MoviesDir") << QByteArray("/filme") << false << 1;
        QTest::newRow("PluginNames") << QByteArray("UDP-Ausgabe") << true << 1;
        QTest::newRow("InputMode") << QByteArray("UDP-Port") << true << 2;
    }
    void fieldsAfterABreakKeepTheirDefaults()
    {
        QFETCH(QByteArray, cutInside);
        QFETCH(bool, moviesDirRead);
        QFETCH(int, pluginNames);
        ConfigRecord record = TwoSlotDefaults();
        record.MoviesDir = QStringLiteral("/filme");
        record.InputMode = InputModeNames[1];
        record.ServerHost = QStringLiteral("tafel.local");
        record.LastPlaylist = QStringLiteral("/home/anna/party.qpp");
        const QByteArray bytes = ConfigFile::Write(record);
        const QString path = PathOf(QStringLiteral("cut.cfg"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Keeps two bytes of the first match, so the file ends in the middle of that field.
        file.write(bytes.left(bytes.indexOf(cutInside) + 2));
        file.close();

        LoadConfig(path);
        QCOMPARE(messages.Texts.size(), 1);
        QCOMPARE(Config.MoviesDir, moviesDirRead ? record.MoviesDir : ProgramFolder());
        QCOMPARE(Config.PluginNames.size(), pluginNames);
        // Even a broken list leaves names and active flags of the same length.
        QCOMPARE(Config.PluginNames.size(), Config.PluginActive.size());
        // The input mode falls back to the default even when part of its text is in the file.
        QCOMPARE(Config.InputMode, InputModeNames[0]);
        QCOMPARE(Config.ServerHost, QStringLiteral("localhost"));
        QCOMPARE(Config.LastPlaylist, QString());
    }

    void absurdListCountDoesNotAllocate()
    {
        LoadConfig(Install("AbsurdListCount.cfg"));
        // The absurd count gives one message, and the plug-in list keeps its default.
        QCOMPARE(messages.Texts.size(), 1);
        QCOMPARE(Config.PluginNames, QStringList { QString() }); // the default
    }

    void nonRegularFilesAreReportedWithoutBlocking_data()
    {
        // One row uses a FIFO and one a link to an endless device. Read like a plain file, the
        // first would block on open and the second would never end.
        QTest::addColumn<bool>("fifo");
        QTest::newRow("FIFO") << true;
        QTest::newRow("link to /dev/zero") << false;
    }
    void nonRegularFilesAreReportedWithoutBlocking()
    {
        QFETCH(bool, fifo);
        const QString path = PathOf(QStringLiteral("special.cfg"));
        // The same path serves both rows, and creating the special file needs it to be gone first.
        QFile::remove(path);
        QVERIFY(fifo ? MakeFifo(path) : LinkToEndlessDevice(path));
        LoadConfig(path);
        QCOMPARE(messages.Texts.size(), 1);
        QVERIFY(messages.Texts[0].startsWith("Fehler beim Laden der Konfigurationsdatei:\n75: "));
        // The failed load must leave the defaults in place.
        const ConfigRecord loaded = Config;
        SetDefaultConfig();
        QCOMPARE(loaded, Config);
    }

    void firstStartCreatesAnEmptyFile()
    {
        // The file does not exist yet. Loading creates it empty, reports nothing, and keeps the
        // default input mode.
        const QString path = PathOf(QStringLiteral("fresh.cfg"));
        LoadConfig(path);
        QVERIFY(messages.Texts.isEmpty());
        QVERIFY(QFile::exists(path));
        QCOMPARE(QFile(path).size(), 0);
        QCOMPARE(Config.InputMode, InputModeNames[0]);
    }

    void saveReplacesALongerFileCompletely()
    {
        const QString path = PathOf(QStringLiteral("longer.cfg"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 4096 filler bytes are longer than a saved config, so a save that left the old tail would
        // show in the size.
        file.write(QByteArray(4096, 'x'));
        file.close();
        SetDefaultConfig();
        QVERIFY(SaveConfig(path));
        QCOMPARE(QFile(path).size(), ConfigFile::Write(Config).size());
    }

    void unwritableLocationsFailWithoutEndingTheProgram()
    {
        // The parent folder does not exist. Saving must return false with a reason, and loading
        // must report a message instead of ending the program.
        const QString path = PathOf(QStringLiteral("missing-folder/QPZ.cfg"));
        SetDefaultConfig();
        QString error;
        QVERIFY(!SaveConfig(path, &error));
        QVERIFY(!error.isEmpty());

        LoadConfig(path);
        QCOMPARE(messages.Texts.size(), 1);
        QVERIFY(messages.Texts[0].startsWith("Fehler beim Laden der Konfigurationsdatei:\n75: "));
    }
};

// Runs the tests with a core application and no GUI.
QTEST_GUILESS_MAIN(TestConfig)
#include "TestConfig.moc"
