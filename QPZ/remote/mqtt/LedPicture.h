#pragma once

#include "display/LedFrame.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// The display's picture as a PNG: the 144 LEDs as round dots, lit or dark, on black (the
// colours of the web remote's live view).
QByteArray LedPicturePng(const LedFrame &frame);

// The frames that reach the display, handed on as pictures at most once an interval: a change
// after a quiet while goes out at once, changes that follow faster are held and only the last
// of them goes out when the interval is over. A picture equal to the last one is not sent.
class LedPictureFeed : public QObject
{
    Q_OBJECT

public:
    explicit LedPictureFeed(QObject *parent = nullptr);
    ~LedPictureFeed() override;

    // 0: no pictures at all.
    void SetInterval(int milliseconds);
    bool Sending() const { return m_hold.interval() > 0; }
    // Listens to the display's frames, or stops listening.
    void Listen(bool on);
    // Offers a frame (what the display's listener does).
    void Offer(const LedFrame &frame);
    // The picture of the last frame offered, sent or not.
    QByteArray Current() const { return LedPicturePng(m_latest); }

signals:
    void Picture(const QByteArray &png);

private:
    void SendLatest();

    LedFrame m_latest;
    LedFrame m_sent;
    bool m_sentAny = false;
    QTimer m_hold;
};
