// The repeat of a held frame by the LED network outputs: the four loaded together as the player
// loads them, each sends one frame and then holds it for 5 s while the event loop runs, as it
// does while the player shows a long movie frame. The figure is the largest gap between two
// packets that reached an output's receiver, over all four.

#include "api/PluginHost.h"
#include "api/PluginSettingsSection.h"
#include "config/SettingsStore.h"
#include "timing/Pacing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkDatagram>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

const QString Title = QStringLiteral("QPZ bench");
constexpr int HoldMs = 5000;

// One output and the loopback receiver it sends to, noting the largest gap between arrivals.
struct HeldOutput
{
    QString File;
    PluginSlots Loaded;
    QUdpSocket Receiver;
    double LastArrivalMs = -1;
    double LargestGapMs = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.filePath("settings"));
    SettingsStore store(Title);

    std::vector<std::unique_ptr<HeldOutput>> outputs;
    for (const char *file : { "DDP.out.so", "E131.out.so", "ArtNet.out.so", "WLED.out.so" }) {
        auto &output = *outputs.emplace_back(std::make_unique<HeldOutput>());
        output.File = QString::fromLatin1(file);
        output.Receiver.bind(QHostAddress::LocalHost, 0);
        QObject::connect(&output.Receiver, &QUdpSocket::readyRead, [&output] {
            while (output.Receiver.hasPendingDatagrams()) {
                output.Receiver.receiveDatagram();
                const double now = NowMs();
                if (output.LastArrivalMs >= 0)
                    output.LargestGapMs = std::max(output.LargestGapMs, now - output.LastArrivalMs);
                output.LastArrivalMs = now;
            }
        });
        store.SaveSetting(PluginSettingsSection(output.File), "Port",
                          QString::number(output.Receiver.localPort()));
        const QString folder = dir.filePath(output.File + QStringLiteral(".dir"));
        QDir().mkpath(folder);
        QFile::copy(QStringLiteral(QPZ_BIN_DIR "/") + output.File,
                    folder + QLatin1Char('/') + output.File);
        LoadPlugins(output.Loaded, PluginFilePattern(folder));
        output.Loaded.value(1).Instance->Init(Title, output.File);
    }

    LedFrame frame;
    frame.Set(1, 1, true);
    for (const auto &output : outputs)
        output->Loaded.value(1).Instance->OutputToDevice(frame);
    QTimer::singleShot(HoldMs, &app, &QCoreApplication::quit);
    app.exec();

    // The gap still open at the end counts too, so an output that fell silent shows.
    const double endMs = NowMs();
    double largestGapMs = 0;
    for (const auto &output : outputs) {
        output->Loaded.value(1).Instance->Term();
        const double openGapMs
            = output->LastArrivalMs >= 0 ? endMs - output->LastArrivalMs : double(HoldMs);
        largestGapMs = std::max({ largestGapMs, output->LargestGapMs, openGapMs });
    }
    std::printf("led_keepalive_interval_ms: %.1f ms\n", largestGapMs);
    return 0;
}
