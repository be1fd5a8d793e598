/*
 * Writes user messages and status lines to standard error, one line each, for a player run without
 * a screen. The constructor decides once, from JOURNAL_STREAM, whether each line gets a "<n>"
 * syslog priority in front. Messages map their icon to a priority, while status lines always use
 * Info and are skipped in debug mode.
 */
#include "log/LogMessages.h"

#include <QRegularExpression>

#include <cstdio>

namespace {

// The syslog levels the journal understands.
constexpr int Error = 3;
constexpr int Warning = 4;
constexpr int Notice = 5;
constexpr int Info = 6;

// Information, NoIcon and any value outside the enum become Notice, which still ranks above the
// Info of status lines.
int PriorityOf(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Critical:
        return Error;
    case MessageIcon::Exclamation:
        return Warning;
    case MessageIcon::Information:
    case MessageIcon::NoIcon:
        break;
    }
    return Notice;
}

} // namespace

// The environment is read only here; a later change to it has no effect.
LogMessagePresenter::LogMessagePresenter()
    : m_priorityPrefix(!qEnvironmentVariableIsEmpty("JOURNAL_STREAM"))
{ }

void LogMessagePresenter::ShowMessage(MessageIcon icon, const QString &text, const QString &caption)
{
    Write(PriorityOf(icon), LogLine(text, caption));
}

void LogMessagePresenter::ShowStatus(const QString &text)
{
    // With "-debug" the line is already on standard error, written by the debug log.
    if (!DebugMode)
        Write(Info, LogLine(text, AppTitle));
}

QString LogMessagePresenter::LogLine(const QString &text, const QString &caption)
{
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    // Example: "a\r\n\r\nb " becomes "a b".
    const QString oneLine = QString(text).replace(lineBreaks, QStringLiteral(" ")).trimmed();
    if (caption.isEmpty() || caption == AppTitle)
        return oneLine;
    return caption + QStringLiteral(": ") + oneLine;
}

void LogMessagePresenter::Write(int priority, const QString &line) const
{
    // Encoded for the local terminal or journal.
    const QByteArray bytes = line.toLocal8Bit();
    if (m_priorityPrefix)
        std::fprintf(stderr, "<%d>%s\n", priority, bytes.constData());
    else
        std::fprintf(stderr, "%s\n", bytes.constData());
    // Flushed after each line, so it is written at once even where standard error is buffered.
    std::fflush(stderr);
}
