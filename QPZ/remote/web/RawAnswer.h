#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// An answer written straight to a connection, for requests the HTTP server never sees: the
// status line, the header fields given, a JSON body and "Connection: close" (the connection
// is closed after it).
QByteArray RawAnswer(int status, const QByteArray &jsonBody,
                     const QList<std::pair<QByteArray, QByteArray>> &fields = {});
// The same with {"error": reason} as the body.
QByteArray RawErrorAnswer(int status, const QString &reason,
                          const QList<std::pair<QByteArray, QByteArray>> &fields = {});
