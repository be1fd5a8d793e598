#pragma once

#include "platform/TrayHostWatch.h"

#include <QObject>
#include <QPointer>

class QSystemTrayIcon;
class QWidget;

// The player's icon in the notification area, its usual face: the main window hides at start-up
// and a double click on the icon brings it back. A StatusNotifierItem host knows no double
// click: its "activate" (a click there) does the same, while a single click in an XEmbed tray
// still does nothing. Where the desktop has no notification area (a bare X server), the window
// stays on screen instead, and a hidden window comes back when the notification area goes, so
// that it can always be reached.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    explicit TrayIcon(QObject *parent = nullptr);
    ~TrayIcon() override;

    // Adds the icon with the window's icon and the tip, and hides the window unless noHide.
    // Returns whether the icon is shown; without one the window is shown and left visible.
    bool AddTrayIcon(QWidget *window, const QString &tip, bool noHide);
    void RemoveTrayIcon();

    // True between adding an icon that the desktop shows and removing it.
    bool IsShown() const;

    // Brings the window back from the tray (or from the task bar) to the front, as a double
    // click on the icon does.
    void ShowWindow();

signals:
    // The notification area went (the window is shown then) or came back: while it is gone,
    // the window must not hide into it.
    void HostAvailableChanged(bool available);

private:
    void HostAvailabilityChanged(bool available);

    TrayHostWatch m_host;
    QPointer<QWidget> m_window;
    QSystemTrayIcon *m_icon = nullptr;
};
