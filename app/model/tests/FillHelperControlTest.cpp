#include "app/model/editors/MultilineEdit.h"

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A view at a quarter of the page's size (250 pixels per 100 mm) scrolled by (-10, -20).
struct ZoomedView {
    ZoomedView() { dc.setPageMapping(250, QPoint(10, 20)); }
    pw::Dc dc{96, 96, QSize(2000, 2000)};
};

TEST(FillHelperControl, WindowCoversTheFieldAtTheViewsZoom) {
    ZoomedView view;
    RecordingHost host;
    const DocRect field(400, 200, 800, 600);
    C_MultilineEdit edit(&view.dc, &field, 0);
    ASSERT_TRUE(edit.Create(0, &host, C_FillHelperControl::kEditorId));
    EXPECT_EQ(host.lastRect, QRect(110, 70, 100, 100));
    EXPECT_EQ(host.lastId, C_FillHelperControl::kEditorId);
    EXPECT_FALSE(edit.IsVisible()); // the field shows it
    edit.ShowWindow(true);
    EXPECT_TRUE(edit.IsVisible());

    // A context over the window has the view's zoom with the field's corner at 0, 0; one
    // prepared for the page keeps the view's origins.
    pw::Dc window(96, 96, QSize(100, 100));
    edit.PrepareDC(&window, true);
    EXPECT_EQ(window.logicalToDevice(QPoint(400, 400)), QPoint(100, 100));
    EXPECT_EQ(edit.GetLocalRect(), DocRect(0, 0, 400, 400));
    pw::Dc page(96, 96, QSize(100, 100));
    edit.PrepareDC(&page, false);
    EXPECT_EQ(page.logicalToDevice(field.TopLeft()), QPoint(110, 70));
    edit.UnprepareDC(&page);
    edit.UnprepareDC(&window);

    edit.DestroyWindow();
    EXPECT_FALSE(edit.WindowExists());
}

TEST(FillHelperControl, CreationFailures) {
    RecordingHost host;
    const DocRect field(0, 0, 100, 100);
    C_MultilineEdit noOwner(nullptr, &field, 0);
    EXPECT_FALSE(noOwner.Create(0, &host, 1)); // the owner context is needed for the place
    host.refuse = true;
    C_MultilineEdit refused(&PixelDc(), &field, 0);
    EXPECT_FALSE(refused.Create(0, &host, 1));
    EXPECT_FALSE(refused.WindowExists());
    EditorHost plain; // a host that makes no windows at all
    EXPECT_FALSE(refused.Create(0, &plain, 1));
}

TEST(FillHelperControl, Background) {
    struct Case {
        QBrush brush;
        Qt::BrushStyle style;
        QColor color;
    } cases[] = {
        {QBrush(Qt::NoBrush), Qt::SolidPattern, Qt::white},
        {QBrush(QColor(10, 20, 30)), Qt::SolidPattern, QColor(10, 20, 30)},
        {QBrush(QColor(1, 2, 3), Qt::BDiagPattern), Qt::BDiagPattern, QColor(1, 2, 3)},
    };
    for (const auto& c : cases) {
        const DocRect field(0, 0, 100, 100);
        C_MultilineEdit edit(nullptr, &field, 0);
        edit.SetBackground(c.brush);
        EXPECT_EQ(edit.GetBackground().style(), c.style);
        EXPECT_EQ(edit.GetBackground().color(), c.color);
        pw::Dc dc(96, 96, QSize(10, 10));
        edit.PrepareDC(&dc, true);
        EXPECT_EQ(dc.backgroundColor(), pw::fromQColor(c.color));
        edit.UnprepareDC(&dc);
    }
}

// The window's background is a pale-yellow box over all of it, or, for a transparent editor,
// the snapshot of the view; without a snapshot the editor is opaque.
TEST(FillHelperControl, PaintedBackground) {
    const DocRect field(0, 0, 60, 40);
    for (bool snapshot : {false, true}) {
        RecordingHost host;
        if (snapshot) {
            host.snapshot = QImage(60, 40, QImage::Format_RGB32);
            host.snapshot.fill(QColor(0, 0, 255));
        }
        C_MultilineEdit edit(&PixelDc(), &field, C_FillHelperControl::FLAG_TRANSPARENT);
        ASSERT_TRUE(edit.Create(0, &host, 1));
        EXPECT_EQ(bool(edit.GetFlags() & C_FillHelperControl::FLAG_TRANSPARENT), snapshot);
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(Qt::black);
        {
            pw::Dc dc(&image);
            edit.OnPaint(&dc);
        }
        const QRgb expected = snapshot ? qRgb(0, 0, 255) : qRgb(255, 255, 192);
        for (QPoint p : {QPoint(0, 0), QPoint(59, 39), QPoint(30, 20)})
            EXPECT_EQ(image.pixel(p), expected) << snapshot;
    }
}

TEST(FillHelperControl, ClickOutsideEndsTheEditingOnlyWithCapture) {
    const DocRect field(0, 0, 100, 50);
    struct Case {
        unsigned flags;
        bool sink;
        QPoint at;
        int ends;
    } cases[] = {
        {C_FillHelperControl::FLAG_CAPTURE, true, {150, 10}, 1},
        {C_FillHelperControl::FLAG_CAPTURE, true, {50, 10}, 0},
        {C_FillHelperControl::FLAG_CAPTURE, false, {150, 10}, 0},
    };
    for (const auto& c : cases) {
        RecordingHost host;
        RecordingSink sink;
        C_MultilineEdit edit(&PixelDc(), &field, c.flags);
        ASSERT_TRUE(edit.Create(0, &host, 1));
        EXPECT_TRUE(host.window->captured);
        if (c.sink)
            edit.SetNotifySink(&sink);
        edit.OnLButtonDown(c.at, {});
        edit.OnLButtonUp(c.at);
        EXPECT_TRUE(host.window->captured); // held for the whole edit
        EXPECT_EQ(sink.ends, c.ends);
    }
    // Without the capture bit the mouse is held only between press and release.
    RecordingHost host;
    C_MultilineEdit edit(&PixelDc(), &field, 0);
    ASSERT_TRUE(edit.Create(0, &host, 1));
    EXPECT_FALSE(host.window->captured);
    edit.OnLButtonDown({5, 5}, {});
    EXPECT_TRUE(host.window->captured);
    edit.OnLButtonUp({5, 5});
    EXPECT_FALSE(host.window->captured);
}

} // namespace
