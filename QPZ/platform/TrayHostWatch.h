#pragma once

#include <QObject>

class QDBusServiceWatcher;
class QTimer;

// Which notification area the desktop offers, and whether it is still there. Qt shows a tray
// icon through a StatusNotifierItem host (Plasma, GNOME with the AppIndicator extension, waybar)
// when that host's watcher is on the session bus as the first icon is made, and in an XEmbed
// tray otherwise; it keeps to that choice for the rest of the run.
class TrayHostWatch : public QObject
{
    Q_OBJECT

public:
    explicit TrayHostWatch(QObject *parent = nullptr);

    // Looks at the desktop (just after Qt has, for the first icon) and follows it from then on.
    void Start();
    // True when the icon lives with a StatusNotifierItem host, whose "activate" is the only
    // gesture it passes on.
    bool IsStatusNotifierHost() const { return m_statusNotifier; }
    bool IsAvailable() const { return m_available; }

signals:
    void AvailableChanged(bool available);

private:
    void SetAvailable(bool available);

    bool m_statusNotifier = false;
    bool m_available = false;
    QDBusServiceWatcher *m_watcher = nullptr;
    QTimer *m_poll = nullptr;
};
