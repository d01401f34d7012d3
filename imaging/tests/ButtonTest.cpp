// CKV_Button: taking the place of a dialog button, and its picture in each state and style.

#include "imaging/Button.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Checks a button that lays itself over an existing dialog item, forwards its clicks to it and
// paints a colour area. Each test builds a small dialog, calls Replace so the button takes the
// item's 40 by 24 size, then sets colour and style. The tests then read single pixels from an
// off-screen picture, whose coordinates hold only after Replace has set that size. Colours go in
// with red in the low byte, while pixels are compared as qRgb values.
class DrawnButton : public CKV_Button {
public:
    using CKV_Button::CKV_Button;
    // Hands the state straight to DrawButton, so a test can ask for pushed or focused without real
    // mouse or keyboard input.
    QImage Picture(bool enabled, bool pushed, bool focused) const {
        QImage image(size(), QImage::Format_RGB32);
        image.fill(qRgb(1, 2, 3)); // nothing drawn shows this
        QPainter p(&image);
        DrawButton(p, enabled, pushed, focused);
        return image;
    }
};

// The window is held by value and owns group and item through Qt parenting, so neither is deleted
// here.
struct Dialog {
    QWidget window;
    QWidget* group;
    QPushButton* item;
    Dialog() {
        window.resize(200, 120);
        // The item sits inside a group, so its placement must be mapped into the window.
        group = new QWidget(&window);
        group->setGeometry(10, 20, 150, 80);
        item = new QPushButton("x", group);
        item->setObjectName("c1205");
        item->setGeometry(5, 7, 40, 24);
    }
};

TEST(ButtonTest, ReplaceTakesThePlaceAndTheClicksOfTheItem) {
    Dialog d;
    // Declared after the dialog so that it is destroyed first; otherwise the window would delete
    // this stack object as its child.
    DrawnButton button;
    button.Replace(1205, &d.window);
    EXPECT_EQ(button.parentWidget(), &d.window);
    // The group's offset plus the item's: 10 + 5 = 15 and 20 + 7 = 27.
    EXPECT_EQ(button.geometry(), QRect(15, 27, 40, 24));
    EXPECT_EQ(button.CoveredControl(), d.item);
    EXPECT_FALSE(d.item->updatesEnabled());
    int clicked = 0;
    // Counts the item's own signal, so the click below must be passed on to be seen.
    QObject::connect(d.item, &QPushButton::clicked, [&clicked] { ++clicked; });
    button.click();
    EXPECT_EQ(clicked, 1);

    // Without the item or without a parent nothing happens.
    DrawnButton none;
    none.Replace(999, &d.window);
    EXPECT_EQ(none.parentWidget(), nullptr);
    // The number is a valid one here, so only the null parent can stop the replacement.
    none.Replace(1205, nullptr);
    EXPECT_EQ(none.parentWidget(), nullptr);
}

TEST(ButtonTest, StyleOneFramesTheColour) {
    Dialog d;
    DrawnButton b;
    b.Replace(1205, &d.window);
    b.SetColor(0x0000FF); // red
    EXPECT_EQ(b.GetColor(), 0x0000FFu);
    const QPalette& pal = b.palette();
    // The local names cross the palette roles: dark is QPalette::Shadow, while shadow is
    // QPalette::Dark.
    const QRgb face = pal.color(QPalette::Button).rgb(), dark = pal.color(QPalette::Shadow).rgb();
    const QRgb bright = pal.color(QPalette::Light).rgb(), shadow = pal.color(QPalette::Dark).rgb();

    const QImage normal = b.Picture(true, false, false);
    EXPECT_EQ(normal.pixel(20, 12), qRgb(255, 0, 0));
    EXPECT_EQ(normal.pixel(0, 0), bright);   // raised: bright top-left
    EXPECT_EQ(normal.pixel(39, 23), dark);   // dark bottom-right
    EXPECT_EQ(normal.pixel(38, 22), shadow); // inner frame
    EXPECT_EQ(normal.pixel(2, 2), face);
    // The frame at inset 4 is solid without focus.
    EXPECT_EQ(normal.pixel(10, 4), dark);
    EXPECT_EQ(normal.pixel(11, 4), dark);
    EXPECT_EQ(normal.pixel(4, 11), dark);

    const QImage focused = b.Picture(true, false, true);
    // Dotted frame at inset 4, dark outline around the colour area (5..33 by 5..17).
    EXPECT_EQ(focused.pixel(10, 4), dark);
    // A gap between dots: 11 + 4 is odd, whereas the dot at 10 + 4 is even.
    EXPECT_EQ(focused.pixel(11, 4), face);
    EXPECT_EQ(focused.pixel(33, 10), dark);
    EXPECT_EQ(focused.pixel(20, 17), dark);
    EXPECT_EQ(focused.pixel(20, 12), qRgb(255, 0, 0));
    EXPECT_EQ(focused.pixel(0, 0), dark);

    const QImage pushedFocused = b.Picture(true, true, true);
    // Looks one pixel in, because with focus the outermost pixels belong to the dark outline.
    EXPECT_EQ(pushedFocused.pixel(1, 1), shadow);
    EXPECT_EQ(pushedFocused.pixel(6, 6), dark); // the outline moved one pixel

    const QImage pushed = b.Picture(true, true, false);
    EXPECT_EQ(pushed.pixel(0, 0), shadow);
    EXPECT_EQ(pushed.pixel(39, 23), shadow);
}

TEST(ButtonTest, DisabledShowsTheDotPattern) {
    Dialog d;
    DrawnButton b;
    b.Replace(1205, &d.window);
    b.SetColor(0x00FF00);
    const QRgb face = b.palette().color(QPalette::Button).rgb();
    const QRgb shadow = b.palette().color(QPalette::Dark).rgb();
    for (int style : {1, 2}) {
        b.SetStyle(style);
        const QImage image = b.Picture(false, false, false);
        int dots = 0, colour = 0;
        // Scans 12 rows of 28 pixels inside the frames. Dots sit on even rows and shift by one
        // pixel from one such row to the next: odd x at y = 6, even x at y = 8. That gives 6 rows
        // of 14 dots.
        for (int y = 6; y < 18; ++y)
            for (int x = 6; x < 34; ++x) {
                const QRgb p = image.pixel(x, y);
                if (p == qRgb(0, 255, 0))
                    ++colour;
                if (p == shadow) {
                    ++dots;
                    EXPECT_EQ(y % 2, 0);
                    EXPECT_EQ((y / 2 + x) % 2, 0);
                } else if (style == 2) {
                    EXPECT_EQ(p, face);
                }
            }
        EXPECT_EQ(colour, 0) << style;
        EXPECT_EQ(dots, 6 * 14) << style;
    }
    // A disabled item disables the look of the button too.
    b.SetStyle(1);
    d.item->setEnabled(false);
    // Grabbing runs the real paint path, which must take the disabled state from the item, since
    // the button itself was not disabled.
    QImage grabbed = b.grab().toImage();
    EXPECT_NE(grabbed.pixel(20, 12), qRgb(0, 255, 0));
}

TEST(ButtonTest, StyleTwoAndOtherStyles) {
    Dialog d;
    DrawnButton b;
    b.Replace(1205, &d.window);
    b.SetColor(0xFF0000); // blue
    b.SetStyle(2);
    const QRgb face = b.palette().color(QPalette::Button).rgb();
    const QImage plain = b.Picture(true, false, false);
    EXPECT_EQ(plain.pixel(0, 0), face); // no frame
    EXPECT_EQ(plain.pixel(4, 4), qRgb(0, 0, 255));
    // The last coloured pixel: the area keeps 4 pixels clear on each side, so it ends at 40 - 5 =
    // 35 and 24 - 5 = 19.
    EXPECT_EQ(plain.pixel(35, 19), qRgb(0, 0, 255));
    EXPECT_EQ(plain.pixel(36, 20), face);
    const QImage sunken = b.Picture(true, true, false);
    EXPECT_EQ(sunken.pixel(0, 0), b.palette().color(QPalette::Dark).rgb());
    EXPECT_EQ(sunken.pixel(39, 23), b.palette().color(QPalette::Light).rgb());

    b.SetStyle(3);
    // With this style the fill colour from Picture must survive at every pixel, so not even the
    // background is painted.
    const QImage nothing = b.Picture(true, false, false);
    for (int y = 0; y < nothing.height(); ++y)
        for (int x = 0; x < nothing.width(); ++x)
            ASSERT_EQ(nothing.pixel(x, y), qRgb(1, 2, 3));
}

} // namespace
