#pragma once

#include <QDBusAbstractAdaptor>
#include <QString>
#include <QStringList>

#include <functional>

// The media player's main interface: who the player is and whether its window can be raised.
// It opens no files and is ended only through its own shutdown.
class MprisRootAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(bool CanQuit READ No)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool HasTrackList READ No)
    Q_PROPERTY(QStringList SupportedUriSchemes READ Nothing)
    Q_PROPERTY(QStringList SupportedMimeTypes READ Nothing)

public:
    // raise brings the window to the front; empty when there is no window.
    MprisRootAdaptor(QObject *object, std::function<void()> raise);

    QString Identity() const;
    QString DesktopEntry() const;
    bool CanRaise() const { return bool(m_raise); }
    bool No() const { return false; }
    QStringList Nothing() const { return {}; }

public slots:
    void Raise();
    void Quit() { }

private:
    std::function<void()> m_raise;
};
