#include "shell/SettingsChecks.h"

#include "api/NumericText.h"
#include "util/TextNumbers.h"

#include <QDir>

QString PortTextProblem(const QString &text)
{
    if (!IsNumericText(text))
        return QStringLiteral("Ungültiger Port: Eingabe muss eine Zahl sein.");
    const double port = LenientNumber(text);
    if (port < 1 || port > 32768)
        return QStringLiteral("Ungültiger Port: Eingabe muss zwischen 1 und 32768 liegen.");
    return {};
}

bool EnterMoviesDir(const QString &dir)
{
    // An empty text would name the current folder, which always exists; it names no folder.
    if (dir.trimmed().isEmpty())
        return false;
    const QString folder = AddBackslash(dir);
    if (!QDir(folder).exists())
        return false;
    return QDir::setCurrent(folder);
}
