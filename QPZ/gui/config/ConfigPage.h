#pragma once

#include "config/ConfigRecord.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSlider;

// One tab of the settings dialog. Its controls are filled from the configuration when the
// dialog opens and copied back into it on "Übernehmen"; a tab without settings leaves both
// empty.
class ConfigPage : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    virtual void Load(const ConfigRecord &config) = 0;
    virtual void Save(ConfigRecord &config) const = 0;
};

// Controls made the same way on every tab.
QLabel *Explanation(const QString &text, QWidget *parent);
QCheckBox *MakeCheckBox(const QString &name, const QString &caption, QWidget *parent);
QLineEdit *MakeLineEdit(const QString &name, QWidget *parent);
QSlider *MakeSlider(const QString &name, int minimum, int maximum, int tickInterval,
                    QWidget *parent);
