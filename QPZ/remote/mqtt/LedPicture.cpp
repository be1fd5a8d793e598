/*
 * Draws an LED frame as a PNG and throttles the frames the display receives. LedPictureFeed keeps
 * the latest frame offered and the last one sent. Offer sends at once while the hold timer is
 * idle; otherwise it only stores the frame, and the timer's timeout sends whatever is latest by
 * then.
 */
#include "mqtt/LedPicture.h"

#include "display/modQuarnoleds.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace {

constexpr int Cell = 20;
constexpr int Dot = 16;
constexpr int Border = 6;
const QColor LitColour(0xff, 0x4a, 0x2a);
const QColor DarkColour(0x3a, 0x26, 0x22);

} // namespace

QByteArray LedPicturePng(const LedFrame &frame)
{
    // Each LED gets a 20-pixel cell inside a 6-pixel black border; for example, 10 columns would
    // make the image 10*20+12 = 212 pixels wide.
    QImage image(LedFrame::Columns * Cell + 2 * Border, LedFrame::Rows * Cell + 2 * Border,
                 QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // (20-16)/2 = 2 pixels on each side centre the 16-pixel dot in its cell.
    constexpr int inset = (Cell - Dot) / 2;
    for (int row = 1; row <= LedFrame::Rows; ++row) {
        for (int column = 1; column <= LedFrame::Columns; ++column) {
            painter.setBrush(frame.IsLit(column, row) ? LitColour : DarkColour);
            // Rows and columns count from 1, as IsLit takes them. Column 2, for example, draws its
            // dot at x = 6+20+2 = 28.
            painter.drawEllipse(Border + (column - 1) * Cell + inset,
                                Border + (row - 1) * Cell + inset, Dot, Dot);
        }
    }
    // Painting is finished before the image is saved.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

LedPictureFeed::LedPictureFeed(QObject *parent) : QObject(parent)
{
    m_hold.setSingleShot(true);
    connect(&m_hold, &QTimer::timeout, this, &LedPictureFeed::SendLatest);
}

LedPictureFeed::~LedPictureFeed()
{
    Listen(false);
}

void LedPictureFeed::SetInterval(int milliseconds)
{
    // A pending hold is dropped, so a held frame waits for the next Offer.
    m_hold.stop();
    m_hold.setInterval(milliseconds);
}

void LedPictureFeed::Listen(bool on)
{
    if (on) {
        // The last frame is taken up front, so Current has a picture before any new frame arrives.
        m_latest = LastFrame;
        SetFrameListener([this](const LedFrame &frame) { Offer(frame); }, this);
    } else {
        SetFrameListener({}, this);
        m_hold.stop();
    }
}

void LedPictureFeed::Offer(const LedFrame &frame)
{
    m_latest = frame;
    if (Sending() && !m_hold.isActive())
        SendLatest();
}

void LedPictureFeed::SendLatest()
{
    // With nothing new, the hold is not restarted, so the next change goes out at once.
    if (m_sentAny && m_latest == m_sent)
        return;
    m_sent = m_latest;
    m_sentAny = true;
    m_hold.start();
    emit Picture(LedPicturePng(m_sent));
}
