// The remote control's receive path, as one connection sees it: bytes in, replies out. The
// first byte chooses whether a password is required (bit 0) and how many bytes each read
// hands over (the rest, plus one), so lines arrive whole, split and in character mode. The
// other bytes are what the client sends; a connection the session ends is followed by the
// next one.
#include "line/RemoteSession.h"

#include "config/ConfigRecord.h"
#include "util/Ansi.h"

#include <QByteArrayView>
#include <QCoreApplication>

#include <cstdlib>

namespace {

// Small, so that the fuzzer reaches the overlong-line path.
constexpr qsizetype MaxLineBytes = 300;

RemoteActions StubActions()
{
    RemoteActions actions;
    actions.IsPlaying = [] { return false; };
    actions.TogglePlay = [] {};
    actions.NextEntry = [] {};
    actions.NextMovie = [] {};
    actions.SetRepeat = [](bool) {};
    actions.SetShuffle = [](bool) {};
    actions.LoadPlaylist = [](const QString &) { return false; };
    return actions;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The defaults name the program folder, which needs the application object.
    static QCoreApplication app(*argc, *argv);
    // Paths with NUL bytes make Qt warn on every run; the warnings only slow the fuzzer down.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    SetDefaultConfig();
    Config.RemotePasswordRequired = (data[0] & 1) != 0;
    Config.RemotePassword = QStringLiteral("Sesam");
    const size_t chunk = (data[0] >> 1) + 1;
    static const RemoteActions actions = StubActions();

    RemoteSession session(MaxLineBytes, 1);
    QByteArray sent; // what goes back to the client
    for (size_t at = 1; at < size; at += chunk) {
        const QByteArrayView bytes(reinterpret_cast<const char *>(data) + at,
                                   qsizetype(std::min(chunk, size - at)));
        const std::optional<RemoteOutcome> outcome = session.Receive(bytes, actions);
        if (!outcome)
            continue;
        // Every reply is made of whole lines.
        if (outcome->Reply.isEmpty() || !outcome->Reply.endsWith(QStringLiteral("\r\n")))
            std::abort();
        if (outcome->Follow == RemoteOutcome::Then::TogglePlay)
            actions.TogglePlay();
        sent += UnicodeToAnsi(outcome->Reply);
        if (outcome->Follow == RemoteOutcome::Then::Close)
            session = RemoteSession(MaxLineBytes, 1);
    }
    return 0;
}
