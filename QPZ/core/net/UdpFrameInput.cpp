#include "net/UdpFrameInput.h"

#include "config/ConfigRecord.h"
#include "display/modQuarnoleds.h"
#include "log/DebugLog.h"
#include "net/DatagramBatchReader.h"
#include "timing/Pacing.h"
#include "util/Ansi.h"

#include <QNetworkDatagram>
#include <QVariant>

#include <linux/sockios.h>
#include <sys/ioctl.h>

#include <ctime>

namespace {

constexpr char Magic[] = "\xDE\xAD\xBE\xEF";
// 18 columns, then 8 rows, both big-endian.
constexpr char Size[] = "\x00\x12\x00\x08";
constexpr int SizeOffset = 8;
constexpr int PixelOffset = 12;
// Datagrams that pile up while a long event handler runs wait in the kernel; a live stream
// at thousands of frames per second needs more room than the default.
constexpr int ReceiveBufferBytes = 4 * 1024 * 1024;

// When the kernel received the datagram read last from the socket, on the NowMs() scale; now
// when the socket cannot tell.
double ArrivalMs(qintptr socket)
{
    const double now = NowMs();
    timespec stamp {};
    timespec wall {};
    if (ioctl(int(socket), SIOCGSTAMPNS, &stamp) != 0 || clock_gettime(CLOCK_REALTIME, &wall) != 0)
        return now;
    const double ageMs
        = double(wall.tv_sec - stamp.tv_sec) * 1e3 + double(wall.tv_nsec - stamp.tv_nsec) / 1e6;
    return ageMs >= 0 ? now - ageMs : now;
}

} // namespace

UdpFrameInput::UdpFrameInput(QObject *parent) : QObject(parent)
{
    wskUDPIn.setObjectName(QStringLiteral("wskUDPIn"));
    new DatagramBatchReader(
        wskUDPIn, [this](const QNetworkDatagram &received) { return Receive(received); },
        [this](const QHostAddress &sender) {
            RecordDelivery(m_newestArrivalMs);
            m_takeover.Show(QStringLiteral("QL"), sender);
        },
        this);
}

bool UdpFrameInput::Bind(int port)
{
    if (port <= 0 || port > 65535)
        return false;
    const quint16 localPort = quint16(port);
    if (wskUDPIn.state() == QAbstractSocket::BoundState && wskUDPIn.localPort() != localPort)
        wskUDPIn.close();
    if (wskUDPIn.state() != QAbstractSocket::BoundState) {
        if (!wskUDPIn.bind(QHostAddress::Any, localPort))
            return false;
        wskUDPIn.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption,
                                 QVariant(ReceiveBufferBytes));
    }
    // Arrives here again and is dropped for its length; it shows up in the debug log.
    wskUDPIn.writeDatagram(QByteArrayLiteral("Init"), QHostAddress::LocalHost, localPort);
    return true;
}

void UdpFrameInput::ApplyLedInputSettings(const LedInputSettings &settings)
{
    m_takeover.SetTimeoutMs(settings.TakeoverTimeoutMs);
    m_takeover.FollowInputMode();
    m_ledInput.Apply(settings);
}

bool UdpFrameInput::DecodeFrame(const QByteArray &datagram, LedFrame &frame)
{
    if (datagram.size() < PacketSize || !datagram.startsWith(QByteArrayView(Magic, 4))
        || QByteArrayView(datagram).sliced(SizeOffset, 4) != QByteArrayView(Size, 4))
        return false;
    const char *pixel = datagram.constData() + PixelOffset;
    for (int row = 1; row <= LedFrame::Rows; ++row) {
        for (int column = 1; column <= LedFrame::Columns; ++column)
            frame.Set(column, row, *pixel++ != 0);
    }
    return true;
}

bool UdpFrameInput::Receive(const QNetworkDatagram &received)
{
    const QByteArray datagram = received.data();
    // The socket's time stamp belongs to the datagram read last, that is this one.
    const double arrivalMs = ArrivalMs(wskUDPIn.socketDescriptor());
    if (DebugMode)
        DebugLog(QStringLiteral("Recv: ") + AnsiToUnicode(datagram));
    if (Config.InputMode != InputModeNames[1] || !DecodeFrame(datagram, CurrentFrame))
        return false;
    m_newestArrivalMs = arrivalMs;
    return true;
}

void UdpFrameInput::RecordDelivery(double arrivalMs)
{
    // A sender's frames are planned for the moment they arrive: the figures show how much the
    // player delays them and how much it disturbs the rhythm in which they came.
    const double now = NowMs();
    std::optional<double> intervalError;
    if (m_previousArrivalMs)
        intervalError = (now - m_previousDeliveryMs) - (arrivalMs - *m_previousArrivalMs);
    RecordFrameTiming(FrameProducer::UdpInput, now - arrivalMs, intervalError);
    m_previousArrivalMs = arrivalMs;
    m_previousDeliveryMs = now;
}
