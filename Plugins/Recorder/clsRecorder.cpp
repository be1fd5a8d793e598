/*
 * Turns every frame the recorder receives between Init and Term into a movie. Init loads the
 * settings and arms a MovieRecording with the set length. The first OutputToDevice creates the
 * folder and the file, and each frame is added with the time it arrived. A single-shot timer ends
 * a recording of set length when no further frame follows. Term finishes the movie with the
 * current time, saves the settings and throws if the movie was incomplete. Failures are raised as
 * std::runtime_error carrying the reason.
 */
#include "clsRecorder.h"

#include "settings/PluginSettingsDialog.h"
#include "timing/Pacing.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QStandardPaths>

#include <stdexcept>

namespace {

const QString FolderKey = QStringLiteral("Folder");
const QString LengthKey = QStringLiteral("Length");

// Folder defaults to the user's movies location. Length is in seconds from 0 to 86400, where 0
// records until Term.
QList<PluginSetting> RecorderSettings()
{
    return {
        { FolderKey,
          QStringLiteral("&Ordner:"),
          QStringLiteral("txtFolder"),
          PluginSetting::Folder,
          QStandardPaths::writableLocation(QStandardPaths::MoviesLocation),
          0,
          0,
          {} },
        { LengthKey, QStringLiteral("&Länge (s, 0 = bis zum Ende):"), QStringLiteral("txtLength"),
          PluginSetting::Number, QStringLiteral("0"), 0, 86400,
          QStringLiteral("Eingegebene Länge ist ungültig!") },
    };
}

// The thrown text is "what: reason" in the local 8-bit encoding, so it reaches the host as one
// message.
[[noreturn]] void Fail(const QString &what, const QString &reason)
{
    throw std::runtime_error((what + QStringLiteral(": ") + reason).toLocal8Bit().toStdString());
}

} // namespace

clsRecorder::clsRecorder() : m_settings(RecorderSettings())
{
    m_lengthTimer.setSingleShot(true);
    // Single-shot because it is started only once per recording. The precise type makes a
    // recording of set length end close to its mark.
    m_lengthTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_lengthTimer, &QTimer::timeout, this, [this] {
        if (m_recording)
            m_recording->Finish(NowMs(), nullptr); // an error is reported by Term
    });
}

QString clsRecorder::PluginName() const
{
    return QStringLiteral("Film-Aufnahme");
}

bool clsRecorder::OutputToDevice(const LedFrame &OutputData)
{
    // Taken before the recording starts: opening the file must not shorten the first frame.
    const double shownMs = NowMs();
    if (!m_recording)
        return false;
    if (!m_started) {
        m_started = true; // one attempt: a folder that cannot be written is reported once
        StartRecording();
    }
    if (!m_recording->IsRecording())
        return false;
    // The timer is only running after a frame of this recording was added, so an idle timer marks
    // the first frame.
    const bool first = !m_lengthTimer.isActive();
    m_recording->AddFrame(OutputData, shownMs);
    const int lengthMs = m_settings.Number(LengthKey) * 1000;
    // Example: a Length of 10 starts a 10000 ms timer at the first frame. Checking IsRecording
    // after AddFrame skips the timer when adding that frame already ended the recording.
    if (first && lengthMs > 0 && m_recording->IsRecording())
        m_lengthTimer.start(lengthMs);
    return true;
}

void clsRecorder::StartRecording()
{
    const QString folder = m_settings.Text(FolderKey);
    const QDateTime now = QDateTime::currentDateTime();
    QString error;
    if (!QDir().mkpath(folder))
        Fail(QStringLiteral("Aufnahme nicht möglich"), folder);
    if (!m_recording->Start(
            folder,
            QStringLiteral("Aufnahme ") + now.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")),
            QStringLiteral("Aufnahme ") + now.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")),
            &error))
        Fail(QStringLiteral("Aufnahme nicht möglich"), error);
}

bool clsRecorder::Configure()
{
    PluginSettingsDialog dialog(PluginName(), QStringLiteral("Aufnahme"), m_settings,
                                QApplication::activeWindow());
    dialog.exec();
    return false;
}

bool clsRecorder::Init(const QString &CallingAppTitle, const QString &MyFilename)
{
    m_callingAppTitle = CallingAppTitle;
    m_myFilename = MyFilename;
    m_settings.Load(m_callingAppTitle, m_myFilename);
    m_lengthTimer.stop();
    // The length is handed over in milliseconds as a double. A new recording replaces any earlier
    // one, and m_started is cleared so the next frame makes a new file.
    m_recording.emplace(m_settings.Number(LengthKey) * 1000.0);
    m_started = false;
    return false;
}

bool clsRecorder::Term()
{
    // The last frame was shown until now; saving the settings first would lengthen it.
    QString error;
    const bool written = !m_recording || m_recording->Finish(NowMs(), &error);
    m_recording.reset();
    m_lengthTimer.stop();
    m_settings.Save(m_callingAppTitle, m_myFilename);
    if (!written)
        Fail(QStringLiteral("Aufnahme unvollständig"), error);
    return false;
}
