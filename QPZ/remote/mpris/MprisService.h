#pragma once

#include "net/RemoteCommands.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class MprisPlayerAdaptor;
class PlayerState;

// What the desktop's media controls reach in the player.
struct MprisControls
{
    // The commands of the remote control: play, stop and the next entry.
    RemoteActions Remote;
    // Brings the main window to the front; empty when the player has no window.
    std::function<void()> Raise;
};

// The player in the desktop's media controls: the media player interfaces under the bus name
// "org.mpris.MediaPlayer2.qpz", their properties read from the player's state, and a
// PropertiesChanged signal with the properties that each change of that state touched.
class MprisService : public QObject
{
    Q_OBJECT

public:
    static inline const QString BusName = QStringLiteral("org.mpris.MediaPlayer2.qpz");

    MprisService(PlayerState &state, MprisControls controls, const QDBusConnection &bus,
                 QObject *parent = nullptr);
    ~MprisService() override;

    // Takes the bus name. False, with a line in the debug log, when there is no bus or another
    // program (a second player, say) holds the name: the player then goes on without.
    bool Publish();

private:
    // Sends PropertiesChanged with the current values of the player interface's properties.
    void AnnounceChanged(const QStringList &properties);

    QDBusConnection m_bus;
    MprisPlayerAdaptor *m_player;
    bool m_published = false;
};
