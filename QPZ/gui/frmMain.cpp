#include "gui/frmMain.h"

#include "display/modQuarnoleds.h"
#include "gui/EmulationPanel.h"
#include "gui/EntryEditor.h"
#include "gui/LedSimulation.h"
#include "gui/PlaylistPanel.h"
#include "gui/StatusLine.h"
#include "gui/frmConfig.h"
#include "gui/frmImport.h"
#include "log/UserMessages.h"
#include "playback/PlaylistEditor.h"
#include "playback/PlaylistRunner.h"
#include "playlists/PlaylistModel.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTimer>

namespace {

// Passing news stays this long in the status bar.
constexpr int StatusTimeoutMs = 15000;
// Room for the simulation and a dozen playlist rows from the first start on.
constexpr QSize UsualSize(960, 720);
// What the window manager's title bar and borders may add around the window.
constexpr QSize FrameAllowance(16, 48);

// A frameless scroll area that asks for its content's full size, so that the window lays out
// as without it wherever the screen has the room; only its minimum is small.
class ContentScrollArea : public QScrollArea
{
public:
    ContentScrollArea(QWidget *content, QWidget *parent) : QScrollArea(parent)
    {
        setObjectName(QStringLiteral("scrMain"));
        setFrameShape(QFrame::NoFrame);
        // Not a stop of the tab key: it scrolls to whichever control gets the focus.
        setFocusPolicy(Qt::NoFocus);
        setWidgetResizable(true);
        setWidget(content);
    }

    QSize sizeHint() const override { return widget()->sizeHint(); }
};

} // namespace

frmMain::frmMain(PlaylistRunner &runner, QWidget *parent)
    : QMainWindow(parent), m_emulation(new EmulationPanel(this)), m_editor(new EntryEditor(this)),
      m_playlist(new PlaylistPanel(runner, this)), m_status(new StatusLine(this))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(AppTitle);
    // The icons live in this static library, whose resources the linker drops unless asked for;
    // asked for here, every program that shows the window has them.
    Q_INIT_RESOURCE(icons);
    setWindowIcon(QIcon(QStringLiteral(":/icons/qpz.svg")));

    auto *content = new QWidget;
    auto *layout = new QGridLayout(content);
    layout->addWidget(m_emulation, 0, 0);
    layout->addWidget(m_editor, 0, 1);
    layout->addWidget(m_playlist, 1, 0, 1, 2);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(0, 1);
    layout->setRowStretch(1, 1);
    // On a screen smaller than the layout's minimum (a netbook's 1024 x 600) the regions
    // scroll, so that every control stays within reach; the status bar stays in sight below.
    setCentralWidget(new ContentScrollArea(content, this));
    statusBar()->setObjectName(QStringLiteral("staMain"));
    statusBar()->addWidget(m_status, 1);
    // Reading order: simulation, editor, then the playlist with its buttons.
    setTabOrder(m_emulation, m_editor);
    setTabOrder(m_editor, m_playlist);
    resize(OpeningSize());

    connect(&runner, &PlaylistRunner::PlayingChanged, m_playlist, &PlaylistPanel::SetPlaying);
    connect(&runner, &PlaylistRunner::PlayingChanged, m_editor, &EntryEditor::SetPlaying);
    connect(&runner, &PlaylistRunner::TestPlayingChanged, m_editor, &EntryEditor::SetTestPlaying);
    connect(m_playlist, &PlaylistPanel::ConfigClicked, this, &frmMain::ShowConfig);
    // The editor's row operations work on the one playlist.
    PlaylistModel &playlist = runner.Playlist();
    connect(m_editor, &EntryEditor::AddClicked, this,
            [this, &playlist] { AddEditorEntry(playlist, m_editor->Values()); });
    connect(m_editor, &EntryEditor::ChangeClicked, this,
            [this, &playlist] { ChangeSelectedEntry(playlist, m_editor->Values()); });
    connect(m_editor, &EntryEditor::FontClicked, m_editor, &EntryEditor::ChooseFont);
    connect(m_editor, &EntryEditor::ImportClicked, this, &frmMain::ShowImport);
    connect(m_playlist, &PlaylistPanel::DeleteClicked, this,
            [&playlist] { DeleteSelectedEntry(playlist); });
    connect(m_playlist, &PlaylistPanel::MoveUpClicked, this,
            [&playlist] { MoveSelectedEntryUp(playlist); });
    connect(m_playlist, &PlaylistPanel::MoveDownClicked, this,
            [&playlist] { MoveSelectedEntryDown(playlist); });
    connect(m_playlist, &PlaylistPanel::RowClicked, this, [this, &playlist](int row) {
        if (row >= 0 && row < playlist.Count())
            m_editor->ShowRow(playlist.Entry(row));
    });
    connect(m_editor, &EntryEditor::TestPlayClicked, &runner,
            [this, &runner] { runner.ToggleTestPlay(m_editor->Values()); });

    SetSimulationSink(m_emulation->Simulation());
    SetStatusSink(this);
    SetMovieInfoSink(this);
}

frmMain::~frmMain()
{
    SetSimulationSink(nullptr);
    SetStatusSink(nullptr);
    SetMovieInfoSink(nullptr);
}

QSize frmMain::OpeningSize() const
{
    const QSize usual = sizeHint().expandedTo(UsualSize);
    const QScreen *shownOn = screen();
    if (!shownOn)
        return usual;
    return usual.boundedTo(shownOn->availableGeometry().size() - FrameAllowance);
}

LedSimulation *frmMain::Simulation() const
{
    return m_emulation->Simulation();
}

void frmMain::SelectEditorDefaults()
{
    m_editor->SelectDefaults();
}

void frmMain::ShowImport()
{
    auto *dialog = new frmImport(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &frmImport::MovieSaved, this, [this](const QString &fileName) {
        FillMovieList();
        m_editor->SelectMovie(fileName);
    });
    dialog->open();
}

void frmMain::ShowConfig()
{
    if (!m_config) {
        m_config = new frmConfig(this);
        m_config->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_config->show();
    m_config->raise();
    m_config->activateWindow();
}

void frmMain::ShowAboutNotice(const QString &notice)
{
    auto *label = statusBar()->findChild<QLabel *>(QStringLiteral("lblCopy"));
    if (!label) {
        label = new QLabel(statusBar());
        label->setObjectName(QStringLiteral("lblCopy"));
        label->setEnabled(false); // quiet, like a caption
        // Apart from the news to its left.
        label->setContentsMargins(12, 0, 0, 0);
        statusBar()->addPermanentWidget(label);
    }
    label->setText(notice);
}

void frmMain::FillMovieList()
{
    m_editor->FillMovieList();
}

void frmMain::ShowStatus(const QString &text)
{
    m_status->ShowMessage(text, StatusTimeoutMs);
}

void frmMain::SetCloseHandler(std::function<void()> handler)
{
    m_closeHandler = std::move(handler);
}

void frmMain::SetHideWhenMinimised(bool hide)
{
    m_hideWhenMinimised = hide;
}

void frmMain::closeEvent(QCloseEvent *event)
{
    if (!m_closeHandler) {
        event->accept();
        return;
    }
    event->ignore();
    m_closeHandler();
}

void frmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !m_hideWhenMinimised || !isMinimized())
        return;
    // The window lives on as the tray icon. Hiding is deferred until the state change is over.
    // Its native window goes as well: on X11 a withdrawn window that Qt still takes for
    // minimised is mapped again when the state is reset (an empty frame on the screen), and
    // once restored Qt may report it minimised again now and then, which would hide it once
    // more. The window that the next show makes anew has no such past.
    QTimer::singleShot(0, this, [this] {
        if (!isMinimized())
            return;
        hide();
        destroy();
        setWindowState(windowState() & ~Qt::WindowMinimized);
    });
}

void frmMain::ShowMovieInfo(const QString &text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_emulation->MovieInfo()->setPlainText(shown);
}
