#include "FieldTestSupport.h"

#include "app/model/editors/FormatedEdit.h"
#include "app/model/settings/FColumnSettingsDlg.h"
#include "app/model/settings/ObjSettPageList.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Box from (100, 200) to (500, 300), y down; the caption font 40 units high.
template <class T>
std::unique_ptr<T> MakeBoxed() {
    auto f = std::make_unique<T>();
    f->SetPoints({100, 300}, {500, 200});
    f->m_nWidth = 0;
    FONT_PARAMS font("Arial");
    font.SetFaceAndSize("Arial", 40);
    f->SetCaptionParams(font);
    return f;
}

TEST(CaptionLayout, AnchorAndAlignmentForEverySidePlaceAndTurn) {
    struct Case {
        int side, place, x, y;
        int align[4]; // turns 0, 900, 1800, 2700
    };
    // mid = 250, centre = 300, q = 10 for the upright and upside-down turns.
    const Case cases[] = {
        {0, 0, 100, 190, {8, 0, 2, 10}}, {0, 1, 500, 190, {10, 8, 0, 2}}, {0, 2, 300, 190, {14, 24, 6, 26}},
        {1, 0, 90, 300, {10, 8, 0, 2}},  {1, 1, 90, 200, {2, 10, 8, 0}},  {1, 2, 90, 260, {26, 14, 24, 6}},
        {2, 0, 510, 200, {0, 2, 10, 8}}, {2, 1, 510, 300, {8, 0, 2, 10}}, {2, 2, 510, 260, {24, 6, 26, 14}},
        {3, 0, 100, 310, {0, 2, 10, 8}}, {3, 1, 500, 310, {2, 10, 8, 0}}, {3, 2, 300, 310, {6, 26, 14, 24}},
    };
    const int turns[] = {0, 900, 1800, 2700};
    auto f = MakeBoxed<C_ISingleText>();
    for (const Case& c : cases) {
        for (int t = 0; t < 4; ++t) {
            SCOPED_TRACE(testing::Message()
                         << "side " << c.side << " place " << c.place << " turn " << turns[t]);
            FONT_PARAMS font = f->m_fpCaption;
            font.SetRotation(turns[t]);
            f->SetCaptionParams(font);
            f->SetCaptionPosition(c.side, c.place);
            int x = 0, y = 0, align = -1;
            f->GetCaptionLayout(&x, &y, &align);
            EXPECT_EQ(x, c.x);
            // The centred places of the left and right sides drop by a quarter of the size only
            // when the text runs horizontally.
            EXPECT_EQ(y, (c.place == 2 && (c.side == 1 || c.side == 2) && (t == 1 || t == 3)) ? 250 : c.y);
            EXPECT_EQ(align, c.align[t]);
        }
    }
}

TEST(CaptionLayout, BoundingRectangleCoversTheCaptionWhereItIsDrawn) {
    auto f = MakeBoxed<C_ICheckBox>();
    f->SetCaption("Podpis");
    const DocRect box = f->C_ItemWBox::GetBoundRect(); // (99, 199) - (501, 301)

    f->SetCaptionPosition(1, 0); // left, bottom end
    DocRect c = f->GetCaptionRect();
    EXPECT_EQ(c.right, box.left);
    EXPECT_EQ(c.bottom, box.bottom);
    const int w = c.Width(), h = c.Height();
    EXPECT_GT(w, h);

    f->SetCaptionPosition(2, 0); // right, top end
    c = f->GetCaptionRect();
    EXPECT_EQ(c.left, box.right);
    EXPECT_EQ(c.top, box.top);

    f->SetCaptionPosition(0, 2); // above, centred
    c = f->GetCaptionRect();
    EXPECT_EQ(c.bottom, box.top);
    EXPECT_EQ(c.left, (box.left + box.right - w) / 2);
    const DocRect all = f->GetBoundRect();
    EXPECT_EQ(all.top, c.top);
    EXPECT_EQ(all.left, box.left);

    // A quarter turn stands the caption up: width and height swap.
    FONT_PARAMS font = f->m_fpCaption;
    font.SetRotation(900);
    f->SetCaptionParams(font);
    EXPECT_EQ(f->GetCaptionRect().Width(), h);
    EXPECT_EQ(f->GetCaptionRect().Height(), w);
}

TEST(CaptionLayout, CachedAreaFollowsGeometryAndRestoredParameters) {
    auto f = MakeBoxed<C_ISingleText>();
    f->SetCaption("Datum");
    f->SetCaptionPosition(3, 1); // below, right end: depends on the box's width
    const int before = f->GetCaptionRect().right;
    EXPECT_EQ(before, f->C_ItemWBox::GetBoundRect().right);

    f->SetPoints({100, 300}, {800, 200});
    EXPECT_EQ(f->GetCaptionRect().right, f->C_ItemWBox::GetBoundRect().right);

    // An undo record puts the caption parameters back without a layout call.
    auto record = std::make_unique<C_Item::Sbackup<C_IBoxedColumn, BOXEDCOL_PARAMS>>(f.get(), nullptr);
    f->SetCaptionPosition(0, 0);
    EXPECT_EQ(f->GetCaptionRect().bottom, f->C_ItemWBox::GetBoundRect().top);
    record->Restore();
    EXPECT_EQ(f->GetCaptionRect().top, f->C_ItemWBox::GetBoundRect().bottom);

    // The hidden caption still has its area; nothing of it is drawn.
    f->SetCaptionPosition(3, 3);
    EXPECT_EQ(f->GetCaptionPosition().GetPlace(), 3);
}

// A page of 120 x 140 mm at 10 pixels per millimetre (one pixel per unit).
struct PageImage {
    PageImage() : image(1200, 1400, QImage::Format_RGB32), dc(nullptr) {
        image.fill(Qt::white);
        dc = std::make_unique<pw::Dc>(&image);
        dc->setMapMode(pw::MapMode::Text);
    }
    bool Dark(int x, int y) const { return qGray(image.pixel(x, y)) < 128; }
    QImage image;
    std::unique_ptr<pw::Dc> dc;
};

TEST(FieldDrawing, CheckMarksInsideTheBox) {
    struct Case {
        int mark;
        QPoint dark[2];  // inside the box (100, 100) - (300, 300)
        QPoint light[1]; // where that mark leaves the paper
    };
    const Case cases[] = {
        {0, {{200, 275}, {125, 200}}, {{200, 200}}}, // tick: its corner low in the middle
        {1, {{200, 200}, {126, 126}}, {{200, 130}}}, // cross: diagonals inset by an eighth
        {2, {{200, 200}, {200, 145}}, {{200, 130}}}, // circle, filled, inset by a fifth
        {3, {{200, 200}, {153, 153}}, {{200, 150}}}, // bold cross, inset by a quarter
        {4, {{200, 200}, {145, 145}}, {{130, 130}}}, // square, filled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mark);
        PageImage page;
        C_ICheckBox box;
        box.SetPoints({100, 300}, {300, 100});
        box.m_nWidth = 0;
        box.m_nMark = std::uint32_t(c.mark);
        box.SetCaptionPosition(0, 3);
        box.DrawValue(page.dc.get());
        for (QPoint p : c.dark)
            EXPECT_TRUE(page.Dark(p.x(), p.y())) << p.x() << "," << p.y();
        for (QPoint p : c.light)
            EXPECT_FALSE(page.Dark(p.x(), p.y())) << p.x() << "," << p.y();

        // Unchecked: nothing; the editor kept for drawing follows the field.
        PageImage clean;
        box.m_bChecked = 0;
        box.DrawValue(clean.dc.get());
        EXPECT_FALSE(clean.Dark(200, 200));
    }
}

TEST(FieldDrawing, CombSeparatorsByKind) {
    PageImage page;
    C_IFormatedText f;
    f.SetPoints({100, 300}, {500, 100}); // 4 cells of 100 units; height 200
    f.m_nWidth = 0;
    f.SetCaptionPosition(0, 3);
    f.SetCells(1, 4);
    C_ObjSettPageList list;
    f.AddSettingsPages(list);
    auto* comb = list.Find<C_FColumnSettingsDlg>(IDD_FCOLUMN_SETTINGS);
    ASSERT_TRUE(comb);
    comb->m_sepTypes[1] = 2; // boundary before cell 1: upper quarter
    comb->m_sepTypes[2] = 9; // none
    comb->m_sepTypes[3] = 3; // middle
    comb->m_bChanged = true;
    f.ApplySettings(list, nullptr);
    f.Draw(page.dc.get());

    // x of the boundaries: 200, 300, 400; the box from y 100 to 300 (h 200).
    EXPECT_TRUE(page.Dark(200, 120)); // upper quarter: 100..150
    EXPECT_FALSE(page.Dark(200, 200));
    EXPECT_FALSE(page.Dark(300, 120)); // none
    EXPECT_FALSE(page.Dark(300, 200));
    EXPECT_FALSE(page.Dark(400, 120)); // middle: 175..225
    EXPECT_TRUE(page.Dark(400, 200));
    EXPECT_FALSE(page.Dark(400, 280));
}

TEST(FieldDrawing, SingleLineBandShowsTheBaseLine) {
    PageImage page;
    C_ISingleText f;
    FONT_PARAMS font("Arial");
    font.SetFaceAndSize("Arial", 200);
    f.SetTextParams(font);
    f.m_nWidth = 10;
    const int descent = f.GetDescent();
    ASSERT_GT(descent, 10);
    QPoint a(100, 900), b(700, 300);
    DocRect band;
    page.dc->setPen(pw::Pen());
    page.dc->setBrush(pw::Brush{pw::Brush::Hollow});
    f.DrawOutline(page.dc.get(), a, b, false, &band);
    EXPECT_EQ(band.Normalized(), DocRect(100, 300, 700, 900));
    const int y = 900 - descent - 5;
    EXPECT_TRUE(page.Dark(400, y));
    EXPECT_FALSE(page.Dark(400, y - 3));
    EXPECT_FALSE(page.Dark(400, y + 3));
}

TEST(FieldDrawing, FormattedFieldDefaultsAndPageCount) {
    C_IFormatedText f;
    EXPECT_EQ(f.GetCellCount(), 10);
    EXPECT_EQ(f.GetTextParams()->GetAlignment(), 6);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(f.GetMask()[size_t(i)], 0);
        EXPECT_EQ(f.GetSeparators()[size_t(i)], 1);
    }

    // Twelve cells through the page: the first ten keep mask and separators, the two new ones
    // take the page's values.
    auto field = std::make_unique<C_IFormatedText>(f);
    C_ObjSettPageList list;
    field->AddSettingsPages(list);
    auto* page = list.Find<C_FColumnSettingsDlg>(IDD_FCOLUMN_SETTINGS);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->m_nCells, 10);
    page->m_nCells = C_FColumnSettingsDlg::ClampCellCount(12);
    page->m_cellChars[2] = '/';
    page->m_sepTypes[10] = 4;
    page->m_sepTypes[11] = 4;
    page->m_bChanged = true;
    std::unique_ptr<C_Backup> undo;
    field->ApplySettings(list, &undo);
    EXPECT_EQ(field->GetCellCount(), 12);
    EXPECT_EQ(field->GetMask()[2], '/');
    EXPECT_EQ(field->GetSeparators()[9], 1);
    EXPECT_EQ(field->GetSeparators()[11], 4);
    ASSERT_TRUE(undo);
    auto redo = undo->Restore();
    EXPECT_EQ(field->GetCellCount(), 10);
    EXPECT_EQ(field->GetMask()[2], 0);
    redo->Restore();
    EXPECT_EQ(field->GetCellCount(), 12);

    EXPECT_EQ(C_FColumnSettingsDlg::ClampCellCount(0), 1);
    EXPECT_EQ(C_FColumnSettingsDlg::ClampCellCount(300), 250);
    EXPECT_EQ(C_FColumnSettingsDlg::ClampCellCount(-5), 250);
}

} // namespace
