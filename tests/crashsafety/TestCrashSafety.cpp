#include "SaveVariants.h"

#include "config/ConfigRecord.h"
#include "config/modConfig.h"
#include "playlists/PlaylistFile.h"
#include "playlists/PlaylistModel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>

namespace {

constexpr int Kills = 210;

const QStringList SavedFiles
    = { QLatin1String(SaveVariants::ConfigName), QLatin1String(SaveVariants::PlaylistName),
        SaveVariants::SettingsFileName() };

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QProcessEnvironment SaverEnvironment(const QString &folder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder);
    return env;
}

bool SaveVersions(const QString &folder, int count)
{
    QProcess saver;
    saver.setProcessEnvironment(SaverEnvironment(folder));
    saver.start(QStringLiteral(QPZ_CRASH_SAVER), { folder, QString::number(count) });
    return saver.waitForFinished(30'000) && saver.exitStatus() == QProcess::NormalExit
        && saver.exitCode() == 0;
}

} // namespace

class TestCrashSafety : public QObject
{
    Q_OBJECT

    QTemporaryDir m_versionDirs[2];
    QHash<QString, QByteArray> m_versions[2]; // file name -> content
    // The kills fall at random within this long after the saver starts saving: at least a
    // few rounds of saving, which take longer in a sanitizer build or on a loaded machine.
    int m_killWindowUs = 30'000;

private slots:
    void initTestCase()
    {
        // Version 1 is saved over version 0, as the saver does; version 0 saved over version 1
        // must give the same bytes as a fresh version 0, or "old or new" could not be judged.
        QTemporaryDir againDir;
        QVERIFY(SaveVersions(m_versionDirs[0].path(), 1));
        QVERIFY(SaveVersions(m_versionDirs[1].path(), 2));
        QElapsedTimer threeRounds;
        threeRounds.start();
        QVERIFY(SaveVersions(againDir.path(), 3));
        m_killWindowUs = std::max(m_killWindowUs, int(threeRounds.nsecsElapsed() / 1000));
        for (const QString &name : SavedFiles) {
            for (int version : { 0, 1 })
                m_versions[version][name]
                    = ReadAll(QDir(m_versionDirs[version].path()).filePath(name));
            QVERIFY2(m_versions[0][name] != m_versions[1][name], qPrintable(name));
            QCOMPARE(ReadAll(QDir(againDir.path()).filePath(name)), m_versions[0][name]);
        }
    }

    void bothVersionsLoad_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("moviesDirLength");
        QTest::addColumn<int>("settingLength");
        QTest::newRow("old") << 0 << 1012 << 1500;
        QTest::newRow("new") << 1 << 3012 << 5000;
    }

    void bothVersionsLoad()
    {
        QFETCH(int, version);
        QFETCH(int, moviesDirLength);
        QFETCH(int, settingLength);
        const QDir dir(m_versionDirs[version].path());
        LoadConfig(dir.filePath(QLatin1String(SaveVariants::ConfigName)));
        QCOMPARE(Config.MoviesDir.size(), moviesDirLength);
        PlaylistModel playlist;
        QVERIFY(LoadPlaylist(playlist, dir.filePath(QLatin1String(SaveVariants::PlaylistName))));
        QCOMPARE(playlist.Count(), 300);
        const QSettings settings(dir.filePath(SaveVariants::SettingsFileName()),
                                 QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("Plugins/libx.so/Value")).toString().size(),
                 settingLength);
    }

    // Kills a process that saves all three files in a loop at random moments; every file must
    // then be whole: the old or the new version, never a mix, a truncation or missing.
    void killWhileSavingKeepsOldOrNew()
    {
        QTemporaryDir work;
        QVERIFY(SaveVersions(work.path(), 1));
        QHash<QString, QSet<int>> seen;
        const auto bothVersionsSeen = [&seen] {
            return std::all_of(SavedFiles.begin(), SavedFiles.end(),
                               [&seen](const QString &name) { return seen[name].size() == 2; });
        };
        int killWindowUs = m_killWindowUs;
        // Saving slows down a lot when other tests load the disk: should the kills so far all
        // have fallen before a file's first save, more follow in a window that keeps growing.
        for (int kill = 0; kill < Kills || (!bothVersionsSeen() && kill < 3 * Kills); ++kill) {
            if (kill >= Kills && kill % 10 == 0)
                killWindowUs = std::min(killWindowUs * 2, 2'000'000);
            QProcess saver;
            saver.setProcessEnvironment(SaverEnvironment(work.path()));
            saver.start(QStringLiteral(QPZ_CRASH_SAVER), { work.path() });
            QVERIFY(saver.waitForReadyRead(30'000));
            QThread::usleep(QRandomGenerator::global()->bounded(killWindowUs));
            saver.kill();
            QVERIFY(saver.waitForFinished(30'000));
            QCOMPARE(saver.exitStatus(), QProcess::CrashExit);
            for (const QString &name : SavedFiles) {
                const QByteArray content = ReadAll(QDir(work.path()).filePath(name));
                const int version = content == m_versions[0][name] ? 0
                    : content == m_versions[1][name]               ? 1
                                                                   : -1;
                QVERIFY2(version >= 0,
                         qPrintable(QStringLiteral("%1 after kill %2 is neither version (%3 bytes)")
                                        .arg(name)
                                        .arg(kill)
                                        .arg(content.size())));
                seen[name].insert(version);
            }
        }
        // Both versions turning up shows the kills hit the saving, not only the start-up.
        for (const QString &name : SavedFiles)
            QVERIFY2(seen[name].size() == 2, qPrintable(name));
    }
};

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "TestCrashSafety.moc"
