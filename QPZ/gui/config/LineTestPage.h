#pragma once

#include "gui/config/ConfigPage.h"

// The tab "QL testen": switches the display interface's nine data lines and its strobe, clock
// and output-enable lines one by one through the active plug-ins. It holds no settings.
class LineTestPage : public ConfigPage
{
    Q_OBJECT

public:
    explicit LineTestPage(QWidget *parent = nullptr);
    void Load(const ConfigRecord &) override { }
    void Save(ConfigRecord &) const override { }
};
