/*
 * A modal progress window that also serves as DownloadAllView. Run shows it and calls
 * DownloadAllGalleryMovies, which reports through SetStatus, SetMaximum and SetProgress. Closing
 * the window or pressing Escape sets DownloadCancel and only hides the window.
 */
#include "gui/frmDownloadAll.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

frmDownloadAll::frmDownloadAll(QWidget *parent)
    : QDialog(parent), m_lblStatus(new QLabel(this)), m_pbMain(new QProgressBar(this))
{
    setObjectName(QStringLiteral("frmDownloadAll"));
    setWindowTitle(QStringLiteral("Download..."));
    setModal(true);
    m_lblStatus->setObjectName(QStringLiteral("lblStatus"));
    m_lblStatus->setText(QStringLiteral("Lade Gallerie..."));
    // A long title must not widen the window while it downloads.
    m_lblStatus->setWordWrap(true);
    // Two lines of height keep a wrapped title from resizing the window.
    m_lblStatus->setMinimumHeight(m_lblStatus->fontMetrics().lineSpacing() * 2);
    m_lblStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pbMain->setObjectName(QStringLiteral("pbMain"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    layout->addWidget(m_lblStatus);
    layout->addWidget(m_pbMain);
    setMinimumWidth(380);
}

void frmDownloadAll::Run()
{
    show();
    DownloadAllGalleryMovies(*this);
    // If the user closed the window during the download it is already hidden and exec is skipped.
    // Otherwise exec waits until it is closed.
    if (isVisible())
        exec();
}

void frmDownloadAll::closeEvent(QCloseEvent *event)
{
    DownloadCancel = true;
    // The close is ignored and the window hidden instead, which also ends a running exec.
    event->ignore();
    hide();
}

void frmDownloadAll::reject()
{
    DownloadCancel = true;
    hide();
}

void frmDownloadAll::SetStatus(const QString &text)
{
    m_lblStatus->setText(text);
}

void frmDownloadAll::SetMaximum(int maximum)
{
    // A new maximum starts the bar at zero.
    m_pbMain->setRange(0, maximum);
    m_pbMain->setValue(0);
}

void frmDownloadAll::SetProgress(int value)
{
    m_pbMain->setValue(value);
}
