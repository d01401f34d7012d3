/*
 * Tests the credits roll by itself and inside the about dialog. The roll tests build a small
 * AboutCredits and call tick() by hand, so line changes, heights and single pixels can be checked
 * exactly. The dialog tests use C_AboutDlg as a whole: one waits on its running timer with
 * generous limits, the other calls OnTimer itself until a missing picture stops the roll. The end
 * of a credits line picks its kind: "\b" makes the text before it a picture name, and "\n" makes a
 * title, which is 21 pixels high where a "*" line is 15.
 */
#include "ShellDialogTestSupport.h"

#include "app/shell/dialogs/AboutDlg.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Counts the pixels that differ from the background colour, so a blank image gives 0. Anti-aliased
// edge pixels count as well, which is why callers compare with a low bound and not with an exact
// number.
int inkPixels(const QImage& img, QColor face) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixelColor(x, y) != face;
    return n;
}

} // namespace

class AboutDlgTest : public ShellDialogTest {};

TEST_F(AboutDlgTest, ShowsNameVersionPictureAndScrollsUntilOk) {
    C_AboutDlg dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Informace o aplikaci Pagewright"));
    EXPECT_EQ(dlg.control<QLabel>(1367)->text(), QStringLiteral("Pagewright"));
    EXPECT_EQ(dlg.control<QLabel>(1368)->text(), QStringLiteral("Verze 2.12"));
    EXPECT_EQ(dlg.control<QLabel>(1366)->pixmap().size(), QSize(139, 134));
    EXPECT_EQ(dlg.control<QPushButton>(1)->text(), QStringLiteral("OK"));
    EXPECT_TRUE(dlg.isScrolling());
    EXPECT_EQ(AboutCredits::defaultLines().size(), 37);

    // The title comes in after one line height and has scrolled fully into view a title height later.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return dlg.credits().currentLine() == QStringLiteral("Pagewright\n"); }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.credits().scrolled() >= 18; }, 3000));
    EXPECT_EQ(dlg.credits().currentLine(), QStringLiteral("Pagewright\n"));
    const QColor face = dlg.palette().color(QPalette::Button);
    EXPECT_GT(inkPixels(dlg.credits().image(), face), 30);
    // The same test on the control as painted: the credits image may be right while the widget
    // that shows it stays blank.
    EXPECT_GT(inkPixels(dlg.control<QWidget>(1365)->grab().toImage(), face), 30);

    QTest::mouseClick(dlg.control<QPushButton>(1), Qt::LeftButton);
    EXPECT_FALSE(dlg.isScrolling());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST(AboutCreditsTest, TakesALineEveryLineHeightAndWrapsAfterTheLast) {
    AboutCredits credits(QSize(100, 60), {QStringLiteral("A*"), QStringLiteral("Nadpis\n"), QString()});
    // The first line arrives on the 15th tick (line height 15, the counter starts at 1).
    for (int i = 0; i < 14; ++i)
        credits.tick();
    EXPECT_EQ(credits.currentLine(), QString());
    credits.tick();
    EXPECT_EQ(credits.currentLine(), QStringLiteral("A*"));
    EXPECT_EQ(credits.lineHeight(), 15);
    // The wait for the next line is the height of the current one: 15 ticks after "A*", then 21
    // after the title, so the third line arrives on tick 15 + 15 + 21 = 51.
    for (int i = 0; i < 15; ++i)
        credits.tick();
    EXPECT_EQ(credits.currentLine(), QStringLiteral("Nadpis\n"));
    EXPECT_EQ(credits.lineHeight(), 21);
    EXPECT_EQ(credits.nextLineIndex(), 2);
    for (int i = 0; i < 21; ++i)
        credits.tick();
    EXPECT_EQ(credits.currentLine(), QString()); // the spacer keeps the last height
    // Taking the third of three lines sets the index back to 0, so the roll starts over with "A*".
    EXPECT_EQ(credits.nextLineIndex(), 0);
    EXPECT_EQ(AboutCredits::lookOf(QLatin1Char('\r')).color, QColor(255, 255, 0));
}

TEST(AboutCreditsTest, APictureScrollsInCompletelyBeforeTheNextLine) {
    const QImage pic = [] {
        QImage img(10, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        return img;
    }();
    AboutCredits credits(QSize(40, 30), {QStringLiteral("pic\b"), QStringLiteral("B*")},
                         [&](const QString& name) { return name == QLatin1String("pic") ? pic : QImage(); });
    for (int i = 0; i < 15; ++i)
        credits.tick();
    EXPECT_TRUE(credits.pictureShowing());
    // One tick brings in one row, so the 8 rows need 8 ticks. The ninth tick below ends the
    // picture, and the usual 15 ticks then pass before "B*".
    for (int i = 0; i < 8; ++i)
        credits.tick();
    // All 8 rows are in, centred, their bottom row one pixel above the area's bottom.
    EXPECT_EQ(credits.image().pixelColor(20, 29 - 1), QColor(Qt::red));
    EXPECT_EQ(credits.image().pixelColor(20, 29 - 8), QColor(Qt::red));
    // The picture covers rows 21 to 28, so row 20 must still be background.
    EXPECT_NE(credits.image().pixelColor(20, 29 - 9), QColor(Qt::red));
    // Centred in 40 pixels, a picture 10 wide starts at (40 - 10) / 2 = 15: column 14 is outside
    // it, column 15 is its first.
    EXPECT_NE(credits.image().pixelColor(14, 29 - 4), QColor(Qt::red));
    EXPECT_EQ(credits.image().pixelColor(15, 29 - 4), QColor(Qt::red));
    credits.tick();
    EXPECT_FALSE(credits.pictureShowing());
    EXPECT_EQ(credits.currentLine(), QString());
    for (int i = 0; i < 15; ++i)
        credits.tick();
    EXPECT_EQ(credits.currentLine(), QStringLiteral("B*"));
}

TEST_F(AboutDlgTest, AMissingPictureStopsTheCreditsWithAMessage) {
    C_AboutDlg dlg(nullptr, {QStringLiteral("Chybí\b"), QStringLiteral("A*")});
    dlg.show();
    // The bound of 15 is the tick on which the first line is taken. The loop also ends as soon as
    // the roll stops, so no further tick follows the message.
    for (int i = 0; i < 15 && dlg.isScrolling(); ++i)
        dlg.OnTimer();
    EXPECT_FALSE(dlg.isScrolling());
    EXPECT_TRUE(dlg.credits().stopped());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Could not find bitmap resource \"Chybí\". Be sure to assign the "
                                            "bitmap a QUOTED resource name"));
}
