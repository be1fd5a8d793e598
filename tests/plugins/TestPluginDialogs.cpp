// Every plug-in's "Konfiguration" dialog, opened through the real loader: its title names the
// plug-in, and OK stands left of "Abbrechen" whatever order the desktop's style gives dialog
// buttons. The plug-ins are not started, so no port and no network is touched.

#include "PluginTestSupport.h"

#include "api/PluginHost.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QtTest>

namespace {

// A style that orders dialog buttons as one desktop does.
class ButtonLayoutStyle : public QProxyStyle
{
public:
    // Keeps the layout it will report for dialog buttons.
    explicit ButtonLayoutStyle(QDialogButtonBox::ButtonLayout layout) : m_layout(layout) { }

    // Only SH_DialogButtonLayout is answered with the fixed layout; every other hint goes to the
    // proxied style.
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_DialogButtonLayout)
            return m_layout;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    QDialogButtonBox::ButtonLayout m_layout;
};

} // namespace

class TestPluginDialogs : public QObject
{
    Q_OBJECT

private slots:
    void dialogNamesThePluginAndPutsOkLeft_data();
    void dialogNamesThePluginAndPutsOkLeft();
};

void TestPluginDialogs::dialogNamesThePluginAndPutsOkLeft_data()
{
    // Rows hold a plug-in file name and the window title its dialog must show.
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("title");
    QTest::newRow("UDP") << "UDP.out.so"
                         << "Konfiguration – UDP-Ausgabe";
    QTest::newRow("parallel") << "Standard_QL_Parallel.out.so"
                              << "Konfiguration – Standard QuarnoLEDs (Parallel)";
    QTest::newRow("serial") << "Standard_QL_Seriell.out.so"
                            << "Konfiguration – Standard QuarnoLEDs (Seriell)";
    QTest::newRow("fairy lights") << "Tannglanz.out.so"
                                  << "Konfiguration – Tannglanz";
    QTest::newRow("delay") << "Lagwerk.out.so"
                           << "Konfiguration – Lagwerk";
    QTest::newRow("recorder") << "Recorder.out.so"
                              << "Konfiguration – Film-Aufnahme";
    QTest::newRow("DDP") << "DDP.out.so"
                         << "Konfiguration – DDP-Ausgabe";
    QTest::newRow("E1.31") << "E131.out.so"
                           << "Konfiguration – E1.31-Ausgabe";
    QTest::newRow("Art-Net") << "ArtNet.out.so"
                             << "Konfiguration – Art-Net-Ausgabe";
    QTest::newRow("WLED") << "WLED.out.so"
                          << "Konfiguration – WLED-Ausgabe";
}

void TestPluginDialogs::dialogNamesThePluginAndPutsOkLeft()
{
    QFETCH(QString, fileName);
    QFETCH(QString, title);
    // The program's plug-in, not the test recorder of the same file name.
    const PluginFolder folder({ QStringLiteral(QPZ_BIN_DIR "/") + fileName + '=' + fileName });
    const ScratchSettings settings;
    PluginSlots loaded;
    LoadPlugins(loaded, PluginFilePattern(folder.Path()));
    // Slot 0 plus the one plug-in class.
    QCOMPARE(loaded.size(), 2);

    for (const auto layout :
         { QDialogButtonBox::WinLayout, QDialogButtonBox::MacLayout, QDialogButtonBox::KdeLayout,
           QDialogButtonBox::GnomeLayout, QDialogButtonBox::AndroidLayout }) {
        // Each pass replaces the application style, and QApplication takes ownership of the new
        // style object.
        QApplication::setStyle(new ButtonLayoutStyle(layout));
        QString shownTitle;
        // Stays at -1 if either button is not found, which makes the check below fail.
        int okLeft = -1;
        int cancelLeft = -1;
        OnNextModal([&](QWidget *dialog) {
            shownTitle = dialog->windowTitle();
            const auto *ok = dialog->findChild<QPushButton *>("cmdOK");
            const auto *cancel = dialog->findChild<QPushButton *>("cmdCancel");
            if (ok && cancel) {
                // mapTo with the origin gives each button's left edge in the dialog's coordinates,
                // whatever layouts it is nested in.
                okLeft = ok->mapTo(dialog, QPoint()).x();
                cancelLeft = cancel->mapTo(dialog, QPoint()).x();
            }
            // Cancelling closes the dialog so Configure can return.
            Click(dialog, "cmdCancel");
        });
        // Configure must report success even though the dialog was cancelled.
        QVERIFY(loaded[1].Instance->Configure());
        QCOMPARE(shownTitle, title);
        // The failure message names the layout by its enum value.
        QVERIFY2(okLeft >= 0 && okLeft < cancelLeft,
                 qPrintable(QStringLiteral("layout %1: OK at %2, Abbrechen at %3")
                                .arg(int(layout))
                                .arg(okLeft)
                                .arg(cancelLeft)));
    }
}

QTEST_MAIN(TestPluginDialogs)
#include "TestPluginDialogs.moc"
