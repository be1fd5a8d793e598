/*
 * Builds and runs the "Falscher Port" dialog. AskForPort either shows it modally or, without a
 * widget application, only shows a message. The dialog's OK hands the edited text to the caller's
 * PortTaker and closes only when that returns true; otherwise it warns and stays open.
 */
#include "frmPortFail.h"

#include "api/HostServices.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

// A tool window with only a title and a close button. The line edit starts with currentPort and is
// parented to the dialog, so Qt deletes it with the dialog.
frmPortFail::frmPortFail(const QString &currentPort, PortTaker takePort, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_takePort(std::move(takePort)), m_port(new QLineEdit(currentPort, this))
{
    setObjectName(QStringLiteral("frmPortFail"));
    setWindowTitle(QStringLiteral("Falscher Port"));

    auto *explanation = new QLabel(
        QStringLiteral("Beim letzten Portzugriff wurde der QPZ unerwartet beendet, dies deutet "
                       "darauf hin dass der Port ungültig ist."),
        this);
    explanation->setWordWrap(true);
    // About 44 average characters wide, so the wrapped explanation is not squeezed into a narrow
    // column.
    explanation->setMinimumWidth(fontMetrics().averageCharWidth() * 44);
    m_port->setObjectName(QStringLiteral("txtPort"));
    m_port->setAlignment(Qt::AlignCenter);

    auto *portRow = new QFormLayout;
    auto *portLabel = new QLabel(QStringLiteral("&Port:"), this);
    // The buddy makes the "&P" mnemonic move focus to the port field.
    portLabel->setBuddy(m_port);
    portRow->addRow(portLabel, m_port);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &frmPortFail::Confirm);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addWidget(new QLabel(QStringLiteral("Bitte ändern Sie den Port:"), this));
    layout->addLayout(portRow);
    layout->addWidget(ok);
    // The window takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frmPortFail::AskForPort(const QString &currentPort, PortTaker takePort)
{
    // A player without windows (headless) has nobody to ask: it says so and keeps the port.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        // qobject_cast fails under a plain QCoreApplication or QGuiApplication, so only a widget
        // application gets the dialog.
        HostShowMessage(MessageIcon::Exclamation,
                        QStringLiteral("Beim letzten Portzugriff wurde der QPZ unerwartet beendet, "
                                       "der Port %1 ist möglicherweise ungültig.")
                            .arg(currentPort),
                        QStringLiteral("Falscher Port"));
        return;
    }
    // The result of exec is not used. Closing the dialog rejects it without calling takePort, so
    // the port stays unchanged.
    frmPortFail dialog(currentPort, std::move(takePort), QApplication::activeWindow());
    dialog.exec();
}

void frmPortFail::Confirm()
{
    // takePort can run once per OK click until it accepts a text.
    if (m_takePort(m_port->text())) {
        accept();
        return;
    }
    QMessageBox::warning(this, windowTitle(), QStringLiteral("Eingegebener Port ist ungültig!"));
}
