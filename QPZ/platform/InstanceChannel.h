#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

// What a second start of the program asks of the player that already runs: to come to the
// front, and to play a file named on its command line.
struct SecondStartRequest
{
    bool ComeToFront = false;
    QString File; // absolute; empty when none was named
    // The launcher's token (XDG_ACTIVATION_TOKEN), without which a Wayland compositor does not
    // let the running player's window come to the front; empty when there is none.
    QString ActivationToken;
};

// The way from a second start to the running player: a local socket beside the instance lock,
// open to the same user only. A request is a few lines of UTF-8, one command each:
//   activate <token>  the activation token for the "front" that follows (printable ASCII)
//   front             come to the front
//   open <file URL>   play the file (percent-encoded, so any file name fits on the line)
// The running player ignores lines it does not know, so a newer program can send more.
class InstanceChannel : public QObject
{
    Q_OBJECT

public:
    explicit InstanceChannel(QObject *parent = nullptr);
    ~InstanceChannel() override;

    // Starts listening at path, in place of a socket a crashed run left there (the caller
    // holds the instance lock, so no other player listens there).
    bool Listen(const QString &path);
    void Close();

    // Sends the request to the player listening at path. That player may still be starting
    // (it listens once its start-up is done), so connecting is tried again for up to waitMs.
    // Returns whether the request was handed over.
    static bool Send(const QString &path, const SecondStartRequest &request, int waitMs);

    // A line longer than this is no request: the connection is dropped.
    static constexpr int MaxLineLength = 16384;

signals:
    // activationToken is empty when the second start had none.
    void ComeToFrontRequested(const QString &activationToken);
    void FileHandedOver(const QString &path);

private:
    void Accept();
    void ReadLines(class QLocalSocket *socket);
    void Obey(class QLocalSocket *socket, const QByteArray &line);

    QLocalServer m_server;
};
