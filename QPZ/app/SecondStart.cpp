#include "app/SecondStart.h"

#include "app/Shell.h"
#include "config/ProgramFolders.h"
#include "log/DebugLog.h"
#include "platform/SingleInstance.h"
#include "shell/CommandLine.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

// The running player may still be starting: it listens from start-up step 15 on.
constexpr int HandOverWaitMs = 5000;

} // namespace

int EndSecondStart(int argc, char *argv[], const CommandLine &commandLine,
                   const SingleInstance &instance)
{
    // For the program folder and the socket; no platform plug-in, no window.
    QCoreApplication app(argc, argv);
    SecondStartRequest request;
    request.ComeToFront = !commandLine.Headless;
    request.ActivationToken = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    if (commandLine.HasPlaylist)
        request.File
            = NamedFilePath(commandLine.PlaylistWord, PlayerFolders().Program, QDir::currentPath());
    const bool handedOver = InstanceChannel::Send(instance.ChannelPath(), request, HandOverWaitMs);
    if (commandLine.Headless)
        std::fputs(qPrintable(AlreadyRunningText(handedOver ? request.File : QString())), stderr);
    return 0;
}

SecondStartServices::SecondStartServices(Shell &shell, const SingleInstance &instance,
                                         PlaylistModel &playlist, PlaylistRunner &runner)
    : m_files(playlist, runner)
{
    shell.hooks.ListenForSecondStarts = [this, path = instance.ChannelPath()] {
        if (!m_channel.Listen(path))
            DebugLog(QStringLiteral("Cannot listen for second starts at ") + path);
    };
    shell.hooks.StopListeningForSecondStarts = [this] { m_channel.Close(); };
    QObject::connect(&m_channel, &InstanceChannel::ComeToFrontRequested, &m_channel,
                     [this](const QString &activationToken) {
                         if (!m_comeToFront)
                             return;
                         // Qt's Wayland window takes the token from here when it asks to be
                         // activated, as it does with the one its own start was given.
                         if (!activationToken.isEmpty())
                             qputenv("XDG_ACTIVATION_TOKEN", activationToken.toLatin1());
                         m_comeToFront();
                     });
    QObject::connect(&m_channel, &InstanceChannel::FileHandedOver, &m_files,
                     &HandedFilePlayer::Play);
}

void SecondStartServices::SetComeToFront(std::function<void()> comeToFront)
{
    m_comeToFront = std::move(comeToFront);
}
