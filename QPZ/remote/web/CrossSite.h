#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

// Keeps other web pages away from the web remote. A page the user opens elsewhere can send
// requests to a local service (a form post, or fetch in "no-cors" mode); it cannot read the
// answers, but without these rules it could still drive the player. So a request that changes
// something and comes from a page of another origin is refused, request bodies must be JSON
// (which a browser sends across sites only after a preflight this server never grants; an
// uploaded movie's picture or video type neither), and
// while the server is reachable on loopback only, a request must name a loopback host, which
// defeats a foreign name pointed at 127.0.0.1 (DNS rebinding).

// The head of one request: its method, path and header fields (names in lower case).
struct RequestHead
{
    QByteArray Method;
    QString Path;
    QByteArray Target; // as sent: the path with its query
    QList<std::pair<QByteArray, QByteArray>> Fields;

    // The first field of that name (lower case); empty when there is none.
    QByteArray Field(const QByteArray &name) const;
    bool Has(const QByteArray &name) const;
};

// Why a request is refused; Status 0 lets it through.
struct Refusal
{
    int Status = 0;
    QString Reason;
};

// The rules above for a server on port; loopbackOnly: it listens on a loopback address.
Refusal CheckCrossSite(const RequestHead &head, quint16 port, bool loopbackOnly);
