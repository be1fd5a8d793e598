#include "net/LiveInputTakeover.h"

#include "config/ConfigRecord.h"
#include "display/modQuarnoleds.h"
#include "log/DebugLog.h"

namespace {

QString AddressText(const QHostAddress &address)
{
    // A socket bound to any address reports IPv4 senders as IPv4-mapped IPv6 addresses.
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    return isIPv4 ? QHostAddress(ipv4).toString() : address.toString();
}

} // namespace

LiveInputTakeover::LiveInputTakeover(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &LiveInputTakeover::CheckSilence);
}

LiveInputTakeover::~LiveInputTakeover()
{
    UdpInputHandedBack = false;
}

void LiveInputTakeover::SetTimeoutMs(int timeoutMs)
{
    // Applied again unchanged (any settings taken), it leaves a hand-back and the wait alone.
    if (qMax(0, timeoutMs) == m_timeoutMs)
        return;
    m_timeoutMs = qMax(0, timeoutMs);
    if (m_timeoutMs == 0) {
        m_timer.stop();
        UdpInputHandedBack = false;
        return;
    }
    if (!UdpInputHandedBack) {
        m_sinceLastFrame.start();
        m_timer.start(m_timeoutMs);
    }
}

void LiveInputTakeover::Show(const QString &protocol, const QHostAddress &sender)
{
    const bool takingOver = UdpInputHandedBack;
    UdpInputHandedBack = false;
    const QString source = QStringLiteral("%1 (%2)").arg(AddressText(sender), protocol);
    if (takingOver || source != m_source) {
        m_source = source;
        ReportStatus(QStringLiteral("UDP input: frames from ") + source);
    }
    if (m_timeoutMs > 0) {
        // Restarting the timer for every frame would cost more than the frame at high rates;
        // the timer only checks when it runs out.
        m_sinceLastFrame.start();
        if (!m_timer.isActive())
            m_timer.start(m_timeoutMs);
    }
    OutputFrame(true, false);
}

void LiveInputTakeover::StreamEnded(const QString &protocol)
{
    if (Config.InputMode == InputModeNames[1] && !UdpInputHandedBack)
        HandBack(QStringLiteral("UDP input: %1 stream ended, playlist resumed").arg(protocol));
}

void LiveInputTakeover::FollowInputMode()
{
    const bool inputMode = Config.InputMode == InputModeNames[1];
    const bool entered = !m_inputMode && inputMode;
    const bool left = m_inputMode && !inputMode;
    m_inputMode = inputMode;
    if (entered && m_timeoutMs > 0 && !UdpInputHandedBack) {
        // The producers are held back from now on, for a whole time-out at most.
        m_sinceLastFrame.start();
        m_timer.start(m_timeoutMs);
    }
    if (left && !UdpInputHandedBack) {
        // Whatever the producers drew while held back is shown now, not with their next frame.
        m_source.clear();
        ShowProducersFrame();
    }
}

void LiveInputTakeover::CheckSilence()
{
    if (UdpInputHandedBack)
        return; // the stream ended meanwhile
    const qint64 silentMs = m_sinceLastFrame.elapsed();
    if (silentMs < m_timeoutMs) {
        m_timer.start(int(m_timeoutMs - silentMs));
        return;
    }
    if (Config.InputMode != InputModeNames[1]) {
        // Nothing is held back in the other mode; the wait starts again so that switching to
        // "UDP-Port" later still hands back after a silent time-out.
        m_sinceLastFrame.start();
        m_timer.start(m_timeoutMs);
        return;
    }
    HandBack(QStringLiteral("UDP input: no frames for %1 s, playlist resumed")
                 .arg(QString::number(m_timeoutMs / 1000.0)));
}

void LiveInputTakeover::HandBack(const QString &reason)
{
    UdpInputHandedBack = true;
    m_source.clear();
    ReportStatus(reason);
    ShowProducersFrame();
}

void LiveInputTakeover::ShowProducersFrame()
{
    CurrentFrame = ProducersFrame;
    OutputFrame(false, false);
}
