// The web remote in one process: a 50 fps movie plays while a WebSocket client counts the
// frames of the live view, then GET /api/state is timed over a kept connection.
#include "FreePorts.h"
#include "config/ConfigRecord.h"
#include "movies/PlayMovie.h"
#include "playback/NotifyPlayer.h"
#include "playback/PlayerState.h"
#include "playlists/PlaylistModel.h"
#include "timing/Pacing.h"
#include "web/WebServer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebSocket>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int MovieFrames = 250; // 5 s at 50 fps

QString WriteMovie(const QTemporaryDir &folder)
{
    QByteArray movie = "# name = Takt\n";
    for (int f = 0; f < MovieFrames; ++f) {
        movie += "@20\n";
        for (int row = 0; row < 8; ++row) {
            QByteArray line(18, '0');
            line[(f + row) % 18] = '1';
            movie += line + '\n';
        }
    }
    const QString path = folder.filePath("takt.qlm");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(movie);
    return path;
}

double StateRoundTripP99(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    socket.waitForConnected(5000);
    // The host with its port, as a browser sends it: the remote refuses any other.
    const QByteArray request
        = "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n\r\n";
    std::vector<double> times;
    for (int i = 0; i < 2000; ++i) {
        const double start = NowMs();
        socket.write(request);
        QByteArray response;
        // The server runs on this thread: events are handled until the reply is complete
        // (small replies; the body ends with the JSON object's closing brace).
        const double deadline = start + 5000;
        while (!response.endsWith('}')) {
            if (NowMs() > deadline)
                return -1;
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            response += socket.readAll();
        }
        times.push_back(NowMs() - start);
    }
    std::sort(times.begin(), times.end());
    return times[size_t(times.size() * 0.99)];
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    SetDefaultConfig();
    Config.OutputEnabled = true;
    QTemporaryDir folder;
    const QString movie = WriteMovie(folder);

    PlaylistModel playlist;
    NotifyPlayer notices;
    PlayerState state;
    WebPlayer player;
    player.Remote.IsPlaying = [] { return false; };
    player.State = &state;
    player.Playlist = &playlist;
    player.Notices = &notices;
    WebServer server(player);
    WebSettings settings;
    settings.Port = FreeTcpPort();
    if (!server.Start(settings))
        return 1;

    QWebSocket client;
    int received = 0;
    double firstMs = 0;
    double lastMs = 0;
    QObject::connect(&client, &QWebSocket::binaryMessageReceived, [&](const QByteArray &) {
        ++received;
        lastMs = NowMs();
        if (firstMs == 0)
            firstMs = lastMs;
    });
    client.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws/frames").arg(settings.Port)));
    WaitUntil(NowMs() + 5000, [&] { return server.LiveViewClients() > 0; });
    WaitUntil(NowMs() + 500);
    const int before = received; // the picture a new view starts with
    firstMs = 0;

    PlayMovie(movie, 0, 1);
    WaitUntil(NowMs() + 1000, [&] { return received - before >= MovieFrames; });
    // From the arrival of the first movie frame to that of the last.
    const int delivered = received - before;
    const double seconds = (lastMs - firstMs) / 1000.0;
    std::printf("web_frames_per_s: %.1f frames/s\n", seconds > 0 ? (delivered - 1) / seconds : 0.0);
    std::printf("web_frames_lost: %d frames\n", MovieFrames - delivered);
    std::printf("api_state_p99_ms: %.3f ms\n", StateRoundTripP99(settings.Port));
    return 0;
}
