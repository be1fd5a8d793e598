#pragma once

#include "display/LedFrame.h"

#include <QFile>
#include <QString>

// Writes a movie file frame by frame in the layout LoadMovie reads: a "# name = " comment, then
// for every frame an "@" line with its display time and eight rows of 18 "0"/"1" characters,
// every line ended by CR LF.
class MovieWriter
{
public:
    // Creates a new movie in folder named after baseName (".qlm" appended, then "-2",
    // "-3"... before it while the name is taken). An existing file is never opened, let alone
    // replaced. False with the reason when no file could be created.
    bool Create(const QString &folder, const QString &baseName, const QString &movieName,
                QString *error);
    bool IsOpen() const { return m_file.isOpen(); }
    QString FilePath() const { return m_file.fileName(); }

    void AddFrame(const LedFrame &frame, qint32 durationMs);
    // Flushes and closes the file; false with the reason when any write failed.
    bool Close(QString *error);

private:
    QFile m_file;
};

// Turns the measured display times of frames into whole milliseconds. The rounding error of
// each frame is carried to the next, so the rounded times add up to the measured total.
class DisplayTimeRounder
{
public:
    qint32 Round(double measuredMs);

private:
    double m_carryMs = 0;
};

// A recording of the frames as they arrive: each frame is written once the next one (or the
// end) tells how long it was shown. With a length limit the recording ends at that time after
// its first frame, and the frame shown then is cut to end with it. Times are on one clock in
// fractional milliseconds, given by the caller.
class MovieRecording
{
public:
    // limitMs 0 records until Finish.
    explicit MovieRecording(double limitMs = 0) : m_limitMs(limitMs) { }

    bool Start(const QString &folder, const QString &baseName, const QString &movieName,
               QString *error);
    // A frame arriving at nowMs; ignored once the recording has ended.
    void AddFrame(const LedFrame &frame, double nowMs);
    // Writes the last frame, shown until nowMs (or the limit), and closes the file. False with
    // the reason when the file could not be written completely, also when asked again later.
    bool Finish(double nowMs, QString *error);
    bool IsRecording() const { return m_writer.IsOpen(); }
    QString FilePath() const { return m_writer.FilePath(); }

private:
    void WritePending(double endMs);
    double LimitEnd() const;

    MovieWriter m_writer;
    DisplayTimeRounder m_rounder;
    double m_limitMs;
    bool m_hasPending = false;
    LedFrame m_pending;
    double m_pendingStartMs = 0;
    double m_firstStartMs = 0;
    QString m_error; // why the file could not be written
};
