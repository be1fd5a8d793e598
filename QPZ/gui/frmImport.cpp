/*
 * A dialog that turns an image, animation or video into a movie for the LED display. OpenFile sets
 * the path and ReadFile hands path and options to m_loader, whose Progress moves the bar and whose
 * Finished reaches ClipRead. Relight builds m_movie from the loaded grey clip with the current
 * threshold, dithering and inversion, then restarts the preview loop driven by the single-shot
 * m_player. The fit mode goes to the loader, so changing it reads the file again, while the other
 * options only rebuild from the loaded clip. Save writes m_movie into the movies folder and emits
 * MovieSaved.
 */
#include "gui/frmImport.h"

#include "config/ConfigRecord.h"
#include "gui/LedSimulation.h"
#include "import/ImportSources.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// Returns the widget it was given, so naming fits inside the member initializers.
template<typename Widget> Widget *Named(Widget *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QWidget *Row(QWidget *parent, std::initializer_list<QWidget *> widgets, int stretchFirst = 1)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *widget : widgets)
        layout->addWidget(widget, widget == *widgets.begin() ? stretchFirst : 0);
    return row;
}

} // namespace

frmImport::frmImport(QWidget *parent)
    : QDialog(parent), m_txtFile(Named(new QLineEdit(this), "txtFile")),
      m_cmdChoose(Named(new QPushButton(QStringLiteral("&Wählen…"), this), "cmdChoose")),
      m_cmbFit(Named(new QComboBox(this), "cmbFit")),
      m_sldThreshold(Named(new QSlider(Qt::Horizontal, this), "sldThreshold")),
      m_lblThreshold(Named(new QLabel(this), "lblThreshold")),
      m_chkAutoThreshold(
          Named(new QCheckBox(QStringLiteral("&Automatisch"), this), "chkAutoThreshold")),
      m_cmbDither(Named(new QComboBox(this), "cmbDither")),
      m_chkInvert(Named(new QCheckBox(QStringLiteral("&Invertieren"), this), "chkInvert")),
      m_preview(Named(new LedSimulation(this), "picPreview")),
      m_lblStatus(Named(new QLabel(this), "lblStatus")),
      m_pbRead(Named(new QProgressBar(this), "pbRead")),
      m_cmdCancel(Named(new QPushButton(QStringLiteral("Abbrechen"), this), "cmdCancel")),
      m_txtName(Named(new QLineEdit(this), "txtName")),
      m_cmdSave(Named(new QPushButton(QStringLiteral("&Speichern"), this), "cmdSave"))
{
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(QStringLiteral("Film importieren"));

    m_txtFile->setReadOnly(true);
    m_txtFile->setPlaceholderText(QStringLiteral("Bild, Animation oder Video"));
    m_cmbFit->addItems({ QStringLiteral("Einpassen (schwarze Ränder)"),
                         QStringLiteral("Füllen (beschnitten)"), QStringLiteral("Strecken") });
    m_sldThreshold->setRange(0, 255);
    m_sldThreshold->setValue(128);
    // Reserves the width of "255 ", so the label does not jump as the value changes.
    m_lblThreshold->setMinimumWidth(
        m_lblThreshold->fontMetrics().horizontalAdvance(QStringLiteral("255 ")));
    m_chkAutoThreshold->setChecked(true);
    m_cmbDither->addItems({ QStringLiteral("Keine (Schwelle)"), QStringLiteral("Bayer 4 × 4"),
                            QStringLiteral("Floyd-Steinberg") });
    // The preview only shows; a click must not switch the display's LEDs.
    m_preview->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_preview->setCursor(Qt::ArrowCursor);
    // The preview is shown at twice the simulation's preferred size.
    m_preview->setMinimumSize(m_preview->sizeHint() * 2);
    m_lblStatus->setWordWrap(true);
    m_pbRead->setRange(0, 100);
    // Saving stays off until a clip has been read.
    m_cmdSave->setEnabled(false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Datei:"), Row(this, { m_txtFile, m_cmdChoose }));
    form->addRow(QStringLiteral("&Format:"), m_cmbFit);
    form->addRow(QStringLiteral("&Schwelle:"),
                 Row(this, { m_sldThreshold, m_lblThreshold, m_chkAutoThreshold }));
    form->addRow(QStringLiteral("&Rastern:"), Row(this, { m_cmbDither, m_chkInvert }, 0));
    form->addRow(m_preview);
    form->addRow(Row(this, { m_pbRead, m_cmdCancel }));
    form->addRow(m_lblStatus);
    form->addRow(QStringLiteral("&Name:"), m_txtName);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(m_cmdSave, QDialogButtonBox::AcceptRole);
    buttons->addButton(Named(new QPushButton(QStringLiteral("Schließen"), this), "cmdClose"),
                       QDialogButtonBox::RejectRole);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(m_cmdChoose, &QPushButton::clicked, this, &frmImport::ChooseFile);
    connect(m_cmbFit, &QComboBox::currentIndexChanged, this, &frmImport::ReadFile);
    connect(m_sldThreshold, &QSlider::valueChanged, this, [this](int value) {
        // In automatic mode Relight moves the slider under a signal blocker, so this handler
        // relights only for manual moves.
        m_lblThreshold->setNum(value);
        if (!m_chkAutoThreshold->isChecked())
            Relight();
    });
    connect(m_chkAutoThreshold, &QCheckBox::toggled, this, [this](bool automatic) {
        m_sldThreshold->setEnabled(!automatic);
        Relight();
    });
    connect(m_cmbDither, &QComboBox::currentIndexChanged, this, &frmImport::Relight);
    connect(m_chkInvert, &QCheckBox::toggled, this, &frmImport::Relight);
    connect(m_cmdCancel, &QPushButton::clicked, &m_loader, &ClipLoader::Cancel);
    connect(m_cmdSave, &QPushButton::clicked, this, &frmImport::Save);
    connect(buttons, &QDialogButtonBox::rejected, this, &frmImport::reject);
    connect(&m_loader, &ClipLoader::Progress, m_pbRead, &QProgressBar::setValue);
    connect(&m_loader, &ClipLoader::Finished, this, &frmImport::ClipRead);
    // Single-shot, because each frame restarts the timer with its own duration.
    m_player.setSingleShot(true);
    connect(&m_player, &QTimer::timeout, this, &frmImport::ShowNextFrame);

    m_lblThreshold->setNum(m_sldThreshold->value());
    // The check box was set before its handler was connected, so the slider is disabled by hand to
    // match automatic mode.
    m_sldThreshold->setEnabled(false);
    // Hides the bar and the cancel button until a read starts.
    SetReading(false);
}

ImportOptions frmImport::Options() const
{
    ImportOptions options;
    // The combo indexes are cast straight to FitMode and DitherMode, so the item order must follow
    // the enum order.
    options.Fit = FitMode(m_cmbFit->currentIndex());
    options.AutoThreshold = m_chkAutoThreshold->isChecked();
    options.Threshold = m_sldThreshold->value();
    options.Dither = DitherMode(m_cmbDither->currentIndex());
    options.Invert = m_chkInvert->isChecked();
    return options;
}

void frmImport::ChooseFile()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Film importieren"), QFileInfo(m_path).path(),
        QStringLiteral("Bilder und Videos (*.gif *.webp *.png *.jpg *.jpeg *.bmp *.svg *.mp4 "
                       "*.webm *.mkv *.mov *.avi);;Alle Dateien (*)"));
    // A cancelled dialog returns an empty path and leaves everything as it was.
    if (!path.isEmpty())
        OpenFile(path);
}

void frmImport::OpenFile(const QString &path)
{
    m_path = path;
    m_txtFile->setText(QDir::toNativeSeparators(path));
    // Proposes a movie name from the path, which the user may edit before saving.
    m_txtName->setText(ImportMovieName(path));
    ReadFile();
}

void frmImport::ReadFile()
{
    // With no file chosen yet, for example after a fit change, there is nothing to read.
    if (m_path.isEmpty())
        return;
    // The old movie is outdated now, so the preview stops and saving is disabled.
    m_player.stop();
    m_cmdSave->setEnabled(false);
    m_lblStatus->setText(QStringLiteral("Wird gelesen…"));
    SetReading(true);
    m_loader.Start(m_path, Options());
}

void frmImport::SetReading(bool reading)
{
    m_pbRead->setValue(0);
    m_pbRead->setVisible(reading);
    m_cmdCancel->setVisible(reading);
}

void frmImport::ClipRead(bool ok, const QString &error)
{
    SetReading(false);
    // On failure the movie and preview are cleared and the error shown. Save stays disabled from
    // ReadFile.
    if (!ok) {
        m_movie = {};
        m_preview->ShowFrame(LedFrame());
        m_lblStatus->setText(error);
        return;
    }
    m_cmdSave->setEnabled(true);
    Relight();
}

void frmImport::Relight()
{
    const GreyClip &clip = m_loader.Clip();
    // Option changes during a read are skipped here, because ClipRead relights once the read ends.
    if (m_loader.IsRunning() || clip.Frames.empty())
        return;
    const ImportOptions options = Options();
    if (options.AutoThreshold) {
        // The blocker keeps valueChanged from starting Relight again, so the label is updated by
        // hand.
        const QSignalBlocker quiet(m_sldThreshold);
        m_sldThreshold->setValue(ClipThreshold(clip, options));
        m_lblThreshold->setNum(m_sldThreshold->value());
    }
    m_movie = BuildMovie(clip, options);
    qint64 totalMs = 0;
    for (const qint32 ms : m_movie.DurationsMs)
        totalMs += ms;
    // 30 frames of 40 ms sum to 1200 ms and show as "30 Bilder, 1.2 s".
    m_lblStatus->setText(QStringLiteral("%1 Bilder, %2 s")
                             .arg(m_movie.Frames.size())
                             .arg(double(totalMs) / 1000, 0, 'f', 1));
    // With 30 frames m_shown becomes 29, and ShowNextFrame wraps it to (29 + 1) % 30 = 0.
    m_shown = m_movie.Frames.size() - 1; // the next one shown is the first
    ShowNextFrame();
}

void frmImport::ShowNextFrame()
{
    if (m_movie.Frames.empty())
        return;
    m_shown = (m_shown + 1) % m_movie.Frames.size();
    m_preview->ShowFrame(m_movie.Frames[m_shown]);
    // A single frame is shown as a still picture with no timer.
    if (m_movie.Frames.size() > 1)
        m_player.start(m_movie.DurationsMs[m_shown]);
}

void frmImport::Save()
{
    QString saved, error;
    // An empty name field falls back to the name taken from the path.
    const QString name = m_txtName->text().trimmed().isEmpty() ? ImportMovieName(m_path)
                                                               : m_txtName->text().trimmed();
    if (!SaveMovieInFolder(m_movie, Config.MoviesDir, ImportMovieName(m_path), name, &saved,
                           &error)) {
        // On failure the dialog stays open with the error text.
        m_lblStatus->setText(error);
        return;
    }
    // Only the file name of the saved path is emitted, then the dialog closes.
    emit MovieSaved(QFileInfo(saved).fileName());
    accept();
}
