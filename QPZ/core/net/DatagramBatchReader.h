#pragma once

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QObject>
#include <QTimer>

#include <functional>

class QUdpSocket;

// Reads the datagrams of a frame input's socket in batches, one batch per turn of the event
// loop. A sender that outpaces the display must not hold the loop for as long as it sends: a
// batch reads at most DatagramsPerBatch datagrams and shows only the newest frame among them
// (those it superseded are counted as dropped in the frame timing report); what is left waits
// for the next turn, so clicks, remote commands and timers are served in between.
class DatagramBatchReader : public QObject
{
    Q_OBJECT

public:
    static constexpr int DatagramsPerBatch = 64;

    // Decodes one datagram into CurrentFrame; false, leaving CurrentFrame as it was, when the
    // datagram holds no frame to show.
    using Decoder = std::function<bool(const QNetworkDatagram &datagram)>;
    // Delivers CurrentFrame, which holds the newest frame of a batch, sent by sender.
    using Shower = std::function<void(const QHostAddress &sender)>;

    DatagramBatchReader(QUdpSocket &socket, Decoder decode, Shower show, QObject *parent);

private:
    void ReadBatch();

    QUdpSocket &m_socket;
    Decoder m_decode;
    Shower m_show;
    // Zero-time single shot for the rest of a flood: readyRead is promised only for datagrams
    // that arrive anew. While it runs, readyRead reads nothing, so a turn reads one batch.
    QTimer m_nextBatch;
};
