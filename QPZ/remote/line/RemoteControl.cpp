#include "line/RemoteControl.h"

#include "config/ConfigRecord.h"
#include "config/SettingsStore.h"
#include "log/DebugLog.h"
#include "log/UserMessages.h"
#include "util/Ansi.h"

#include <QPointer>
#include <QTcpSocket>

#include <algorithm>

namespace {

// A connection that is ended waits at most this long for its last reply to leave.
constexpr int DisposeTimeoutMs = 5000;
// Connections the system completes before the player takes them. With the default of 50, a
// burst of clients overflows the queue; the system then leaves the excess half-open, and they
// wait up to a minute without a greeting or a refusal.
constexpr int ListenBacklog = 1024;

} // namespace

quint16 RemoteControl::ConfiguredPort()
{
    return SettingsStore(AppTitle).GetPort(PlayerSettingsSection, QStringLiteral("Remote/Port"),
                                           DefaultPort);
}

RemoteControl::RemoteControl(RemoteActions actions, quint16 port, QObject *parent)
    : QObject(parent), m_actions(std::move(actions)), m_port(port), m_slots(1)
{
    m_listener.setListenBacklogSize(ListenBacklog);
    connect(&m_listener, &QTcpServer::newConnection, this, &RemoteControl::Accept);
    connect(&m_idleCheck, &QTimer::timeout, this, &RemoteControl::DropIdleLogins);
    SetLimits(m_limits);
}

RemoteControl::~RemoteControl() = default;

void RemoteControl::SetLimits(const Limits &limits)
{
    m_limits = limits;
    m_idleCheck.setInterval(std::clamp(limits.LoginIdleMs / 10, 10, 1000));
}

bool RemoteControl::Listen()
{
    m_listener.close();
    if (m_listener.listen(QHostAddress::Any, m_port))
        return true;
    ShowMessage(MessageIcon::Critical,
                QStringLiteral("Der Port für Remote-Steuerung (%1) ist bereits belegt.\r\n"
                               "Möglicherweise läuft bereits eine Instanz des QPZ.")
                    .arg(m_port));
    return false;
}

void RemoteControl::CloseListener()
{
    m_listener.close();
}

int RemoteControl::SlotOf(const QTcpSocket *socket) const
{
    for (size_t i = 1; i < m_slots.size(); ++i) {
        if (m_slots[i].Socket == socket)
            return int(i);
    }
    return -1;
}

int RemoteControl::OpenConnections() const
{
    return int(std::count_if(m_slots.begin() + 1, m_slots.end(),
                             [](const Slot &slot) { return slot.Socket != nullptr; }));
}

void RemoteControl::Accept()
{
    while (QTcpSocket *socket = m_listener.nextPendingConnection()) {
        socket->setParent(this);
        if (OpenConnections() >= m_limits.MaxConnections) {
            Refuse(socket);
            continue;
        }
        // The lowest closed slot is taken again; otherwise one is added above the highest.
        auto free = std::find_if(m_slots.begin() + 1, m_slots.end(),
                                 [](const Slot &slot) { return slot.Socket == nullptr; });
        if (free == m_slots.end())
            free = m_slots.insert(m_slots.end(), Slot());
        const int index = int(free - m_slots.begin());
        Slot &slot = *free;
        slot.Socket = socket;
        slot.Session = RemoteSession(m_limits.MaxLineBytes, index);
        slot.Connection = ++m_connections;
        slot.LastInput.start();
        DebugLog(QStringLiteral("Loaded WSK %1").arg(index));

        // Unread input is bounded by what one line may hold.
        socket->setReadBufferSize(m_limits.MaxLineBytes + 1);
        connect(socket, &QIODevice::readyRead, this, [this, socket] { Receive(socket); });
        connect(socket, &QAbstractSocket::disconnected, this, [this, socket] {
            const int index = SlotOf(socket);
            if (index > 0)
                CloseSlot(index);
        });
        Send(index, RemoteGreeting());
        if (!m_idleCheck.isActive())
            m_idleCheck.start();
    }
}

void RemoteControl::Refuse(QTcpSocket *socket)
{
    DebugLog(QStringLiteral("Refused WSK: too many connections"));
    socket->write("Too many connections, please try again later.\r\n");
    Dispose(socket);
}

void RemoteControl::Receive(QTcpSocket *socket)
{
    const int index = SlotOf(socket);
    if (index < 0)
        return;
    Slot &slot = m_slots[size_t(index)];
    slot.LastInput.start();
    if (const std::optional<RemoteOutcome> outcome
        = slot.Session.Receive(socket->readAll(), m_actions))
        Follow(index, *outcome);
}

void RemoteControl::Follow(int index, const RemoteOutcome &outcome)
{
    switch (outcome.Follow) {
    case RemoteOutcome::Then::Reply:
        Send(index, outcome.Reply);
        break;
    case RemoteOutcome::Then::Close:
        Send(index, outcome.Reply);
        CloseSlot(index);
        break;
    case RemoteOutcome::Then::TogglePlay:
        TogglePlayThenReply(index, outcome.Reply);
        break;
    }
}

void RemoteControl::TogglePlayThenReply(int index, const QString &reply)
{
    // Starting playback runs the playlist inside the call until it stops. Made from here, the
    // call would hold this socket's readyRead (which Qt does not emit again while a slot of
    // it runs), so it runs once this handler has returned, and replies when it returns.
    const quint64 connection = m_slots[size_t(index)].Connection;
    QMetaObject::invokeMethod(
        this,
        [this, index, connection, reply] {
            if (m_actions.TogglePlay)
                m_actions.TogglePlay();
            if (size_t(index) < m_slots.size() && m_slots[size_t(index)].Socket
                && m_slots[size_t(index)].Connection == connection)
                Send(index, reply);
        },
        Qt::QueuedConnection);
}

void RemoteControl::Send(int index, const QString &text)
{
    if (QTcpSocket *socket = m_slots[size_t(index)].Socket)
        socket->write(UnicodeToAnsi(text));
}

void RemoteControl::CloseSlot(int index)
{
    if (index <= 0 || size_t(index) >= m_slots.size())
        return;
    Slot &slot = m_slots[size_t(index)];
    if (QTcpSocket *socket = std::exchange(slot.Socket, nullptr))
        Dispose(socket);
    slot.Session = RemoteSession();
    if (size_t(index) == m_slots.size() - 1) {
        m_slots.pop_back();
        DebugLog(QStringLiteral("Unloaded WSK %1").arg(index));
    } else {
        DebugLog(QStringLiteral("Closed WSK %1").arg(index));
    }
    if (OpenConnections() == 0)
        m_idleCheck.stop();
}

void RemoteControl::DropIdleLogins()
{
    if (!Config.RemotePasswordRequired)
        return;
    for (size_t i = 1; i < m_slots.size(); ++i) {
        const Slot &slot = m_slots[i];
        if (slot.Socket && !slot.Session.LoggedIn()
            && slot.LastInput.hasExpired(m_limits.LoginIdleMs)) {
            Send(int(i), QStringLiteral("Login timed out, closing connection.\r\n"));
            CloseSlot(int(i));
        }
    }
}

void RemoteControl::Dispose(QTcpSocket *socket)
{
    disconnect(socket, nullptr, this, nullptr);
    // Deleted by a queued call: this may run inside one of the socket's own signals. Queued
    // calls also run inside nested playback, where a deleteLater would wait until it ends.
    const auto free = [this, socket = QPointer<QTcpSocket>(socket)] {
        QMetaObject::invokeMethod(
            this, [socket] { delete socket.data(); }, Qt::QueuedConnection);
    };
    connect(socket, &QAbstractSocket::disconnected, this, free);
    QTimer::singleShot(DisposeTimeoutMs, socket, &QAbstractSocket::abort);
    socket->disconnectFromHost();
    if (socket->state() == QAbstractSocket::UnconnectedState)
        free();
}
