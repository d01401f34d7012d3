/*
 * Checks picture and barcode objects from placement to drawing, and the settings pages that edit
 * them. The drawing tests paint on a small white image and look at the pixels in and around the
 * object's rectangle. The settings tests follow one path: AddSettingsPages fills a list with pages
 * holding working values, the test alters them as a dialog would, and ApplySettings writes
 * accepted values to the object and hands out a record whose Restore undoes them. The picture
 * chooser and the barcode defaults outlive a single object, so tests that change them put them
 * back.
 */
#include "ModelTestSupport.h"

#include "app/model/objects/ItemBarcode.h"
#include "app/model/objects/ItemDefaults.h"
#include "app/model/objects/ItemPicture.h"
#include "app/model/settings/BarcodeSettingsDlg.h"
#include "app/model/settings/ObjSettPageList.h"
#include "app/model/settings/ObjectsSettingsDlg.h"
#include "app/model/settings/PicturePage.h"

#include "platform/Dc.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Any pixel that is not pure white counts as ink, pale edge pixels included.
struct Canvas {
    QImage image{200, 200, QImage::Format_RGB32};
    Canvas() { image.fill(Qt::white); }
    template <class F>
    void draw(F f) {
        // The Dc lives only for this call, so it is gone before a test reads the pixels.
        pw::Dc dc(&image);
        f(&dc);
    }
    // Pixels that are not white inside r, and outside it.
    std::pair<int, int> inked(const QRect& r) const {
        int in = 0, out = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != 0xFFFFFFFF)
                    ++(r.contains(x, y) ? in : out);
        return {in, out};
    }
};

TEST(PictureObject, DrawsItsPictureOrThePlaceholderStretched) {
    C_ItemPicture picture;
    // The bottom corner comes first. The rectangle runs from x 20 to 180 and from y 40 to 120,
    // which the QRect below gives as origin and size.
    picture.SetPoints({20, 120}, {180, 40}); // 160 x 80
    EXPECT_EQ(picture.OnPlaced(), 0u);       // no chooser: nothing asked, no picture
    Canvas empty;
    empty.draw([&](pw::Dc* dc) { picture.Draw(dc); });
    EXPECT_EQ(picture.GetStatus(), -1);
    const auto [in, out] = empty.inked(QRect(20, 40, 160, 80));
    EXPECT_GT(in, 0);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(C_ItemPicture::PlaceholderImage(320).size(), QSize(98, 98));
    EXPECT_EQ(C_ItemPicture::PlaceholderImage(374).size(), QSize(154, 78));

    // A square picture fills the whole rectangle, twice as wide as high.
    GreyPicture(8, 8, 90)->CloneBitmap(&picture.GetPicture());
    Canvas full;
    full.draw([&](pw::Dc* dc) { picture.Draw(dc); });
    EXPECT_EQ(picture.GetStatus(), 0);
    // Each picture pixel becomes 20 x 10 on the canvas. These two points lie just inside opposite
    // corners; a picture that kept its square shape would leave at least one of them white. The
    // next two lie just outside the left and right edges.
    EXPECT_EQ(qGray(full.image.pixel(21, 41)), 90);
    EXPECT_EQ(qGray(full.image.pixel(178, 118)), 90);
    EXPECT_EQ(full.image.pixel(19, 80), 0xFFFFFFFF);
    EXPECT_EQ(full.image.pixel(181, 80), 0xFFFFFFFF);
}

TEST(PictureObject, ChoosingAFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("p.bmp");
    ASSERT_EQ(GreyPicture(6, 4, 200)->SaveImage(path, 1), 0);
    // The chooser is set for the class, not for one object, and this one refers to the local path.
    // It therefore has to be reset before the test ends, and the drawing test above counts on none
    // being set.
    C_ItemPicture::SetPictureChooser([&] { return path; });
    C_ItemPicture chosen;
    chosen.OnPlaced();
    EXPECT_EQ(chosen.GetStatus(), 0);
    EXPECT_EQ(chosen.GetPictureSize(), QSize(6, 4));
    C_ItemPicture::SetPictureChooser([] { return QString(); }); // Cancel
    C_ItemPicture cancelled;
    cancelled.OnPlaced();
    // An empty path leaves the object without a picture.
    EXPECT_EQ(cancelled.GetPicture().IsValid(), 0);
    C_ItemPicture::SetPictureChooser(nullptr);
}

TEST(PictureObject, PicturePageWorksOnACopyAndHandsOutTheRecord) {
    C_ItemPicture picture;
    GreyPicture(4, 4, 10)->CloneBitmap(&picture.GetPicture());
    Canvas c;
    c.draw([&](pw::Dc* dc) { picture.Draw(dc); }); // status 0
    C_ObjSettPageList list;
    picture.AddSettingsPages(list);
    auto* page = list.Find<C_PicturePage>(IDD_PICTURE_PAGE);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetPageRect(), DocRect(0, 0, 370, 210));
    // The dialog adjusts the working copy; the object's picture is untouched until OK.
    GreyPicture(9, 3, 20)->CloneBitmap(page->GetWorkingPicture());
    EXPECT_EQ(picture.GetPicture().GetWidth(), 4);
    std::unique_ptr<C_Backup> record;
    // The 9 x 3 working picture goes into the object, and the backup passes to the caller, so none
    // stays pending. Restoring it brings the 4 x 4 picture back.
    picture.ApplySettings(list, &record);
    EXPECT_EQ(picture.GetPictureSize(), QSize(9, 3));
    EXPECT_FALSE(picture.HasPendingBackup());
    ASSERT_NE(record, nullptr);
    record->Restore();
    EXPECT_EQ(picture.GetPicture().GetWidth(), 4);

    // Without a picture the page is not offered.
    C_PicturePage lone;
    EXPECT_FALSE(lone.IsApplicable());
    C_ItemPicture none;
    C_ObjSettPageList pages;
    none.AddSettingsPages(pages);
    std::unique_ptr<C_Backup> r2;
    none.ApplySettings(pages, &r2);
    EXPECT_EQ(r2, nullptr);
    EXPECT_TRUE(none.HasPendingBackup()); // stays until pages are added again
}

// The defaults are shared between tests. Resetting before each test removes values left by others,
// and resetting afterwards keeps these from reaching later ones.
class BarcodeObject : public ::testing::Test {
protected:
    void SetUp() override { BarcodeDefaults().ResetToBuiltIn(); }
    void TearDown() override { BarcodeDefaults().ResetToBuiltIn(); }
};

TEST_F(BarcodeObject, NewBarcodeTakesTheDefaultsAndOpensItsPage) {
    BarcodeDefaults().m_nType = BT_CODE39;
    BarcodeDefaults().m_crBar = 0x0000FF;
    BarcodeDefaults().m_bShowText = 0;
    C_ItemBarcode barcode;
    // OnPlaced answers with the id of the settings page to open; a picture without a chooser
    // answers 0.
    EXPECT_EQ(barcode.OnPlaced(), unsigned(IDD_BARCODE_SETTINGS));
    EXPECT_STREQ(barcode.GetCode().GetText(), "");
    EXPECT_EQ(barcode.GetCode().GetType(), BT_CODE39);
    EXPECT_EQ(barcode.GetCode().GetBarColor(), 0x0000FFu);
    EXPECT_EQ(barcode.GetCode().IsTextShown(), 0);

    barcode.GetCode().SetParams("X", BT_CODE93);
    barcode.SaveAsDefault();
    EXPECT_EQ(BarcodeDefaults().m_nType, BT_CODE93);
}

TEST_F(BarcodeObject, PageVerdicts) {
    // For EAN 8 seven digits are enough, and an eighth must be the right check digit. With weights
    // 3 and 1 in turn, 1234567 gives 3+2+9+4+15+6+21 = 60, so the digit is 0: 12345670 passes and
    // 12345678 does not. Colours are 0x00BBGGRR, so 0x00FFFF is full red and green.
    struct Case {
        const char* type;
        const char* text;
        COLORREF bars;
        int verdict;
    } cases[] = {
        {"EAN 8", "1234567", 0, C_BarcodeSettingsDlg::IDS_CODE_OK},
        {"EAN 8", "12345670", 0, C_BarcodeSettingsDlg::IDS_CODE_OK},
        {"EAN 8", "12345678", 0, C_BarcodeSettingsDlg::IDS_CODE_CHARACTERS},
        {"EAN 8", "123456", 0, C_BarcodeSettingsDlg::IDS_CODE_LENGTH},
        {"EAN 8", "1234567", 0x00FFFF, C_BarcodeSettingsDlg::IDS_CODE_CONTRAST}, // yellow on white
    };
    for (const auto& c : cases) {
        C_BarcodeSettingsDlg page;
        page.m_strType = c.type;
        page.m_strText = c.text;
        page.m_crBars = c.bars;
        page.m_crBack = 0xFFFFFF;
        EXPECT_EQ(page.Validate(), c.verdict) << c.text;
        EXPECT_EQ(page.m_bValid, c.verdict == C_BarcodeSettingsDlg::IDS_CODE_OK);
    }
    C_BarcodeSettingsDlg page;
    page.m_nResolution = 1;
    page.InitLists();
    EXPECT_EQ(page.m_lstResolutions.size(), 5);
    // Index 4 is the last of the five resolutions. With it the module widths end in the automatic
    // entry, and that entry is selected.
    page.OnResolutionChanged(4);
    EXPECT_EQ(page.m_lstModuleWidths.last(), " auto");
    EXPECT_EQ(page.m_nModuleWidth, page.m_lstModuleWidths.size() - 1);
}

TEST_F(BarcodeObject, PageIsTakenOnlyWhenValidAndByChangedGroups) {
    C_ItemBarcode barcode;
    barcode.GetCode().SetParams("1234567", BT_EAN8);
    C_ObjSettPageList list;
    barcode.AddSettingsPages(list);
    auto* page = list.Find<C_BarcodeSettingsDlg>(IDD_BARCODE_SETTINGS);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->m_strType, "EAN 8");
    EXPECT_EQ(page->m_strText, "1234567");

    // Never shown, never judged: nothing changes.
    page->m_strText = "7654321";
    // The text and its mark stay on the page after the first ApplySettings has passed it over, so
    // the second call takes them once the page is judged valid.
    page->m_bTextChanged = true;
    std::unique_ptr<C_Backup> record;
    barcode.ApplySettings(list, &record);
    EXPECT_EQ(record, nullptr);
    EXPECT_STREQ(barcode.GetCode().GetText(), "1234567");

    page->m_crBars = 0x0000FF; // red
    page->m_bColoursChanged = true;
    page->m_nResolution = 3;
    page->m_nModuleWidth = 0;
    page->m_strType = "Code 39"; // not marked changed: kept
    // Judges the values as they stand, so it comes after the edits. Resolution and module width
    // are taken although no mark is set for them here.
    ASSERT_EQ(page->Validate(), C_BarcodeSettingsDlg::IDS_CODE_OK);
    auto* general = list.Find<C_ObjectsSettingsDlg>(IDD_OBJECTS_SETTINGS);
    ASSERT_NE(general, nullptr);
    const QPoint before = barcode.GetPosition();
    // The move comes from another page of the same list, yet one record covers both pages.
    general->m_nX = before.x() + 50;
    general->m_bXChanged = true;
    barcode.ApplySettings(list, &record);
    EXPECT_EQ(barcode.GetPosition().x(), before.x() + 50);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(barcode.GetCode().GetText(), "7654321");
    EXPECT_EQ(barcode.GetCode().GetType(), BT_EAN8);
    EXPECT_EQ(barcode.GetCode().GetBarColor(), 0x0000FFu);
    EXPECT_EQ(barcode.GetCode().GetTextColor(), 0x0000FFu); // the text takes the bar colour
    EXPECT_EQ(barcode.GetCode().GetDPIIndex(), 3);
    EXPECT_EQ(barcode.GetCode().GetPointsPerLine(), 0);
    record->Restore();
    EXPECT_STREQ(barcode.GetCode().GetText(), "1234567");
    EXPECT_EQ(barcode.GetPosition(), before); // the move is undone with the code
}

TEST_F(BarcodeObject, DrawsInsideItsRectangleOrBlack) {
    C_ItemBarcode barcode;
    barcode.GetCode().SetParams("1234567", BT_EAN8);
    // Here y runs from 150 up to 20; GetDrawingRect returns the edges in order, and the QRect
    // below is the same area as 180 x 130.
    barcode.SetPoints({10, 150}, {190, 20});
    Canvas c;
    c.draw([&](pw::Dc* dc) { barcode.Draw(dc); });
    EXPECT_TRUE(barcode.IsDrawn());
    EXPECT_EQ(barcode.GetDrawingRect(), DocRect(10, 20, 190, 150));
    const auto [in, out] = c.inked(QRect(10, 20, 180, 130));
    EXPECT_GT(in, 0);
    EXPECT_EQ(out, 0);
}

} // namespace
