#pragma once

#include <QByteArray>
#include <QTcpServer>

// A listener that keeps requests larger than the web remote takes from ever being read into
// memory. The HTTP server reads a request whole before it hands it on; this looks at each
// connection's bytes first, as they arrive, and answers a request whose announced body is too
// large (413), whose body comes in chunks of unannounced length (411) or whose header does not
// end within 16 KiB (431), then closes that connection.
class BodyLimitServer : public QTcpServer
{
    Q_OBJECT

public:
    BodyLimitServer(qsizetype maxBodyBytes, QObject *parent = nullptr);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    qsizetype m_maxBodyBytes;
};
