#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QtTest>

// A terminal-style client of the remote control for the tests: sends bytes as they are and
// collects what comes back, keeping the event loop running while it waits.
class RemoteClient
{
public:
    explicit RemoteClient(quint16 port) { m_socket.connectToHost(QHostAddress::LocalHost, port); }

    QTcpSocket &Socket() { return m_socket; }
    void Say(const QByteArray &bytes)
    {
        m_socket.write(bytes);
        m_socket.flush();
    }

    // Waits until the received text ends with the ending, then hands it over and forgets it.
    // Returns what came so far when nothing such arrives in time, so the comparison shows it.
    QByteArray ReceiveThrough(const QByteArray &ending, int timeoutMs = 10000)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (!m_received.endsWith(ending) && !deadline.hasExpired()) {
            QTest::qWait(1);
            m_received += m_socket.readAll();
        }
        return std::exchange(m_received, {});
    }
    // Sends one line and returns the reply that ends with the ending.
    QByteArray Ask(const QByteArray &line, const QByteArray &ending = "\r\n")
    {
        Say(line + "\r\n");
        return ReceiveThrough(ending);
    }
    QByteArray Pending()
    {
        m_received += m_socket.readAll();
        return std::exchange(m_received, {});
    }
    bool WaitClosed(int timeoutMs = 10000)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (m_socket.state() != QAbstractSocket::UnconnectedState && !deadline.hasExpired()) {
            QTest::qWait(1);
            m_received += m_socket.readAll();
        }
        m_received += m_socket.readAll();
        return m_socket.state() == QAbstractSocket::UnconnectedState;
    }

private:
    QTcpSocket m_socket;
    QByteArray m_received;
};

inline QByteArray HelpReply()
{
    return "Available commands:\r\n"
           "exit                  - Quit communication\r\n"
           "toggleplay            - Toggles between 'Play' and 'Pause'\r\n"
           "setoutput on|off      - enable/disable output\r\n"
           "setinputmode code     - set inputmode where 'code' is the position\r\n"
           "in the dropdown-box, starting at 0\r\n"
           "next item|movie       - Jump to the next playlist item/movie\r\n"
           "setrepeat on|off      - switch repeat mode on/off\r\n"
           "setshuffle on|off     - switch shuffle on/off\r\n"
           "loadplaylist filename - load playlist given in filename (.qpp optional)\r\n";
}

inline const QByteArray LoginRequest
    = "Authentication required. Please log in via 'login <password>'.\r\n";
