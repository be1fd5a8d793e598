/*
 * Writes movie files and records frames into them. MovieWriter creates a new file under a free
 * name and writes the name line, frame blocks and the final flush. MovieRecording holds each frame
 * back until the next one arrives, because only then is its display time known. DisplayTimeRounder
 * turns those times into whole milliseconds while carrying the rounding error forward.
 * MovieRecording's calls run Start, then AddFrame for each frame, then Finish.
 */
#include "movies/MovieWriter.h"

#include "util/Ansi.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Names from baseName.qlm up to baseName-1000.qlm are tried.
constexpr int MaxNameAttempts = 1000;

} // namespace

bool MovieWriter::Create(const QString &folder, const QString &baseName, const QString &movieName,
                         QString *error)
{
    const QDir dir(folder);
    for (int attempt = 1; attempt <= MaxNameAttempts; ++attempt) {
        // "name-2", not "name (2)": the movie list takes a file's name from the last "(" of
        // its item, so a file name with parentheses could not be chosen there.
        const QString name = attempt == 1 ? baseName + QStringLiteral(".qlm")
                                          : QStringLiteral("%1-%2.qlm").arg(baseName).arg(attempt);
        m_file.setFileName(dir.filePath(name));
        // NewOnly fails when the file exists, even when it appeared a moment ago.
        if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            m_file.write("# name = " + UnicodeToAnsi(movieName) + "\r\n");
            return true;
        }
        // The open failed for a reason other than a taken name, so trying further names would not
        // help.
        if (!m_file.exists()) {
            if (error)
                *error = m_file.fileName() + QStringLiteral(": ") + m_file.errorString();
            return false;
        }
    }
    if (error)
        *error = dir.filePath(baseName) + QStringLiteral(": alle Namen sind vergeben");
    return false;
}

void MovieWriter::AddFrame(const LedFrame &frame, qint32 durationMs)
{
    // 20 bytes hold the "@" line (at most "@-2147483648\r\n", 14 characters), then each row holds
    // its columns plus CR LF. The text is not terminated, as write takes the length.
    char text[20 + LedFrame::Rows * (LedFrame::Columns + 2)];
    int length = std::snprintf(text, sizeof text, "@%d\r\n", int(durationMs));
    for (int row = 1; row <= LedFrame::Rows; ++row) {
        for (int column = 1; column <= LedFrame::Columns; ++column)
            text[length++] = frame.At(column, row) != LedFalse ? '1' : '0';
        text[length++] = '\r';
        text[length++] = '\n';
    }
    m_file.write(text, length);
}

bool MovieWriter::Close(QString *error)
{
    const bool flushed = m_file.flush();
    // error() still holds a failure from any earlier write, so a lost frame is reported here even
    // if the flush works.
    const bool ok = flushed && m_file.error() == QFileDevice::NoError;
    if (!ok && error)
        *error = m_file.fileName() + QStringLiteral(": ") + m_file.errorString();
    m_file.close();
    return ok;
}

qint32 DisplayTimeRounder::Round(double measuredMs)
{
    const double exact = measuredMs + m_carryMs;
    // Example: 33.4 three times gives 33 (carry 0.4), then 33.8 gives 34 (carry −0.2), then 33.2
    // gives 33 (carry 0.2). That totals 100 against 100.2 measured, and the 0.2 still carried
    // makes up the difference.
    const auto whole = qint32(std::llround(exact));
    m_carryMs = exact - whole;
    return whole;
}

bool MovieRecording::Start(const QString &folder, const QString &baseName, const QString &movieName,
                           QString *error)
{
    return m_writer.Create(folder, baseName, movieName, error);
}

double MovieRecording::LimitEnd() const
{
    // Without a limit, no time reaches INFINITY, so the recording never ends by itself.
    return m_limitMs > 0 ? m_firstStartMs + m_limitMs : INFINITY;
}

void MovieRecording::AddFrame(const LedFrame &frame, double nowMs)
{
    if (!m_writer.IsOpen())
        return;
    if (m_hasPending) {
        // The frame that arrives at or after the limit is not recorded; the pending one is cut at
        // the limit.
        if (nowMs >= LimitEnd()) {
            Finish(nowMs, nullptr); // a write error is kept for the owner's Finish
            return;
        }
        WritePending(nowMs);
    } else {
        // The limit counts from the first frame's arrival.
        m_firstStartMs = nowMs;
    }
    m_pending = frame;
    m_pendingStartMs = nowMs;
    m_hasPending = true;
}

void MovieRecording::WritePending(double endMs)
{
    // A clock that went backwards gives 0 ms, never a negative time.
    m_writer.AddFrame(m_pending, m_rounder.Round(std::max(0.0, endMs - m_pendingStartMs)));
}

bool MovieRecording::Finish(double nowMs, QString *error)
{
    if (m_writer.IsOpen()) {
        // The last frame ends at nowMs, or at the limit if that comes first.
        if (m_hasPending)
            WritePending(std::min(nowMs, LimitEnd()));
        m_hasPending = false;
        // Close writes into m_error only on failure, so a later Finish, with the file already
        // closed, still reports the same result.
        m_writer.Close(&m_error);
    }
    if (error)
        *error = m_error;
    return m_error.isEmpty();
}
