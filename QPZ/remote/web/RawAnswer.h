#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// An answer written straight to a connection: for requests the HTTP server never sees, and for
// answers that come after its handler has returned (the server's responder may not outlive
// the handler).
struct RawAnswer
{
    int Status = 200;
    QByteArray Body;
    QByteArray MimeType = QByteArrayLiteral("application/json");
    QList<std::pair<QByteArray, QByteArray>> Fields = {};
    bool KeepOpen = false; // else "Connection: close", and the connection is closed after it
    bool HeadOnly = false; // the header of the answer, without its body (HEAD)

    QByteArray Bytes() const;
};

// {"error": reason} in an answer that closes the connection.
QByteArray RawErrorAnswer(int status, const QString &reason,
                          const QList<std::pair<QByteArray, QByteArray>> &fields = {});
