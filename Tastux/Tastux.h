#pragma once

#include <QAccessible>
#include <QFont>
#include <QPixmap>
#include <QRgb>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class QSettings;

// A push button or a two-state switch that shows a picture and a caption side by side,
// centred as one group, with its own colours and font. Sizes of its layout are reckoned in
// twips (1/1440 inch, 15 twips to the pixel), so the group keeps its proportions at any size.
//
// It is built from four children, back to front: "cmdCommand", the button face that fills the
// control and shows the pressed state; "picBack", a panel 30 twips inside it; "picPicture",
// the picture; and "picLabel" with the caption label "lblCaption". The mouse on the panel, the
// picture or the caption goes to the four handler members, which raise the events.
//
// To a screen reader it is one button (a toggle button when a switch) named by its caption; its
// parts stay out of sight there. Space and Return work it from the keyboard.
//
// In a Designer form it is placed as a promoted QWidget with the header "Tastux.h".
class Tastux : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QRgb Backcolor READ Backcolor WRITE SetBackcolor)
    Q_PROPERTY(EnumAlign Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool IsSwitch READ IsSwitch WRITE SetIsSwitch)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(int Value READ Value WRITE SetValue)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QFont Font READ Font WRITE SetFont)
    Q_PROPERTY(QVariant Forecolor READ Forecolor WRITE SetForecolor)
    Q_PROPERTY(QPixmap Picture READ Picture WRITE SetPicture)
    Q_PROPERTY(bool Wordwrap READ Wordwrap WRITE SetWordwrap)

public:
    enum EnumAlign { AlgnLeft = 0, AlgnRight = 1, AlgnCenter = 2 };
    Q_ENUM(EnumAlign)

    static constexpr int TwipsPerPixel = 15;

    explicit Tastux(QWidget *parent = nullptr);

    // Mouse buttons and shift keys as 1 (left) / 2 (right) / 4 (middle) and 1 (Shift) /
    // 2 (Ctrl) / 4 (Alt); X and Y in twips.
    Q_INVOKABLE void MouseMoveHandler(short Button, short Shift, float X, float Y);
    Q_INVOKABLE void MouseDownHandler(short Button, short Shift, float X, float Y);
    Q_INVOKABLE void ClickHandler();
    Q_INVOKABLE void MouseUpHandler(short Button, short Shift, float X, float Y);
    // A whole click at once, as a screen reader's press action asks for it.
    void Press();

    QRgb Backcolor() const { return m_backcolor; }
    void SetBackcolor(QRgb color);
    EnumAlign Alignment() const { return m_alignment; }
    void SetAlignment(EnumAlign alignment);
    bool IsSwitch() const { return m_isSwitch; }
    void SetIsSwitch(bool isSwitch);
    // The button face, the caption and the picture; the panel behind them stays as it is.
    bool Enabled() const;
    void SetEnabled(bool enabled);
    // 0 up, 1 down.
    int Value() const;
    void SetValue(int value);
    QString Caption() const;
    void SetCaption(const QString &caption);
    QFont Font() const { return m_font; }
    void SetFont(const QFont &font);
    // The caption's colour as a QRgb. Writing takes a number (or a text that is one) and
    // ignores anything else.
    QVariant Forecolor() const { return m_forecolor; }
    void SetForecolor(const QVariant &color);
    QPixmap Picture() const { return m_picture; }
    void SetPicture(const QPixmap &picture);
    bool Wordwrap() const { return m_wordwrap; }
    void SetWordwrap(bool wordwrap);

    // The stored properties, in the order they are written.
    static const QStringList &PersistedProperties();
    // Writes every stored property into bag, or into the current group of settings.
    void WriteProperties(QVariantMap &bag) const;
    void WriteProperties(QSettings &settings) const;
    // Reads them back, names matched without regard to case; a missing one keeps the current
    // value. "State" goes straight into the button face and "Enabled" to the face alone.
    void ReadProperties(const QVariantMap &bag);
    void ReadProperties(QSettings &settings);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void Click();
    void MouseDown(short Button, short Shift, float X, float Y);
    void MouseUp(short Button, short Shift, float X, float Y);
    void MouseMove(short Button, short Shift, float X, float Y);
    // A property was written: the container's stored copy is out of date.
    void PropertyChanged(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool RouteMouse(QWidget *source, QEvent *event);
    void Layout();
    void ApplyColors();
    void Changed(const char *name);
    // Tell a screen reader what changed.
    void AnnounceNameChanged();
    void AnnounceStateChanged(QAccessible::State changed);

    QPushButton *m_cmdCommand;
    QFrame *m_picBack;
    QLabel *m_picPicture;
    QWidget *m_picLabel;
    QLabel *m_lblCaption;

    bool m_isSwitch = false;
    QRgb m_backcolor;
    bool m_ownBackcolor = false;
    QRgb m_forecolor;
    QFont m_font;
    QPixmap m_picture;
    EnumAlign m_alignment = AlgnLeft;
    bool m_wordwrap = false;
    // The key that pressed the control (space or Return) until it is released; 0 when none.
    int m_heldKey = 0;
};
