/*
 * Runs ReadClip on a fresh QThread for each Start. The worker writes m_reading, m_error and m_ok,
 * and this object's thread takes them only after finished has arrived and the thread has been
 * waited on. Cancel and Stop set the atomic flag that the progress callback hands back to
 * ReadClip.
 */
#include "import/ClipLoader.h"

#include "import/FrameSource.h"
#include "import/ImportSources.h"

#include <QThread>

ClipLoader::ClipLoader(QObject *parent) : QObject(parent) { }

ClipLoader::~ClipLoader()
{
    Stop();
}

void ClipLoader::Cancel()
{
    m_cancel = true;
}

void ClipLoader::Stop()
{
    if (!m_thread)
        return;
    m_cancel = true;
    // Destroying a QThread that is still running is not allowed, so the wait must come before the
    // reset.
    m_thread->wait();
    m_thread.reset();
}

void ClipLoader::Start(const QString &path, const ImportOptions &options)
{
    Stop();
    // Cleared after Stop so the new reading does not start out cancelled.
    m_cancel = false;
    m_thread.reset(QThread::create([this, path, options] {
        int shownPercent = -1;
        auto progress = [&](double fraction) {
            const int percent = int(fraction * 100);
            // Only changed whole percents are sent, and negative (unknown) fractions are never
            // sent. invokeMethod with this as context runs the emit on this object's thread.
            if (fraction >= 0 && percent != shownPercent) {
                shownPercent = percent;
                QMetaObject::invokeMethod(this, [this, percent] { emit Progress(percent); });
            }
            return !m_cancel;
        };
        m_error.clear();
        const std::unique_ptr<FrameSource> source = OpenImportFile(path, options, &m_error);
        m_ok = source && ReadClip(*source, options.Fit, &m_reading, &m_error, progress);
    }));
    // Queued to this thread. A reading cancelled by a newer one may still tell its end; the
    // number tells it apart.
    const quint64 run = ++m_run;
    connect(m_thread.get(), &QThread::finished, this, [this, run] {
        // A null m_thread means Stop has already reaped this reading.
        if (run != m_run || !m_thread)
            return;
        m_thread->wait();
        m_thread.reset();
        // Only a successful reading replaces m_clip, so a failed or cancelled one keeps the
        // previous clip.
        if (m_ok)
            m_clip = std::move(m_reading);
        emit Finished(m_ok, m_error);
    });
    m_thread->start();
}
