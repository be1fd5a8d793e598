#pragma once

#include <QProcess>
#include <QString>
#include <QWidget>

#include <xcb/xcb.h>

// The desktop a tray test runs on: the X display of the test program (QT_QPA_PLATFORM=xcb,
// under xvfb-run) with a real window manager (openbox) and a notification area (trayer) that
// it starts itself. It also looks at and drives windows as a task bar would, through Qt's own
// connection to the X server.
class X11Desktop
{
public:
    X11Desktop();
    ~X11Desktop();

    // Starts the window manager and the notification area and waits until both serve the
    // display; false with a reason when one of them cannot be had.
    bool Start(QString *error);

    // Whether the X server shows the window: it is mapped, and so are all its ancestors.
    bool IsViewable(WId window) const;
    // Asks the window manager to iconify a window, as a task bar or the title bar's button does.
    void RequestIconify(WId window) const;
    // Returns once the window manager has handled everything sent to it before (a request it
    // answers on a window of its own); false when it did not answer in time.
    bool SyncWithWindowManager() const;
    // Ends the notification area, as a panel that quits or crashes.
    void StopTray();

private:
    xcb_atom_t Atom(const char *name) const;
    bool HasWindowManager() const;
    void SendToRoot(xcb_window_t window, xcb_atom_t type, quint32 data0) const;

    xcb_connection_t *m_connection;
    xcb_window_t m_root;
    QProcess m_windowManager;
    QProcess m_tray;
};
