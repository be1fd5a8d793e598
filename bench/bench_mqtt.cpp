// mqtt_command_to_state_p99_ms: from a command on a switch's set topic to the retained state
// that shows it, as an outside client sees it, over a loopback broker.
#include "MqttBroker.h"

#include "playback/PlayerState.h"
#include "mqtt/MqttService.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Each round flips repeat, so 300 rounds give 300 command-to-state samples.
constexpr int Rounds = 300;
// Bounds the initial connection wait and each round's wait for the state.
constexpr int WaitMs = 10000;
const QString Base = QStringLiteral("bench/qpz");

// Polls the condition while running the event loop, because the client's and the service's signals
// are delivered only while events are processed. Returns false once the deadline passes.
bool WaitFor(const std::function<bool()> &done)
{
    const QDeadlineTimer deadline(WaitMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // Blocks until an event arrives or 50 ms pass, so the deadline is checked even when
        // nothing happens.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    MqttBroker broker;
    QString error;
    if (!broker.Start(&error)) {
        std::fprintf(stderr, "bench_mqtt: %s\n", qPrintable(error));
        return 1;
    }
    MqttSettings settings;
    settings.Enabled = true;
    settings.Host = QStringLiteral("127.0.0.1");
    settings.Port = broker.Port();
    settings.Topic = Base;

    PlayerState state;
    MqttService::Player player;
    player.State = &state;
    // The service calls this on a command; changing the state is what makes it publish a new
    // state.
    player.Remote.SetRepeat = [&state](bool on) { state.SetRepeat(on); };
    player.Device = { QStringLiteral("qpz_bench"), QStringLiteral("0") };
    MqttService service(player);
    service.Apply(settings);

    MosquittoLink client;
    bool subscribed = false;
    bool seenRepeat = false;
    bool stateArrived = false;
    // Subscribes only after the client is connected.
    QObject::connect(&client, &MosquittoLink::Connected, [&] {
        client.Subscribe(Base + QStringLiteral("/state"));
        subscribed = true;
    });
    QObject::connect(&client, &MosquittoLink::MessageReceived,
                     [&](const QString &, const QByteArray &payload, bool) {
                         const QJsonObject message = QJsonDocument::fromJson(payload).object();
                         // Every state message overwrites the flag; a payload that is not JSON, or
                         // has no "repeat", reads as false.
                         seenRepeat = message.value(QStringLiteral("repeat")).toBool();
                         stateArrived = true;
                     });
    client.Open(settings, QStringLiteral("bench-client"), QStringLiteral("bench/client"), "gone");
    // Also waits for a first state message, so every round starts from a value the client has
    // already seen.
    if (!WaitFor([&] {
            return subscribed && stateArrived && service.Status() == MqttStatus::Connected;
        })) {
        std::fprintf(stderr, "bench_mqtt: no connection\n");
        return 1;
    }

    std::vector<double> latencies;
    for (int round = 0; round < Rounds; ++round) {
        // Even rounds ask for ON and odd rounds for OFF, so consecutive rounds ask for opposite
        // values.
        const bool on = round % 2 == 0;
        QElapsedTimer timer;
        timer.start();
        client.Publish(Base + QStringLiteral("/repeat/set"), on ? "ON" : "OFF", false);
        if (!WaitFor([&] { return seenRepeat == on; })) {
            std::fprintf(stderr, "bench_mqtt: the state did not follow\n");
            return 1;
        }
        latencies.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(latencies.begin(), latencies.end());
    // For 300 samples the index is 299 × 0.99 = 296.01, truncated to 296, leaving three slower
    // samples above the reported value.
    const double p99 = latencies[size_t(double(latencies.size() - 1) * 0.99)];
    std::printf("mqtt_command_to_state_p99_ms: %.2f ms\n", p99);
    client.Close(QStringLiteral("bench/client"), "gone");
    return 0;
}
