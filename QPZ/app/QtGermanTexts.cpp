/*
 * Installs Qt's German base texts for as long as the object lives, loading them from the folder Qt
 * reports and removing them when destroyed; a failed load is only logged.
 */
#include "app/QtGermanTexts.h"

#include "log/DebugLog.h"

#include <QCoreApplication>
#include <QLibraryInfo>

QtGermanTexts::QtGermanTexts()
{
    // The folder is also what the log line names when loading fails.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Without the translation (qt6-translations-l10n missing) Qt's texts stay English.
    if (m_translator.load(QStringLiteral("qtbase_de"), folder))
        QCoreApplication::installTranslator(&m_translator);
    else
        DebugLog(QStringLiteral("Qt's German texts not found in ") + folder);
}

QtGermanTexts::~QtGermanTexts()
{
    QCoreApplication::removeTranslator(&m_translator);
}
