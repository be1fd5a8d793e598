#pragma once

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTimer>

// Shows the frames of the UDP input and keeps the user told where they come from. With a
// time-out, the "UDP-Port" input mode hands the display back to the player's own producers
// once no frame has arrived for that long, and takes it again with the next frame; without
// one (0, the default) the input holds the display for as long as the mode is chosen.
//
// The status bar hears of changes only: the first frame of a new sender or protocol, and the
// hand-back.
class LiveInputTakeover : public QObject
{
    Q_OBJECT

public:
    explicit LiveInputTakeover(QObject *parent = nullptr);
    ~LiveInputTakeover() override;

    // 0 switches the hand-back off (and takes a handed-back display again); otherwise the wait
    // starts now.
    void SetTimeoutMs(int timeoutMs);
    int TimeoutMs() const { return m_timeoutMs; }

    // Delivers CurrentFrame, which holds a valid frame from protocol sent by sender.
    void Show(const QString &protocol, const QHostAddress &sender);

private:
    void CheckSilence();

    int m_timeoutMs = 0;
    QTimer m_timer; // single-shot, rearmed for the rest of the wait when frames came meanwhile
    QElapsedTimer m_sinceLastFrame;
    QString m_source; // "<address> (<protocol>)" of the frames last reported
};
