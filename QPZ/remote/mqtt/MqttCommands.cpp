/*
 * Turns the payload that arrives on an entity's set topic into an outcome. Switches and buttons
 * become remote-control command lines, so the same rules apply as for every other remote. The
 * input-mode and playlist selects are checked against the options they offer, a notice is checked
 * and then handed to ShowNotice, and the schedule switch calls SwitchSchedule. The show switch
 * alone runs nothing here: it returns SwitchPlaying with the wanted state, and SwitchPlaying is
 * called later. Any other entity, or any payload outside the accepted words, gives Refused.
 */
#include "mqtt/MqttCommands.h"

#include "config/ConfigRecord.h"
#include "mqtt/MqttDiscovery.h"
#include "mqtt/MqttText.h"
#include "playlists/PlaylistNames.h"

namespace {

using Then = MqttCommandOutcome::Then;

// Runs a command line as a logged-in remote-control connection.
void RunLine(const QString &line, const RemoteActions &actions)
{
    // The flag is a fresh local, so nothing from one command line carries over to the next.
    bool loggedIn = true;
    RunRemoteCommand(line, loggedIn, actions);
}

// "ON" or "OFF" as the switch's command word: "<command> on" / "<command> off".
MqttCommandOutcome Switch(const QString &command, const QByteArray &payload,
                          const RemoteActions &actions)
{
    // Payloads are compared byte for byte, so "on" or "On" is refused; only the payload_on and
    // payload_off words announced in discovery count.
    if (payload != "ON" && payload != "OFF")
        return { Then::Refused };
    // For example, Switch("setrepeat", "ON") runs "setrepeat on". RunRemoteCommand's result is
    // dropped, so the outcome is Nothing even if the line did nothing.
    RunLine(command + (payload == "ON" ? QStringLiteral(" on") : QStringLiteral(" off")), actions);
    return {};
}

MqttCommandOutcome Press(const QString &line, const QByteArray &payload,
                         const RemoteActions &actions)
{
    // Only the exact payload_press word announced for buttons is accepted.
    if (payload != "PRESS")
        return { Then::Refused };
    RunLine(line, actions);
    return {};
}

MqttCommandOutcome Notice(const QByteArray &payload, const MqttCommandTargets &targets)
{
    NotifyPlayer::Notice notice;
    // Trimming first means surrounding whitespace does not count toward the length limit, and a
    // payload of only spaces becomes empty and is refused.
    notice.Text = QString::fromUtf8(payload).trimmed();
    const bool hasControls = std::any_of(notice.Text.begin(), notice.Text.end(), [](QChar c) {
        return c.category() == QChar::Other_Control;
    });
    // The display shows the UDP input's frames then, not the player's own texts.
    const bool udpMode = Config.InputMode == InputModeNames[1];
    // ShowNotice is the last check, so it is reached only by a text that passes every other test.
    // A missing ShowNotice refuses the notice, and so does ShowNotice returning false.
    if (notice.Text.isEmpty() || CharacterCount(notice.Text) > MqttNoticeMaxLength || hasControls
        || udpMode || !targets.ShowNotice || !targets.ShowNotice(notice))
        return { Then::Refused };
    // The accepted text is returned so that the caller can report it as the notice now showing.
    MqttCommandOutcome outcome;
    outcome.Notice = notice.Text;
    return outcome;
}

} // namespace

MqttCommandOutcome RunMqttCommand(const QString &entity, const QByteArray &payload,
                                  const MqttCommandTargets &targets)
{
    const RemoteActions &actions = targets.Remote;
    // The show switch is validated here but not carried out; "ON" gives Play true.
    if (entity == MqttEntity::Show) {
        if (payload != "ON" && payload != "OFF")
            return { Then::Refused };
        return { Then::SwitchPlaying, payload == "ON" };
    }
    if (entity == MqttEntity::Output)
        return Switch(QStringLiteral("setoutput"), payload, actions);
    if (entity == MqttEntity::Repeat)
        return Switch(QStringLiteral("setrepeat"), payload, actions);
    if (entity == MqttEntity::Shuffle)
        return Switch(QStringLiteral("setshuffle"), payload, actions);
    if (entity == MqttEntity::NextEntry)
        return Press(QStringLiteral("next item"), payload, actions);
    if (entity == MqttEntity::NextMovie)
        return Press(QStringLiteral("next movie"), payload, actions);
    if (entity == MqttEntity::InputMode) {
        // The payload must match one of InputModeNames exactly, and the command line gets its
        // index rather than the name: the second name gives "setinputmode 1".
        const qsizetype mode = InputModeNames.indexOf(QString::fromUtf8(payload));
        if (mode < 0)
            return { Then::Refused };
        RunLine(QStringLiteral("setinputmode %1").arg(mode), actions);
        return {};
    }
    if (entity == MqttEntity::Playlist) {
        // Only the options offered: a name, never a path.
        const QString name = QString::fromUtf8(payload);
        // Both tests must pass: the name must be one the select offers, and FindNamedPlaylist must
        // find it in the folders. The command line then gets the path that was found, never the
        // payload itself.
        const NamedPlaylist playlist = FindNamedPlaylist(name, targets.PlaylistFolders);
        if (!targets.Playlists.contains(name) || !playlist.Found)
            return { Then::Refused };
        RunLine(QStringLiteral("loadplaylist ") + playlist.Path, actions);
        return {};
    }
    if (entity == MqttEntity::Notice)
        return Notice(payload, targets);
    if (entity == MqttEntity::Schedule) {
        // A player without a schedule has an empty SwitchSchedule, so the command is refused.
        if ((payload != "ON" && payload != "OFF") || !targets.SwitchSchedule)
            return { Then::Refused };
        targets.SwitchSchedule(payload == "ON");
        return {};
    }
    return { Then::Refused };
}

void SwitchPlaying(bool play, const RemoteActions &actions)
{
    // If IsPlaying is unset, the player counts as stopped: a stop request does nothing, and a play
    // request presses the button.
    const bool playing = actions.IsPlaying && actions.IsPlaying();
    if (playing == play)
        return;
    bool loggedIn = true;
    // The press goes through RunRemoteCommand, so the remote rules decide. TogglePlay runs only
    // when the outcome asks for it and the action is set.
    if (RunRemoteCommand(QStringLiteral("toggleplay"), loggedIn, actions).Follow
            == RemoteOutcome::Then::TogglePlay
        && actions.TogglePlay)
        actions.TogglePlay();
}
