#pragma once

#include "line/RemoteCommands.h"
#include "line/RemoteSession.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTcpServer>
#include <QTimer>

#include <vector>

class QTcpSocket;

// The remote control: a line-oriented text service for terminal clients. Slot 0 is the
// listener; slots 1 and up carry the accepted connections, each with its own line buffer and
// login state. A slot whose connection ended stays allocated and is taken by the next
// connection, except the highest slot, which is released.
//
// Everything runs on the GUI thread, driven by socket events, also while playback runs nested
// inside an event handler.
class RemoteControl : public QObject
{
    Q_OBJECT

public:
    static constexpr quint16 DefaultPort = 1930;

    // What keeps a client from holding memory or connections without bound. The protocol itself
    // sets no limits; these are generous for any terminal user.
    struct Limits
    {
        // A line buffer that grows beyond this without a line feed ends the connection.
        qsizetype MaxLineBytes = 64 * 1024;
        // Open connections at once; the next client is turned away with one line.
        int MaxConnections = 64;
        // A connection that still has to log in is dropped after this long without input.
        int LoginIdleMs = 60'000;
    };

    // The port from the settings store ("Remote/Port" in the player's section), so that two
    // players on one machine, or a test beside a running player, can each have one.
    static quint16 ConfiguredPort();

    explicit RemoteControl(RemoteActions actions, quint16 port = DefaultPort,
                           QObject *parent = nullptr);
    ~RemoteControl() override;

    // Binds slot 0 to the port on all addresses and listens; a taken port is reported to the
    // user and the player goes on without the service.
    bool Listen();
    // Closes slot 0. Accepted connections stay as they are.
    void CloseListener();
    bool IsListening() const { return m_listener.isListening(); }
    // The port slot 0 listens on (the one asked for, or the one chosen for port 0).
    quint16 ListeningPort() const { return m_listener.serverPort(); }
    // Allocated slots, slot 0 included.
    int SlotCount() const { return int(m_slots.size()); }

    void SetLimits(const Limits &limits);

private:
    struct Slot
    {
        QTcpSocket *Socket = nullptr; // null: the endpoint is closed
        RemoteSession Session; // the line buffer and the login state
        // The number of the connection the slot carries, so a late reply (toggleplay) never
        // reaches a later client of the same slot.
        quint64 Connection = 0;
        QElapsedTimer LastInput;
    };

    void Accept();
    void Refuse(QTcpSocket *socket);
    void Receive(QTcpSocket *socket);
    void Follow(int slot, const RemoteOutcome &outcome);
    void TogglePlayThenReply(int slot, const QString &reply);
    void Send(int slot, const QString &text);
    // The close handling: the peer closed the slot, or the server ended it.
    void CloseSlot(int slot);
    void DropIdleLogins();
    int SlotOf(const QTcpSocket *socket) const;
    int OpenConnections() const;
    // Ends a connection gracefully (pending replies still go out) and frees the socket once
    // it is down, never from inside one of its own signals.
    void Dispose(QTcpSocket *socket);

    RemoteActions m_actions;
    quint16 m_port;
    Limits m_limits;
    QTcpServer m_listener;
    std::vector<Slot> m_slots; // slot 0 is the listener and holds no connection
    // Counted for the whole server, not per slot: a released slot comes back with a fresh
    // Slot, and a count of its own would repeat the number its last client had.
    quint64 m_connections = 0;
    QTimer m_idleCheck;
};
