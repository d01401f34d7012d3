/*
 * Checks the base editor's state that needs no window: the background brush, the rectangle in its
 * own coordinates and the handover of notification sinks.
 */
#include "app/model/editors/FillHelperControl.h"

#include <gtest/gtest.h>

namespace {

// Drawing and window calls do nothing and Create reports failure, so a test can construct the
// editor without a host or device context.
struct NoWindowEditor : C_FillHelperControl {
    using C_FillHelperControl::C_FillHelperControl;
    void DrawValue(pw::Dc*) override {}
    bool Create(unsigned, EditorHost*, unsigned) override { return false; }
    void Paint(pw::Dc*) override {}
    void ShowWindow(bool) override {}
    void SetFocus() override {}
    bool WindowExists() const override { return false; }
    bool IsVisible() const override { return false; }
    void DestroyWindow() override {}
};

struct Sink : C_FillHelperControl::FILL_NOTIFY_SINK {
    void EndEditing() override {}
};

TEST(EditorContract, BackgroundLocalRectangleAndSink) {
    const DocRect field{300, 200, 500, 260};
    NoWindowEditor editor(nullptr, &field, 0);
    EXPECT_EQ(editor.GetBackground().color(), QColor(Qt::white));
    editor.SetBackground(QBrush(Qt::NoBrush)); // hollow: white
    EXPECT_EQ(editor.GetBackground().style(), Qt::SolidPattern);
    EXPECT_EQ(editor.GetBackground().color(), QColor(Qt::white));
    editor.SetBackground(QBrush(Qt::red, Qt::CrossPattern)); // a hatch stays a hatch
    EXPECT_EQ(editor.GetBackground().style(), Qt::CrossPattern);
    // The field moved to the origin: 500 - 300 = 200 wide, 260 - 200 = 60 high.
    EXPECT_EQ(editor.GetLocalRect(), DocRect(0, 0, 200, 60));
    Sink a, b;
    // Each call returns the sink it replaces, null at first; the closing null detaches b, which is
    // destroyed before the editor.
    EXPECT_EQ(editor.SetNotifySink(&a), nullptr);
    EXPECT_EQ(editor.SetNotifySink(&b), &a);
    EXPECT_EQ(editor.SetNotifySink(nullptr), &b);
}

} // namespace
