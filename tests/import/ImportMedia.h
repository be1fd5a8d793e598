#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Pictures and clips for the import tests, made by outside tools: ImageMagick's convert and
// the ffmpeg program. Returns the tool's complaint, empty when the file was made.
inline QString MakeMedia(const QString &program, const QStringList &arguments)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    if (!tool.waitForFinished(120'000))
        return program + QStringLiteral(" did not finish: ") + tool.errorString();
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(tool.readAll());
    return {};
}

// A clip of the ffmpeg test sources: "-f lavfi -i SOURCE" followed by the arguments.
inline QString MakeClip(const QString &source, const QStringList &arguments)
{
    return MakeMedia(QStringLiteral("ffmpeg"),
                     QStringList { "-v", "error", "-y", "-f", "lavfi", "-i", source } + arguments);
}
