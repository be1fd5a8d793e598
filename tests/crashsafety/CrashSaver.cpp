// Saves QPZ.cfg, a playlist and the plug-in settings into the folder given, alternating between
// two versions, until it is killed. With a count it saves that many versions (0, 1, 0, ...)
// and exits, to make the reference files.
#include "SaveVariants.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return 2;
    if (args.size() > 2) {
        const int count = args[2].toInt();
        for (int i = 0; i < count; ++i)
            SaveVariants::SaveAll(args[1], i % 2);
        return 0;
    }
    std::puts("saving");
    std::fflush(stdout);
    // A test that died without killing it must not leave it running for ever.
    QElapsedTimer running;
    running.start();
    for (int i = 1; running.elapsed() < 60'000; ++i)
        SaveVariants::SaveAll(args[1], i % 2);
    return 1;
}
