#include "app/model/editors/ComboEdit.h"

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct Combo {
    Combo(const DocRect& field, int choices, QRect client = QRect(0, 0, 800, 600)) {
        host.client = client;
        edit = std::make_unique<C_ComboEdit>(&PixelDc(), &field);
        FONT_PARAMS p;
        edit->SetFontParams(&p);
        edit->SetText("first");
        for (int i = 0; i < choices; ++i)
            edit->AddString(QString("choice %1").arg(i));
        EXPECT_TRUE(edit->Create(0, &host, C_FillHelperControl::kEditorId));
        edit->SetNotifySink(&sink);
    }
    RecordingHost host;
    RecordingSink sink;
    std::unique_ptr<C_ComboEdit> edit;
};

// The list drops below the field, or above it when only there is room; entries are 16 pixels.
TEST(ComboEdit, DropDownPlacement) {
    struct Case {
        DocRect field;
        int choices;
        QRect client;
        QRect list;
    } cases[] = {
        {{100, 100, 400, 150}, 3, {0, 0, 800, 600}, {100, 150, 300, 53}},
        {{100, 100, 400, 150}, 25, {0, 0, 800, 600}, {100, 150, 300, 160}}, // ten entries, scrolls
        {{100, 100, 400, 150}, 0, {0, 0, 800, 600}, {100, 150, 300, 5}},
        {{100, 560, 400, 590}, 3, {0, 0, 800, 600}, {100, 507, 300, 53}}, // near the bottom: upwards
        {{100, 40, 400, 60}, 25, {0, 0, 800, 100}, {100, 60, 300, 160}},  // no room: below anyway
    };
    for (const auto& c : cases) {
        Combo combo(c.field, c.choices, c.client);
        combo.edit->OnLButtonDown({5, 5}, {});
        ASSERT_TRUE(combo.edit->GetList().IsOpen());
        EXPECT_EQ(combo.edit->GetList().GetRect(), c.list) << c.choices;
        EXPECT_EQ(combo.edit->GetList().GetEntries().size(), c.choices);
        EXPECT_EQ(combo.host.listChanges, 1);
    }
}

TEST(ComboEdit, PickingSetsTheTextAndClosesTheList) {
    Combo combo({100, 100, 400, 150}, 3);
    C_ComboEdit& e = *combo.edit;
    // Typing changes nothing: the text comes only from the list.
    e.OnText("xyz");
    EXPECT_EQ(e.GetText(), "first");

    e.OnKeyDown(Qt::Key_Space, {});
    EXPECT_EQ(e.GetList().GetCurSel(), -1); // "first" is none of the choices
    e.GetList().OnLButtonDown(1);
    EXPECT_FALSE(e.GetList().IsOpen());
    EXPECT_EQ(e.GetText(), "choice 1");
    EXPECT_EQ(e.GetCurSel(), 1);

    e.OnKeyDown(Qt::Key_Space, {});
    EXPECT_EQ(e.GetList().GetCurSel(), 1); // opens at the value
    e.GetList().OnKeyDown(Qt::Key_Down);
    e.GetList().OnKeyDown(Qt::Key_Down);
    e.GetList().OnKeyDown(Qt::Key_Escape); // leaves the list open
    EXPECT_TRUE(e.GetList().IsOpen());
    e.GetList().OnKeyDown(Qt::Key_Return);
    EXPECT_FALSE(e.GetList().IsOpen());
    EXPECT_EQ(e.GetText(), "choice 2"); // from the value, two steps down held at the last
    EXPECT_EQ(combo.sink.ends, 0);

    // The focus going back to the editor only closes; anywhere else ends the editing.
    e.DropDown();
    e.GetList().OnKillFocus(true);
    EXPECT_FALSE(e.GetList().IsOpen());
    EXPECT_EQ(combo.sink.ends, 0);
    e.DropDown();
    e.GetList().OnKillFocus(false);
    EXPECT_FALSE(e.GetList().IsOpen());
    EXPECT_EQ(combo.sink.ends, 1);

    // Hiding the editor (editing ended) closes the list.
    e.DropDown();
    e.ShowWindow(false);
    EXPECT_FALSE(e.GetList().IsOpen());
}

} // namespace
