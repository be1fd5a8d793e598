#include "app/ScheduleServices.h"

#include "api/PluginSlots.h"
#include "app/EngineWiring.h"
#include "app/Shell.h"
#include "config/ConfigRecord.h"
#include "config/SettingsStore.h"
#include "display/modQuarnoleds.h"
#include "line/RemoteCommands.h"
#include "log/DebugLog.h"
#include "log/UserMessages.h"
#include "playback/NotifyPlayer.h"
#include "playback/PlaylistRunner.h"
#include "playlists/PlaylistFile.h"
#include "schedule/ScheduleStore.h"
#include "shell/ApplyConfig.h"

namespace {

// The wall clock is read this often; a clock set by hand or after a suspend counts at once.
constexpr int CheckIntervalMs = 1000;
// While the show that played before a switch unwinds.
constexpr int StoppedPollMs = 5;

} // namespace

ScheduleServices::ScheduleServices(Shell &shell, PlaylistModel &playlist, PlaylistRunner &runner,
                                   PlayerStateServices &player)
    : m_shell(shell), m_playlist(playlist), m_runner(runner), m_state(player.State()),
      m_startPlayback(shell.hooks.StartPlayback)
{
    m_timer.setInterval(CheckIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &ScheduleServices::Check);
    // The first playlist has been loaded by now: the schedule decides whether it plays.
    shell.hooks.StartPlayback = [this] { Start(); };
    connect(&m_state, &PlayerState::PlayingChanged, this, &ScheduleServices::FollowPersonsAction);
    connect(&m_state, &PlayerState::PlaylistChanged, this, &ScheduleServices::FollowPersonsAction);
    player.Notices().SetRefusal([this] { return NoticeRefusal(); });
    ConfigHooks().FollowSchedule = [this] { FollowStoredPlan(); };
    m_notices = &player.Notices();
}

ScheduleServices::~ScheduleServices()
{
    m_notices->SetRefusal({});
    ConfigHooks().FollowSchedule = {};
}

bool ScheduleServices::PlaylistNameKnown(const QString &name) const
{
    return !RemotePlaylistPath(name).isEmpty();
}

ScheduleParse ScheduleServices::LoadStoredPlan() const
{
    const ScheduleParse parse = LoadSchedule(
        SettingsStore(AppTitle), [this](const QString &name) { return PlaylistNameKnown(name); });
    for (const ScheduleProblem &problem : parse.Problems)
        ReportStatus(problem.Text);
    return parse;
}

void ScheduleServices::FollowStoredPlan()
{
    // Before start-up has played anything, the start decides.
    if (!m_timer.isActive())
        return;
    const SchedulePlan plan = LoadStoredPlan().Plan;
    if (plan == m_keeper.Plan())
        return;
    Follow(plan);
}

void ScheduleServices::Start()
{
    m_usersPath = m_state.PlaylistPath();
    m_expectedPath = m_usersPath;
    m_keeper.SetPlan(LoadStoredPlan().Plan);
    m_timer.start();
    const std::optional<ScheduleTarget> target = m_keeper.Check();
    if (target && (target->Dark || !target->Playlist.isEmpty())) {
        Apply(*target);
        return;
    }
    if (m_startPlayback)
        m_startPlayback();
}

void ScheduleServices::Check()
{
    // A notice that scrolls finishes first; the switch follows at the next check.
    if (m_state.NoticeShowing() || m_runner.IsTestPlaying())
        return;
    if (const std::optional<ScheduleTarget> target = m_keeper.Check())
        Apply(*target);
}

void ScheduleServices::Apply(const ScheduleTarget &target)
{
    if (target.Dark) {
        GoDark();
        return;
    }
    m_dark = false;
    if (!target.Playlist.isEmpty())
        PlayNamed(target.Playlist);
    else if (!m_usersPath.isEmpty())
        PlayPath(m_usersPath);
    else if (!m_runner.IsPlaying())
        StartWhenStopped();
}

void ScheduleServices::PlayNamed(const QString &name)
{
    const QString path = RemotePlaylistPath(name);
    if (path.isEmpty()) {
        ReportStatus(QStringLiteral("Zeitplan: Playlist „%1“ nicht gefunden").arg(name));
        return;
    }
    PlayPath(path);
}

void ScheduleServices::PlayPath(const QString &path)
{
    m_switching = true;
    DebugLog(QStringLiteral("Schedule: playing %1").arg(path));
    QString error;
    if (!LoadPlaylist(m_playlist, path, &error))
        ReportStatus(QStringLiteral("Zeitplan: %1").arg(error));
    m_expectedPath = m_state.PlaylistPath();
    // The new playlist begins with its first entry: what plays is stopped and started anew.
    if (m_runner.IsPlaying())
        m_runner.TogglePlay();
    QTimer::singleShot(0, this, &ScheduleServices::StartWhenStopped);
}

void ScheduleServices::StartWhenStopped()
{
    if (m_runner.IsPlaying()) {
        QTimer::singleShot(StoppedPollMs, this, &ScheduleServices::StartWhenStopped);
        return;
    }
    m_switching = false;
    if (m_dark)
        return;
    // Returns when playback ends.
    m_runner.TogglePlay();
}

void ScheduleServices::GoDark()
{
    m_switching = true;
    m_dark = true;
    if (m_runner.IsPlaying())
        m_runner.TogglePlay();
    QTimer::singleShot(0, this, &ScheduleServices::DarkWhenStopped);
}

void ScheduleServices::DarkWhenStopped()
{
    if (m_runner.IsPlaying()) {
        QTimer::singleShot(StoppedPollMs, this, &ScheduleServices::DarkWhenStopped);
        return;
    }
    m_switching = false;
    if (!m_dark)
        return;
    // The dark frame goes out even while the display shows the UDP input; then the outputs
    // stand by as when they are switched off, until the next frame.
    CurrentFrame.Clear();
    OutputFrame(true, false);
    StandbyAllSlots();
    ReportStatus(m_keeper.DarkText());
}

void ScheduleServices::FollowPersonsAction()
{
    if (m_switching || !m_keeper.Active())
        return;
    // Outside every rule nothing is asked of playing: a playlist that ends, or one started
    // at start-up without entries, is no person's doing.
    const bool ruleRuns = m_dark || m_keeper.Situation().Now.Rule.IsValid();
    const bool playingAsPlanned = !ruleRuns || m_state.Playing() != m_dark;
    const bool playlistAsPlanned
        = m_expectedPath.isEmpty() || m_state.PlaylistPath() == m_expectedPath;
    if (playingAsPlanned && playlistAsPlanned)
        return;
    if (!playlistAsPlanned)
        m_usersPath = m_state.PlaylistPath();
    m_expectedPath = m_usersPath;
    m_expectedPath = m_state.PlaylistPath();
    m_dark = false;
    m_keeper.Override();
    DebugLog(QStringLiteral("Schedule: overridden by hand until the next change"));
}

QString ScheduleServices::NoticeRefusal() const
{
    if (m_keeper.DarkText().isEmpty())
        return {};
    return m_keeper.DarkText() + QStringLiteral(": Hinweise werden nicht gezeigt");
}

QList<ScheduleProblem> ScheduleServices::Replace(const QJsonObject &json)
{
    const ScheduleParse parse
        = ParseScheduleJson(json, [this](const QString &name) { return PlaylistNameKnown(name); });
    if (!parse.Ok())
        return parse.Problems;
    SettingsStore store(AppTitle);
    SaveSchedule(store, parse.Plan);
    Follow(parse.Plan);
    return {};
}

void ScheduleServices::Follow(const SchedulePlan &plan)
{
    const bool wasDark = m_dark;
    m_keeper.SetPlan(plan);
    if (const std::optional<ScheduleTarget> target = m_keeper.Check())
        Apply(*target);
    else if (wasDark)
        Apply({});
}

ScheduleAccess ScheduleServices::Access()
{
    ScheduleAccess access;
    access.PlanJson = [this] { return ScheduleToJson(m_keeper.Plan()); };
    access.StateJson = [this] { return m_keeper.StateJson(); };
    access.Replace = [this](const QJsonObject &json) { return Replace(json); };
    access.Switch = [this](bool on) {
        SchedulePlan plan = m_keeper.Plan();
        plan.Enabled = on;
        Replace(ScheduleToJson(plan));
    };
    return access;
}
