/*
 * Makes the small controls every settings tab shares, each with its object name and fixed look, so
 * that all tabs show and step alike.
 */
#include "gui/config/ConfigPage.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

QLabel *Explanation(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Plain text shows ampersands and angle brackets literally, and word wrap lets long
    // explanations follow the width of their column.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QCheckBox *MakeCheckBox(const QString &name, const QString &caption, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

QLineEdit *MakeLineEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QSlider *MakeSlider(const QString &name, int minimum, int maximum, int tickInterval,
                    QWidget *parent)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(name);
    slider->setRange(minimum, maximum);
    // Every slider moves by 1 with the arrow keys and by 5 with the page keys, whatever its range;
    // ticks sit below at the given interval.
    slider->setSingleStep(1);
    slider->setPageStep(5);
    slider->setTickInterval(tickInterval);
    slider->setTickPosition(QSlider::TicksBelow);
    return slider;
}
