#include "playback/NotifyPlayer.h"

#include "display/modQuarnoleds.h"
#include "playback/PlaybackFlags.h"
#include "playback/TimedLoop.h"
#include "text/ScrollEntry.h"
#include "text/TextSurface.h"
#include "text/modScroll.h"

#include <QTimer>

namespace {

const QString NoticeFontCaption = QStringLiteral("QPZ, 6pt, N]");

} // namespace

NotifyPlayer::NotifyPlayer(QObject *parent) : QObject(parent) { }

bool NotifyPlayer::Enqueue(const Notice &notice)
{
    if (int(m_queue.size()) >= MaxQueued || !Refusal().isEmpty())
        return false;
    m_queue.push_back(notice);
    // A zero timer fires in the next event wait: inside the playing producer's wait between
    // frames, or in the main loop when nothing plays. A queue being shown takes the new
    // notice itself.
    if (!m_showing && !m_scheduled) {
        m_scheduled = true;
        QTimer::singleShot(0, this, &NotifyPlayer::ShowQueue);
    }
    return true;
}

void NotifyPlayer::ShowQueue()
{
    m_scheduled = false;
    if (m_showing || m_queue.empty())
        return;
    m_showing = true;
    emit ShowingChanged(true);

    // What the producer below owns and gets back: its picture, its pending abort, the
    // count-down of a timed entry and the font of a scroll text.
    const LedFrame shownFrame = LastFrame;
    const LedFrame workingFrame = CurrentFrame;
    const bool abortPending = AbortItem;
    QTimer &countDown = timNextEntry();
    const bool counting = countDown.isActive();
    countDown.stop();
    const QFont producerFont = picText().Font();
    if (const auto font = FontFromCaption(NoticeFontCaption))
        picText().SetFont(*font);

    // An abort pending from before (a stopped player keeps its last one) is not meant for the
    // notice and is given back afterwards. ScrollText clears AbortItem when it starts; set
    // afterwards, it came from a stop or next request during the notice.
    AbortItem = false;
    while (!m_queue.empty() && !AbortItem) {
        const Notice notice = m_queue.front();
        m_queue.pop_front();
        ScrollText(notice.Text, notice.Speed, notice.Direction);
    }
    const bool interrupted = AbortItem;
    if (interrupted)
        m_queue.clear();
    else
        AbortItem = abortPending;

    picText().SetFont(producerFont);
    if (counting)
        countDown.start();
    if (!interrupted) {
        CurrentFrame = shownFrame;
        OutputFrame(false, false);
    }
    CurrentFrame = workingFrame;
    m_showing = false;
    emit ShowingChanged(false);
}
