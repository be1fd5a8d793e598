#pragma once

#include "net/DownloadAll.h"

#include <QDialog>

class QLabel;
class QProgressBar;

// "Download...": loads every movie of the web gallery into the cache and shows how far it
// has got. Closing it stops the download after the current movie; the window is then only
// hidden, so whoever opened it may still discard it.
class frmDownloadAll : public QDialog, private DownloadAllView
{
    Q_OBJECT

public:
    explicit frmDownloadAll(QWidget *parent = nullptr);

    // Shows the window modally and downloads; returns once the user has closed the window.
    void Run();

protected:
    void closeEvent(QCloseEvent *event) override;
    // Escape closes the window as its close box does.
    void reject() override;

private:
    void SetStatus(const QString &text) override;
    void SetMaximum(int maximum) override;
    void SetProgress(int value) override;

    QLabel *m_lblStatus;
    QProgressBar *m_pbMain;
};
