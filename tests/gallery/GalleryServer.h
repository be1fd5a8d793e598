#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

#include <functional>

class QTcpSocket;

// A small web server on 127.0.0.1 for the gallery tests: serves the files of a folder, records
// every request line, and answers chosen paths badly. It also serves as a proxy, since it
// takes the path out of a request line that carries a full URL.
class GalleryServer : public QObject
{
    Q_OBJECT

public:
    enum class Fault { None, NotFound, Truncated, Empty, Silent };

    explicit GalleryServer(const QString &root);

    QString Url() const;
    quint16 Port() const { return m_server.serverPort(); }

    QStringList RequestLines;
    QStringList Paths; // the path of each request, without the leading "/"
    QHash<QString, Fault> Faults; // by path
    int DelayMs = 0; // before each answer
    // Called after an answer has been written, with the request's path.
    std::function<void(const QString &path)> OnServed;

private:
    void Accept();
    void Read(QTcpSocket *socket);
    void Answer(QTcpSocket *socket, const QString &path);

    QString m_root;
    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
