#pragma once

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTimer>

// Shows the frames of the UDP input and keeps the user told where they come from. With a
// time-out, the "UDP-Port" input mode hands the display back to the player's own producers
// once no frame has arrived for that long, and takes it again with the next frame; without
// one (0, "never") the input holds the display for as long as the mode is chosen. A sender
// that ends its stream hands the display back at once, time-out or not. Whenever the display
// goes back to the producers (the hand-back, or the mode switched away from "UDP-Port"), their
// latest picture is shown at once rather than with their next frame, which may be seconds
// away.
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
    // starts now. The value it has already changes nothing.
    void SetTimeoutMs(int timeoutMs);
    int TimeoutMs() const { return m_timeoutMs; }

    // Delivers CurrentFrame, which holds a valid frame from protocol sent by sender.
    void Show(const QString &protocol, const QHostAddress &sender);
    // The sender of the frames shown ended its stream: the producers get the display back.
    void StreamEnded(const QString &protocol);
    // Config.InputMode may have changed: leaving "UDP-Port" shows the producers' picture.
    void FollowInputMode();

private:
    void CheckSilence();
    void HandBack(const QString &reason);
    void ShowProducersFrame();

    int m_timeoutMs = 0;
    QTimer m_timer; // single-shot, rearmed for the rest of the wait when frames came meanwhile
    QElapsedTimer m_sinceLastFrame;
    QString m_source; // "<address> (<protocol>)" of the frames shown, empty when handed back
    bool m_inputMode = false; // Config.InputMode was "UDP-Port" when last followed
};
