// The main window on the screen it is shown on (run under xvfb-run at a netbook's 1024 x 600 and
// at a large size): it opens no larger than the screen, every control can be brought into
// sight in it, and where the screen has the room it opens at its usual size without scrolling.

#include "config/ConfigRecord.h"
#include "gui/frmMain.h"
#include "playback/PlaylistRunner.h"
#include "playlists/PlaylistModel.h"

#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>

namespace {

constexpr int ExposeTimeoutMs = 20000;
// The size the window has always opened at on a large screen.
constexpr QSize UsualSize(960, 720);

} // namespace

class TestMainWindowScreen : public QObject
{
    Q_OBJECT

private slots:
    void windowFitsTheScreen()
    {
        SetDefaultConfig();
        PlaylistModel playlist;
        PlaylistRunner runner(playlist);
        frmMain window(runner);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, ExposeTimeoutMs));

        const QSize available = window.screen()->availableGeometry().size();
        qInfo("screen %dx%d, window %dx%d", available.width(), available.height(), window.width(),
              window.height());
        QVERIFY(window.width() <= available.width());
        QVERIFY(window.height() <= available.height());
        QVERIFY(!window.statusBar()->visibleRegion().isEmpty());

        auto *scroll = window.findChild<QScrollArea *>();
        QVERIFY(scroll);
        QStringList outOfReach;
        for (QWidget *control : window.findChildren<QWidget *>()) {
            if (!(control->focusPolicy() & Qt::TabFocus) || !control->isVisible()
                || !scroll->widget()->isAncestorOf(control))
                continue;
            scroll->ensureWidgetVisible(control, 0, 0);
            // Shown whole, unless it is larger than the view (the playlist on a small screen).
            const QRect shown = control->visibleRegion().boundingRect();
            const bool fits = control->width() <= scroll->viewport()->width()
                && control->height() <= scroll->viewport()->height();
            if (fits ? shown != control->rect() : shown.isEmpty())
                outOfReach << control->objectName();
        }
        QVERIFY2(outOfReach.isEmpty(), qPrintable(outOfReach.join(u' ')));

        const QSize usual = window.sizeHint().expandedTo(UsualSize);
        if (available.width() >= usual.width() + 100
            && available.height() >= usual.height() + 100) {
            QCOMPARE(window.size(), usual);
            QVERIFY(!scroll->verticalScrollBar()->isVisible());
            QVERIFY(!scroll->horizontalScrollBar()->isVisible());
        }
    }
};

QTEST_MAIN(TestMainWindowScreen)
#include "TestMainWindowScreen.moc"
