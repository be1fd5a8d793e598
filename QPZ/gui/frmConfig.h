#pragma once

#include <QDialog>

#include <vector>

class ConfigPage;

// The settings dialog "Einstellungen": tabs that edit the configuration, the output
// plug-ins and their test lines. It opens beside the main window without blocking it; each
// opening reads the configuration afresh, and only "Übernehmen" and "OK" write it back.
class frmConfig : public QDialog
{
    Q_OBJECT

public:
    explicit frmConfig(QWidget *owner = nullptr);

    // "Übernehmen": every tab's controls into Config, then ApplyConfig. The dialog stays open.
    void Apply();

private:
    std::vector<ConfigPage *> m_pages;
};
