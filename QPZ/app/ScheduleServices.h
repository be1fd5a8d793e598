#pragma once

#include "schedule/ScheduleAccess.h"
#include "schedule/ScheduleKeeper.h"

#include <QObject>
#include <QTimer>

class NotifyPlayer;
class PlayerState;
class PlaylistModel;
class PlaylistRunner;
class PlayerStateServices;
struct Shell;

// The player kept to its schedule ([Zeitplan] in the settings store): once a second it looks
// at the wall clock, and at a boundary loads the rule's playlist by name (as the remote
// control's "loadplaylist" does) and starts it, or makes the display dark and stands the
// outputs by. What a person does to the show (load, stop, start, through any remote or the
// window) holds until the next boundary. At start-up the schedule, when switched on, decides
// what plays first.
class ScheduleServices : public QObject
{
    Q_OBJECT

public:
    ScheduleServices(Shell &shell, PlaylistModel &playlist, PlaylistRunner &runner,
                     PlayerStateServices &player);
    ~ScheduleServices() override;

    const ScheduleKeeper &Keeper() const { return m_keeper; }
    ScheduleAccess Access();
    // Why a notice is not shown now; empty when it may be.
    QString NoticeRefusal() const;

private:
    void Start();
    void Check();
    void Apply(const ScheduleTarget &target);
    void PlayNamed(const QString &name);
    void PlayPath(const QString &path);
    void StartWhenStopped();
    void GoDark();
    void DarkWhenStopped();
    void FollowPersonsAction();
    QList<ScheduleProblem> Replace(const QJsonObject &json);
    // Follows plan from now on, as at a boundary.
    void Follow(const SchedulePlan &plan);
    ScheduleParse LoadStoredPlan() const;
    void FollowStoredPlan();
    bool PlaylistNameKnown(const QString &name) const;

    Shell &m_shell;
    PlaylistModel &m_playlist;
    PlaylistRunner &m_runner;
    PlayerState &m_state;
    NotifyPlayer *m_notices;
    SystemScheduleClock m_clock;
    ScheduleKeeper m_keeper { m_clock };
    QTimer m_timer;
    std::function<void()> m_startPlayback; // the start-up's own, when the schedule has no say
    // What the schedule itself set up, to tell a person's action from it.
    bool m_switching = false;
    bool m_dark = false;
    QString m_expectedPath;
    // The playlist a person chose last: it plays outside every rule.
    QString m_usersPath;
};
