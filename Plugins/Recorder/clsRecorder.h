#pragma once

#include "movies/MovieWriter.h"
#include "settings/PluginSettings.h"

#include "display/LedFrame.h"

#include <QObject>
#include <QTimer>

#include <optional>

// The recorder: from Init to Term (or for the set length) every frame it receives goes into a
// new movie in the chosen folder, with the time it was shown before the next one came. So any
// live source becomes a movie. The file is made when the first frame arrives, so a recorder
// that is loaded but switched off leaves no empty movies behind; it never replaces a file.
class clsRecorder : public QObject
{
    Q_OBJECT

public:
    clsRecorder();

    Q_INVOKABLE QString PluginName() const;
    // Throws when the first frame finds that no movie file can be created.
    Q_INVOKABLE bool OutputToDevice(const LedFrame &OutputData);
    // New settings take effect with the next recording.
    Q_INVOKABLE bool Configure();
    // Arms a new recording.
    Q_INVOKABLE bool Init(const QString &CallingAppTitle, const QString &MyFilename);
    // Ends the recording; throws when the movie could not be written completely.
    Q_INVOKABLE bool Term();

private:
    void StartRecording();

    PluginSettings m_settings;
    QString m_callingAppTitle;
    QString m_myFilename;
    std::optional<MovieRecording> m_recording;
    bool m_started = false; // the movie file was made (or could not be made)
    QTimer m_lengthTimer; // ends a recording of set length when no frame follows
};
