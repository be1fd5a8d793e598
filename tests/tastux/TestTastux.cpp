/*
 * Tests Tastux, a control built from named child widgets (picture, back panel, caption label and
 * its panel, a command part). It raises MouseDown, MouseUp and Click and works either as a push
 * button or as a switch. The helpers look up a child by object name and log each signal together
 * with Value() at the moment it fires. This lets the tests check both the order of the signals and
 * when the value changes. Further tests cover keyboard clicks, the accessibility interface, mouse
 * coordinates in twips, the picture-and-caption layout, Forecolor parsing and storing properties
 * through a map or QSettings.
 */
#include "Tastux.h"

#include <QAccessible>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Signal coordinates are pixels times this factor, so expected values are built from it.
constexpr int Twips = Tastux::TwipsPerPixel;

// A solid square gives the control a picture of known size.
QPixmap Square(int pixels)
{
    QPixmap picture(pixels, pixels);
    picture.fill(Qt::darkGreen);
    return picture;
}

// Returns null for an unknown name; callers use the result without a check.
QWidget *Part(Tastux &button, const char *name)
{
    return button.findChild<QWidget *>(QLatin1String(name));
}

// Records the events of a control as "MouseDown v=<Value>", "MouseUp v=..", "Click v=..".
struct EventLog
{
    explicit EventLog(Tastux &button)
    {
        // Value() is read inside each handler, so every line shows the value as it was when that
        // signal fired.
        QObject::connect(&button, &Tastux::MouseDown, &button, [this, &button] {
            Lines << QStringLiteral("MouseDown v=%1").arg(button.Value());
        });
        QObject::connect(&button, &Tastux::MouseUp, &button, [this, &button] {
            Lines << QStringLiteral("MouseUp v=%1").arg(button.Value());
        });
        QObject::connect(&button, &Tastux::Click, &button, [this, &button] {
            Lines << QStringLiteral("Click v=%1").arg(button.Value());
        });
    }
    QStringList Lines;
};

} // namespace

class TestTastux : public QObject
{
    Q_OBJECT

private slots:
    void captionKeepsATrailingBlank()
    {
        Tastux button;
        // The default caption is the control's name.
        QCOMPARE(button.Caption(), QStringLiteral("Tastux"));
        // The label shows a blank after the text, while the Caption property returns the text as
        // set.
        button.setProperty("Caption", QStringLiteral("OK"));
        QCOMPARE(button.findChild<QLabel *>(QStringLiteral("lblCaption"))->text(),
                 QStringLiteral("OK "));
        QCOMPARE(button.property("Caption").toString(), QStringLiteral("OK"));
    }

    void clicksOnEveryPart_data()
    {
        QTest::addColumn<QString>("part");
        QTest::newRow("picture") << "picPicture";
        QTest::newRow("panel") << "picBack";
        QTest::newRow("caption") << "lblCaption";
    }

    // A full click raises MouseDown, MouseUp, Click; a switch has its new value before MouseUp,
    // a push button is down only while the mouse button is.
    void clicksOnEveryPart()
    {
        QFETCH(QString, part);
        Tastux button;
        button.SetPicture(Square(16));
        button.SetCaption(QStringLiteral("Wiederholen"));
        button.resize(button.sizeHint());
        button.show();
        // Clicked on the given child part, to show that every part passes the click on.
        QWidget *target = Part(button, qPrintable(part));
        const QPoint inside(2, 2);

        EventLog push(button);
        QTest::mouseClick(target, Qt::LeftButton, {}, inside);
        // Push button: Value is 1 only during MouseDown and is back to 0 from MouseUp on.
        QCOMPARE(push.Lines, QStringList({ "MouseDown v=1", "MouseUp v=0", "Click v=0" }));

        // Switch: each click flips Value, and the new value is already there in MouseUp.
        button.SetIsSwitch(true);
        EventLog toggle(button);
        QTest::mouseClick(target, Qt::LeftButton, {}, inside);
        QCOMPARE(button.Value(), 1);
        QTest::mouseClick(target, Qt::LeftButton, {}, inside);
        QCOMPARE(button.Value(), 0);
        QCOMPARE(toggle.Lines,
                 QStringList({ "MouseDown v=0", "MouseUp v=1", "Click v=1", "MouseDown v=1",
                               "MouseUp v=0", "Click v=0" }));

        // The space bar clicks as the mouse does.
        EventLog keyboard(button);
        // Sent to the control itself rather than a part.
        QTest::keyClick(&button, Qt::Key_Space);
        QCOMPARE(keyboard.Lines, QStringList({ "MouseDown v=0", "MouseUp v=1", "Click v=1" }));
        // Clears the switch that the space bar turned on.
        button.SetValue(0);

        // Disabled: nothing is raised and the value stays.
        button.SetEnabled(false);
        EventLog silent(button);
        QTest::mouseClick(target, Qt::LeftButton, {}, inside);
        QTest::mouseMove(target, QPoint(3, 3));
        QVERIFY(silent.Lines.isEmpty());
        QCOMPARE(button.Value(), 0);
        // Only some parts follow the enabled state: command and picture are disabled, the back
        // panel is not.
        QVERIFY(!Part(button, "cmdCommand")->isEnabled());
        QVERIFY(!Part(button, "picPicture")->isEnabled());
        QVERIFY(Part(button, "picBack")->isEnabled());
    }

    void keysThatClick_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::newRow("space") << Qt::Key_Space;
        QTest::newRow("Return") << Qt::Key_Return;
        QTest::newRow("Enter") << Qt::Key_Enter;
    }

    // Return clicks a focused control as the space bar does, and goes no further: the dialog's
    // default button stays untouched. A release whose press went elsewhere (Return that closed
    // a dialog before the focus came back) clicks nothing.
    void keysThatClick()
    {
        QFETCH(Qt::Key, key);
        QDialog dialog;
        // Parented to the dialog; the OK button is the dialog's default, and its click count must
        // stay 0.
        auto *button = new Tastux(&dialog);
        auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
        ok->setDefault(true);
        int defaults = 0;
        connect(ok, &QPushButton::clicked, &dialog, [&defaults] { ++defaults; });

        EventLog log(*button);
        QTest::keyClick(button, key);
        // Press and release make one full push-button click, with v=1 only on MouseDown.
        QCOMPARE(log.Lines, QStringList({ "MouseDown v=1", "MouseUp v=0", "Click v=0" }));
        QCOMPARE(defaults, 0);

        // A release on its own, with no press before it, must add no line.
        QTest::keyRelease(button, key);
        QCOMPARE(log.Lines.size(), 3);
    }

    void screenReaderSeesOneNamedButton_data()
    {
        QTest::addColumn<bool>("isSwitch");
        QTest::newRow("push button") << false;
        QTest::newRow("switch") << true;
    }

    // One button named by its caption, not an unnamed pane holding a check box; a switch is
    // a toggle button with its state, and the press action clicks.
    void screenReaderSeesOneNamedButton()
    {
        QFETCH(bool, isSwitch);
        Tastux button;
        button.SetIsSwitch(isSwitch);
        button.SetCaption(QStringLiteral("Playlist wiederholen"));
        EventLog log(button);

        // Queried on the control itself, which must show as one Button without children, whatever
        // child widgets it holds.
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&button);
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::Button);
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Playlist wiederholen"));
        QCOMPARE(face->childCount(), 0);
        // Only a switch is checkable, and it starts unchecked.
        QCOMPARE(bool(face->state().checkable), isSwitch);
        QVERIFY(!face->state().checked);
        QVERIFY(!face->state().disabled);

        QAccessibleActionInterface *actions = face->actionInterface();
        QVERIFY(actions);
        // A switch must offer the toggle action, a push button the press action.
        const QString action = isSwitch ? QAccessibleActionInterface::toggleAction()
                                        : QAccessibleActionInterface::pressAction();
        QVERIFY(actions->actionNames().contains(action));
        // Running the action clicks; the last log line shows the value after the click.
        actions->doAction(action);
        QCOMPARE(log.Lines.last(), QStringLiteral("Click v=%1").arg(isSwitch ? 1 : 0));
        // Only a switch ends up checked.
        QCOMPARE(bool(face->state().checked), isSwitch);

        // The name and the disabled state follow later changes to the control.
        button.SetCaption(QStringLiteral("Stop"));
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Stop"));
        button.SetEnabled(false);
        QVERIFY(face->state().disabled);
    }

    void mouseArgumentsInTwips()
    {
        Tastux button;
        button.resize(120, 30);
        button.show();
        QList<QVariantList> downs;
        // Arguments are button, shift state, x and y, typed short, short, float, float.
        connect(&button, &Tastux::MouseDown, this, [&](short b, short s, float x, float y) {
            downs << QVariantList { b, s, x, y };
        });
        QTest::mousePress(Part(button, "picBack"), Qt::RightButton, Qt::ShiftModifier,
                          QPoint(4, 2));
        // Released, so that no button stays held for the tests that follow.
        QTest::mouseRelease(Part(button, "picBack"), Qt::RightButton, {}, QPoint(4, 2));
        QCOMPARE(downs.size(), 1);
        // The right button maps to 2 and Shift to 1; the press point (4, 2) comes out as 4 and 2
        // times Twips.
        QCOMPARE(downs[0],
                 (QVariantList { short(2), short(1), float(4 * Twips), float(2 * Twips) }));
    }

    // MouseMove comes with every move over the control, also with no button held.
    void mouseMovesWithoutAButton_data()
    {
        QTest::addColumn<QString>("part"); // empty: the rim of the control itself
        QTest::addColumn<QPoint>("at");
        QTest::newRow("picture") << "picPicture" << QPoint(3, 2);
        QTest::newRow("panel") << "picBack" << QPoint(3, 2);
        QTest::newRow("caption") << "lblCaption" << QPoint(3, 2);
        QTest::newRow("rim") << "" << QPoint(1, 1);
    }
    void mouseMovesWithoutAButton()
    {
        QFETCH(QString, part);
        QFETCH(QPoint, at);
        Tastux button;
        button.SetPicture(Square(16));
        button.SetCaption(QStringLiteral("Wiederholen"));
        button.resize(button.sizeHint());
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QList<QVariantList> moves;
        connect(&button, &Tastux::MouseMove, this, [&](short b, short s, float x, float y) {
            moves << QVariantList { b, s, x, y };
        });
        // An empty part sends the move to the control itself at (1, 1), on its rim outside the
        // child parts.
        QWidget *target = part.isEmpty() ? &button : Part(button, qPrintable(part));
        QTest::mouseMove(target, at);
        // Polled, because the move may be delivered only through the event loop.
        QTRY_VERIFY(!moves.isEmpty());
        QCOMPARE(
            moves.last(),
            (QVariantList { short(0), short(0), float(at.x() * Twips), float(at.y() * Twips) }));
    }

    // Picture and caption form one group with a 60-twip gap, centred; the caption wraps to the
    // button's width minus the picture and 240 twips, or takes the whole width of a button too
    // narrow for that.
    void layout_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wordwrap");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("labelWidth"); // pixels; -1: the caption's own width

        // AlgnLeft puts the caption to the right of the picture; AlgnRight puts the picture to the
        // right of the caption, as the last comparison shows.
        QTest::newRow("fits") << 300 << false << int(Tastux::AlgnLeft) << -1;
        QTest::newRow("fits, caption left") << 300 << false << int(Tastux::AlgnRight) << -1;
        // 100 minus the 16-pixel picture minus 16 pixels, the 240-twip margin at the factor these
        // rows assume.
        QTest::newRow("wrapped") << 100 << true << int(Tastux::AlgnLeft) << 100 - 16 - 16;
        // 30 pixels is less than the picture plus the margin (32), so the caption takes the whole
        // width.
        QTest::newRow("narrow button") << 30 << true << int(Tastux::AlgnLeft) << 30;
    }

    void layout()
    {
        QFETCH(int, width);
        QFETCH(bool, wordwrap);
        QFETCH(int, alignment);
        QFETCH(int, labelWidth);

        Tastux button;
        button.SetPicture(Square(16));
        button.SetWordwrap(wordwrap);
        button.setProperty("Alignment", alignment);
        button.SetCaption(QStringLiteral("Zufällige Reihenfolge"));
        button.resize(width, 60);
        button.show();
        auto *label = button.findChild<QLabel *>(QStringLiteral("lblCaption"));
        QWidget *panel = Part(button, "picLabel");
        QWidget *picture = Part(button, "picPicture");
        // The caption's width on one line, expected as the label width when it fits.
        const int textWidth = label->fontMetrics().horizontalAdvance(label->text());

        QCOMPARE(label->width(), labelWidth < 0 ? textWidth : labelWidth);
        // The picLabel panel matches the label exactly.
        QCOMPARE(panel->size(), label->size());
        // A wrapped caption narrower than its text must take more than one line.
        if (wordwrap && labelWidth < textWidth)
            QVERIFY(label->height() > label->fontMetrics().height());
        // The picture is centred in the 60-pixel height: (60 - 16) / 2 = 22.
        QCOMPARE(picture->y(), (60 - 16) / 2);
        // The panel is centred too, with one pixel allowed for rounding.
        QVERIFY(qAbs(panel->y() - (60 - panel->height()) / 2) <= 1);
        if (labelWidth >= 0)
            return;
        // The group's margins left and right differ by rounding only.
        const int left = qMin(picture->x(), panel->x());
        const int right = width - qMax(picture->x() + 16, panel->x() + panel->width());
        QVERIFY2(qAbs(left - right) <= 1, qPrintable(QStringLiteral("%1 %2").arg(left).arg(right)));
        // 4 pixels is the 60-twip gap between picture and caption.
        if (alignment == Tastux::AlgnRight)
            QCOMPARE(picture->x(), panel->x() + panel->width() + 4);
        else
            QCOMPARE(panel->x(), picture->x() + 16 + 4);
    }

    void forecolorTakesNumbersOnly()
    {
        Tastux button;
        // Numbers are taken as ARGB values and read back unchanged.
        button.setProperty("Forecolor", 0xff102030u);
        QCOMPARE(button.property("Forecolor").toUInt(), 0xff102030u);
        // A text that is not a number and a null variant are both ignored; the previous colour
        // stays.
        button.setProperty("Forecolor", QStringLiteral("rot"));
        button.setProperty("Forecolor", QVariant());
        QCOMPARE(button.property("Forecolor").toUInt(), 0xff102030u);
        // A string with the &H prefix counts as a hex number; 0xff00ff00 turns the label's text
        // green.
        button.setProperty("Forecolor", QStringLiteral("&HFF00FF00"));
        QCOMPARE(button.property("Forecolor").toUInt(), 0xff00ff00u);
        QCOMPARE(button.findChild<QLabel *>(QStringLiteral("lblCaption"))
                     ->palette()
                     .color(QPalette::WindowText),
                 QColor(0, 255, 0));
    }

    void storedProperties()
    {
        // The ten persisted names in this order; the settings check below expects ten keys.
        QCOMPARE(Tastux::PersistedProperties(),
                 QStringList({ "BackColor", "Alignment", "Caption", "Font", "Forecolor", "Picture",
                               "Wordwrap", "IsSwitch", "State", "Enabled" }));
        Tastux source;
        source.SetBackcolor(qRgb(1, 2, 3));
        source.SetAlignment(Tastux::AlgnRight);
        source.SetCaption(QStringLiteral("Laden"));
        QFont font(QStringLiteral("DejaVu Sans"), 13);
        font.setBold(true);
        source.SetFont(font);
        source.SetForecolor(qRgb(200, 0, 0));
        source.SetPicture(Square(8));
        source.SetWordwrap(true);
        source.SetIsSwitch(true);
        source.SetValue(1);
        source.SetEnabled(false);
        QVariantMap bag;
        // A QVariantMap serves as the property bag, keyed by these names.
        source.WriteProperties(bag);
        QCOMPARE(bag.value("Caption").toString(), QStringLiteral("Laden"));
        QCOMPARE(bag.value("State").toInt(), 1);

        // Names are matched without regard to case.
        QVariantMap shouted;
        for (auto it = bag.cbegin(); it != bag.cend(); ++it)
            shouted.insert(it.key().toUpper(), it.value());
        Tastux copy;
        copy.ReadProperties(shouted);
        QCOMPARE(copy.Backcolor(), qRgb(1, 2, 3));
        QCOMPARE(copy.Alignment(), Tastux::AlgnRight);
        QCOMPARE(copy.Caption(), QStringLiteral("Laden"));
        // The whole font is compared: family, size and boldness.
        QCOMPARE(copy.Font(), font);
        QCOMPARE(copy.Forecolor().toUInt(), qRgb(200, 0, 0));
        QCOMPARE(copy.Picture().size(), QSize(8, 8));
        QVERIFY(copy.Wordwrap() && copy.IsSwitch());
        QCOMPARE(copy.Value(), 1);
        // Enabled reaches the face only; the caption keeps its look.
        QVERIFY(!copy.Enabled());
        QVERIFY(Part(copy, "lblCaption")->isEnabled());

        // Missing names keep what the control has; a missing State is 0.
        copy.ReadProperties(QVariantMap { { "caption", "Neu" } });
        QCOMPARE(copy.Caption(), QStringLiteral("Neu"));
        QCOMPARE(copy.Alignment(), Tastux::AlgnRight);
        QCOMPARE(copy.Value(), 0);

        // Through a settings group as well.
        QTemporaryDir dir;
        QSettings settings(dir.filePath("form.ini"), QSettings::IniFormat);
        settings.beginGroup("chkRepeat");
        // The same pair of methods writes to and reads from the current settings group, one key
        // per persisted property.
        source.WriteProperties(settings);
        QCOMPARE(settings.childKeys().size(), 10);
        Tastux fromSettings;
        fromSettings.ReadProperties(settings);
        QCOMPARE(fromSettings.Caption(), QStringLiteral("Laden"));
        QCOMPARE(fromSettings.Value(), 1);
        QCOMPARE(fromSettings.Alignment(), Tastux::AlgnRight);
    }
};

QTEST_MAIN(TestTastux)
#include "TestTastux.moc"
