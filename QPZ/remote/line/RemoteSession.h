#pragma once

#include "line/RemoteCommands.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The input side of one remote-control connection, free of sockets: the bytes as they arrive
// go in, and once they complete a command line (or overrun the line limit) what the
// connection does next comes out. Holds the line buffer and the login state.
class RemoteSession
{
public:
    RemoteSession() = default;
    // id names the connection in the debug log.
    RemoteSession(qsizetype maxLineBytes, int id);

    // Adds received bytes. A line feed at the end completes the line: everything buffered up
    // to it is one command line, run at once (toggleplay is left to the caller, see
    // RemoteOutcome). A buffer grown past the line limit without one ends the connection.
    // Nothing comes out while a line is still open.
    std::optional<RemoteOutcome> Receive(QByteArrayView bytes, const RemoteActions &actions);

    bool LoggedIn() const { return m_loggedIn; }

private:
    RemoteOutcome Execute(const QByteArray &bytes, const RemoteActions &actions);

    qsizetype m_maxLineBytes = 0;
    int m_id = 0;
    QByteArray m_lineBuffer;
    bool m_loggedIn = false;
};
