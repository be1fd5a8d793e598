/*
 * Builds the settings dialog from nine tab pages and fills each from Config when it is
 * constructed. Apply saves every page into Config in tab order, then calls ApplyConfig. OK runs
 * Apply and then closes the dialog. "Übernehmen" applies and stays open, while Abbrechen closes
 * without writing.
 */
#include "gui/frmConfig.h"

#include "config/ConfigRecord.h"
#include "gui/config/AudioPage.h"
#include "gui/config/InOutPage.h"
#include "gui/config/LedInputPage.h"
#include "gui/config/LineTestPage.h"
#include "gui/config/MqttPage.h"
#include "gui/config/MoviesPage.h"
#include "gui/config/NetworkPage.h"
#include "gui/config/SchedulePage.h"
#include "gui/config/WebTimingPage.h"
#include "shell/ApplyConfig.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

frmConfig::frmConfig(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmConfig"));
    setWindowTitle(QStringLiteral("Einstellungen"));

    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("SSTab1"));
    // Every tab in sight: the dialog grows to fit the row of tabs rather than scrolling it.
    tabs->setUsesScrollButtons(false);
    // m_pages follows the tab order, which is also the order of Load and Save.
    const auto add = [&](ConfigPage *page, const QString &caption) {
        m_pages.push_back(page);
        tabs->addTab(page, caption);
    };
    // A single ampersand would mark a shortcut key; the doubled one shows as one.
    add(new MoviesPage(tabs), QStringLiteral("Movies"));
    add(new InOutPage(tabs), QStringLiteral("Ein- && Ausgabe"));
    add(new NetworkPage(tabs), QStringLiteral("Netzwerk"));
    add(new AudioPage(tabs), QStringLiteral("WinAmp"));
    add(new LineTestPage(tabs), QStringLiteral("QL testen"));
    add(new LedInputPage(tabs), QStringLiteral("LED-Eingang"));
    add(new WebTimingPage(tabs), QStringLiteral("Web && Takt"));
    add(new MqttPage(tabs), QStringLiteral("MQTT"));
    add(new SchedulePage(tabs), QStringLiteral("Zeitplan"));

    auto *buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    // Gives the standard buttons German texts and fixed object names.
    const struct
    {
        QDialogButtonBox::StandardButton which;
        const char *name;
        QString text;
    } captions[] = {
        { QDialogButtonBox::Ok, "cmdOK", QStringLiteral("OK") },
        { QDialogButtonBox::Cancel, "cmdCancel", QStringLiteral("Abbrechen") },
        { QDialogButtonBox::Apply, "cmdApply", QStringLiteral("Übernehmen") },
    };
    for (const auto &caption : captions) {
        QPushButton *button = buttons->button(caption.which);
        button->setObjectName(QLatin1String(caption.name));
        button->setText(caption.text);
    }
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
            &frmConfig::Apply);
    // OK writes before accepting. Cancel only rejects, so nothing is written.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        Apply();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &frmConfig::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs, 1);
    layout->addWidget(buttons);

    // Loading comes last, once every page and button exists.
    for (ConfigPage *page : m_pages)
        page->Load(Config);
}

void frmConfig::Apply()
{
    for (ConfigPage *page : m_pages)
        page->Save(Config);
    // ApplyConfig runs only after every page has written its controls into Config.
    ApplyConfig();
}
