// The pacing's waits: the event loop keeps handling what arrives up to the very deadline, and
// the wait still ends no earlier than it.
#include "timing/Pacing.h"

#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

class TestPacingWait : public QObject
{
    Q_OBJECT

private slots:
    // A datagram that arrives 1 ms before the deadline is handled before the wait ends.
    void datagramJustBeforeTheDeadlineIsHandledFirst()
    {
        QUdpSocket receiver;
        QVERIFY(receiver.bind(QHostAddress::LocalHost, 0));
        QStringList order;
        connect(&receiver, &QUdpSocket::readyRead, this, [&] {
            while (receiver.hasPendingDatagrams())
                receiver.receiveDatagram();
            order << QStringLiteral("datagram");
        });
        const int sender = socket(AF_INET, SOCK_DGRAM, 0);
        QVERIFY(sender >= 0);
        const struct Closer
        {
            int Descriptor;
            ~Closer() { close(Descriptor); }
        } closer { sender };
        sockaddr_in to {};
        to.sin_family = AF_INET;
        to.sin_port = htons(receiver.localPort());
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);

        // A busy machine may hold the sending thread past the deadline; such a round proves
        // nothing and is tried again. Three fair rounds are wanted: a wait that did not watch
        // the last stretch might still get one right by chance, when it woke late.
        int fairRounds = 0;
        for (int round = 0; round < 30 && fairRounds < 3; ++round) {
            order.clear();
            const double deadlineMs = NowMs() + 30;
            std::atomic<double> sentMs = 0;
            std::thread send([&] {
                PreciseSleepUntil(deadlineMs - 1);
                sendto(sender, "x", 1, 0, reinterpret_cast<const sockaddr *>(&to), sizeof to);
                // On loopback the datagram is waiting at the receiver once the call returns.
                sentMs = NowMs();
            });
            WaitUntil(deadlineMs);
            order << QStringLiteral("deadline");
            const double endedMs = NowMs();
            send.join();
            QCoreApplication::processEvents();
            QVERIFY(endedMs >= deadlineMs);
            if (sentMs >= deadlineMs - 0.5)
                continue;
            ++fairRounds;
            QCOMPARE(order, QStringList({ "datagram", "deadline" }));
        }
        if (fairRounds < 3)
            QSKIP("the machine seldom let the datagram go before the deadline");
    }
};

QTEST_GUILESS_MAIN(TestPacingWait)
#include "TestPacingWait.moc"
