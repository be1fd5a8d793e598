/*
 * Puts both media player adaptors on one object path under one bus name, and turns PlayerState's
 * change signals into PropertiesChanged signals. The adaptors are children of this object, so
 * registering it with ExportAdaptors exposes both of them. Nothing is announced until Publish
 * succeeds, and the destructor releases only what Publish took. Announced values are read back
 * from the player adaptor by property name, so each listed name must match one of its Q_PROPERTY
 * entries.
 */
#include "remote/mpris/MprisService.h"

#include "log/DebugLog.h"
#include "playback/PlayerState.h"
#include "remote/mpris/MprisPlayerAdaptor.h"
#include "remote/mpris/MprisRootAdaptor.h"

#include <QDBusMessage>
#include <QVariantMap>

namespace {

const QString ObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");

} // namespace

MprisService::MprisService(PlayerState &state, MprisControls controls, const QDBusConnection &bus,
                           QObject *parent)
    : QObject(parent), m_bus(bus),
      m_player(new MprisPlayerAdaptor(this, state, std::move(controls.Remote)))
{
    // The root adaptor needs no member: as a child of this object, it is exported with it and
    // deleted with it.
    new MprisRootAdaptor(this, std::move(controls.Raise));
    connect(&state, &PlayerState::PlayingChanged, this, [this] {
        // CanGoNext follows Playing, so a change in playing touches both properties.
        AnnounceChanged({ QStringLiteral("PlaybackStatus"), QStringLiteral("CanGoNext") });
    });
    connect(&state, &PlayerState::CurrentEntryChanged, this,
            [this] { AnnounceChanged({ QStringLiteral("Metadata") }); });
}

MprisService::~MprisService()
{
    if (!m_published)
        return;
    // The name is released before the path, the reverse of the order in which Publish took them.
    m_bus.unregisterService(BusName);
    m_bus.unregisterObject(ObjectPath);
}

bool MprisService::Publish()
{
    if (!m_bus.isConnected()) {
        DebugLog(
            QStringLiteral("MPRIS: no session bus, the media controls do not show the player"));
        return false;
    }
    if (!m_bus.registerObject(ObjectPath, this, QDBusConnection::ExportAdaptors)) {
        DebugLog(QStringLiteral("MPRIS: the object path %1 is taken").arg(ObjectPath));
        return false;
    }
    if (!m_bus.registerService(BusName)) {
        DebugLog(QStringLiteral("MPRIS: the bus name %1 is taken (%2), the media controls do "
                                "not show this player")
                     .arg(BusName, m_bus.lastError().message()));
        // The path is freed again, so that a later Publish can register it anew.
        m_bus.unregisterObject(ObjectPath);
        return false;
    }
    m_published = true;
    return true;
}

void MprisService::AnnounceChanged(const QStringList &properties)
{
    if (!m_published)
        return;
    QVariantMap changed;
    for (const QString &name : properties)
        changed.insert(name, m_player->property(name.toLatin1().constData()));
    QDBusMessage signal
        = QDBusMessage::createSignal(ObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                     QStringLiteral("PropertiesChanged"));
    // The arguments are the interface, the changed values, and an empty list of invalidated names,
    // since each value is sent in full.
    signal << MprisPlayerAdaptor::Interface << changed << QStringList();
    m_bus.send(signal);
}
