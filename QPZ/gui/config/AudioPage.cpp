/*
 * Builds the audio settings tab: a check box that shows or hides a read-only help browser, and a
 * group of three analyzer sliders, each with a numeric readout and a wrapped explanation below it.
 * Load copies Reaction, SamplingRate and Stretch from the configuration into the sliders, and Save
 * copies the slider values back; the help box and its check box are not stored.
 */
#include "gui/config/AudioPage.h"

#include "gui/config/AudioHelp.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>
#include <QTextBrowser>
#include <QVBoxLayout>

AudioPage::AudioPage(QWidget *parent) : ConfigPage(parent)
{
    // The check box starts unchecked and the help panel starts hidden, so the toggled connection
    // keeps the two in agreement from the start.
    auto *showHelp = MakeCheckBox(
        QStringLiteral("chkWinampHelp"),
        QStringLiteral("Anleitung zur Installation des WinAmp-Plugins einblenden"), this);
    auto *picWinampHelp = new QWidget(this);
    picWinampHelp->setObjectName(QStringLiteral("picWinampHelp"));
    auto *help = new QTextBrowser(picWinampHelp);
    help->setObjectName(QStringLiteral("RichTextBox1"));
    help->setReadOnly(true);
    // Links in the help text open in the desktop's browser instead of inside the text browser.
    help->setOpenExternalLinks(true);
    help->setHtml(AudioLinkHelp());
    auto *helpLayout = new QVBoxLayout(picWinampHelp);
    helpLayout->setContentsMargins(0, 0, 0, 0);
    helpLayout->addWidget(help);
    picWinampHelp->hide();
    connect(showHelp, &QCheckBox::toggled, picWinampHelp, &QWidget::setVisible);

    auto *analyzer = new QGroupBox(QStringLiteral("VU && SA-Einstellungen"), this);
    // Reaction runs 0..100 with a tick every 10, sampling 0..250 with a tick every 25, and stretch
    // 10..20 with ticks only at its two ends. A slider clamps a loaded value to its range, so a
    // stored Stretch of 5 shows and is saved back as 10.
    m_sldReakt = MakeSlider(QStringLiteral("sldReakt"), 0, 100, 10, analyzer);
    m_sldSampl = MakeSlider(QStringLiteral("sldSampl"), 0, 250, 25, analyzer);
    m_sldDehn = MakeSlider(QStringLiteral("sldDehn"), 10, 20, 10, analyzer);
    // One table row per setting lets the loop below lay out caption, slider, readout and
    // explanation the same way for all three.
    const struct
    {
        const char *caption;
        QSlider *slider;
        QString explanation;
    } rows[] = {
        { "Reaktionsgeschw.:", m_sldReakt,
          QStringLiteral("Die Reaktionsgeschwindigkeit legt fest, wie stark der Spectrum "
                         "Analyzer durch die vorherigen Werte \"geglättet\" wird.") },
        { "Samplingrate:", m_sldSampl,
          QStringLiteral("Die Samplingrate bestimmt, wie oft pro Sekunde die Analyzer-Ausgabe "
                         "aktualisiert wird.") },
        { "Dehnungsfaktor:", m_sldDehn,
          QStringLiteral("Der Dehnungsfaktor gibt an, wie weit der Bassbereich des Spectrum "
                         "Analyzers getreckt wird. So kann für mehr Bewegung gesorgt weden.") },
    };
    auto *grid = new QGridLayout(analyzer);
    int gridRow = 0;
    for (const auto &row : rows) {
        auto *value = new QLabel(analyzer);
        // The readout is always as wide as four digits, so the slider does not shift as the number
        // grows from 9 to 250.
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        connect(row.slider, &QSlider::valueChanged, value,
                [value](int v) { value->setText(QString::number(v)); });
        // The captions are UTF-8 byte strings, turned into QString here.
        grid->addWidget(new QLabel(QString::fromUtf8(row.caption), analyzer), gridRow, 0);
        grid->addWidget(row.slider, gridRow, 1);
        grid->addWidget(value, gridRow, 2);
        // The explanation sits on the row under its slider and spans the slider and readout
        // columns.
        grid->addWidget(Explanation(row.explanation, analyzer), gridRow + 1, 1, 1, 2);
        grid->setRowMinimumHeight(gridRow + 1, 0);
        // Each setting takes two grid rows: the third setting's controls go into row 4 and its
        // explanation into row 5.
        gridRow += 2;
    }
    // Only the slider column stretches, so captions and readouts keep their natural widths.
    grid->setColumnStretch(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(showHelp);
    // The help panel gets the stretch factor, so it takes the free height when shown and hands it
    // back when hidden.
    layout->addWidget(picWinampHelp, 1);
    layout->addWidget(analyzer);
    layout->addStretch(0);
}

void AudioPage::Load(const ConfigRecord &config)
{
    m_sldReakt->setValue(config.Reaction);
    m_sldSampl->setValue(config.SamplingRate);
    m_sldDehn->setValue(config.Stretch);
}

void AudioPage::Save(ConfigRecord &config) const
{
    config.Reaction = m_sldReakt->value();
    config.SamplingRate = m_sldSampl->value();
    config.Stretch = m_sldDehn->value();
}
