#pragma once

#include <QTranslator>

// Qt's own texts (the labels of the file, font and colour dialogs, the buttons Qt draws) in
// German, as the player's own texts are whatever the desktop's language: Qt's translation,
// from the folder Qt reports, installed for as long as this object lives. Made after the
// application object.
class QtGermanTexts
{
public:
    QtGermanTexts();
    ~QtGermanTexts();

    QtGermanTexts(const QtGermanTexts &) = delete;
    QtGermanTexts &operator=(const QtGermanTexts &) = delete;

private:
    QTranslator m_translator;
};
