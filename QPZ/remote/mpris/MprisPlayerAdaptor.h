#pragma once

#include "line/RemoteCommands.h"

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QString>
#include <QVariantMap>

class PlayerState;

// The media player's playback interface: its state read from the player's state, its commands
// run through the remote control's actions. The player has no pause (a stopped show starts again
// at its first entry), so CanPause is false and the desktop offers play and stop; Pause does
// nothing and PlayPause plays or stops. It cannot go back or seek either, so those methods do
// nothing too, as the interface asks of a player whose CanGoPrevious and CanSeek are false.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(double Rate READ Rate)
    Q_PROPERTY(double MinimumRate READ Rate)
    Q_PROPERTY(double MaximumRate READ Rate)
    Q_PROPERTY(double Volume READ Volume)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(bool CanGoNext READ CanGoNext)
    Q_PROPERTY(bool CanGoPrevious READ No)
    Q_PROPERTY(bool CanPlay READ Yes)
    Q_PROPERTY(bool CanPause READ No)
    Q_PROPERTY(bool CanSeek READ No)
    Q_PROPERTY(bool CanControl READ Yes)

public:
    // The name in Q_CLASSINFO above, for the signals sent about this interface.
    static inline const QString Interface = QStringLiteral("org.mpris.MediaPlayer2.Player");

    MprisPlayerAdaptor(QObject *object, const PlayerState &state, RemoteActions actions);

    // "Playing" or "Stopped".
    QString PlaybackStatus() const;
    // The current entry's name as the title and its position as the track id; empty while
    // nothing plays.
    QVariantMap Metadata() const;
    // Next is offered while the show runs: only then is there an entry to end.
    bool CanGoNext() const;

    double Rate() const { return 1.0; }
    double Volume() const { return 1.0; }
    // Entries have no length that a position could be shown against.
    qlonglong Position() const { return 0; }
    bool Yes() const { return true; }
    bool No() const { return false; }

public slots:
    void Play();
    void Pause() { }
    void PlayPause();
    void Stop();
    void Next();
    void Previous() { }
    void Seek(qlonglong) { }
    void SetPosition(const QDBusObjectPath &, qlonglong) { }
    void OpenUri(const QString &) { }

private:
    // Starts or stops the show unless it is already so by then. Starting returns only when
    // playback ends, so the play button is pressed from the event loop, after the reply.
    void SwitchPlayingLater(bool on);

    const PlayerState &m_state;
    RemoteActions m_actions;
};
