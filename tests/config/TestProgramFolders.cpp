// Where a portable copy and an installed player keep their files.
#include "config/ProgramFolders.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestProgramFolders : public QObject
{
    Q_OBJECT

private slots:
    void decide_data();
    void decide();
};

void TestProgramFolders::decide_data()
{
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("sharedDataInstalled");
    // Expected folders relative to the temporary root; "config" and "cache" stand for the
    // user's XDG folders.
    QTest::addColumn<QString>("demo");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("cache");

    // Writable program folder without shared data: demo and settings stay beside the program, and
    // the cache is a subfolder there.
    QTest::newRow("portable copy keeps everything beside the program") << true << false << "lib/qpz"
                                                                       << "lib/qpz"
                                                                       << "lib/qpz/cache";
    // Read-only program folder: demo files still come from it, while settings and cache move into
    // qpz subfolders of the user's folders.
    QTest::newRow("read-only copy writes to the user's folders") << false << false << "lib/qpz"
                                                                 << "config/qpz"
                                                                 << "cache/qpz";
    // When shared data exists it provides the demo files, and settings and cache use the user's
    // folders, whether or not the program folder is writable.
    QTest::newRow("installed") << false << true << "share/qpz"
                               << "config/qpz"
                               << "cache/qpz";
    QTest::newRow("installed where it may write (root, a home prefix)")
        << true << true << "share/qpz"
        << "config/qpz"
        << "cache/qpz";
}

void TestProgramFolders::decide()
{
    QFETCH(bool, writable);
    QFETCH(bool, sharedDataInstalled);

    QTemporaryDir root;
    const QDir rootDir(root.path());
    // Both rows pass the same paths, so it is the existence of share/qpz, created only when
    // sharedDataInstalled, that changes the decision.
    QVERIFY(rootDir.mkpath(QStringLiteral("lib/qpz")));
    if (sharedDataInstalled)
        QVERIFY(rootDir.mkpath(QStringLiteral("share/qpz")));
    const auto at = [&](const QString &relative) { return rootDir.filePath(relative); };

    const ProgramFolders folders
        = DecideProgramFolders(at(QStringLiteral("lib/qpz")), writable,
                               QDir::cleanPath(at(QStringLiteral("lib/qpz/../../share/qpz"))),
                               at(QStringLiteral("config")), at(QStringLiteral("cache")));
    // The program folder comes back unchanged in every row.
    QCOMPARE(folders.Program, at(QStringLiteral("lib/qpz")));
    QFETCH(QString, demo);
    QFETCH(QString, settings);
    QFETCH(QString, cache);
    QCOMPARE(folders.Demo, at(demo));
    QCOMPARE(folders.Settings, at(settings));
    QCOMPARE(folders.Cache, at(cache));
}

QTEST_GUILESS_MAIN(TestProgramFolders)
#include "TestProgramFolders.moc"
