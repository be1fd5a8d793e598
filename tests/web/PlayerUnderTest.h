#pragma once

#include "PrivatePulse.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QWebSocket>

// The real player, copied into a temporary program folder with its own settings folder,
// runtime folder and sound server, its web remote on a free loopback port (or the address
// given), and a playlist of two movies: "count.qlm" (40 frames of 100 ms, each showing its
// number, row 8 lit) and "other.qlm" (row 7 lit).
class PlayerUnderTest
{
public:
    struct Options
    {
        QString Address = QStringLiteral("127.0.0.1");
        QString Password; // set: the remote-control password is required and is this
        quint16 Port = 0; // 0: a free one
        bool WithPlaylist = true; // false: start-up has no playlist to play
        bool LineRemote = false; // true: the line remote control listens on RemotePort()
        int MaxDescriptors = 0; // set: the player may open no more files and sockets at once
    };

    explicit PlayerUnderTest(const Options &options);
    PlayerUnderTest() : PlayerUnderTest(Options {}) { }
    ~PlayerUnderTest();

    // Starts the player with the playlist loaded as the last one and waits until start-up is
    // complete and nothing plays.
    bool Start();
    quint16 Port() const { return m_port; }
    quint16 RemotePort() const { return m_remotePort; }
    QString Url(const QString &path) const;
    QString Folder() const { return m_folder.path(); }
    // The debug log so far.
    QByteArray Log();

    struct Reply
    {
        int Status = 0;
        QByteArray Body;
        QHash<QByteArray, QByteArray> Headers; // names in lower case
        QJsonObject Json() const;
    };
    // One HTTP request on loopback; the headers are "Name: value" lines. Host (127.0.0.1 with
    // the port) and, with a body, Content-Type (JSON) and Content-Length are sent unless given;
    // "Name:" alone leaves that header out.
    Reply Http(const QByteArray &method, const QString &path, const QByteArray &body = {},
               const QList<QByteArray> &headers = {}) const;
    QJsonObject State() const { return Http("GET", QStringLiteral("/api/state")).Json(); }
    bool Running() const { return m_player.state() == QProcess::Running; }
    qint64 ProcessId() const { return m_player.processId(); }
    // The most memory the player has held so far, in KiB.
    qint64 PeakMemoryKiB() const;

private:
    Options m_options;
    QTemporaryDir m_folder;
    QTemporaryDir m_runtime;
    QTemporaryDir m_settings;
    PrivatePulse m_sound;
    QProcess m_player;
    QByteArray m_log;
    quint16 m_port = 0;
    quint16 m_remotePort = 0;
};

// Ends playback whatever happened in the test, so the next one starts stopped.
struct StopPlayback
{
    PlayerUnderTest &player;
    ~StopPlayback()
    {
        if (player.State().value("playing").toBool())
            player.Http("POST", QStringLiteral("/api/stop"));
    }
};

// The frames of the live view: 18 column bytes each.
struct LiveView
{
    // origin: sent as the handshake's Origin header unless empty.
    explicit LiveView(const QString &origin = {});

    QWebSocket Socket;
    QList<QByteArray> Frames;
    QList<QJsonObject> States;

    bool Open(const QString &url);
};

// The number a frame of "count.qlm" shows, -1 for any other frame.
int CountFrameNumber(const QByteArray &columns);
