#include "line/RemoteSession.h"

#include "config/ConfigRecord.h"
#include "log/DebugLog.h"
#include "util/Ansi.h"

#include <utility>

namespace {

constexpr char Backspace = 8;

} // namespace

RemoteSession::RemoteSession(qsizetype maxLineBytes, int id)
    : m_maxLineBytes(maxLineBytes), m_id(id)
{ }

std::optional<RemoteOutcome> RemoteSession::Receive(QByteArrayView bytes,
                                                    const RemoteActions &actions)
{
    m_lineBuffer += bytes;

    // A terminal in character mode sends each key alone, a backspace among them.
    if (m_lineBuffer.endsWith(Backspace))
        m_lineBuffer.chop(m_lineBuffer.size() >= 2 ? 2 : 1);
    if (m_lineBuffer.endsWith('\n')) {
        // Everything up to the final line feed is one command line; the buffer is emptied
        // before it runs, so lines completed while it runs start afresh.
        QByteArray line = std::exchange(m_lineBuffer, {});
        line.chop(line.endsWith("\r\n") ? 2 : 1);
        return Execute(line, actions);
    }
    if (m_lineBuffer.size() > m_maxLineBytes) {
        m_lineBuffer = QByteArray();
        return RemoteOutcome { QStringLiteral("Line too long, closing connection.\r\n"),
                               RemoteOutcome::Then::Close };
    }
    return std::nullopt;
}

RemoteOutcome RemoteSession::Execute(const QByteArray &bytes, const RemoteActions &actions)
{
    const QString line = AnsiToUnicode(bytes);
    if (DebugMode)
        DebugLog(QStringLiteral("WSK %1: %2").arg(m_id).arg(line));
    return RunRemoteCommand(line, m_loggedIn, actions);
}
