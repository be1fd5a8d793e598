/*
 * Decides where the player reads what it ships and writes its own files. DecideProgramFolders
 * chooses from the given paths alone. PlayerFolders feeds it the real program folder, whether that
 * folder is writable, the shared data path and the XDG folders, once per process.
 */
#include "config/ProgramFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The folder name under the user's XDG configuration and cache folders.
const QString UserFolderName = QStringLiteral("qpz");

} // namespace

ProgramFolders DecideProgramFolders(const QString &program, bool programWritable,
                                    const QString &sharedData, const QString &configHome,
                                    const QString &cacheHome)
{
    // An empty or missing shared data path means no installed layout, so the demo comes from the
    // program folder.
    const bool installed = !sharedData.isEmpty() && QFileInfo(sharedData).isDir();
    ProgramFolders folders;
    folders.Program = program;
    folders.Demo = installed ? sharedData : program;
    if (programWritable && !installed) {
        folders.Settings = program;
        folders.Cache = QDir(program).filePath(QStringLiteral("cache"));
    } else {
        folders.Settings = QDir(configHome).filePath(UserFolderName);
        folders.Cache = QDir(cacheHome).filePath(UserFolderName);
    }
    return folders;
}

const ProgramFolders &PlayerFolders()
{
    // Initialised on the first call only; later calls return the same folders even if the
    // environment changes.
    static const ProgramFolders folders = [] {
        const QString program = QCoreApplication::applicationDirPath();
        // The build knows where the installed layout puts the shared data folder relative to
        // the private library folder.
        const QString sharedData
            = QDir::cleanPath(QDir(program).filePath(QStringLiteral(QPZ_SHARED_DATA_FROM_PROGRAM)));
        return DecideProgramFolders(
            program, QFileInfo(program).isWritable(), sharedData,
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
            QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation));
    }();
    return folders;
}
