#include "web/RawAnswer.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

QByteArray ReasonPhrase(int status)
{
    switch (status) {
    case 201:
        return "Created";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 409:
        return "Conflict";
    case 411:
        return "Length Required";
    case 413:
        return "Payload Too Large";
    case 415:
        return "Unsupported Media Type";
    case 422:
        return "Unprocessable Entity";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return status < 300 ? "OK" : "Bad Request";
    }
}

} // namespace

QByteArray RawAnswer(int status, const QByteArray &jsonBody,
                     const QList<std::pair<QByteArray, QByteArray>> &fields)
{
    QByteArray answer = "HTTP/1.1 " + QByteArray::number(status) + ' ' + ReasonPhrase(status)
        + "\r\nContent-Type: application/json\r\nCache-Control: no-store\r\nConnection: close"
          "\r\nContent-Length: "
        + QByteArray::number(jsonBody.size()) + "\r\n";
    for (const auto &[name, value] : fields)
        answer += name + ": " + value + "\r\n";
    return answer + "\r\n" + jsonBody;
}

QByteArray RawErrorAnswer(int status, const QString &reason,
                          const QList<std::pair<QByteArray, QByteArray>> &fields)
{
    return RawAnswer(status,
                     QJsonDocument(QJsonObject { { QStringLiteral("error"), reason } })
                         .toJson(QJsonDocument::Compact),
                     fields);
}
