// A switch changed through the line remote (port 1930) until the web remote's live view hears
// of it: the player's state, the remote control and the web server in one process, wired as
// the player wires them. The figure is the 99th percentile of many changes.
#include "FreePorts.h"
#include "app/EngineWiring.h"
#include "config/ConfigRecord.h"
#include "line/RemoteControl.h"
#include "playback/PlaylistRunner.h"
#include "playlists/PlaylistModel.h"
#include "timing/Pacing.h"
#include "web/WebServer.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QWebSocket>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr int Changes = 1000;

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    SetDefaultConfig();

    PlaylistModel playlist;
    PlaylistRunner runner(playlist);
    PlayerStateServices shared(playlist, runner);
    RemoteControl remote(RemoteActionsFor(playlist, runner));
    if (!remote.Listen())
        return 1;
    WebPlayer player;
    player.Remote = RemoteActionsFor(playlist, runner);
    player.State = &shared.State();
    player.Playlist = &playlist;
    player.Notices = &shared.Notices();
    WebServer server(player);
    WebSettings settings;
    settings.Port = FreeTcpPort();
    if (!server.Start(settings))
        return 1;

    std::optional<bool> pushedOutput;
    QWebSocket view;
    QObject::connect(&view, &QWebSocket::textMessageReceived, [&](const QString &message) {
        pushedOutput = QJsonDocument::fromJson(message.toUtf8()).object().value("output").toBool();
    });
    view.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws/frames").arg(settings.Port)));
    WaitUntil(NowMs() + 5000, [&] { return pushedOutput.has_value(); });

    QTcpSocket line;
    line.connectToHost(QHostAddress::LocalHost, RemoteControl::DefaultPort);
    if (!line.waitForConnected(5000) || !pushedOutput)
        return 1;

    std::vector<double> times;
    for (int i = 0; i < Changes; ++i) {
        const bool wanted = !*pushedOutput;
        const double start = NowMs();
        line.write(wanted ? "setoutput on\r\n" : "setoutput off\r\n");
        WaitUntil(start + 5000, [&] { return *pushedOutput == wanted; });
        if (*pushedOutput != wanted)
            return 1;
        times.push_back(NowMs() - start);
        line.readAll();
    }
    std::sort(times.begin(), times.end());
    std::printf("state_change_to_web_push_ms: %.3f ms\n", times[size_t(times.size() * 0.99)]);
    return 0;
}
