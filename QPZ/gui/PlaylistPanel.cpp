/*
 * Builds the playlist group box: a top row of play, next-entry, next-movie and settings buttons,
 * the tree view bound to the runner's playlist model and its selection model, and a bottom row of
 * load, save, move, delete and the repeat and shuffle switches. Play and the two next buttons call
 * the runner directly, while settings, move and delete are only re-emitted as the panel's own
 * signals, and load and save are handled here through one file dialog. The repeat and shuffle
 * switches and the model's flags update each other in both directions. UpdateButtons keeps the
 * enabled buttons in step with two inputs: the state SetPlaying reports, and whether the move and
 * delete signals currently have receivers.
 */
#include "gui/PlaylistPanel.h"

#include "gui/ButtonIcons.h"
#include "log/DebugLog.h"
#include "playback/PlaylistRunner.h"
#include "playlists/PlaylistFile.h"
#include "playlists/PlaylistModel.h"

#include "Tastux.h"

#include <QFileDialog>
#include <QMetaMethod>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Opening and saving use the same title and filters.
const QString FileDialogTitle = QStringLiteral("Playlist laden/speichern");
const QStringList FileDialogFilters
    = { QStringLiteral("QuarnoPlayer Playlists (*.qpp)"), QStringLiteral("Alle Dateien (*)") };

QPushButton *MakeButton(ButtonIcon icon, const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(MakeButtonIcon(icon), text, parent);
    button->setObjectName(name);
    return button;
}

// The main window's own button control, with its picture beside the caption.
Tastux *MakeTastux(ButtonIcon icon, const QString &caption, const QString &name, QWidget *parent,
                   bool isSwitch = false)
{
    // With isSwitch set, the button keeps a Value that the repeat and shuffle handlers below read
    // as 1 for on and anything else for off.
    auto *button = new Tastux(parent);
    button->setObjectName(name);
    button->SetPicture(MakeButtonPicture(icon));
    button->SetCaption(caption);
    button->SetIsSwitch(isSwitch);
    return button;
}

// The vertical sunken line that sets the file buttons apart from the move and delete buttons.
QFrame *Separator(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// The file dialog shared by loading and saving.
QString AskForPlaylist(QWidget *parent, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, FileDialogTitle);
    dialog.setAcceptMode(mode);
    // Opening accepts only a file that exists; saving accepts any name, and the default suffix
    // appends .qpp when the typed name has no suffix.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setNameFilters(FileDialogFilters);
    dialog.setDefaultSuffix(QStringLiteral("qpp"));
    // When a current playlist path is set, both dialogs start with that file preselected.
    if (!CurrentPlaylistPath.isEmpty())
        dialog.selectFile(CurrentPlaylistPath);
    // A cancelled dialog, or an accepted one that lists no file, yields an empty string, and both
    // callers treat that as no choice.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

PlaylistPanel::PlaylistPanel(PlaylistRunner &runner, QWidget *parent)
    : QGroupBox(QStringLiteral("Playlist"), parent), m_runner(runner),
      m_lvPlaylist(new QTreeView(this))
{
    setObjectName(QStringLiteral("fraPlaylist"));
    // The panel keeps a reference to the runner, and the lambdas below capture this model by
    // reference, so the runner and its model must outlive the panel.
    PlaylistModel &playlist = runner.Playlist();

    m_cmdPlayList = MakeTastux(ButtonIcon::Play, QStringLiteral("Wiedergabe"),
                               QStringLiteral("cmdPlayList"), this);
    m_cmdNext = MakeButton(ButtonIcon::NextEntry, QStringLiteral("Nächster Playlist-Eintrag"),
                           QStringLiteral("cmdNext"), this);
    m_cmdnextMovie = MakeButton(ButtonIcon::NextMovie, QStringLiteral("Nächster Film"),
                                QStringLiteral("cmdnextMovie"), this);
    m_cmdnextMovie->setToolTip(
        QStringLiteral("Bricht den aktuellen Film ab und springt zum nächsten"));
    // Only the two plain push buttons get a fixed icon size; the Tastux buttons draw their
    // pictures themselves.
    for (QPushButton *button : { m_cmdNext, m_cmdnextMovie })
        button->setIconSize(QSize(20, 20));
    // Play only toggles the runner; the caption and picture change when SetPlaying is called back
    // with the new state.
    connect(m_cmdPlayList, &Tastux::Click, &runner, &PlaylistRunner::TogglePlay);
    connect(m_cmdNext, &QPushButton::clicked, &runner, &PlaylistRunner::RequestNext);
    connect(m_cmdnextMovie, &QPushButton::clicked, &runner, &PlaylistRunner::RequestNextMovie);
    m_cmdConfig = MakeTastux(ButtonIcon::Settings, QStringLiteral("Einstellungen"),
                             QStringLiteral("cmdConfig"), this);
    // The panel opens nothing itself; whoever connects to ConfigClicked decides what settings
    // means.
    connect(m_cmdConfig, &Tastux::Click, this, &PlaylistPanel::ConfigClicked);

    m_lvPlaylist->setObjectName(QStringLiteral("lvPlaylist"));
    m_lvPlaylist->setAccessibleName(title());
    m_lvPlaylist->setModel(&playlist);
    // The view uses the model's own selection model, so a row picked here is the same selection
    // the model reports.
    m_lvPlaylist->setSelectionModel(playlist.Selection());
    m_lvPlaylist->setRootIsDecorated(false);
    m_lvPlaylist->setUniformRowHeights(true);
    m_lvPlaylist->setAlternatingRowColors(true);
    m_lvPlaylist->setAllColumnsShowFocus(true);
    m_lvPlaylist->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lvPlaylist->setSelectionMode(QAbstractItemView::SingleSelection);
    // Only the row number goes out, whichever column was clicked.
    connect(m_lvPlaylist, &QTreeView::clicked, this,
            [this](const QModelIndex &index) { emit RowClicked(index.row()); });
    QHeaderView *header = m_lvPlaylist->header();
    header->setStretchLastSection(true);
    // Narrow columns fit their caption, the name and transition columns their usual texts.
    const QFontMetrics metrics = m_lvPlaylist->fontMetrics();
    // Each column is as wide as the wider of its caption and its sample, plus two M widths; a 40
    // px caption, a 30 px sample and 20 px for MM give a 60 px column.
    const int padding = metrics.horizontalAdvance(QStringLiteral("MM"));
    const auto fit = [&](int column, const QString &sample) {
        const QString caption
            = playlist.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        m_lvPlaylist->setColumnWidth(
            column,
            std::max(metrics.horizontalAdvance(caption), metrics.horizontalAdvance(sample))
                + padding);
    };
    // Each sample stands for a long typical value of its column, so most entries show without
    // being cut.
    fit(PlaylistModel::PositionColumn, QStringLiteral("MM 999"));
    fit(PlaylistModel::NameColumn, QStringLiteral("Zufallsfilm aus Movie-Verzeichnis"));
    fit(PlaylistModel::DurationColumn, QStringLiteral("999s"));
    fit(PlaylistModel::RepetitionsColumn, QStringLiteral("99"));
    fit(PlaylistModel::BoostColumn, QStringLiteral("-100%"));
    fit(PlaylistModel::TransitionColumn, QStringLiteral("Wischen (Rechts->Links)"));
    // A few rows at least, so that the window still fits a netbook's 1024 x 600 without
    // scrolling; a larger window gives the list the room it takes from the others.
    m_lvPlaylist->setMinimumHeight(metrics.height() * 6);

    m_cmdLoad
        = MakeTastux(ButtonIcon::Open, QStringLiteral("Laden…"), QStringLiteral("cmdLoad"), this);
    m_cmdSave = MakeTastux(ButtonIcon::Save, QStringLiteral("Speichern…"),
                           QStringLiteral("cmdSave"), this);
    m_cmdListUp = MakeTastux(ButtonIcon::Up, QStringLiteral("Nach oben"),
                             QStringLiteral("cmdListUp"), this);
    m_cmdListDown = MakeTastux(ButtonIcon::Down, QStringLiteral("Nach unten"),
                               QStringLiteral("cmdListDown"), this);
    m_cmdListDel = MakeTastux(ButtonIcon::Delete, QStringLiteral("Löschen"),
                              QStringLiteral("cmdListDel"), this);
    m_chkRepeat = MakeTastux(ButtonIcon::Repeat, QStringLiteral("Playlist wiederholen"),
                             QStringLiteral("chkRepeat"), this, true);
    m_chkShuffle = MakeTastux(ButtonIcon::Shuffle, QStringLiteral("Zufällige Reihenfolge"),
                              QStringLiteral("chkShuffle"), this, true);
    // The switches and the playlist's flags follow each other.
    m_chkRepeat->SetValue(playlist.Repeat() ? 1 : 0);
    m_chkShuffle->SetValue(playlist.Shuffle() ? 1 : 0);
    // A click writes the switch's new value into the model, and the model's change signals write
    // back into the switch, so a flag changed by other code also shows on the switch.
    connect(m_chkRepeat, &Tastux::Click, &playlist,
            [this, &playlist] { playlist.SetRepeat(m_chkRepeat->Value() == 1); });
    connect(m_chkShuffle, &Tastux::Click, &playlist,
            [this, &playlist] { playlist.SetShuffle(m_chkShuffle->Value() == 1); });
    // The switch is the context object, so this connection ends when the switch is destroyed.
    connect(&playlist, &PlaylistModel::RepeatChanged, m_chkRepeat,
            [this](bool on) { m_chkRepeat->SetValue(on ? 1 : 0); });
    connect(&playlist, &PlaylistModel::ShuffleChanged, m_chkShuffle,
            [this](bool on) { m_chkShuffle->SetValue(on ? 1 : 0); });
    connect(m_cmdLoad, &Tastux::Click, this, &PlaylistPanel::LoadClicked);
    connect(m_cmdSave, &Tastux::Click, this, &PlaylistPanel::SaveClicked);
    connect(m_cmdListUp, &Tastux::Click, this, &PlaylistPanel::MoveUpClicked);
    connect(m_cmdListDown, &Tastux::Click, this, &PlaylistPanel::MoveDownClicked);
    connect(m_cmdListDel, &Tastux::Click, this, &PlaylistPanel::DeleteClicked);

    // The stretch pushes the settings button to the far right of the play row; below, the stretch
    // moves repeat and shuffle to the right end.
    auto *playRow = new QHBoxLayout;
    playRow->addWidget(m_cmdPlayList);
    playRow->addWidget(m_cmdNext);
    playRow->addWidget(m_cmdnextMovie);
    playRow->addStretch(1);
    playRow->addWidget(m_cmdConfig);

    auto *listRow = new QHBoxLayout;
    listRow->addWidget(m_cmdLoad);
    listRow->addWidget(m_cmdSave);
    listRow->addWidget(Separator(this));
    listRow->addWidget(m_cmdListUp);
    listRow->addWidget(m_cmdListDown);
    listRow->addWidget(m_cmdListDel);
    listRow->addStretch(1);
    listRow->addWidget(m_chkRepeat);
    listRow->addWidget(m_chkShuffle);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(playRow);
    // The list gets the stretch factor, so only the list grows when the panel gets taller.
    layout->addWidget(m_lvPlaylist, 1);
    layout->addLayout(listRow);
    // Nothing has connected to the panel's signals yet at this point, so Up, Down and Delete start
    // disabled until connectNotify runs for them.
    UpdateButtons();
}

// Swaps caption and picture between Stop and Wiedergabe, then reapplies the enabling rules that
// depend on m_playing.
void PlaylistPanel::SetPlaying(bool playing)
{
    m_playing = playing;
    m_cmdPlayList->SetCaption(playing ? QStringLiteral("Stop") : QStringLiteral("Wiedergabe"));
    m_cmdPlayList->SetPicture(MakeButtonPicture(playing ? ButtonIcon::Stop : ButtonIcon::Play));
    UpdateButtons();
}

// Qt calls this whenever any of the panel's signals gains a receiver, including ConfigClicked and
// RowClicked; UpdateButtons looks only at the three it needs.
void PlaylistPanel::connectNotify(const QMetaMethod &)
{
    UpdateButtons();
}

// Turns the member pointer into its QMetaMethod and asks whether at least one receiver is
// connected; the parameter type admits only the panel's signals that take no arguments.
bool PlaylistPanel::IsListened(void (PlaylistPanel::*signal)()) const
{
    return isSignalConnected(QMetaMethod::fromSignal(signal));
}

// With every listener connected, a running playlist leaves Up and Down enabled but disables Load
// and Delete; stopping enables all four again. Save is never disabled here.
void PlaylistPanel::UpdateButtons()
{
    // Loading or deleting rows under a running playlist is not possible; adding and moving is.
    m_cmdLoad->SetEnabled(!m_playing);
    m_cmdListDel->SetEnabled(IsListened(&PlaylistPanel::DeleteClicked) && !m_playing);
    m_cmdListUp->SetEnabled(IsListened(&PlaylistPanel::MoveUpClicked));
    m_cmdListDown->SetEnabled(IsListened(&PlaylistPanel::MoveDownClicked));
}

// The file is loaded straight into the runner's model; a cancelled dialog leaves the list as it
// was.
void PlaylistPanel::LoadClicked()
{
    const QString path = AskForPlaylist(this, QFileDialog::AcceptOpen);
    if (!path.isEmpty())
        LoadPlaylist(m_runner.Playlist(), path);
}

void PlaylistPanel::SaveClicked()
{
    // An empty playlist is never saved, and the dialog does not even open.
    if (m_runner.Playlist().Count() == 0)
        return;
    const QString path = AskForPlaylist(this, QFileDialog::AcceptSave);
    if (path.isEmpty())
        return;
    // SavePlaylist fills the error text on failure; it is shown with the path in the status line,
    // and a successful save reports nothing.
    QString error;
    if (!SavePlaylist(m_runner.Playlist(), path, &error))
        ReportStatus(
            QStringLiteral("Playlist konnte nicht gespeichert werden: %1 (%2)").arg(path, error));
}
