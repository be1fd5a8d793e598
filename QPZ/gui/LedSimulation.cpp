/*
 * Paints the LedFrame's LED matrix and lets a left click toggle a cell. Cells sit on a 16 pixel
 * pitch that is scaled to fit the widget and centred in it; CellRect maps a cell index to its
 * rectangle and CellAt maps a point back. Painting uses two cached pictures of the whole widget,
 * one with every cell unlit and one with every cell lit, and copies from the lit one only where a
 * cell is on. The caches are dropped on resize, on palette, style or colour changes, and are
 * rebuilt at the next paint.
 */
#include "gui/LedSimulation.h"

#include "config/ConfigRecord.h"
#include "display/modQuarnoleds.h"
#include "gui/OleColors.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// 15 twips are one pixel at 96 dpi.
constexpr double CellPx = 200.0 / 15.0;
// A cell of 200 twips on a 240 twip pitch is 13.33 pixels on a 16 pixel pitch, leaving a gap of
// about 2.67 pixels.
constexpr double PitchPx = 240.0 / 15.0;
constexpr double MarginPx = 4.0;
constexpr double GridWidthPx = (LedFrame::Columns - 1) * PitchPx + CellPx;
constexpr double GridHeightPx = (LedFrame::Rows - 1) * PitchPx + CellPx;

} // namespace

LedSimulation::LedSimulation(QWidget *parent)
    : QWidget(parent)
    , m_onColor(ToQColor(Config.LedOnColor))
    , m_offColor(ToQColor(Config.LedOffColor))
{
    setObjectName(QStringLiteral("picLEDs"));
    // The widget paints its whole area itself (the parent's look beneath it is kept in the grid
    // pictures), so a new frame repaints only this widget, not the window and frame behind it.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setCursor(Qt::PointingHandCursor);
}

bool LedSimulation::IsShowing() const
{
    return !window()->isMinimized();
}

void LedSimulation::ShowFrame(const LedFrame &frame)
{
    // Colours are taken at delivery, as the settings dialog may have changed them.
    const QColor onColor = ToQColor(Config.LedOnColor);
    const QColor offColor = ToQColor(Config.LedOffColor);
    // The cached grids are dropped only when a colour has actually changed; otherwise they are
    // reused.
    if (onColor != m_onColor || offColor != m_offColor)
        ForgetGrids();
    m_onColor = onColor;
    m_offColor = offColor;
    m_frame = frame;
    update(); // painting is coalesced by the event loop, however fast frames arrive
}

// Cells are numbered down columns of 8: index 0 is column 1, row 1, and index 9 is column 2, row
// 2.
bool LedSimulation::IsLit(int cellIndex) const
{
    return m_frame.At(cellIndex / 8 + 1, cellIndex % 8 + 1) == LedTrue;
}

QColor LedSimulation::CellColor(int cellIndex) const
{
    return IsLit(cellIndex) ? m_onColor : m_offColor;
}

double LedSimulation::Scale() const
{
    // Taking the smaller of the two fits keeps the cells square; the 0.1 floor keeps the scale
    // positive when the widget is smaller than its margins.
    const double scale = std::min((width() - 2 * MarginPx) / GridWidthPx,
                                  (height() - 2 * MarginPx) / GridHeightPx);
    return std::max(scale, 0.1);
}

QPointF LedSimulation::Origin() const
{
    const double s = Scale();
    return {(width() - GridWidthPx * s) / 2, (height() - GridHeightPx * s) / 2};
}

QRectF LedSimulation::CellRect(int cellIndex) const
{
    const double s = Scale();
    const QPointF origin = Origin();
    const int column = cellIndex / 8 + 1;
    const int row = cellIndex % 8 + 1;
    return {origin.x() + (column - 1) * PitchPx * s, origin.y() + (row - 1) * PitchPx * s,
            CellPx * s, CellPx * s};
}

// Divides by the scaled pitch to find the column and row slot, then tests the cell's own
// rectangle, so a click in the gap between cells returns -1. E.g. at scale 1 with origin 0, x 14
// falls in slot 1 but beyond the 13.33 pixel cell, so it misses.
int LedSimulation::CellAt(const QPointF &point) const
{
    const double s = Scale();
    const QPointF p = (point - Origin()) / (PitchPx * s);
    const int column = int(std::floor(p.x())) + 1;
    const int row = int(std::floor(p.y())) + 1;
    if (column < 1 || column > LedFrame::Columns || row < 1 || row > LedFrame::Rows)
        return -1;
    const int cell = CellIndex(column, row);
    return CellRect(cell).contains(point) ? cell : -1;
}

QSize LedSimulation::sizeHint() const
{
    // The preferred size is the grid at one and a half times its natural size plus margins; the
    // minimum is the grid at scale 1.
    return QSize(int(std::ceil(GridWidthPx * 1.5 + 2 * MarginPx)),
                 int(std::ceil(GridHeightPx * 1.5 + 2 * MarginPx)));
}

QSize LedSimulation::minimumSizeHint() const
{
    return QSize(int(std::ceil(GridWidthPx + 2 * MarginPx)),
                 int(std::ceil(GridHeightPx + 2 * MarginPx)));
}

void LedSimulation::paintEvent(QPaintEvent *)
{
    if (m_unlitGrid.isNull() && !size().isEmpty()) {
        m_unlitGrid = GridPicture(m_offColor);
        m_litGrid = GridPicture(m_onColor);
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_unlitGrid);
    const qreal ratio = m_litGrid.devicePixelRatio();
    for (int cell = 0; cell < LedFrame::Columns * LedFrame::Rows; ++cell) {
        if (!IsLit(cell))
            continue;
        // The cell's aligned area is copied from the lit picture. The source rectangle is in the
        // picture's device pixels, hence the ratio: a 14 pixel area at ratio 2 reads 28 device
        // pixels.
        const QRect area = CellRect(cell).toAlignedRect();
        painter.drawPixmap(area.topLeft(), m_litGrid,
                           QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
    }
}

QPixmap LedSimulation::GridPicture(const QColor &cellColor) const
{
    // The picture is sized in device pixels so it stays sharp on high-density screens.
    QPixmap picture(size() * devicePixelRatio());
    picture.setDevicePixelRatio(devicePixelRatio());
    picture.fill(palette().color(QPalette::Window));
    // What the parent shows beneath the widget, so the grid sits on the window's own look.
    if (QWidget *parent = parentWidget())
        parent->render(&picture, {}, QRegion(geometry()), QWidget::DrawWindowBackground);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Dark), 1));
    painter.setBrush(cellColor);
    for (int cell = 0; cell < LedFrame::Columns * LedFrame::Rows; ++cell)
        painter.drawRect(CellRect(cell).adjusted(0.5, 0.5, -0.5, -0.5));
    return picture;
}

void LedSimulation::ForgetGrids()
{
    m_unlitGrid = QPixmap();
    m_litGrid = QPixmap();
}

void LedSimulation::resizeEvent(QResizeEvent *)
{
    ForgetGrids(); // drawn again at the next paint, when the parent is laid out
}

void LedSimulation::changeEvent(QEvent *event)
{
    // Palette and style changes alter the window background and outline colour that are baked into
    // the grids.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        ForgetGrids();
    QWidget::changeEvent(event);
}

void LedSimulation::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int cell = CellAt(event->position());
    if (cell >= 0)
        ToggleCell(cell);
}
