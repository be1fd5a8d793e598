#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

#include <deque>
#include <functional>

// Notifications: scroll texts shown at once, on top of whatever plays.
//
// The playlist's loops run nested in event handlers, so a notification does not stop them: it
// runs nested in the next event wait of the producer that is playing (a movie between two
// frames, a clock between two ticks), which holds that producer where it is. When the texts
// have passed, the picture that was on returns and the producer goes on from the same frame;
// the timed entry's duration does not count the time of the notification. A stop or next
// request during a notification ends it and reaches the producer below as usual.
class NotifyPlayer : public QObject
{
    Q_OBJECT

public:
    struct Notice
    {
        QString Text;
        qint16 Speed = 165;
        QString Direction = QStringLiteral("R->L");
    };

    // More notices than this waiting are refused rather than kept.
    static constexpr int MaxQueued = 16;

    explicit NotifyPlayer(QObject *parent = nullptr);

    // Queues a notice; false when the queue is full or a refusal holds.
    bool Enqueue(const Notice &notice);
    // Asked before a notice is queued: a reason given refuses it (while the display is kept
    // dark, say), and the remotes answer with it.
    void SetRefusal(std::function<QString()> refusal) { m_refusal = std::move(refusal); }
    QString Refusal() const { return m_refusal ? m_refusal() : QString(); }
    bool IsShowing() const { return m_showing; }
    int Queued() const { return int(m_queue.size()); }

signals:
    void ShowingChanged(bool showing);

private:
    void ShowQueue();

    std::function<QString()> m_refusal;
    std::deque<Notice> m_queue;
    bool m_showing = false;
    bool m_scheduled = false;
};
