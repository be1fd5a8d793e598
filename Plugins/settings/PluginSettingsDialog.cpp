#include "PluginSettingsDialog.h"

#include "net/LedNetworkInterface.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

PluginSettingsDialog::PluginSettingsDialog(const QString &pluginName, const QString &warningCaption,
                                           PluginSettings &settings, QWidget *parent)
    : PluginConfigDialog(pluginName, warningCaption, parent), m_settings(settings)
{
    auto *form = new QFormLayout;
    for (const PluginSetting &setting : settings.Table()) {
        QWidget *editor = MakeEditor(setting);
        auto *label = new QLabel(setting.Label, this);
        label->setBuddy(editor->focusProxy() ? editor->focusProxy() : editor);
        form->addRow(label, editor);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    AddButtons(layout);
}

QWidget *PluginSettingsDialog::MakeEditor(const PluginSetting &setting)
{
    const QString value = m_settings.Text(setting.Key);
    if (setting.Type == PluginSetting::Switch) {
        auto *box = new QCheckBox(this);
        box->setObjectName(setting.ObjectName);
        box->setChecked(m_settings.IsOn(setting.Key));
        m_editors << box;
        return box;
    }
    if (setting.Type == PluginSetting::NetworkInterface) {
        auto *list = new QComboBox(this);
        list->setObjectName(setting.ObjectName);
        list->addItems(NetworkInterfaceChoices(value));
        list->setCurrentText(value.trimmed().isEmpty() ? AutomaticNetworkInterface
                                                       : value.trimmed());
        m_editors << list;
        return list;
    }
    auto *edit = new QLineEdit(value, this);
    edit->setObjectName(setting.ObjectName);
    edit->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0'))
                          * (setting.Type == PluginSetting::Number ? 9 : 24));
    m_editors << edit;
    if (setting.Type != PluginSetting::Colour && setting.Type != PluginSetting::Folder)
        return edit;

    // A picker button beside the text box; the box stays editable for typing or pasting.
    auto *row = new QWidget(this);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(edit, 1);
    auto *pick = new QToolButton(row);
    pick->setText(QStringLiteral("…"));
    pick->setObjectName(setting.ObjectName + QStringLiteral("Pick"));
    rowLayout->addWidget(pick);
    row->setFocusProxy(edit);
    const bool colour = setting.Type == PluginSetting::Colour;
    connect(pick, &QToolButton::clicked, this, [this, edit, colour] {
        if (colour) {
            const QColor chosen = QColorDialog::getColor(QColor::fromString(edit->text().trimmed()),
                                                         this, QStringLiteral("Farbe"));
            if (chosen.isValid())
                edit->setText(chosen.name().toUpper());
        } else {
            const QString chosen = QFileDialog::getExistingDirectory(
                this, QStringLiteral("Ordner wählen"), edit->text());
            if (!chosen.isEmpty())
                edit->setText(chosen);
        }
    });
    return row;
}

QString PluginSettingsDialog::ShownValue(qsizetype i) const
{
    if (auto *box = qobject_cast<QCheckBox *>(m_editors[i]))
        return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto *list = qobject_cast<QComboBox *>(m_editors[i]))
        return list->currentText();
    return static_cast<QLineEdit *>(m_editors[i])->text();
}

QString PluginSettingsDialog::CheckValues() const
{
    const QList<PluginSetting> &table = m_settings.Table();
    for (qsizetype i = 0; i < table.size(); ++i) {
        const QString warning = PluginSettings::Check(table[i], ShownValue(i));
        if (!warning.isEmpty())
            return warning;
    }
    return {};
}

void PluginSettingsDialog::TakeValues()
{
    const QList<PluginSetting> &table = m_settings.Table();
    for (qsizetype i = 0; i < table.size(); ++i)
        m_settings.Set(table[i].Key, ShownValue(i));
}
