#pragma once

#include "display/LedFrame.h"
#include "net/LedProtocolInput.h"
#include "net/LiveInputTakeover.h"

#include <QByteArray>
#include <QNetworkDatagram>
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
//
// Beside its own format the input takes the LED protocols that are switched on in the settings
// store (LedProtocolInput), and all frames go through one takeover, which may hand the display
// back to the playlist while no frames arrive (LiveInputTakeover). Datagrams that arrive
// faster than they are shown are read in batches of which only the newest frame is shown
// (DatagramBatchReader).
class UdpFrameInput : public QObject
{
    Q_OBJECT

public:
    static constexpr int PacketSize = 156;

    explicit UdpFrameInput(QObject *parent = nullptr);

    // Binds the endpoint to the local port and sends itself "Init" through it. Failures show
    // no message: the input then receives nothing, and false is returned for the caller that
    // logs it. Bound to another port before, the endpoint moves to the new one.
    bool Bind(int port);
    quint16 BoundPort() const { return wskUDPIn.localPort(); }

    // Opens or closes the LED protocols' endpoints as the settings store and the input mode
    // say, sets the takeover time-out and lets the takeover follow the mode; run whenever
    // either may have changed.
    void FollowInputMode() { ApplyLedInputSettings(LoadLedInputSettings()); }
    void ApplyLedInputSettings(const LedInputSettings &settings);
    const LedProtocolInput &LedInput() const { return m_ledInput; }

    // The frame a datagram carries; false when the datagram is no valid frame.
    static bool DecodeFrame(const QByteArray &datagram, LedFrame &frame);

private:
    // Logs a datagram and decodes it into CurrentFrame; false when it is not to be shown.
    bool Receive(const QNetworkDatagram &received);
    // Counts a frame that arrived at arrivalMs (NowMs() scale) and is delivered now.
    void RecordDelivery(double arrivalMs);

    QUdpSocket wskUDPIn;
    LiveInputTakeover m_takeover;
    LedProtocolInput m_ledInput { m_takeover };
    double m_newestArrivalMs = 0; // of the frame last decoded
    std::optional<double> m_previousArrivalMs;
    double m_previousDeliveryMs = 0;
};
