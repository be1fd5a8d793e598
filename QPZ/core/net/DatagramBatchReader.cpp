/*
 * Reads a UDP socket in bounded batches. readyRead starts a batch at once unless the zero-time
 * timer is already pending. A batch that leaves datagrams behind restarts that timer, so the rest
 * is read on later turns of the event loop.
 */
#include "net/DatagramBatchReader.h"

#include "timing/FrameTimingReport.h"

#include <QUdpSocket>

DatagramBatchReader::DatagramBatchReader(QUdpSocket &socket, Decoder decode, Shower show,
                                         QObject *parent)
    : QObject(parent), m_socket(socket), m_decode(std::move(decode)), m_show(std::move(show))
{
    m_nextBatch.setSingleShot(true);
    m_nextBatch.setInterval(0);
    connect(&m_socket, &QUdpSocket::readyRead, this, [this] {
        if (!m_nextBatch.isActive())
            ReadBatch();
    });
    connect(&m_nextBatch, &QTimer::timeout, this, &DatagramBatchReader::ReadBatch);
}

void DatagramBatchReader::ReadBatch()
{
    int frames = 0;
    QHostAddress newestSender;
    for (int read = 0; read < DatagramsPerBatch && m_socket.hasPendingDatagrams(); ++read) {
        const QNetworkDatagram datagram = m_socket.receiveDatagram();
        if (m_decode(datagram)) {
            ++frames;
            newestSender = datagram.senderAddress();
        }
    }
    if (frames > 0) {
        // Every decoded frame but the last is superseded within the batch: 5 decoded frames record
        // 4 as dropped and show the fifth; 0 decoded frames record and show nothing.
        RecordDroppedUdpFrames(quint64(frames - 1));
        m_show(newestSender);
    }
    if (m_socket.hasPendingDatagrams())
        m_nextBatch.start();
}
