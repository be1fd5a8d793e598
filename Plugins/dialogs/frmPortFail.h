#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;

// "Falscher Port": asked at start-up by a port plug-in whose last port write never returned.
// It shows the current port and hands the text the user confirms to takePort, which answers
// whether it could use it; a text it refuses is warned about and the dialog stays open.
class frmPortFail : public QDialog
{
    Q_OBJECT

public:
    using PortTaker = std::function<bool(const QString &text)>;

    frmPortFail(const QString &currentPort, PortTaker takePort, QWidget *parent = nullptr);

    // Shows the dialog modally over the active window. Without a widget application the
    // question becomes a message and the port stays as it is.
    static void AskForPort(const QString &currentPort, PortTaker takePort);

private:
    void Confirm();

    PortTaker m_takePort;
    QLineEdit *m_port;
};
