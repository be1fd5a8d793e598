#pragma once

#include <QString>
#include <QtGlobal>

// Where the web remote listens, kept in the player's own section of the settings store
// ("Web/Enabled", "Web/Port", "Web/Address").
struct WebSettings
{
    static constexpr quint16 DefaultPort = 8930;

    bool Enabled = true;
    quint16 Port = DefaultPort;
    QString Address = QStringLiteral("127.0.0.1");

    // Missing or unreadable values keep their defaults.
    static WebSettings Load();
    void Save() const;

    bool operator==(const WebSettings &) const = default;
};
