/*
 * Builds raw HTTP/1.1 answer bytes: a status line with its reason phrase, the content type, length
 * and no-store fields, a close field unless the answer keeps the connection open, any extra
 * fields, then the body unless only the header is wanted. RawErrorAnswer wraps a reason in a JSON
 * error object.
 */
#include "web/RawAnswer.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QByteArray ReasonPhrase(int status)
{
    static const QHash<int, QByteArray> phrases = {
        { 200, "OK" },
        { 201, "Created" },
        { 202, "Accepted" },
        { 400, "Bad Request" },
        { 401, "Unauthorized" },
        { 403, "Forbidden" },
        { 404, "Not Found" },
        { 405, "Method Not Allowed" },
        { 409, "Conflict" },
        { 411, "Length Required" },
        { 413, "Payload Too Large" },
        { 415, "Unsupported Media Type" },
        { 422, "Unprocessable Entity" },
        { 426, "Upgrade Required" },
        { 431, "Request Header Fields Too Large" },
        { 500, "Internal Server Error" },
        { 503, "Service Unavailable" },
    };
    // Unlisted codes get a generic phrase: 418 gives "Error", 299 gives "OK".
    return phrases.value(status, status < 400 ? "OK" : "Error");
}

} // namespace

QByteArray RawAnswer::Bytes() const
{
    // Content-Length is the body's size even for a HEAD answer, whose body is left off.
    QByteArray answer = "HTTP/1.1 " + QByteArray::number(Status) + ' ' + ReasonPhrase(Status)
        + "\r\nContent-Type: " + MimeType + "\r\nContent-Length: " + QByteArray::number(Body.size())
        + "\r\nCache-Control: no-store\r\n";
    if (!KeepOpen)
        answer += "Connection: close\r\n";
    for (const auto &[name, value] : Fields)
        answer += name + ": " + value + "\r\n";
    return answer + "\r\n" + (HeadOnly ? QByteArray() : Body);
}

QByteArray RawErrorAnswer(int status, const QString &reason,
                          const QList<std::pair<QByteArray, QByteArray>> &fields)
{
    const QByteArray body = QJsonDocument(QJsonObject { { QStringLiteral("error"), reason } })
                                .toJson(QJsonDocument::Compact);
    // KeepOpen stays false, so the answer carries Connection: close.
    return RawAnswer { status, body, QByteArrayLiteral("application/json"), fields }.Bytes();
}
