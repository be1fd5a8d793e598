// Opens a window of the port outputs on the in-memory port, for looking at it (not a test):
// show_port_dialogs parallel | serial | portfail [list]. The port is the one a new installation
// starts with; "list" opens the dialog's port list. No port and no serial device is touched.

#include "S_QL_P/S_QL_P.h"
#include "S_QL_S/clsS_QL_S.h"
#include "dialogs/frmPortFail.h"
#include "portio/RecordingPortIO.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString window = argc >= 2 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (argc == 3 && QLatin1String(argv[2]) == QLatin1String("list")) {
        QTimer::singleShot(1000, [] {
            if (QWidget *dialog = QApplication::activeModalWidget())
                if (auto *list = dialog->findChild<QComboBox *>(QStringLiteral("cmbPort")))
                    list->showPopup();
        });
    }
    auto port = std::make_shared<RecordingPortIO>();
    const PortIOFactory recorder = [port](const QString &) { return port; };
    if (window == QLatin1String("parallel")) {
        S_QL_P plugin(recorder);
        plugin.SetPortText(plugin.Ports().DefaultParallelPort());
        plugin.Configure();
    } else if (window == QLatin1String("serial")) {
        clsS_QL_S plugin(recorder);
        plugin.PortNr = plugin.Ports().DefaultSerialPort();
        plugin.Configure();
    } else if (window == QLatin1String("portfail")) {
        frmPortFail::AskForPort(QStringLiteral("&H378"), [](const QString &) { return true; });
    } else {
        std::fprintf(stderr, "usage: show_port_dialogs parallel | serial | portfail [list]\n");
        return 2;
    }
    return 0;
}
