#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QWebSocket>

// One headless chromium with a private profile, showing one page and driven over its DevTools
// protocol; killed with the object.
class HeadlessBrowser
{
public:
    ~HeadlessBrowser();

    bool Open(const QString &url, QString *error);

    // The value of a JavaScript expression in the page; an invalid value when it threw.
    // Promises are awaited.
    QJsonValue Evaluate(const QString &expression);

    // A key pressed and released as on a keyboard, in the element that has the focus.
    void PressKey(const QString &key, int keyCode);

    // Chooses the file in the file field the CSS selector finds, as the user's file dialog
    // would; false when there is no such field.
    bool ChooseFile(const QString &selector, const QString &path);

    // Lays the page out at width x height CSS pixels (a phone below 600), as a window of that
    // size would.
    void SetViewport(int width, int height);
    // The page as shown, as a PNG; empty when it failed.
    QByteArray Screenshot();

private:
    // One DevTools method; its result.
    QJsonObject Call(const QString &method, const QJsonObject &params);
    // The DevTools socket of the page chromium opened with the url.
    static QString PageSocketUrl(int port, const QString &url);

    QTemporaryDir m_profile;
    QProcess m_process;
    QByteArray m_stderr;
    QWebSocket m_devTools;
    QHash<int, QJsonObject> m_replies;
    int m_lastId = 0;
};
