/*
 * Builds the line test tab. Nine check boxes drive the data lines and three drive the strobe,
 * clock and output-enable lines. Each box calls SendTestLine as soon as it is clicked. Load and
 * Save do nothing, and nothing here reads back the lines' state.
 */
#include "gui/config/LineTestPage.h"

#include "api/PluginSlots.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

LineTestPage::LineTestPage(QWidget *parent) : ConfigPage(parent)
{
    auto *data = new QGroupBox(QStringLiteral("Datenleitungen"), this);
    auto *dataGrid = new QGridLayout(data);
    for (int k = 0; k < 9; ++k) {
        QCheckBox *line = MakeCheckBox(QStringLiteral("chkData_%1").arg(k),
                                       QStringLiteral("Datenleitung %1 an").arg(k + 1), data);
        // clicked fires only on user action, not on setChecked, so only the user's clicks switch
        // lines.
        connect(line, &QCheckBox::clicked, this,
                [k](bool state) { SendTestLine(TestLine::Data, state, k + 1); });
        dataGrid->addWidget(line, k % 3, k / 3);
    }

    auto *control = new QGroupBox(QStringLiteral("Steuerleitungen"), this);
    auto *controlLayout = new QVBoxLayout(control);
    const struct
    {
        const char *name;
        const char *caption;
        TestLine line;
    } controls[] = {
        { "chkStrobe", "Strobe ein", TestLine::Strobe },
        { "chkClock", "Clock ein", TestLine::Clock },
        { "chkOE", "OutputEnable ein", TestLine::OE },
    };
    for (const auto &entry : controls) {
        QCheckBox *box
            = MakeCheckBox(QLatin1String(entry.name), QLatin1String(entry.caption), control);
        // The line is copied out because the lambda outlives the controls array, which is local to
        // the constructor.
        const TestLine line = entry.line;
        // Control lines use SendTestLine without a line number, unlike the data lines.
        connect(box, &QCheckBox::clicked, this, [line](bool state) { SendTestLine(line, state); });
        controlLayout->addWidget(box);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Explanation(
        QStringLiteral("Verwenden Sie diese Funktionen um Fehler an ihrem QuarnoLEDs zu finden. "
                       "Sie können die Steuerleitungen einzeln ein- und ausschalten. Im "
                       "Hauptfenster können Sie durch klicken in der Emulation einzelne LEDs "
                       "ein- bzw. ausschalten.            Der gewählte Ausgabe-Treiber muss "
                       "diese Funktionen unterstützen."),
        this));
    layout->addWidget(data);
    layout->addWidget(control);
    layout->addStretch(1);
}
