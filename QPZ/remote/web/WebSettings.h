#pragma once

#include <QString>
#include <QtGlobal>

// Where the web remote listens and how large a movie it takes, kept in the player's own section
// of the settings store ("Web/Enabled", "Web/Port", "Web/Address", "Web/MaxUploadMiB").
struct WebSettings
{
    static constexpr quint16 DefaultPort = 8930;
    // An upload is kept in a temporary file in the movies folder while it is converted.
    static constexpr int DefaultMaxUploadMiB = 32;
    static constexpr int MostMaxUploadMiB = 512;

    bool Enabled = true;
    quint16 Port = DefaultPort;
    QString Address = QStringLiteral("127.0.0.1");
    int MaxUploadMiB = DefaultMaxUploadMiB;

    // Missing or unreadable values keep their defaults.
    static WebSettings Load();
    void Save() const;

    bool operator==(const WebSettings &) const = default;
};
