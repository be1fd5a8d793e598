/*
 * Asks for a folder, starting at DefaultPath, with Owner as dialog parent.
 */
#include "gui/config/cSHFolder.h"

#include <QFileDialog>

QString cSHFolder::BrowseForFolder() const
{
    return QFileDialog::getExistingDirectory(Owner, QStringLiteral("Wählen Sie einen Ordner aus"),
                                             DefaultPath);
}
