/*
 * Carries what the UDP LED outputs share. Init loads and applies the settings, OutputToDevice
 * stores each frame as the held frame and sends it, and a single-shot timer resends the held frame
 * until a newer frame comes or EndStream stops it. ApplySettings turns the stored values into
 * port, colour, interval, socket binding and destination, asking the subclass for its own values
 * and a fixed destination first. Configure, Term and Standby all go through EndStream, so a
 * protocol's end packets go out before the destination changes or sending stops. Frames are
 * dropped before Init and after Term.
 */
#include "LedNetOutput.h"

#include "net/LedNetworkInterface.h"
#include "settings/PluginSettingsDialog.h"

#include <QApplication>
#include <QHostInfo>

#include <algorithm>

namespace {

const QString HostKey = QStringLiteral("Host");
const QString PortKey = QStringLiteral("Port");
const QString LitColourKey = QStringLiteral("LitColour");
const QString RepeatIntervalKey = QStringLiteral("RepeatInterval");
const QString InterfaceKey = QStringLiteral("Interface");

// Shown before each protocol's own settings; the repeat interval is bounded to 20..10000 ms and
// the port to 1..65535.
QList<PluginSetting> CommonSettings(quint16 defaultPort)
{
    return {
        { HostKey,
          QStringLiteral("&Host:"),
          QStringLiteral("txtHost"),
          PluginSetting::Text,
          QStringLiteral("127.0.0.1"),
          0,
          0,
          {} },
        { PortKey, QStringLiteral("&Port:"), QStringLiteral("txtPort"), PluginSetting::Number,
          QString::number(defaultPort), 1, 65535,
          QStringLiteral("Eingegebener Port ist ungültig!") },
        { LitColourKey, QStringLiteral("&Farbe einer leuchtenden LED:"),
          QStringLiteral("txtLitColour"), PluginSetting::Colour, QStringLiteral("#FFFFFF"), 0, 0,
          QStringLiteral("Eingegebene Farbe ist ungültig!") },
        { RepeatIntervalKey, QStringLiteral("Bild &wiederholen alle (ms):"),
          QStringLiteral("txtRepeatInterval"), PluginSetting::Number, QStringLiteral("1000"), 20,
          10000, QStringLiteral("Eingegebener Abstand ist ungültig!") },
        { InterfaceKey,
          QStringLiteral("&Netzwerkschnittstelle:"),
          QStringLiteral("cmbInterface"),
          PluginSetting::NetworkInterface,
          AutomaticNetworkInterface,
          0,
          0,
          {} },
    };
}

} // namespace

LedNetOutput::LedNetOutput(const QString &pluginName, const QString &protocol, quint16 defaultPort,
                           const QList<PluginSetting> &protocolSettings)
    : m_pluginName(pluginName), m_protocol(protocol),
      m_settings(CommonSettings(defaultPort) + protocolSettings)
{
    // RepeatDue rearms the timer itself, each time with the exact time left.
    m_repeatTimer.setSingleShot(true);
    m_repeatTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_repeatTimer, &QTimer::timeout, this, &LedNetOutput::RepeatDue);
}

QString LedNetOutput::PluginName() const
{
    return m_pluginName;
}

bool LedNetOutput::OutputToDevice(const LedFrame &OutputData)
{
    // Before Init or after Term the frame is neither sent nor held.
    if (!m_ready)
        return false;
    m_heldFrame = OutputData;
    SendAndHold();
    return true;
}

void LedNetOutput::SendAndHold()
{
    m_holding = true;
    SendHeldFrame();
    // A running timer is left alone, so frames that come faster than the interval do not restart
    // it each time; RepeatDue measures from the last send instead.
    if (!m_repeatTimer.isActive())
        m_repeatTimer.start(m_repeatMs);
}

void LedNetOutput::SendHeldFrame()
{
    BuildPacket(m_heldFrame, m_lit, m_packet);
    // With a null destination (empty host, or a name still being looked up) the packet is still
    // built, so sequence numbers move on, but nothing is sent.
    if (!m_destination.isNull())
        m_socket.writeDatagram(m_packet, m_destination, m_port);
    m_sinceSend.start();
}

void LedNetOutput::RepeatDue()
{
    // With a 1000 ms interval, a frame at 0 ms and another at 700 ms, the timer fires at 1000 ms,
    // leftMs = 1000 − 300 = 700, and the repeat comes at 1700 ms, one interval after the last
    // send.
    const qint64 leftMs = m_repeatMs - m_sinceSend.elapsed();
    if (leftMs > 0) {
        m_repeatTimer.start(int(leftMs)); // a new frame came meanwhile
        return;
    }
    SendHeldFrame();
    m_repeatTimer.start(m_repeatMs);
}

bool LedNetOutput::Configure()
{
    const QStringList before = m_settings.Values();
    PluginSettingsDialog dialog(m_pluginName, m_protocol, m_settings, QApplication::activeWindow());
    // A cancelled dialog, or one that changed no value, leaves the stream untouched.
    if (dialog.exec() != QDialog::Accepted || m_settings.Values() == before)
        return false;
    // The receiver of the old destination or universe learns at once that the stream ended
    // there, and the held frame goes out under the new settings without waiting for the next.
    const bool holding = m_holding;
    EndStream();
    ApplySettings();
    if (holding)
        SendAndHold();
    return false;
}

bool LedNetOutput::Init(const QString &CallingAppTitle, const QString &MyFilename)
{
    m_callingAppTitle = CallingAppTitle;
    m_myFilename = MyFilename;
    m_settings.Load(m_callingAppTitle, m_myFilename);
    ApplySettings();
    // Set only after the settings are applied; until then EndStream sends no end packets and
    // OutputToDevice drops frames.
    m_ready = true;
    return false;
}

bool LedNetOutput::Term()
{
    m_settings.Save(m_callingAppTitle, m_myFilename);
    EndStream();
    m_ready = false;
    if (m_socket.state() != QAbstractSocket::UnconnectedState)
        m_socket.close();
    return false;
}

bool LedNetOutput::Standby()
{
    EndStream();
    return false;
}

void LedNetOutput::EndStream()
{
    m_repeatTimer.stop();
    // End packets go out only when a frame has been sent since Init and there is an address; the
    // timer stops in any case.
    if (m_ready && m_holding && !m_destination.isNull())
        for (const QByteArray &packet : StreamEndPackets(m_heldFrame, m_lit))
            m_socket.writeDatagram(packet, m_destination, m_port);
    m_holding = false;
}

void LedNetOutput::FollowInterface()
{
    // A fresh socket forgets an interface chosen before; it binds itself on its first send.
    if (m_socket.state() != QAbstractSocket::UnconnectedState)
        m_socket.close();
    const QNetworkInterface chosen = ChosenNetworkInterface(m_settings.Text(InterfaceKey));
    if (!chosen.isValid())
        return;
    // The interface is an option of a bound socket. Failing that, the system's choice applies.
    if (m_socket.bind(QHostAddress::AnyIPv4, 0))
        m_socket.setMulticastInterface(chosen);
}

void LedNetOutput::ApplySettings()
{
    SettingsChanged();
    m_port = quint16(m_settings.Number(PortKey));
    m_lit = m_settings.Colour(LitColourKey).rgb();
    m_repeatMs = m_settings.Number(RepeatIntervalKey);
    FollowInterface();
    // A lookup still running for an earlier host is aborted, so its late answer cannot overwrite
    // the new destination.
    if (m_lookupId != -1) {
        QHostInfo::abortHostLookup(m_lookupId);
        m_lookupId = -1;
    }
    m_destination = FixedDestination();
    if (!m_destination.isNull())
        return;
    const QString host = m_settings.Text(HostKey).trimmed();
    // A literal address is used at once; an empty host leaves the destination null.
    m_destination = QHostAddress(host);
    if (!m_destination.isNull() || host.isEmpty())
        return;
    // A name is looked up in the background so a slow name service cannot stall the player;
    // frames sent before the answer are lost like any other failed send.
    m_lookupId = QHostInfo::lookupHost(host, this, [this](const QHostInfo &info) {
        m_lookupId = -1;
        const QList<QHostAddress> addresses = info.addresses();
        // An IPv4 address is preferred, else the first one; with no addresses the destination
        // stays null.
        const auto ipv4 = std::find_if(addresses.begin(), addresses.end(), [](const auto &a) {
            return a.protocol() == QAbstractSocket::IPv4Protocol;
        });
        if (ipv4 != addresses.end())
            m_destination = *ipv4;
        else if (!addresses.isEmpty())
            m_destination = addresses.first();
    });
}
