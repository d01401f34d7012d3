#include "app/model/editors/CheckBox.h"

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

namespace {

QImage Draw(int mark, int checked, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    pw::Dc dc(&image);
    C_CheckBox::DrawMark(&dc, mark, checked, QRect(QPoint(0, 0), size));
    return image;
}

bool Black(const QImage& image, int x, int y) {
    return (image.pixel(x, y) & 0xFFFFFF) == 0;
}

TEST(CheckBox, Marks) {
    struct Case {
        int mark;
        QSize size;
        QPoint at;
        bool ink;
    } cases[] = {
        // The tick through (12, 50), (50, 88) and (88, 12), with a pen 5 units wide.
        {0, {100, 100}, {12, 50}, true},
        {0, {100, 100}, {31, 69}, true},
        {0, {100, 100}, {69, 50}, true},
        {0, {100, 100}, {86, 14}, true},
        {0, {100, 100}, {35, 65}, false},
        // The cross with margins 12, pen 5; the bold cross with margins 25, pen 10.
        {1, {100, 100}, {13, 13}, true},
        {1, {100, 100}, {30, 36}, false},
        {3, {100, 100}, {30, 36}, true},
        {3, {100, 100}, {15, 15}, false},
        {3, {100, 100}, {26, 74}, true},
        // Filled circle and square inside the fifths.
        {2, {100, 100}, {50, 50}, true},
        {2, {100, 100}, {22, 22}, false},
        {4, {100, 100}, {22, 22}, true},
        {4, {100, 100}, {14, 50}, false},
        // A wide field: the pen follows the height (m = 10, pen 5), not the width.
        {1, {400, 100}, {200, 50}, true},
        {1, {400, 100}, {198, 56}, false},
    };
    for (const auto& c : cases) {
        const QImage image = Draw(c.mark, 1, c.size);
        EXPECT_EQ(Black(image, c.at.x(), c.at.y()), c.ink) << c.mark << " at " << c.at.x() << "," << c.at.y();
    }
    // Off, or a kind that does not exist: nothing.
    for (auto [mark, checked] : {std::pair{0, 0}, {4, 0}, {5, 1}, {-1, 1}})
        EXPECT_TRUE(InkBox(Draw(mark, checked, {100, 100})).isEmpty()) << mark;
}

TEST(CheckBox, ClickAndSpaceToggle) {
    RecordingHost host;
    const DocRect field(100, 100, 200, 200);
    C_CheckBox box(&PixelDc(), &field);
    box.SetParams(C_CheckBox::MARK_CROSS, 0);
    ASSERT_TRUE(box.Create(0, &host, C_FillHelperControl::kEditorId));
    EXPECT_TRUE(box.IsVisible());
    box.OnLButtonDown({50, 50}, {});
    EXPECT_EQ(box.IsChecked(), 1);
    EXPECT_GE(host.window->invalidations, 1);
    box.OnKeyDown(Qt::Key_Space, {});
    EXPECT_EQ(box.IsChecked(), 0);
    box.OnKeyDown(Qt::Key_Return, {});
    EXPECT_EQ(box.IsChecked(), 0);
    EXPECT_EQ(host.window->passed.size(), 1u);
    // Any state other than on turns on.
    box.SetChecked(7);
    box.Toggle();
    EXPECT_EQ(box.IsChecked(), 1);

    // The value drawn on a page lies at the field's rectangle.
    QImage page(300, 300, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        pw::Dc dc(&page);
        box.DrawValue(&dc);
    }
    EXPECT_TRUE(QRect(100, 100, 100, 100).contains(InkBox(page)));
    EXPECT_FALSE(InkBox(page).isEmpty());
}

} // namespace
