#include "PluginConfigDialog.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

PluginConfigDialog::PluginConfigDialog(const QString &pluginName, const QString &warningCaption,
                                       QWidget *parent)
    : QDialog(parent), m_warningCaption(warningCaption)
{
    setObjectName(QStringLiteral("frmConfig"));
    setWindowTitle(QStringLiteral("Konfiguration – ") + pluginName);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void PluginConfigDialog::AddButtons(QVBoxLayout *layout)
{
    // A row of its own rather than a QDialogButtonBox, which orders the buttons after the
    // desktop's style (Cancel first on some); these dialogs keep OK on the left everywhere.
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    // The icons a button box would give them where the desktop shows such icons.
    if (style()->styleHint(QStyle::SH_DialogButtonBox_ButtonsHaveIcons, nullptr, this)) {
        ok->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton, nullptr, this));
        cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton, nullptr, this));
    }
    connect(ok, &QPushButton::clicked, this, &PluginConfigDialog::Confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Wide enough for the window manager to show the whole title, often in bold, beside its
    // icon and buttons.
    QFont titleFont = font();
    titleFont.setBold(true);
    layout->addStrut(QFontMetrics(titleFont).horizontalAdvance(windowTitle())
                     + 8 * fontMetrics().height());
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void PluginConfigDialog::Confirm()
{
    const QString warning = CheckValues();
    if (!warning.isEmpty()) {
        QMessageBox::warning(this, m_warningCaption, warning);
        return;
    }
    TakeValues();
    accept();
}
