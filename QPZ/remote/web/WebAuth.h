#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>

// Who may use the web remote. On loopback every local program may; beyond loopback every
// request carries the remote-control password, as a bearer token or in HTTP basic auth (any
// user name), and a player without a password does not listen there at all.

// Whether an address to listen on reaches beyond this machine (an unparsable one counts as
// beyond, so it is never opened without a password).
bool ReachesBeyondLoopback(const QString &address);

// Equal texts, in a time that does not depend on where they first differ.
bool ConstantTimeEquals(const QByteArray &a, const QByteArray &b);

// Whether an "Authorization" header value, or a token given in the URL (the browser's
// WebSocket cannot send headers), carries the password.
bool AuthorizationMatches(const QByteArray &header, const QString &password);
bool TokenMatches(const QString &token, const QString &password);
