/*
 * Builds the playlist entry editor group and keeps its panels and buttons in step. The constructor
 * creates the movie combo, a stacked widget of settings panels, the transition combo and the
 * buttons, then aligns all form labels and sets which buttons are enabled. A choice in the combo
 * goes through ShowPanelForChoice, which asks PanelForKey for the panel to show. Values gathers
 * every control into an EditorValues, and ShowRow pushes a playlist entry back through
 * LoadEntryIntoEditor. Button clicks are passed on only as signals; the add, change and font
 * buttons are enabled only while some receiver is connected, which connectNotify checks again on
 * each connection.
 */
#include "gui/EntryEditor.h"

#include "display/Transitions.h"
#include "gui/ButtonIcons.h"
#include "movies/MovieList.h"
#include "playback/PlaylistEditor.h"
#include "text/ScrollEntry.h"

#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Ticks every 50, whatever the range: that gives five ticks for both the -100..100 boost slider
// and the 0..200 speed slider.
QSlider *MakeSlider(const QString &name, int minimum, int maximum, int pageStep, int singleStep,
                    int value, QWidget *parent)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(name);
    slider->setRange(minimum, maximum);
    slider->setPageStep(pageStep);
    slider->setSingleStep(singleStep);
    slider->setTickInterval(50);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setValue(value);
    return slider;
}

// A slider with its value shown beside it.
QWidget *WithValueLabel(QSlider *slider, const QString &suffix, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *value = new QLabel(row);
    // The label is as wide as "-100%", so the row does not shift when the value changes sign or
    // number of digits.
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("-100%")));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label is the connection's context, so the connection ends when the label is destroyed.
    // The lambda is also called once directly, so the label shows the starting value before any
    // change.
    const auto show = [value, suffix](int v) { value->setText(QString::number(v) + suffix); };
    QObject::connect(slider, &QSlider::valueChanged, value, show);
    show(slider->value());
    layout->addWidget(slider, 1);
    layout->addWidget(value);
    return row;
}

QWidget *Panel(const QString &name, QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(name);
    return panel;
}

} // namespace

EntryEditor::EntryEditor(QWidget *parent)
    : QGroupBox(QStringLiteral("Playlist-Eintrag hinzufügen/ändern"), parent),
      m_cmbMovie(new QComboBox(this)), m_panels(new QStackedWidget(this)),
      m_cmbTransition(new QComboBox(this))
{
    setObjectName(QStringLiteral("fraEditor"));

    m_cmbMovie->setObjectName(QStringLiteral("cmbMovie"));
    m_cmbMovie->setPlaceholderText(QStringLiteral("Film oder Funktion wählen"));
    m_cmbMovie->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_cmbMovie->setMinimumContentsLength(24);
    m_cmbMovie->setMaxVisibleItems(20);
    // activated fires only on a user's choice, not when the index is set in code, so SelectMovie
    // and ShowRow call ShowPanelForChoice themselves.
    connect(m_cmbMovie, &QComboBox::activated, this, &EntryEditor::ShowPanelForChoice);

    m_lblSelect = new QLabel(
        QStringLiteral("B I T T E   W Ä H L E N   S I E   E I N E   F U N K T I O N"), m_panels);
    m_lblSelect->setObjectName(QStringLiteral("lblSelect"));
    m_lblSelect->setAlignment(Qt::AlignCenter);
    m_lblSelect->setWordWrap(true);
    m_lblSelect->setEnabled(false); // a hint, drawn in the muted text colour
    // An empty page that replaces the select hint once a choice has been made and stays until a
    // chosen text maps to a panel.
    m_noPanel = new QWidget(m_panels);
    m_panels->addWidget(m_lblSelect);
    m_panels->addWidget(m_noPanel);
    m_panels->addWidget(MakeMoviePanel());
    m_panels->addWidget(MakeDurationPanel());
    m_panels->addWidget(MakeScrollPanel());
    m_panels->setCurrentWidget(m_lblSelect);

    m_cmbTransition->setObjectName(QStringLiteral("cmbTransition"));
    m_cmbTransition->addItems(TransitionCaptions());

    m_cmdTestPlay = new QPushButton(MakeButtonIcon(ButtonIcon::Test), QStringLiteral("Test"), this);
    m_cmdTestPlay->setObjectName(QStringLiteral("cmdTestPlay"));
    m_cmdTestPlay->setToolTip(QStringLiteral("Spielt die gewählten Einstellungen einmal ab"));
    connect(m_cmdTestPlay, &QPushButton::clicked, this, &EntryEditor::TestPlayClicked);
    m_cmdAdd = new QPushButton(MakeButtonIcon(ButtonIcon::Add), QStringLiteral("Hinzufügen"), this);
    m_cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    connect(m_cmdAdd, &QPushButton::clicked, this, &EntryEditor::AddClicked);
    m_cmdChange = new QPushButton(MakeButtonIcon(ButtonIcon::Apply),
                                  QStringLiteral("Änderungen übernehmen"), this);
    m_cmdChange->setObjectName(QStringLiteral("cmdChange"));
    connect(m_cmdChange, &QPushButton::clicked, this, &EntryEditor::ChangeClicked);
    // m_cmdFont is created in MakeScrollPanel above, so this connect has to stay after the panels
    // are built.
    connect(m_cmdFont, &QPushButton::clicked, this, &EntryEditor::FontClicked);

    auto *form = new QFormLayout;
    auto *cmdImport = new QPushButton(QStringLiteral("Film importieren…"), this);
    cmdImport->setObjectName(QStringLiteral("cmdImport"));
    connect(cmdImport, &QPushButton::clicked, this, &EntryEditor::ImportClicked);
    auto *movieRow = new QHBoxLayout;
    movieRow->addWidget(m_cmbMovie, 1);
    movieRow->addWidget(cmdImport);
    auto *lblMovie = new QLabel(QStringLiteral("&Film/Funktion:"), this);
    lblMovie->setBuddy(m_cmbMovie);
    form->addRow(lblMovie, movieRow);
    form->addRow(m_panels);
    form->addRow(QStringLiteral("Über&blendung:"), m_cmbTransition);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdTestPlay);
    buttons->addStretch(1);
    buttons->addWidget(m_cmdAdd);
    buttons->addWidget(m_cmdChange);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(buttons);
    // AlignLabels finds the form layouts among the children at this moment, so it must run after
    // every panel and the group's own form are in place. UpdateButtons runs when nothing is
    // connected yet, so the listened buttons start disabled until connectNotify sees a connection.
    AlignLabels();
    UpdateButtons();
}

// Collects the label widget of each form row, including the labels that addRow creates from a
// string. Every label then gets the widest label's hint as its minimum width; e.g. labels of 80,
// 95 and 110 pixels all get 110.
void EntryEditor::AlignLabels()
{
    // The group's own rows and the rows of every panel share one label column.
    const QList<QFormLayout *> forms = findChildren<QFormLayout *>();
    QList<QWidget *> labels;
    for (QFormLayout *form : forms) {
        for (int row = 0; row < form->rowCount(); ++row) {
            // A row added as a single spanning widget, such as the panel stack, has no label item;
            // the null check skips it.
            if (QLayoutItem *item = form->itemAt(row, QFormLayout::LabelRole);
                item && item->widget())
                labels.append(item->widget());
        }
    }
    int width = 0;
    for (QWidget *label : labels)
        width = std::max(width, label->sizeHint().width());
    for (QWidget *label : labels)
        label->setMinimumWidth(width);
}

QWidget *EntryEditor::MakeMoviePanel()
{
    m_picControlsMovie = Panel(QStringLiteral("picControlsMovie"), m_panels);
    m_txtRep = new QLineEdit(QStringLiteral("1"), m_picControlsMovie);
    m_txtRep->setObjectName(QStringLiteral("txtRep"));
    m_txtRep->setMaximumWidth(m_txtRep->fontMetrics().horizontalAdvance(u'0') * 10);
    m_sldBoost = MakeSlider(QStringLiteral("sldBoost"), -100, 100, 50, 10, 0, m_picControlsMovie);
    // Its label names the row with the value beside it, which a screen reader does not follow.
    m_sldBoost->setAccessibleName(QStringLiteral("Speed-Boost"));

    auto *form = new QFormLayout(m_picControlsMovie);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(QStringLiteral("&Wiederholungen:"), m_txtRep);
    form->addRow(QStringLiteral("&Speed-Boost:"),
                 WithValueLabel(m_sldBoost, QStringLiteral("%"), m_picControlsMovie));
    return m_picControlsMovie;
}

QWidget *EntryEditor::MakeDurationPanel()
{
    m_picControlsDuration = Panel(QStringLiteral("picControlsDuration"), m_panels);
    m_txtDuration = new QLineEdit(QStringLiteral("30"), m_picControlsDuration);
    m_txtDuration->setObjectName(QStringLiteral("txtDuration"));
    m_txtDuration->setMaximumWidth(m_txtDuration->fontMetrics().horizontalAdvance(u'0') * 10);

    auto *row = new QHBoxLayout;
    row->addWidget(m_txtDuration);
    row->addWidget(new QLabel(QStringLiteral("Sekunden"), m_picControlsDuration));
    row->addStretch(1);
    auto *label = new QLabel(QStringLiteral("&Dauer:"), m_picControlsDuration);
    label->setBuddy(m_txtDuration);
    auto *form = new QFormLayout(m_picControlsDuration);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(label, row);
    return m_picControlsDuration;
}

QWidget *EntryEditor::MakeScrollPanel()
{
    m_picControlsScroll = Panel(QStringLiteral("picControlsScroll"), m_panels);
    m_txtScrollText = new QLineEdit(m_picControlsScroll);
    m_txtScrollText->setObjectName(QStringLiteral("txtScrollText"));
    m_cmbDir = new QComboBox(m_picControlsScroll);
    m_cmbDir->setObjectName(QStringLiteral("cmbDir"));
    m_cmbDir->addItems({ QStringLiteral("R->L"), QStringLiteral("L->R"), QStringLiteral("O->U"),
                         QStringLiteral("U->O") });
    // Speed runs from 0 to 200 and starts at 165; arrow keys move it by 1 and page keys by 5.
    m_sldSpeed = MakeSlider(QStringLiteral("sldSpeed"), 0, 200, 5, 1, 165, m_picControlsScroll);
    m_sldSpeed->setAccessibleName(QStringLiteral("Geschwindigkeit"));
    // The caption holds the font setting: ChooseFont reads it back with FontFromCaption, and
    // Values passes it on as FontCaption.
    m_lblFont = new QLabel(QStringLiteral("QPZ, 6pt, N"), m_picControlsScroll);
    m_lblFont->setObjectName(QStringLiteral("lblFont"));
    m_cmdFont = new QPushButton(QStringLiteral("A"), m_picControlsScroll);
    m_cmdFont->setObjectName(QStringLiteral("cmdFont"));
    m_cmdFont->setToolTip(QStringLiteral("Schriftart wählen"));
    m_cmdFont->setAccessibleName(m_cmdFont->toolTip());
    // The button's width follows its hint height plus 8 pixels, which keeps it nearly square.
    m_cmdFont->setFixedWidth(m_cmdFont->sizeHint().height() + 8);

    auto *fontRow = new QHBoxLayout;
    fontRow->addWidget(m_lblFont, 1);
    fontRow->addWidget(m_cmdFont);
    auto *form = new QFormLayout(m_picControlsScroll);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(QStringLiteral("&Text:"), m_txtScrollText);
    form->addRow(QStringLiteral("&Richtung:"), m_cmbDir);
    form->addRow(QStringLiteral("&Geschw.:"),
                 WithValueLabel(m_sldSpeed, QString(), m_picControlsScroll));
    // Made as a widget so that AlignLabels sizes it like the other labels; it has no mnemonic or
    // buddy.
    auto *fontLabel = new QLabel(QStringLiteral("Schriftart:"), m_picControlsScroll);
    form->addRow(fontLabel, fontRow);
    return m_picControlsScroll;
}

void EntryEditor::SelectDefaults()
{
    m_cmbDir->setCurrentIndex(0);
    m_cmbTransition->setCurrentIndex(0);
}

void EntryEditor::FillMovieList()
{
    // The text is remembered, not the index, because items in the rebuilt list may sit at other
    // positions. After clear and index -1, nothing stays chosen if the text is missing from the
    // new list, because setCurrentText on this non-editable combo only picks an existing item. No
    // panel change follows, since activated is not emitted.
    const QString remembered = m_cmbMovie->currentText();
    m_cmbMovie->clear();
    m_cmbMovie->addItems(MovieListItems());
    m_cmbMovie->setCurrentIndex(-1);
    if (m_cmbMovie->count() > 0 && !remembered.isEmpty())
        m_cmbMovie->setCurrentText(remembered);
}

void EntryEditor::SelectMovie(const QString &fileName)
{
    // The first item whose key equals fileName wins; if none matches, the choice and the panel
    // stay unchanged.
    for (int i = 0; i < m_cmbMovie->count(); ++i)
        if (MovieListKey(m_cmbMovie->itemText(i)) == fileName) {
            m_cmbMovie->setCurrentIndex(i);
            ShowPanelForChoice();
            return;
        }
}

// The first choice always replaces the select hint with the empty page, even when the text has no
// key. Otherwise, a text without a key leaves the current panel in place.
void EntryEditor::ShowPanelForChoice()
{
    if (m_panels->currentWidget() == m_lblSelect)
        m_panels->setCurrentWidget(m_noPanel);
    const std::optional<QString> key = MovieListKey(m_cmbMovie->currentText());
    if (!key)
        return;
    // A panel value not listed here leaves the current page as it is.
    switch (PanelForKey(*key)) {
    case EditorPanel::Scroll:
        m_panels->setCurrentWidget(m_picControlsScroll);
        break;
    case EditorPanel::Duration:
        m_panels->setCurrentWidget(m_picControlsDuration);
        break;
    case EditorPanel::Movie:
        m_panels->setCurrentWidget(m_picControlsMovie);
        break;
    }
}

EditorValues EntryEditor::Values() const
{
    EditorValues values;
    values.MovieText = m_cmbMovie->currentText();
    values.DurationText = m_txtDuration->text();
    values.RepetitionsText = m_txtRep->text();
    values.Boost = m_sldBoost->value();
    values.TransitionText = m_cmbTransition->currentText();
    values.ScrollText = m_txtScrollText->text();
    values.Direction = m_cmbDir->currentText();
    values.Speed = m_sldSpeed->value();
    values.FontCaption = m_lblFont->text();
    return values;
}

// The current control values and the combo's item texts go to LoadEntryIntoEditor. It returns the
// values to show and the item index to choose, where a negative index means no change to the
// choice.
void EntryEditor::ShowRow(const PlaylistEntry &row)
{
    QStringList items;
    for (int i = 0; i < m_cmbMovie->count(); ++i)
        items << m_cmbMovie->itemText(i);
    const EditorRowLoad load = LoadEntryIntoEditor(row, Values(), items);
    const EditorValues &values = load.Values;
    m_txtDuration->setText(values.DurationText);
    m_txtRep->setText(values.RepetitionsText);
    m_sldBoost->setValue(values.Boost);
    m_txtScrollText->setText(values.ScrollText);
    // setCurrentText on these non-editable combos only selects an existing item, so an unknown
    // direction or transition text keeps the previous choice.
    m_cmbDir->setCurrentText(values.Direction);
    m_sldSpeed->setValue(values.Speed);
    m_lblFont->setText(values.FontCaption);
    if (load.MovieIndex >= 0) {
        m_cmbMovie->setCurrentIndex(load.MovieIndex);
        ShowPanelForChoice();
    }
    m_cmbTransition->setCurrentText(values.TransitionText);
}

void EntryEditor::ChooseFont()
{
    // A caption that cannot be parsed falls back to the widget font. A preset without a positive
    // point size, such as a pixel-sized font that reports -1, takes the widget's point size.
    QFont preset = FontFromCaption(m_lblFont->text()).value_or(font());
    if (preset.pointSizeF() <= 0)
        preset.setPointSize(font().pointSize());
    QFontDialog dialog(preset, this);
    dialog.setObjectName(QStringLiteral("dlgFont"));
    // Cancelling keeps the preset, so the caption is rebuilt with the same meaning.
    const QFont chosen = dialog.exec() == QDialog::Accepted ? dialog.selectedFont() : preset;
    m_lblFont->setText(FontCaptionOf(chosen));
}

void EntryEditor::SetPlaying(bool playing)
{
    m_playing = playing;
    UpdateButtons();
}

// Only the look changes; the same TestPlayClicked signal serves for both starting and stopping.
void EntryEditor::SetTestPlaying(bool playing)
{
    m_cmdTestPlay->setText(playing ? QStringLiteral("Stop") : QStringLiteral("Test"));
    m_cmdTestPlay->setIcon(MakeButtonIcon(playing ? ButtonIcon::Stop : ButtonIcon::Test));
}

// Each new connection to any of this object's signals checks the buttons again; disconnections are
// not seen, because disconnectNotify is not overridden here.
void EntryEditor::connectNotify(const QMetaMethod &)
{
    UpdateButtons();
}

bool EntryEditor::IsListened(void (EntryEditor::*signal)()) const
{
    // isSignalConnected tells whether any receiver is connected to that signal of this object.
    return isSignalConnected(QMetaMethod::fromSignal(signal));
}

void EntryEditor::UpdateButtons()
{
    m_cmdAdd->setEnabled(IsListened(&EntryEditor::AddClicked));
    m_cmdFont->setEnabled(IsListened(&EntryEditor::FontClicked));
    // A running playlist must not have its rows changed under it.
    m_cmdChange->setEnabled(IsListened(&EntryEditor::ChangeClicked) && !m_playing);
}
