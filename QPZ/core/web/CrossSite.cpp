#include "web/CrossSite.h"

#include "web/MovieUpload.h"

#include <QStringList>

namespace {

const QList<QByteArray> LoopbackHosts = { "127.0.0.1", "localhost", "[::1]" };

bool IsLoopbackHost(const QByteArray &host, quint16 port)
{
    for (const QByteArray &name : LoopbackHosts) {
        // With port 8080, "LOCALHOST:8080" matches, but a bare "localhost" does not.
        if (host.compare(name + ':' + QByteArray::number(port), Qt::CaseInsensitive) == 0)
            return true;
        // A client leaves out the port when it is the default one.
        if (port == 80 && host.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool ChangesState(const RequestHead &head)
{
    return head.Method != "GET" && head.Method != "HEAD";
}

bool IsWebSocketHandshake(const RequestHead &head)
{
    return head.Field("upgrade").compare("websocket", Qt::CaseInsensitive) == 0;
}

bool IsJson(const QByteArray &contentType)
{
    const QByteArray mediaType = contentType.split(';').first().trimmed();
    return mediaType.compare("application/json", Qt::CaseInsensitive) == 0;
}

bool HasBody(const RequestHead &head)
{
    // A missing or unparsable length reads as 0, so such a request counts as having no body here.
    return head.Field("content-length").trimmed().toLongLong() > 0;
}

} // namespace

QByteArray RequestHead::Field(const QByteArray &name) const
{
    // Names match byte for byte, so the lookups in this file use lower-case names; if a field
    // appears twice, the first one wins.
    for (const auto &[fieldName, value] : Fields) {
        if (fieldName == name)
            return value;
    }
    return {};
}

bool RequestHead::Has(const QByteArray &name) const
{
    return std::any_of(Fields.begin(), Fields.end(),
                       [&name](const auto &field) { return field.first == name; });
}

Refusal CheckCrossSite(const RequestHead &head, quint16 port, bool loopbackOnly)
{
    const QByteArray host = head.Field("host").trimmed();
    if (loopbackOnly && !IsLoopbackHost(host, port))
        return { 403,
                 QStringLiteral("the Host header must be 127.0.0.1, localhost or [::1] "
                                "with the port %1")
                     .arg(port) };
    // The player's own page is served from the address the browser asked for.
    if ((ChangesState(head) || IsWebSocketHandshake(head)) && head.Has("origin")
        && head.Field("origin").trimmed().compare("http://" + host, Qt::CaseInsensitive) != 0)
        return { 403, QStringLiteral("requests from other web pages are refused") };
    // GET and HEAD pass without a media-type check, and so does any other method that has neither
    // a positive length nor a Content-Type.
    if (!ChangesState(head) || !(HasBody(head) || head.Has("content-type")))
        return {};
    if (IsMovieUpload(head.Method, head.Path)) {
        if (!IsUploadMediaType(head.Field("content-type")))
            return { 415,
                     QStringLiteral("the body must be sent as image/..., video/... or "
                                    "application/octet-stream") };
    } else if (!IsJson(head.Field("content-type"))) {
        return { 415, QStringLiteral("the body must be sent as application/json") };
    }
    return {};
}
