// Frames per second through the LED network outputs (to a loopback port that is never read)
// and through the movie recorder, each called as the player calls a plug-in.

#include "api/PluginHost.h"
#include "api/PluginSettingsSection.h"
#include "config/SettingsStore.h"
#include "timing/Pacing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <cstdio>

namespace {

const QString Title = QStringLiteral("QPZ bench");

// Loads one plug-in file alone from its own folder, runs Init, feeds it changing frames for
// about a second and returns the rate; Term ends it.
double FramesPerSecond(const QTemporaryDir &dir, const QString &file)
{
    const QString folder = dir.filePath(file + QStringLiteral(".dir"));
    QDir().mkpath(folder);
    QFile::copy(QStringLiteral(QPZ_BIN_DIR "/") + file, folder + QLatin1Char('/') + file);
    PluginSlots loaded;
    LoadPlugins(loaded, PluginFilePattern(folder));
    PluginInstance &plugin = *loaded.value(1).Instance;
    plugin.Init(Title, file);

    LedFrame frame;
    long long frames = 0;
    const double start = NowMs();
    while (NowMs() - start < 1000) {
        for (int i = 0; i < 256; ++i, ++frames) {
            frame.Pixel[size_t(20 + frames % 150)] ^= LedTrue;
            plugin.OutputToDevice(frame);
        }
    }
    const double perSecond = double(frames) / ((NowMs() - start) / 1000.0);
    plugin.Term();
    return perSecond;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.filePath("settings"));
    QUdpSocket receiver; // bound so the datagrams have somewhere to go; never read
    receiver.bind(QHostAddress::LocalHost, 0);
    SettingsStore store(Title);
    for (const char *file : { "DDP.out.so", "E131.out.so" })
        store.SaveSetting(PluginSettingsSection(file), "Port",
                          QString::number(receiver.localPort()));
    store.SaveSetting(PluginSettingsSection("Recorder.out.so"), "Folder", dir.filePath("movies"));

    std::printf("ddp_out_fps: %.0f fps\n", FramesPerSecond(dir, "DDP.out.so"));
    std::printf("e131_out_fps: %.0f fps\n", FramesPerSecond(dir, "E131.out.so"));
    std::printf("record_fps: %.0f fps\n", FramesPerSecond(dir, "Recorder.out.so"));
    return 0;
}
