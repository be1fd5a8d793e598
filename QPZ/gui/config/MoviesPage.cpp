/*
 * Builds the movies tab: a folder field with a browse button, and two colour swatches with picker
 * buttons, index 0 for lit and index 1 for unlit LEDs. Load copies the folder and both colours
 * from the configuration record into the controls, and Save copies them back. The colours are held
 * in m_colors rather than read from the swatches. ShowColor sets an entry and repaints its swatch,
 * and both Load and SelectColor go through it, so Save stores what is shown.
 */
#include "gui/config/MoviesPage.h"

#include "gui/OleColors.h"
#include "gui/config/LeaveCheck.h"
#include "gui/config/cSHFolder.h"
#include "log/UserMessages.h"
#include "shell/SettingsChecks.h"

#include <QColorDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Falls back from one theme icon name to another; when neither exists the icon is null, and the
// constructor then shows text on the button.
QIcon ColorIcon()
{
    return QIcon::fromTheme(QStringLiteral("color-select-symbolic"),
                            QIcon::fromTheme(QStringLiteral("preferences-desktop-color")));
}

} // namespace

MoviesPage::MoviesPage(QWidget *parent) : ConfigPage(parent)
{
    m_txtMoviesDir = MakeLineEdit(QStringLiteral("txtMoviesDir"), this);
    // A missing folder is reported, and the focus moves on all the same.
    CheckOnLeave(m_txtMoviesDir, [](const QString &text) {
        if (!EnterMoviesDir(text))
            ShowMessage(MessageIcon::Exclamation, MissingMoviesDirMessage);
        return true;
    });
    m_cmdBrowse = new QToolButton(this);
    m_cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    m_cmdBrowse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    m_cmdBrowse->setToolTip(QStringLiteral("Ordner wählen"));
    connect(m_cmdBrowse, &QToolButton::clicked, this, &MoviesPage::Browse);

    auto *dirLabel = new QLabel(QStringLiteral("Verzeichnis für QL-Movies:"), this);
    dirLabel->setBuddy(m_txtMoviesDir);
    auto *dirRow = new QHBoxLayout;
    dirRow->addWidget(m_txtMoviesDir, 1);
    dirRow->addWidget(m_cmdBrowse);

    auto *colors = new QGroupBox(QStringLiteral("Farben der Emulation"), this);
    auto *colorGrid = new QGridLayout(colors);
    const QStringList captions = { QStringLiteral("An:"), QStringLiteral("Aus:") };
    // Row i of the grid pairs the caption, swatch and picker button for colour index i.
    for (int i = 0; i < 2; ++i) {
        auto *swatch = new QFrame(colors);
        swatch->setObjectName(QStringLiteral("picColor_%1").arg(i));
        swatch->setFrameShape(QFrame::Box);
        swatch->setFixedSize(48, 22);
        // Auto-fill makes the frame paint its palette's Window colour, which is the role ShowColor
        // sets.
        swatch->setAutoFillBackground(true);
        m_picColor[size_t(i)] = swatch;
        auto *select = new QToolButton(colors);
        select->setObjectName(QStringLiteral("cmdColorSelect_%1").arg(i));
        select->setIcon(ColorIcon());
        if (select->icon().isNull())
            select->setText(QStringLiteral("…"));
        select->setToolTip(QStringLiteral("Farbe wählen"));
        // i is captured by value, so each button opens the picker for its own colour.
        connect(select, &QToolButton::clicked, this, [this, i] { SelectColor(i); });
        colorGrid->addWidget(new QLabel(captions[i], colors), i, 0);
        colorGrid->addWidget(swatch, i, 1);
        colorGrid->addWidget(select, i, 2);
    }
    // Column 3 takes the spare width, so the captions, swatches and buttons stay together on the
    // left.
    colorGrid->setColumnStretch(3, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(dirLabel);
    layout->addLayout(dirRow);
    layout->addWidget(Explanation(
        QStringLiteral("Geben Sie hier das Verzeichnis an, in dem Ihre QuarnoLights bzw. "
                       "QuarnoLeds-Filme liegen. Diese werden im Hauptfenster in der "
                       "Filmauswahl angezeigt."),
        this));
    layout->addSpacing(8);
    layout->addWidget(colors);
    layout->addStretch(1);
}

void MoviesPage::Load(const ConfigRecord &config)
{
    // The folder is shown as stored; the leave check runs only when the user moves the focus away.
    m_txtMoviesDir->setText(config.MoviesDir);
    ShowColor(0, config.LedOnColor);
    ShowColor(1, config.LedOffColor);
}

void MoviesPage::Save(ConfigRecord &config) const
{
    config.MoviesDir = m_txtMoviesDir->text();
    config.LedOnColor = m_colors[0];
    config.LedOffColor = m_colors[1];
}

void MoviesPage::Browse()
{
    cSHFolder picker;
    // The picker starts from the folder now typed in the field and belongs to the dialog's window.
    picker.DefaultPath = m_txtMoviesDir->text();
    picker.Owner = window();
    const QString folder = picker.BrowseForFolder();
    // An empty result leaves the field as it was.
    if (!folder.isEmpty())
        m_txtMoviesDir->setText(folder);
}

void MoviesPage::SelectColor(int index)
{
    // The dialog opens on the colour currently held in m_colors, converted to a QColor.
    QColorDialog cdColor(ToQColor(m_colors[size_t(index)]), this);
    cdColor.setObjectName(QStringLiteral("cdColor"));
    // Cancelling keeps the swatch as it was, a system colour included.
    if (cdColor.exec() == QDialog::Accepted)
        ShowColor(index, FromQColor(cdColor.currentColor()));
}

void MoviesPage::ShowColor(int index, OleColor color)
{
    // index must be 0 or 1, because std::array's operator[] does no bounds check.
    m_colors[size_t(index)] = color;
    QFrame *swatch = m_picColor[size_t(index)];
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    swatch->setPalette(palette);
}
