#pragma once

#include "gui/config/ConfigPage.h"

#include <array>

class QLineEdit;
class QFrame;
class QToolButton;

// The tab "Movies": the movies folder with its folder picker, and the two colours of the
// simulation's LEDs.
class MoviesPage : public ConfigPage
{
    Q_OBJECT

public:
    explicit MoviesPage(QWidget *parent = nullptr);
    void Load(const ConfigRecord &config) override;
    void Save(ConfigRecord &config) const override;

private:
    void Browse();
    void SelectColor(int index);
    void ShowColor(int index, OleColor color);

    QLineEdit *m_txtMoviesDir;
    QToolButton *m_cmdBrowse;
    std::array<QFrame *, 2> m_picColor {};
    std::array<OleColor, 2> m_colors {};
};
