#pragma once

#include "log/DebugLog.h"
#include "log/UserMessages.h"

// Messages and status news of a player that nobody watches: every message box becomes one line
// on standard error, so that the journal keeps it and nothing waits for a click. Under systemd
// (JOURNAL_STREAM set) each line starts with its syslog priority ("<3>" and so on), which the
// journal takes as the line's level.
class LogMessagePresenter : public MessagePresenter, public StatusSink
{
public:
    LogMessagePresenter();

    void ShowMessage(MessageIcon icon, const QString &text, const QString &caption) override;
    void ShowStatus(const QString &text) override;

    // One line as written, without the priority prefix: the caption unless it is the
    // application title, then the text with its line breaks turned into blanks.
    static QString LogLine(const QString &text, const QString &caption);

private:
    void Write(int priority, const QString &line) const;

    bool m_priorityPrefix;
};
