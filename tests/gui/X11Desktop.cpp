#include "X11Desktop.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSystemTrayIcon>
#include <QTest>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Frees a reply of xcb when it goes.
template<typename Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;
template<typename Reply> ReplyPtr<Reply> Owned(Reply *reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

// The ICCCM state a window asks for with WM_CHANGE_STATE.
constexpr quint32 IconicState = 3;
// Time for a helper to come up or answer on a busy machine.
constexpr int StartTimeoutMs = 20000;

void Stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished(5000);
}

} // namespace

X11Desktop::X11Desktop()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    m_connection = x11 ? x11->connection() : nullptr;
    m_root = m_connection ? xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root : 0;
}

X11Desktop::~X11Desktop()
{
    Stop(m_tray);
    Stop(m_windowManager);
}

bool X11Desktop::Start(QString *error)
{
    if (!m_connection) {
        *error
            = QStringLiteral("not on an X display (run under xvfb-run with QT_QPA_PLATFORM=xcb)");
        return false;
    }
    m_windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_windowManager.start(QStringLiteral("openbox"), { QStringLiteral("--sm-disable") });
    if (!m_windowManager.waitForStarted()) {
        *error = QStringLiteral("openbox cannot be started (apt-get install openbox)");
        return false;
    }
    // openbox claims the display before it has finished starting, and may drop what windows
    // ask of it until then; once it answers a request, it serves them.
    if (!QTest::qWaitFor([this] { return HasWindowManager(); }, StartTimeoutMs)
        || !SyncWithWindowManager()) {
        *error = QStringLiteral("openbox did not take the display");
        return false;
    }
    m_tray.start(QStringLiteral("trayer"),
                 { QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                   QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("pixel"),
                   QStringLiteral("--width"), QStringLiteral("120"), QStringLiteral("--height"),
                   QStringLiteral("24") });
    if (!m_tray.waitForStarted()) {
        *error = QStringLiteral("trayer cannot be started (apt-get install trayer)");
        return false;
    }
    if (!QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, StartTimeoutMs)) {
        *error = QStringLiteral("trayer offers no notification area");
        return false;
    }
    return true;
}

xcb_atom_t X11Desktop::Atom(const char *name) const
{
    const auto reply = Owned(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

bool X11Desktop::HasWindowManager() const
{
    const auto reply = Owned(xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, m_root, Atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW,
                         0, 1),
        nullptr));
    return reply && xcb_get_property_value_length(reply.get()) == 4;
}

bool X11Desktop::IsViewable(WId window) const
{
    const auto reply = Owned(xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, xcb_window_t(window)), nullptr));
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

void X11Desktop::SendToRoot(xcb_window_t window, xcb_atom_t type, quint32 data0) const
{
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    event.data.data32[0] = data0;
    xcb_send_event(m_connection, 0, m_root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(m_connection);
}

void X11Desktop::StopTray()
{
    Stop(m_tray);
}

void X11Desktop::RequestIconify(WId window) const
{
    SendToRoot(xcb_window_t(window), Atom("WM_CHANGE_STATE"), IconicState);
}

bool X11Desktop::SyncWithWindowManager() const
{
    // The window manager handles requests in order: when it has answered this one on a window
    // that only the test knows, it has also acted on every earlier one. The request is repeated
    // until then, as one that comes while the window manager is still starting may be dropped.
    const xcb_window_t probe = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, probe, m_root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t request = Atom("_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = Atom("_NET_FRAME_EXTENTS");
    QElapsedTimer sinceRequest;
    const bool answered = QTest::qWaitFor(
        [&] {
            if (!sinceRequest.isValid() || sinceRequest.elapsed() > 200) {
                SendToRoot(probe, request, 0);
                sinceRequest.start();
            }
            const auto reply = Owned(xcb_get_property_reply(
                m_connection,
                xcb_get_property(m_connection, 0, probe, extents, XCB_ATOM_CARDINAL, 0, 4),
                nullptr));
            return reply && xcb_get_property_value_length(reply.get()) == 16;
        },
        StartTimeoutMs);
    xcb_destroy_window(m_connection, probe);
    xcb_flush(m_connection);
    return answered;
}
