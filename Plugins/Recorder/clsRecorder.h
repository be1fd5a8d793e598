#pragma once

#include "movies/MovieWriter.h"
#include "settings/PluginSettings.h"

#include "display/LedFrame.h"

#include <QObject>
#include <QTimer>

#include <optional>

// The recorder: from Init to Term (or for the set length) every frame it receives goes into a
// new movie in the chosen folder, with the time it was shown before the next one came. So any
// live source becomes a movie. A recording never replaces an existing file.
class clsRecorder : public QObject
{
    Q_OBJECT

public:
    clsRecorder();

    Q_INVOKABLE QString PluginName() const;
    Q_INVOKABLE bool OutputToDevice(const LedFrame &OutputData);
    // New settings take effect with the next recording.
    Q_INVOKABLE bool Configure();
    // Starts a recording; throws when no movie file can be created.
    Q_INVOKABLE bool Init(const QString &CallingAppTitle, const QString &MyFilename);
    // Ends the recording; throws when the movie could not be written completely.
    Q_INVOKABLE bool Term();

private:
    PluginSettings m_settings;
    QString m_callingAppTitle;
    QString m_myFilename;
    std::optional<MovieRecording> m_recording;
    QTimer m_lengthTimer; // ends a recording of set length when no frame follows
};
