#pragma once

#include "import/ClipLoader.h"
#include "import/MovieBuilder.h"

#include <QDialog>
#include <QTimer>

class LedSimulation;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;

// "Film importieren": a picture, animation or video clip becomes a movie of the movies folder.
// The chosen file is read once per fit (on a thread, with a progress bar and a cancel button);
// the lighting options only relight what was read, and the result plays on the preview as
// they change.
class frmImport : public QDialog
{
    Q_OBJECT

public:
    explicit frmImport(QWidget *parent = nullptr);

    // Reads the file and shows it on the preview.
    void OpenFile(const QString &path);

signals:
    // A movie was written into the movies folder under this file name.
    void MovieSaved(const QString &fileName);

private:
    ImportOptions Options() const;
    void ChooseFile();
    void ReadFile();
    void ClipRead(bool ok, const QString &error);
    void Relight();
    void ShowNextFrame();
    void Save();
    void SetReading(bool reading);

    ClipLoader m_loader;
    ImportedMovie m_movie;
    size_t m_shown = 0;
    QTimer m_player;
    QString m_path;

    QLineEdit *m_txtFile;
    QPushButton *m_cmdChoose;
    QComboBox *m_cmbFit;
    QSlider *m_sldThreshold;
    QLabel *m_lblThreshold;
    QCheckBox *m_chkAutoThreshold;
    QComboBox *m_cmbDither;
    QCheckBox *m_chkInvert;
    LedSimulation *m_preview;
    QLabel *m_lblStatus;
    QProgressBar *m_pbRead;
    QPushButton *m_cmdCancel;
    QLineEdit *m_txtName;
    QPushButton *m_cmdSave;
};
