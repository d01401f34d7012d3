/*
 * Tests the text object, whose size is computed from its text and font instead of being set by the
 * caller. Settings pass through a page with separate changed flags for placement, colour and font,
 * and an undo record must bring back text, font and position together. Further tests cover
 * in-place editing, which receives its services as an owned object, and drawing into a picture.
 * The last one checks the page class alone: its list of sizes and its merging.
 */
#include "ModelTestSupport.h"

#include "app/model/document/Services.h"
#include "app/model/objects/ItemDefaults.h"
#include "app/model/objects/ItemText.h"
#include "app/model/settings/LegendSettingsDlg.h"
#include "app/model/settings/ObjSettPageList.h"
#include "app/model/settings/ObjectsSettingsDlg.h"
#include "app/model/undo/ItemBackup.h"

#include "platform/Dc.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

class TextObject : public ::testing::Test {
protected:
    // The tests rely on the built-in font, Times at size 120, so defaults left by an earlier test
    // must be cleared before a text is constructed.
    void SetUp() override { TextDefaults().ResetToBuiltIn(); }
};

TEST_F(TextObject, SizeFollowsTheTextAndTheFont) {
    C_ItemText text;
    text.SetPosition({100, 500});
    // An empty text: the font's cell height and the margins.
    EXPECT_EQ(text.GetSize(), QSize(20, 120 + 20));
    text.SetText("Jméno");
    const QSize upright = text.GetSize();
    EXPECT_GT(upright.width(), 100);
    // The position stays put while the size changes, so longer text does not shift the point where
    // it was placed.
    EXPECT_EQ(text.GetPosition(), QPoint(100, 500)); // grows to the right and upward

    // Neither a size nor a resize is taken; a new position is.
    text.SetPosSize(300, 700, 5, 5);
    EXPECT_EQ(text.GetPosition(), QPoint(300, 700));
    EXPECT_EQ(text.GetSize(), upright);
    text.Resize(10, 10);
    EXPECT_EQ(text.GetSize(), upright);

    // The font is read, changed and set as a whole, and setting it makes the object measure itself
    // again. Rotation is in tenths of a degree: 900 is a quarter turn, which swaps width and
    // height.
    FONT_PARAMS f = text.GetFontParams();
    f.SetRotation(900);
    text.SetFontParams(f);
    EXPECT_EQ(text.GetSize(), upright.transposed());
}

TEST_F(TextObject, InvalidFontsAreRejected) {
    // The cases mark the limits: sizes 0 and 2500 are refused while 2499 is accepted, a rotation
    // of 45 degrees is refused while 270 is accepted, and the face name must not be empty.
    struct Case {
        std::uint16_t size;
        int rotation;
        const char* face;
        bool valid;
    } cases[] = {{120, 0, "Times", true},   {2499, 2700, "Arial", true}, {0, 0, "Times", false},
                 {2500, 0, "Times", false}, {120, 450, "Times", false},  {120, 0, "", false}};
    for (const auto& c : cases) {
        C_ItemText text;
        FONT_PARAMS f;
        f.SetFaceAndSize(c.face, c.size);
        f.SetRotation(c.rotation);
        // An invalid font is stored without complaint; only IsValid reports it afterwards.
        text.SetFontParams(f);
        EXPECT_EQ(text.IsValid(), c.valid) << c.size << " " << c.rotation << " '" << c.face << "'";
    }
}

// The page turns the text around its centre, and its record puts text and font back.
TEST_F(TextObject, TextPageAppliesChangedGroupsAndUndoes) {
    C_ItemText text;
    text.SetText("Adresa");
    text.SetPosition({400, 600});
    const DocRect before = text.GetRect();
    const QSize size = text.GetSize();

    C_ObjSettPageList list;
    text.AddSettingsPages(list);
    auto* page = list.Find<C_LegendSettingsDlg>(IDD_LEGEND_SETTINGS);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->m_strText, "Adresa");
    EXPECT_EQ(page->m_nSize, 120);
    EXPECT_EQ(page->m_nCaptionAlign, 24);
    EXPECT_FALSE(page->m_bCaption);

    // Nothing changed: no record, nothing moves.
    std::unique_ptr<C_Backup> none;
    // With no changed flag set, the record pointer stays null, so a caller can tell that there is
    // nothing to undo.
    text.ApplySettings(list, &none);
    EXPECT_EQ(none, nullptr);

    page->m_nRotation = 2; // 90 degrees
    page->m_nCaptionAlign = 8;
    // Rotation and alignment form one group under this flag, while colour and font have flags of
    // their own.
    page->m_bPlaceChanged = true;
    page->m_crColor = 0x0000FF;
    page->m_bColorChanged = true;
    page->m_strFace = "Courier";
    page->m_nSize = 80;
    page->m_bBold = true;
    page->m_bFontChanged = false; // a font that was not changed is not taken
    std::unique_ptr<C_Backup> record;
    text.ApplySettings(list, &record);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(text.GetRotation(), 900);
    EXPECT_EQ(text.GetAlignment(), 8);
    EXPECT_EQ(text.GetColor(), 0x0000FFu);
    EXPECT_EQ(text.GetFace(), "Times");
    // Were the unchanged font taken after all, size 80 would give other measurements than the
    // swapped old ones.
    EXPECT_EQ(text.GetSize(), size.transposed());
    const DocRect after = text.GetRect();
    // The centre may move by a fraction because coordinates are whole numbers: swapping an odd and
    // an even side cannot keep it exactly, hence the tolerance of 1.
    EXPECT_NEAR((after.left + after.right) / 2.0, (before.left + before.right) / 2.0, 1.0);
    EXPECT_NEAR((after.top + after.bottom) / 2.0, (before.top + before.bottom) / 2.0, 1.0);

    auto redo = record->Restore();
    EXPECT_EQ(text.GetRotation(), 0);
    EXPECT_EQ(text.GetColor(), 0u);
    EXPECT_EQ(text.GetSize(), size);
    EXPECT_EQ(text.GetRect(), before); // the turn's move is undone too
    redo->Restore();
    EXPECT_EQ(text.GetRotation(), 900);
    EXPECT_EQ(text.GetRect(), after);

    // Moved on the general page and turned: undo puts it back where it started.
    C_ObjSettPageList again;
    text.AddSettingsPages(again);
    auto* general = again.Find<C_ObjectsSettingsDlg>(IDD_OBJECTS_SETTINGS);
    auto* turn = again.Find<C_LegendSettingsDlg>(IDD_LEGEND_SETTINGS);
    ASSERT_TRUE(general && turn);
    const DocRect start = text.GetRect();
    general->m_nX += 300;
    general->m_bXChanged = true;
    turn->m_nRotation = 0;
    turn->m_bPlaceChanged = true;
    std::unique_ptr<C_Backup> both;
    // Both pages move the object, one by 300 units and the other by turning it around its centre.
    // Undo must take both moves back, or the rectangle would end up beside its starting place.
    text.ApplySettings(again, &both);
    ASSERT_NE(both, nullptr);
    EXPECT_NE(text.GetRect(), start);
    both->Restore();
    EXPECT_EQ(text.GetRect(), start);
    EXPECT_EQ(text.GetRotation(), 900);
}

// Reports its own destruction through a flag that belongs to the test, because the object can no
// longer be asked once it is gone. The flag must therefore outlive it.
struct FakeServices : DEF_SERVICES {
    explicit FakeServices(bool* deleted) : deleted(deleted) {}
    ~FakeServices() override { *deleted = true; }
    void EndEditing() override {}
    pw::Dc* GetDC() override { return nullptr; }
    void PrepareDC(pw::Dc*) override {}
    void ReleaseDC(pw::Dc*) override { ++released; }
    EditorHost* GetView() override { return nullptr; }
    void InvalidateDocRect(const DocRect&) override {}
    DocRect GetPageRect() const override { return {0, 0, 2100, 2970}; }
    bool* deleted;
    int released = 0;
};

TEST_F(TextObject, InPlaceEditingOnlyRightAfterPlacing) {
    C_ItemText text;
    bool deleted = false;
    // The call takes ownership even when it refuses to edit, so the services must already be
    // destroyed when it returns. Ending an edit that never began still counts as success.
    EXPECT_FALSE(text.BeginInPlaceEdit(std::make_unique<FakeServices>(&deleted), 0));
    EXPECT_TRUE(deleted); // a double-click gives the services back at once
    EXPECT_FALSE(text.IsEditing());
    EXPECT_TRUE(text.EndInPlaceEdit());
    // Placing gives the object its font's height before any text is typed.
    EXPECT_EQ(text.OnPlaced(), 0u);
    // The order of the two points is not assumed, hence the absolute value. The height is the bare
    // font size of 120, without the margins that a measured text has.
    EXPECT_EQ(std::abs(text.GetP1().y() - text.GetP2().y()), 120);
}

TEST_F(TextObject, DrawsInsideItsRectangle) {
    QImage image(600, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    C_ItemText text;
    FONT_PARAMS f;
    f.SetFaceAndSize("Times", 60);
    text.SetFontParams(f);
    text.SetText("HHHH");
    text.SetPosition({50, 200});
    {
        // The inner scope ends the painting before the picture is examined.
        pw::Dc dc(&image);
        text.Draw(&dc);
    }
    const QRect r = text.GetRect().ToQRect();
    // Only pixels darker than mid-grey count, so pale pixels at smoothed glyph edges are ignored.
    // The lower limit for the inside shows that something was drawn at all; otherwise an empty
    // picture would pass.
    int inside = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++(r.contains(x, y) ? inside : outside);
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
}

TEST(LegendPage, SizeListAndMerging) {
    const QStringList list = C_LegendSettingsDlg::SizeListEntries();
    EXPECT_EQ(list.mid(0, 4), QStringList({"1", "1.5", "2", "2.5"}));
    EXPECT_EQ(list.size(), 49);
    // Sizes are tenths of the number shown: 25 is listed as 2.5. A size such as 123 has no entry
    // and gives -1 instead of the nearest one.
    struct Case {
        int size;
        const char* entry;
    } cases[] = {{120, "12"}, {25, "2.5"}, {10, "1"}, {400, "40"}, {123, nullptr}, {0, nullptr}};
    for (const auto& c : cases) {
        const int i = C_LegendSettingsDlg::SizeListIndex(c.size);
        if (c.entry)
            EXPECT_EQ(i >= 0 ? list[i] : QString(), c.entry) << c.size;
        else
            EXPECT_EQ(i, -1) << c.size;
    }
    EXPECT_EQ(C_LegendSettingsDlg::SizeFromEntry("2.5"), 25);

    C_ObjSettPageList pages;
    auto text = std::make_unique<C_LegendSettingsDlg>();
    text->m_strText = "first";
    auto caption = std::make_unique<C_LegendSettingsDlg>();
    caption->m_bCaption = true;
    caption->m_strText = "second";
    pages.AddPage(std::move(text));
    pages.AddPage(std::move(caption));
    auto* merged = pages.Find<C_LegendSettingsDlg>(IDD_LEGEND_SETTINGS);
    ASSERT_NE(merged, nullptr);
    // Merging combines the two pages: the caption flag is taken over from the second, but the text
    // of the first is kept.
    EXPECT_TRUE(merged->m_bCaption);
    EXPECT_TRUE(merged->m_bShared);
    EXPECT_EQ(merged->m_strText, "first");
}

} // namespace
