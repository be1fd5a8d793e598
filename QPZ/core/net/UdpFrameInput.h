#pragma once

#include "display/LedFrame.h"

#include <QByteArray>
#include <QObject>
#include <QUdpSocket>

#include <optional>

// The UDP frame input: other programs drive the display by sending one frame per datagram.
// In the "UDP-Port" input mode every valid datagram is shown at once (the player's own
// producers are held back meanwhile); in the other mode datagrams are read and dropped.
//
// A datagram is 156 bytes (longer ones are cut there): the magic DE AD BE EF, four free
// bytes, the column and row counts 18 and 8 as big-endian 16-bit numbers, then 144 pixel
// bytes row by row, each row from column 1 to 18; any byte other than 0 is a lit pixel. The
// UDP output plug-in sends the same layout, so one player can feed another.
class UdpFrameInput : public QObject
{
    Q_OBJECT

public:
    static constexpr int PacketSize = 156;

    explicit UdpFrameInput(QObject *parent = nullptr);

    // Binds the endpoint to the local port and sends itself "Init" through it. Failures are
    // silent: the input then receives nothing. Bound to another port before, the endpoint
    // moves to the new one.
    void Bind(int port);
    quint16 BoundPort() const { return wskUDPIn.localPort(); }

    // The frame a datagram carries; false when the datagram is no valid frame.
    static bool DecodeFrame(const QByteArray &datagram, LedFrame &frame);

private:
    void Receive();
    // Counts a frame that arrived at arrivalMs (NowMs() scale) and is delivered now.
    void RecordDelivery(double arrivalMs);

    QUdpSocket wskUDPIn;
    std::optional<double> m_previousArrivalMs;
    double m_previousDeliveryMs = 0;
};
