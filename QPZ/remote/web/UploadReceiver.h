#pragma once

#include <QObject>
#include <QTemporaryFile>
#include <QTimer>

#include <functional>
#include <memory>

class QTcpSocket;

// Reads the body of one movie upload from its connection into a temporary file as it comes,
// so that an upload never sits in memory whole. A client that leaves or idles before the body
// is complete is dropped, and the file with it.
class UploadReceiver : public QObject
{
    Q_OBJECT

public:
    // The file with the whole body, or null with the reason it could not be written.
    using Done = std::function<void(std::shared_ptr<QTemporaryFile> file, const QString &error)>;

    // Reads length bytes from the socket, whose child it becomes, into a new file in the folder.
    UploadReceiver(QTcpSocket *socket, qint64 length, const QString &folder, Done done);

private:
    void Read();
    void Finish(const QString &error);

    QTcpSocket *m_socket;
    qint64 m_left;
    std::shared_ptr<QTemporaryFile> m_file;
    Done m_done;
    QTimer m_idle;
};
