/*
 * Turns the program's arguments into a CommandLine, resolves a named file to a path, picks what to
 * open at start-up and words the texts the shell prints. ParseCommandLine runs first.
 * ChooseFirstPlaylist and UnusedFileWords both read its result and both go through NamedFilePath,
 * so a name resolves to the same path in each. UnusedFileWords removes "--headless" and empty
 * words the way the parser did before dropping its first word, so the word it drops is the one the
 * parser took as PlaylistWord.
 */
#include "shell/CommandLine.h"

#include "log/UserMessages.h"

#include <QDir>
#include <QFileInfo>

namespace {
// Removed only as a whole word and before anything else is read, so the word after it can still be
// the first and name a playlist.
const QString HeadlessOption = QStringLiteral("--headless");

// Whether a dash word is one the player accepts: one of the three exact words, or any word the
// Debug and NoHide tests would match, so "-nohide", "-NoHide" and "x-debug" are all known.
bool IsKnownOption(const QString &word)
{
    static const QStringList options
        = { QStringLiteral("--help"), QStringLiteral("-h"), QStringLiteral("--version") };
    // The two switches count wherever their text appears, so any word holding it is one.
    return options.contains(word) || word.contains(QLatin1String("-debug"))
        || word.contains(QLatin1String("nohide"), Qt::CaseInsensitive);
}
} // namespace

CommandLine ParseCommandLine(const QStringList &arguments)
{
    CommandLine result;
    result.Arguments = arguments;
    QStringList words = arguments;
    // Example: {"--headless", "show.qpp", "-debug"} gives Headless, Text "show.qpp -debug", Debug
    // and PlaylistWord "show.qpp".
    result.Headless = words.removeAll(HeadlessOption) > 0;
    result.Text = words.join(QLatin1Char(' '));
    result.Debug = result.Text.contains(QLatin1String("-debug"));
    result.NoHide = result.Text.contains(QLatin1String("NOHIDE"), Qt::CaseInsensitive);
    // Empty arguments are dropped only after Text is built, so they leave double blanks in Text,
    // but they can never become the playlist word.
    words.removeAll(QString());
    if (!words.isEmpty() && !words.first().startsWith(QLatin1Char('-'))) {
        result.HasPlaylist = true;
        // The whole argument: a file the desktop hands over may have blanks in its name.
        result.PlaylistWord = words.takeFirst();
    }
    // The rest is joined and split again at blanks, so a single argument "-x -y" is judged as two
    // words and each unknown part is listed on its own.
    const QString options = words.join(QLatin1Char(' '));
    for (const QString &word : options.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (word.startsWith(QLatin1Char('-')) && !IsKnownOption(word))
            result.UnknownOptions.append(word);
    }
    // Only whole arguments are compared here, and the unfiltered list is used, so "--help=1" sets
    // neither flag and, as a dash word, ends up in UnknownOptions instead.
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            result.Help = true;
        else if (argument == QLatin1String("--version"))
            result.Version = true;
    }
    return result;
}

QString NamedFilePath(const QString &name, const QString &programFolder,
                      const QString &workingFolder)
{
    // A bare name is joined to programFolder without cleaning. Any other relative path is resolved
    // against workingFolder and cleaned: "../a.qpp" with workingFolder "/home/u/x" gives
    // "/home/u/a.qpp".
    if (!name.contains(QLatin1Char('/')))
        return programFolder + QLatin1Char('/') + name;
    return QDir::isAbsolutePath(name) ? name
                                      : QDir::cleanPath(QDir(workingFolder).absoluteFilePath(name));
}

bool IsMovieFile(const QString &path)
{
    return path.endsWith(QLatin1String(".qlm"), Qt::CaseInsensitive);
}

FirstPlaylist ChooseFirstPlaylist(const CommandLine &commandLine, const QString &lastPlaylist,
                                  const QString &programFolder, const QString &demoFolder,
                                  const QString &workingFolder)
{
    FirstPlaylist result;
    // PlaylistWord is never empty here, because the parser drops empty words before choosing it.
    const QString named = commandLine.HasPlaylist
        ? NamedFilePath(commandLine.PlaylistWord, programFolder, workingFolder)
        : QString();
    if (IsMovieFile(named))
        result.Movie = named;
    // Cases in order. A named playlist wins even when its file is missing. Otherwise, with no name
    // or with a movie named, an existing last playlist is used. A last playlist that is set but
    // gone leaves Path empty rather than falling back to the demo, which only a never-set last
    // playlist reaches.
    if (!named.isEmpty() && result.Movie.isEmpty()) {
        result.Given = true;
        result.Path = named;
    } else if (!lastPlaylist.isEmpty() && QFileInfo(lastPlaylist).isFile()) {
        result.Path = lastPlaylist;
    } else if (lastPlaylist.isEmpty()) {
        const QString demo = demoFolder + QStringLiteral("/demo.qpp");
        if (QFileInfo(demo).isFile())
            result.Path = demo;
    }
    return result;
}

QStringList UnusedFileWords(const CommandLine &commandLine, const QString &programFolder,
                            const QString &workingFolder)
{
    QStringList words = commandLine.Arguments;
    words.removeAll(HeadlessOption);
    words.removeAll(QString());
    if (commandLine.HasPlaylist)
        words.removeFirst();
    QStringList unused;
    for (const QString &word : std::as_const(words)) {
        // Dash words and words such as "NOHIDE" are options, never files, even when a file of that
        // name exists.
        if (word.startsWith(QLatin1Char('-')) || IsKnownOption(word))
            continue;
        // A bare name counts when it lies in either the program folder or the working folder. For
        // example, "b.qpp" after "a.qpp" is reported when either folder holds it.
        if (QFileInfo(NamedFilePath(word, programFolder, workingFolder)).isFile()
            || QFileInfo(QDir(workingFolder).filePath(word)).isFile())
            unused.append(word);
    }
    return unused;
}

QString UnusedFileText(const QString &word)
{
    return QStringLiteral("%1 wird nicht geladen: die Playlist muss als erstes angegeben werden")
        .arg(word);
}

QString ReleaseVersion()
{
    // The macro has to expand to a string literal, as QStringLiteral builds its string at compile
    // time.
    return QStringLiteral(QPZ_RELEASE_VERSION);
}

QString AboutNotice()
{
    return QStringLiteral("%1 spielt Filme, Lauftexte und Uhren auf der QuarnoLeds-Anzeige. "
                          "Version %2")
        .arg(AppTitle, ReleaseVersion());
}

QString HelpText()
{
    return QStringLiteral(
               "Aufruf: qpz [PLAYLIST] [-debug] [-nohide]\n"
               "        qpz --headless [PLAYLIST] [-debug]\n"
               "\n"
               "  PLAYLIST   lädt diese Playlist und spielt sie ab. Sie muss das erste Argument\n"
               "             sein und darf nicht mit \"-\" beginnen; ein Name ohne \"/\" wird im\n"
               "             Programmordner gesucht. Ohne sie wird die zuletzt benutzte\n"
               "             Playlist geladen, beim ersten Start die Demo-Playlist. Ein Film\n"
               "             (*.qlm) an ihrer Stelle wird einmal abgespielt, wie mit \"Test\".\n"
               "  -debug     zeigt das Fenster \"Debugging-Ausgabe\" und schreibt jede Zeile\n"
               "             auch auf die Standardfehlerausgabe.\n"
               "  -nohide    lässt das Hauptfenster beim Start sichtbar.\n"
               "  --headless läuft ohne Fenster, Tray und Anzeige (als Dienst): Plug-ins,\n"
               "             Remote-Steuerung, UDP-Eingang und Tafelwerk laufen, Meldungen\n"
               "             gehen auf die Standardfehlerausgabe. SIGTERM beendet ihn\n"
               "             sauber und speichert die Konfiguration.\n"
               "  --help     zeigt diese Hilfe.\n"
               "  --version  zeigt die Version.\n"
               "\n"
               "Die Web-Fernsteuerung zeigt die Anzeige live und steuert den Player im Browser:\n"
               "http://127.0.0.1:8930/ (JSON-API unter /api/). Port und Adresse stehen in\n"
               "Web/Port und Web/Address im Abschnitt [QPZ] der Einstellungen; über 127.0.0.1\n"
               "hinaus nur mit dem Passwort der Remote-Steuerung.\n"
               "\n"
               "Es läuft immer nur ein %1: ein zweiter Start holt ihn nach vorn, übergibt\n"
               "ihm die genannte Playlist oder den Film und endet sofort.\n")
        .arg(AppTitle);
}

QString VersionText()
{
    return QStringLiteral("%1 %2\n").arg(AppTitle, ReleaseVersion());
}

QString UnknownOptionsText(const QStringList &options)
{
    return QStringLiteral("qpz: unbekannte Option: %1\n\n").arg(options.join(QLatin1Char(' ')));
}

QString NoDisplayText()
{
    return QStringLiteral("qpz: Keine Anzeige gefunden (weder DISPLAY noch WAYLAND_DISPLAY ist "
                          "gesetzt).\nOhne Anzeige läuft der Player mit: qpz --headless\n");
}

QString PlaylistNotFoundText(const QString &path)
{
    return QStringLiteral("Playlist '%1' not found!").arg(path);
}

QString AlreadyRunningText(const QString &handedFile)
{
    if (handedFile.isEmpty())
        return QStringLiteral("qpz: Es läuft bereits ein %1; dieser Start endet hier.\n")
            .arg(AppTitle);
    return QStringLiteral("qpz: Es läuft bereits ein %1; er spielt nun %2.\n")
        .arg(AppTitle, handedFile);
}
