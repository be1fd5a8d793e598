/*
 * Decides whether a request carries the remote-control password. A bearer token is compared as it
 * stands; basic credentials are base64-decoded and only the part after the first colon is
 * compared, so the user name is ignored. All comparisons go through ConstantTimeEquals, and an
 * empty password matches nothing.
 */
#include "web/WebAuth.h"

bool ReachesBeyondLoopback(const QString &address)
{
    const QHostAddress host(address);
    return host.isNull() || !host.isLoopback();
}

bool ConstantTimeEquals(const QByteArray &a, const QByteArray &b)
{
    // Every byte of the longer text is looked at, whatever the lengths and contents.
    const qsizetype length = qMax(a.size(), b.size());
    // Unequal lengths set the difference from the start: "ab" and "ab" followed by a zero byte
    // compare equal byte by byte, since the shorter one is padded with 0, yet still fail.
    unsigned difference = a.size() == b.size() ? 0u : 1u;
    for (qsizetype i = 0; i < length; ++i) {
        const unsigned char x = i < a.size() ? uchar(a[i]) : 0;
        const unsigned char y = i < b.size() ? uchar(b[i]) : 0;
        difference |= unsigned(x ^ y);
    }
    return difference == 0;
}

bool TokenMatches(const QString &token, const QString &password)
{
    return !password.isEmpty() && ConstantTimeEquals(token.toUtf8(), password.toUtf8());
}

bool AuthorizationMatches(const QByteArray &header, const QString &password)
{
    const QByteArray value = header.trimmed();
    const qsizetype space = value.indexOf(' ');
    if (space < 0)
        return false;
    const QByteArray scheme = value.left(space).toLower();
    const QByteArray credentials = value.mid(space + 1).trimmed();
    if (scheme == "bearer")
        return TokenMatches(QString::fromUtf8(credentials), password);
    if (scheme != "basic")
        return false;
    const auto decoded = QByteArray::fromBase64Encoding(credentials,
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;
    const qsizetype colon = decoded.decoded.indexOf(':');
    return colon >= 0 && TokenMatches(QString::fromUtf8(decoded.decoded.mid(colon + 1)), password);
}
