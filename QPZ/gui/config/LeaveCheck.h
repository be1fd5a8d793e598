#pragma once

#include <QObject>

#include <functional>

class QLineEdit;

// Checks a text box when the focus leaves it for another control of the same window, the way
// the settings dialog validates its entries. The check shows its own message and returns
// whether the focus may move on; when not, the focus goes back to the box. Leaving for the
// "Abbrechen" button (objectName "cmdCancel") or for another window checks nothing, so a
// wrong entry never traps the user in the dialog.
void CheckOnLeave(QLineEdit *field, std::function<bool(const QString &text)> check);

// The port check: the warning of PortTextProblem, and the focus stays in the box.
void CheckPortOnLeave(QLineEdit *field);
