#pragma once

#include "import/ClipReader.h"
#include "import/ImportOptions.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QThread;

// Reads a clip on a thread of its own, so that a window stays responsive while a long video
// is decoded, shows the progress and can cancel.
class ClipLoader : public QObject
{
    Q_OBJECT

public:
    explicit ClipLoader(QObject *parent = nullptr);
    ~ClipLoader() override; // cancels a reading and waits for it to end

    // Starts reading the file; a reading still going on is cancelled first.
    void Start(const QString &path, const ImportOptions &options);
    void Cancel();
    bool IsRunning() const { return m_thread != nullptr; }
    // The clip last read completely.
    const GreyClip &Clip() const { return m_clip; }

signals:
    // Whole percents; not for sources that cannot tell.
    void Progress(int percent);
    void Finished(bool ok, const QString &error);

private:
    void Stop();

    std::unique_ptr<QThread> m_thread;
    quint64 m_run = 0;
    std::atomic<bool> m_cancel = false;
    GreyClip m_clip;
    // Written by the thread, read once it has ended.
    GreyClip m_reading;
    QString m_error;
    bool m_ok = false;
};
