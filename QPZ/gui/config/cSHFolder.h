#pragma once

#include <QString>

class QWidget;

// The folder picker of the settings dialog: asks for a folder, starting in DefaultPath, in a
// dialog owned by Owner.
class cSHFolder
{
public:
    QString DefaultPath;
    QWidget *Owner = nullptr;

    // The chosen folder, or an empty text when the user cancelled.
    QString BrowseForFolder() const;
};
