/*
 * Builds a button-like control from a checkable push-button face, an inset panel, a picture and a
 * caption. Mouse and keyboard input on any of these goes through four handler methods, which raise
 * the control's MouseDown, MouseUp, Click and MouseMove signals. The face's checked and enabled
 * states serve as the control's Value and Enabled. Each property setter updates the children, runs
 * Layout again where the geometry depends on it, and emits PropertyChanged. Layout works in twips
 * and centres the picture and caption as one group. A table of stored names maps the properties to
 * a property bag or a QSettings group.
 */
#include "Tastux.h"

#include "TastuxAccessible.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>

#include <cmath>
#include <optional>

namespace {

constexpr int RimTwips = 30; // the button face shows this much around the panel
constexpr int GapTwips = 60; // between picture and caption
constexpr int MarginTwips
    = 240; // a caption wider than the button minus this (and the picture) wraps

// Rounds to the nearest pixel at 15 twips a pixel: 30 twips give 2, 60 give 4, 240 give 16.
int ToPixels(double twips)
{
    return int(std::lround(twips / Tastux::TwipsPerPixel));
}

// Folds the buttons into the 1/2/4 code, so left and middle together give 5.
short ButtonCode(Qt::MouseButtons buttons)
{
    short code = 0;
    if (buttons & Qt::LeftButton)
        code |= 1;
    if (buttons & Qt::RightButton)
        code |= 2;
    if (buttons & Qt::MiddleButton)
        code |= 4;
    return code;
}

// Modifiers fold the same way: Shift with Alt gives 5, and other modifiers such as Meta add
// nothing.
short ShiftCode(Qt::KeyboardModifiers modifiers)
{
    short code = 0;
    if (modifiers & Qt::ShiftModifier)
        code |= 1;
    if (modifiers & Qt::ControlModifier)
        code |= 2;
    if (modifiers & Qt::AltModifier)
        code |= 4;
    return code;
}

// A number, or a text that is one ("&H" and hexadecimal digits included).
std::optional<QRgb> NumericColor(const QVariant &value)
{
    // Text is parsed here: "&HFF" reads as hexadecimal 255, and "200.7" reads as a decimal number
    // truncated to 200. Text that parses as neither gives nothing.
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
        const QString text = value.toString().trimmed();
        bool ok = false;
        if (text.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
            const uint number = text.mid(2).toUInt(&ok, 16);
            return ok ? std::optional<QRgb>(number) : std::nullopt;
        }
        const double number = text.toDouble(&ok);
        return ok ? std::optional<QRgb>(QRgb(qint64(number))) : std::nullopt;
    }
    // Bools and QColors are refused outright, so true does not become colour 1. Any other value
    // that converts to double is truncated as above.
    if (!value.canConvert<double>() || value.typeId() == QMetaType::Bool
        || value.typeId() == QMetaType::QColor)
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? std::optional<QRgb>(QRgb(qint64(number))) : std::nullopt;
}

bool IsClickKey(int key)
{
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// The caption is set last, after the children and accessibility are in place, so the first Layout
// and name announcement see a complete control. The starting caption is the class's name.
Tastux::Tastux(QWidget *parent)
    : QWidget(parent), m_cmdCommand(new QPushButton(this)), m_picBack(new QFrame(this)),
      m_picPicture(new QLabel(this)), m_picLabel(new QWidget(this)),
      m_lblCaption(new QLabel(m_picLabel)), m_backcolor(palette().color(QPalette::Button).rgb()),
      m_forecolor(palette().color(QPalette::ButtonText).rgb()), m_font(font())
{
    m_cmdCommand->setObjectName(QStringLiteral("cmdCommand"));
    // The face is checkable so that its checked state can hold Value for both a push button and a
    // switch. NoFocus keeps the keyboard focus on the control itself.
    m_cmdCommand->setCheckable(true);
    m_cmdCommand->setFocusPolicy(Qt::NoFocus);
    // The face only shows the state; the mouse is taken by the control and its panels.
    m_cmdCommand->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_picBack->setObjectName(QStringLiteral("picBack"));
    m_picPicture->setObjectName(QStringLiteral("picPicture"));
    m_picLabel->setObjectName(QStringLiteral("picLabel"));
    m_lblCaption->setObjectName(QStringLiteral("lblCaption"));
    m_lblCaption->setTextFormat(Qt::PlainText);
    m_lblCaption->setContentsMargins(0, 0, 0, 0);
    // Only these three are filtered. picLabel is covered by lblCaption, which Layout places at its
    // origin with the same size, and the rim belongs to the control itself.
    const QList<QWidget *> mouseTargets = { m_picBack, m_picPicture, m_lblCaption };
    for (QWidget *child : mouseTargets)
        child->installEventFilter(this);
    // MouseMove is raised for every move over the control, not only while a button is held.
    const QList<QWidget *> tracked = { this, m_picBack, m_picPicture, m_picLabel, m_lblCaption };
    for (QWidget *part : tracked)
        part->setMouseTracking(true);
    // StrongFocus lets both Tab and a click give the control the keyboard for space and Return.
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    InstallTastuxAccessibility();

    SetCaption(QString::fromLatin1(metaObject()->className()));
}

// Mouse handling. Each handler does nothing while the control is disabled.

void Tastux::MouseMoveHandler(short Button, short Shift, float X, float Y)
{
    if (Enabled())
        emit MouseMove(Button, Shift, X, Y);
}

void Tastux::MouseDownHandler(short Button, short Shift, float X, float Y)
{
    if (!Enabled())
        return;
    // A push button's face goes down on press. A switch's face is left alone here and flips on
    // release instead.
    if (!m_isSwitch)
        m_cmdCommand->setChecked(true);
    emit MouseDown(Button, Shift, X, Y);
}

void Tastux::ClickHandler()
{
    if (Enabled())
        emit Click();
}

void Tastux::MouseUpHandler(short Button, short Shift, float X, float Y)
{
    if (!Enabled())
        return;
    // A switch has its new state before MouseUp and Click are raised.
    if (m_isSwitch)
        SetValue(1 - Value());
    else
        m_cmdCommand->setChecked(false);
    emit MouseUp(Button, Shift, X, Y);
}

// Runs the three handlers in the same order as a real click, so a switch flips and the signals
// fire as they do for the mouse. A disabled control ignores all three steps.
void Tastux::Press()
{
    MouseDownHandler(1, 0, 0, 0);
    MouseUpHandler(1, 0, 0, 0);
    ClickHandler();
}

// Mouse events from the three filtered parts are taken over here. Their other events come back
// from RouteMouse as false and go on normally.
bool Tastux::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_picBack || watched == m_picPicture || watched == m_lblCaption)
        return RouteMouse(static_cast<QWidget *>(watched), event);
    return QWidget::eventFilter(watched, event);
}

// Turns one Qt mouse event into a handler call; returning true keeps the child from handling the
// event itself. X and Y are the position within source, not within the control, times 15: a press
// 4 pixels into the picture reports X = 60.
bool Tastux::RouteMouse(QWidget *source, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        break;
    default:
        return false;
    }
    auto *mouse = static_cast<QMouseEvent *>(event);
    const float x = float(mouse->position().x() * TwipsPerPixel);
    const float y = float(mouse->position().y() * TwipsPerPixel);
    const short shift = ShiftCode(mouse->modifiers());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: // a quick second click is a click of its own
        setFocus(Qt::MouseFocusReason);
        // Qt delivers a double click as press, release, double-click, release, so treating the
        // double-click as a press gives two full down, up and click sequences.
        MouseDownHandler(ButtonCode(mouse->button()), shift, x, y);
        break;
    case QEvent::MouseButtonRelease:
        MouseUpHandler(ButtonCode(mouse->button()), shift, x, y);
        // A click is a release over the element that was pressed.
        if (source->rect().contains(mouse->position().toPoint()))
            ClickHandler();
        break;
    default:
        // Moves report every button held, taken from buttons(), while presses and releases report
        // only the button that changed, taken from button().
        MouseMoveHandler(ButtonCode(mouse->buttons()), shift, x, y);
        break;
    }
    return true;
}

// The rim of the face, outside the panel, acts as the panel does.
void Tastux::mousePressEvent(QMouseEvent *event)
{
    // The face passes the mouse through, so these handlers receive presses on the 2-pixel rim.
    RouteMouse(this, event);
}

void Tastux::mouseReleaseEvent(QMouseEvent *event)
{
    RouteMouse(this, event);
}

void Tastux::mouseMoveEvent(QMouseEvent *event)
{
    RouteMouse(this, event);
}

// The space bar and Return work the control as a left click does. Their repeats are taken too,
// so that a held Return does not reach the dialog's default button. A release counts only
// after its own press here: Return that closed a dialog on its way down must not click the
// control that gets the focus back.
void Tastux::keyPressEvent(QKeyEvent *event)
{
    if (!IsClickKey(event->key())) {
        QWidget::keyPressEvent(event);
        return;
    }
    // m_heldKey admits one click key at a time: Return pressed while space is held does nothing,
    // and its later release is ignored as well.
    if (event->isAutoRepeat() || m_heldKey != 0)
        return;
    m_heldKey = event->key();
    MouseDownHandler(1, ShiftCode(event->modifiers()), 0, 0);
}

void Tastux::keyReleaseEvent(QKeyEvent *event)
{
    if (!IsClickKey(event->key())) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    if (event->isAutoRepeat() || event->key() != m_heldKey)
        return;
    m_heldKey = 0;
    MouseUpHandler(1, ShiftCode(event->modifiers()), 0, 0);
    ClickHandler();
}

// The panel shows a thin frame while the control has the keyboard focus.
void Tastux::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    m_picBack->setFrameStyle(QFrame::Box | QFrame::Plain);
}

void Tastux::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // Losing focus forgets the held key, so a release that arrives after focus comes back does not
    // click.
    m_heldKey = 0;
    m_picBack->setFrameStyle(QFrame::NoFrame);
}

// Properties.

void Tastux::SetBackcolor(QRgb color)
{
    m_backcolor = color;
    // From now on ApplyColors fills the panels with this colour instead of letting the desktop's
    // button face show.
    m_ownBackcolor = true;
    ApplyColors();
    Changed("Backcolor");
}

void Tastux::SetAlignment(EnumAlign alignment)
{
    m_alignment = alignment;
    // Only the caption text is aligned here. Layout swaps picture and caption just for AlgnRight,
    // so AlgnCenter places the group as AlgnLeft does.
    const Qt::Alignment horizontal = alignment == AlgnRight ? Qt::AlignRight
        : alignment == AlgnCenter                           ? Qt::AlignHCenter
                                                            : Qt::AlignLeft;
    m_lblCaption->setAlignment(horizontal | Qt::AlignVCenter);
    Layout();
    Changed("Alignment");
}

void Tastux::SetIsSwitch(bool isSwitch)
{
    // Takes effect at the next press; the current Value is kept.
    m_isSwitch = isSwitch;
    Changed("IsSwitch");
}

// Only the face carries Enabled. The widget itself stays enabled, so it still receives events, and
// each handler checks this instead.
bool Tastux::Enabled() const
{
    return m_cmdCommand->isEnabled();
}

void Tastux::SetEnabled(bool enabled)
{
    m_cmdCommand->setEnabled(enabled);
    m_lblCaption->setEnabled(enabled);
    m_picPicture->setEnabled(enabled);
    // Only the disabled flag is named as changed; a screen reader reads the new value from
    // TastuxAccessible::state.
    QAccessible::State changed;
    changed.disabled = true;
    AnnounceStateChanged(changed);
    Changed("Enabled");
}

int Tastux::Value() const
{
    return m_cmdCommand->isChecked() ? 1 : 0;
}

void Tastux::SetValue(int value)
{
    // Any nonzero value means down, so SetValue(5) reads back as 1.
    m_cmdCommand->setChecked(value != 0);
    // Announced as checked for a switch and pressed for a push button, matching how
    // TastuxAccessible::state reports the two.
    QAccessible::State changed;
    if (m_isSwitch)
        changed.checked = true;
    else
        changed.pressed = true;
    AnnounceStateChanged(changed);
    Changed("Value");
}

QString Tastux::Caption() const
{
    // Drops the blank that SetCaption appended; qMin keeps an empty label text from being chopped
    // past its start.
    return m_lblCaption->text().chopped(qMin(qsizetype(1), m_lblCaption->text().size()));
}

void Tastux::SetCaption(const QString &caption)
{
    // The blank keeps the last letter off the edge of the label.
    m_lblCaption->setText(caption + u' ');
    Layout();
    AnnounceNameChanged();
    Changed("Caption");
}

void Tastux::SetFont(const QFont &font)
{
    m_font = font;
    m_lblCaption->setFont(font);
    // The widget's own font is set too, because Layout and sizeHint measure with font().
    setFont(font);
    Layout();
    Changed("Font");
}

void Tastux::SetForecolor(const QVariant &color)
{
    // Forecolor takes a QVariant so that text such as "&HFF" can be given. A value NumericColor
    // rejects leaves the colour unchanged and raises no signal.
    const std::optional<QRgb> number = NumericColor(color);
    if (!number)
        return;
    m_forecolor = *number;
    ApplyColors();
    Changed("Forecolor");
}

void Tastux::SetPicture(const QPixmap &picture)
{
    m_picture = picture;
    m_picPicture->setPixmap(picture);
    // The picture box sizes itself to its picture.
    m_picPicture->resize(picture.isNull() ? QSize(0, 0) : picture.deviceIndependentSize().toSize());
    Layout();
    Changed("Picture");
}

void Tastux::SetWordwrap(bool wordwrap)
{
    m_wordwrap = wordwrap;
    m_lblCaption->setWordWrap(wordwrap);
    Layout();
    Changed("Wordwrap");
}

void Tastux::ApplyColors()
{
    // The caption takes WindowText, which the label paints with. The other parts take both Button
    // and Window, so the face and the plain widgets show one colour.
    QPalette captionPalette = m_lblCaption->palette();
    captionPalette.setColor(QPalette::WindowText, QColor::fromRgb(m_forecolor));
    m_lblCaption->setPalette(captionPalette);
    // Until a colour of its own is set, the desktop's button face shows through the panels.
    const QList<QWidget *> parts = { m_cmdCommand, m_picBack, m_picPicture, m_picLabel };
    for (QWidget *part : parts) {
        QPalette palette = part->palette();
        palette.setColor(QPalette::Button, QColor::fromRgb(m_backcolor));
        palette.setColor(QPalette::Window, QColor::fromRgb(m_backcolor));
        part->setPalette(palette);
        // The face paints its own button background, so only the panels switch autofill, and only
        // once SetBackcolor has been called.
        if (part != m_cmdCommand)
            part->setAutoFillBackground(m_ownBackcolor);
    }
}

// Every setter ends here, so PropertyChanged carries the property's name, such as "Caption".
void Tastux::Changed(const char *name)
{
    emit PropertyChanged(QString::fromLatin1(name));
}

void Tastux::AnnounceNameChanged()
{
    QAccessibleEvent news(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&news);
}

void Tastux::AnnounceStateChanged(QAccessible::State changed)
{
    QAccessibleStateChangeEvent news(this, changed);
    QAccessible::updateAccessibility(&news);
}

// Geometry.

void Tastux::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The face covers the whole control, and the panel sits 2 pixels inside it on each side. qMax
    // holds the panel's size at 0 when the control is under 4 pixels.
    m_cmdCommand->setGeometry(rect());
    const int rim = ToPixels(RimTwips);
    m_picBack->setGeometry(rim, rim, qMax(0, width() - 2 * rim), qMax(0, height() - 2 * rim));
    Layout();
}

// Places the picture and caption as one centred group, in twips taken from the face's size. The
// caption gets its text width unless that is more than W minus the margin and the picture; then it
// gets that room, or all of W if W is smaller still. Example with no picture, W 1500 and text
// 1350: the label is cut to 1260 twips, or 84 pixels. G is then 180, so the picture goes at 90 and
// the label at 150 twips.
void Tastux::Layout()
{
    const double W = double(m_cmdCommand->width()) * TwipsPerPixel;
    const double H = double(m_cmdCommand->height()) * TwipsPerPixel;
    const double P = double(m_picPicture->width()) * TwipsPerPixel;
    const double pictureHeight = double(m_picPicture->height()) * TwipsPerPixel;

    // Each item is centred vertically by itself: a 20-pixel picture in a 40-pixel face starts at
    // 150 twips, or 10 pixels.
    const double pictureTop = std::round(H - pictureHeight) / 2;

    const double textWidth
        = double(QFontMetrics(font()).horizontalAdvance(m_lblCaption->text())) * TwipsPerPixel;
    double labelWidth = textWidth;
    if (textWidth > W - (MarginTwips + P))
        labelWidth = W >= MarginTwips + P ? W - (MarginTwips + P) : W;
    const int labelWidthPx = qMax(0, ToPixels(labelWidth));
    // The label keeps its width and takes the height its text needs.
    const int labelHeightPx = m_wordwrap ? m_lblCaption->heightForWidth(labelWidthPx)
                                         : m_lblCaption->sizeHint().height();
    m_lblCaption->setGeometry(0, 0, labelWidthPx, qMax(0, labelHeightPx));
    // Read back from the label, with the width converted back from whole pixels, so the centring
    // below uses the sizes actually set.
    const double labelHeight = double(m_lblCaption->height()) * TwipsPerPixel;
    labelWidth = double(labelWidthPx) * TwipsPerPixel;
    const double labelTop = std::round(H - labelHeight) / 2;

    const double G = std::round(W - (labelWidth + GapTwips + P));
    double pictureLeft = G / 2;
    double labelLeft = G / 2 + GapTwips + P;
    if (m_alignment == AlgnRight) {
        labelLeft = G / 2;
        pictureLeft = G / 2 + GapTwips + labelWidth;
    }
    m_picLabel->setGeometry(ToPixels(labelLeft), ToPixels(labelTop), labelWidthPx,
                            m_lblCaption->height());
    m_picPicture->move(ToPixels(pictureLeft), ToPixels(pictureTop));
    // Tells parent layouts that sizeHint may have changed with the caption, font or picture.
    updateGeometry();
}

// Example: a 50-pixel caption text, no picture and a 14-pixel font height give a width of 50 + 0 +
// 20 = 70. The height is the larger of the face's hint and 14 + 16 = 30.
QSize Tastux::sizeHint() const
{
    // Room for the group and the margin beside it, so the caption stays on one line.
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(m_lblCaption->text());
    const int width = textWidth + m_picPicture->width() + ToPixels(GapTwips + MarginTwips);
    const int content = qMax(m_picPicture->height(), metrics.height()) + ToPixels(8 * RimTwips);
    return { width, qMax(m_cmdCommand->sizeHint().height(), content) };
}

QSize Tastux::minimumSizeHint() const
{
    // Same as sizeHint, so a layout never gives the control less room than the hint.
    return sizeHint();
}

// Stored properties.

namespace {

// Pairs the name used in a bag or settings group with the Qt property it feeds; the table's order
// is the order of reading and writing.
struct StoredProperty
{
    const char *stored;
    const char *property;
};

// Order matters on reading: IsSwitch is set before State, and Enabled comes last.
constexpr StoredProperty StoredProperties[] = {
    { "BackColor", "Backcolor" }, { "Alignment", "Alignment" }, { "Caption", "Caption" },
    { "Font", "Font" },           { "Forecolor", "Forecolor" }, { "Picture", "Picture" },
    { "Wordwrap", "Wordwrap" },   { "IsSwitch", "IsSwitch" },   { "State", "Value" },
    { "Enabled", "Enabled" },
};

// A linear scan that returns the first key, in the map's sorted order, that matches; "backcolor"
// finds "BackColor". An invalid QVariant means not found.
QVariant FindCaseInsensitive(const QVariantMap &bag, const QString &name)
{
    for (auto it = bag.cbegin(); it != bag.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

} // namespace

// Built once, on first use, from the table's stored names.
const QStringList &Tastux::PersistedProperties()
{
    static const QStringList names = [] {
        QStringList list;
        for (const StoredProperty &entry : StoredProperties)
            list << QLatin1String(entry.stored);
        return list;
    }();
    return names;
}

void Tastux::WriteProperties(QVariantMap &bag) const
{
    for (const StoredProperty &entry : StoredProperties) {
        QVariant value = property(entry.property);
        // Alignment and State are written as plain numbers.
        if (value.metaType() == QMetaType::fromType<EnumAlign>())
            value = int(value.value<EnumAlign>());
        bag.insert(QLatin1String(entry.stored), value);
    }
}

void Tastux::WriteProperties(QSettings &settings) const
{
    QVariantMap bag;
    WriteProperties(bag);
    // Each name becomes a key in the current group, in table order.
    for (const QString &name : PersistedProperties())
        settings.setValue(name, bag.value(name));
}

void Tastux::ReadProperties(const QVariantMap &bag)
{
    for (const StoredProperty &entry : StoredProperties) {
        const QString stored = QLatin1String(entry.stored);
        QVariant value = FindCaseInsensitive(bag, stored);
        if (stored == QLatin1String("State")) {
            // A missing State puts the face up, unlike the other properties. It goes straight to
            // the face without SetValue, so no PropertyChanged or screen-reader event follows.
            m_cmdCommand->setChecked(value.isValid() && value.toInt() != 0);
            continue;
        }
        if (!value.isValid())
            value = property(entry.property);
        if (stored == QLatin1String("Enabled")) {
            // The caption and the picture keep their look until Enabled is written.
            m_cmdCommand->setEnabled(value.toBool());
            continue;
        }
        // Goes through the Q_PROPERTY setter, which runs Layout and emits PropertyChanged. A value
        // Qt cannot fit to the property's type leaves the property unchanged.
        setProperty(entry.property, value);
    }
}

void Tastux::ReadProperties(QSettings &settings)
{
    QVariantMap bag;
    // Only the current group's direct keys are read; subgroups are left out.
    for (const QString &key : settings.childKeys())
        bag.insert(key, settings.value(key));
    ReadProperties(bag);
}
