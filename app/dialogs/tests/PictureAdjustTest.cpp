/*
 * Drives the picture adjustment page with simulated clicks and key presses, in the page-background
 * sheet and in the property sheet of picture objects, and compares the resulting pixels. A test
 * sets up a picture, then passes a script that works the controls of the shown sheet and answers
 * OK or Cancel. In the background sheet the adjustment tab edits m_pWorking and m_pUndo of the
 * crop tab, so the scripts look there for intermediate states. The page or object itself is
 * checked once the sheet has closed, because a change reaches it with OK.
 */
#include "SheetTestSupport.h"

#include "app/dialogs/pictures/BmpDialog.h"
#include "app/dialogs/pictures/PictureDlg.h"
#include "app/dialogs/pictures/PicturePropertySheet.h"
#include "app/dialogs/pictures/PictureSetDlg.h"
#include "app/dialogs/settings/ColourRow.h"
#include "app/dialogs/settings/PicturePageWidget.h"

#include "app/model/objects/ItemPicture.h"
#include "app/model/settings/PicturePage.h"

#include "imaging/Bitmap.h"
#include "imaging/Button.h"
#include "platform/Dc.h"
#include "platform/ui/DataFiles.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiLoader.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>

#include <vector>

// Google Test finds PrintTo by argument-dependent lookup, so this overload has to stand in the
// global namespace, where QString is declared, and not in the unnamed one below.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// A true-colour picture whose pixels all differ, so that turning, colour changes and their
// order show in the pixels.
std::unique_ptr<CKV_Bitmap> ColourPicture(int w, int h) {
    BITMAP header;
    header.bmWidth = w;
    header.bmHeight = h;
    header.bmBitsPixel = 24;
    // Rows are padded to whole 16-bit words: a width of 5 needs 15 bytes of pixels and gets (120 +
    // 15) / 16 * 2 = 16.
    header.bmWidthBytes = ((w * 24 + 15) / 16) * 2;
    std::vector<BYTE> pixels(size_t(header.bmWidthBytes) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            BYTE* p = pixels.data() + size_t(y) * header.bmWidthBytes + 3 * x;
            // At a width of 6 the last column gives 40 + 250 = 290, which the cast wraps to 34.
            // That still differs from the other columns (40, 90, 140, 190, 240), but a wider
            // picture should be checked for repeats.
            p[0] = BYTE(40 + 50 * x);        // blue
            p[1] = BYTE(30 + 60 * y);        // green
            p[2] = BYTE(200 - 20 * (x + y)); // red
        }
    header.bmBits = pixels.data();
    auto picture = std::make_unique<CKV_Bitmap>();
    picture->Recreate(&header, int(pixels.size()), CD_TRUECOLOR, nullptr, 0, nullptr, 100.0, 100.0);
    return picture;
}

std::unique_ptr<CKV_Bitmap> PalettePicture(int w, int h) {
    BITMAP header;
    header.bmWidth = w;
    header.bmHeight = h;
    header.bmBitsPixel = 8;
    header.bmWidthBytes = ((w * 8 + 15) / 16) * 2;
    // Every pixel is palette index 3, which the table below maps to 3 * 0x010203 = 0x030609. The
    // tests use this picture for its size and depth, not for its content.
    std::vector<BYTE> pixels(size_t(header.bmWidthBytes) * h, 3);
    header.bmBits = pixels.data();
    DWORD palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = DWORD(i) * 0x010203;
    auto picture = std::make_unique<CKV_Bitmap>();
    picture->Recreate(&header, int(pixels.size()), CD_256COLORS, nullptr, 0, palette, 100.0, 100.0);
    return picture;
}

// Size and every pixel's colour.
struct Pixels {
    int width = 0, height = 0;
    std::vector<DWORD> colours;
    bool operator==(const Pixels&) const = default;
};
// Prints the colours in hexadecimal and sets the stream back to decimal at the end, because the
// same stream goes on to print the rest of the failure message.
void PrintTo(const Pixels& p, std::ostream* os) {
    *os << p.width << " x " << p.height << " {" << std::hex;
    for (DWORD c : p.colours)
        *os << ' ' << c;
    *os << std::dec << " }";
}
// Reads the pixels row by row in the bitmap's own row order. A null or invalid bitmap gives 0 x 0
// with no colours, so two missing pictures compare as equal; a test that needs a picture to exist
// has to check that separately.
Pixels PixelsOf(const CKV_Bitmap* b) {
    Pixels p;
    if (!b || b->IsValid() != 1)
        return p;
    p.width = b->GetWidth();
    p.height = b->GetHeight();
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.colours.push_back(b->GetRGBColor(x, y));
    return p;
}

// A picture object knows its picture is valid once it has been drawn, as on the screen.
void Drawn(C_ItemPicture* item) {
    // The image is a scratch surface that is thrown away; the drawing is done for its effect on
    // the item. It is declared before the device context that points to it, so it is destroyed
    // after it.
    QImage image(200, 200, QImage::Format_RGB32);
    pw::Dc dc(&image);
    item->Draw(&dc);
}

// Looks a control up by its resource number. A missing one is recorded as a failure with that
// number and null is returned; ASSERT_NE cannot be used here because it returns void from the
// enclosing function.
template <class T = QAbstractButton>
T* Ctl(QWidget* w, int id) {
    T* c = pw::findControl<T>(w, id);
    EXPECT_NE(c, nullptr) << "control " << id;
    return c;
}

// Requires the control to be enabled first, since Qt would drop a click on a disabled button
// without a sign. A failed ASSERT leaves this helper only, so the calling test carries on with the
// failure recorded.
void Click(QWidget* w, int id) {
    auto* b = Ctl(w, id);
    ASSERT_TRUE(b->isEnabled()) << "control " << id;
    // Radio buttons and check boxes answer clicks on their mark and caption only.
    const bool marked = qobject_cast<QRadioButton*>(b) || qobject_cast<QCheckBox*>(b);
    // A null QPoint makes QTest click the middle of the widget, which is right for push buttons.
    // For radio buttons and check boxes the middle may lie beyond the caption, so the click goes 6
    // pixels in from the left edge.
    QTest::mouseClick(b, Qt::LeftButton, {}, marked ? QPoint(6, b->height() / 2) : QPoint());
}

class PictureAdjust : public SheetTest {
protected:
    // The runners are static and may hold references to a test's locals, so they are cleared
    // before the base class takes its own state down and before another test starts.
    void TearDown() override {
        PictureSheet::SetSheetRunner({});
        C_BmpDialog::SetRunner({});
        SheetTest::TearDown();
    }

    // The file dialog chooses path once it opens.
    void ChooseFile(const QString& path) {
        // The path is captured by value because the runner outlives this call. It stays installed
        // until it is replaced or cleared, so a repeated load in the same test gets the same file.
        C_BmpDialog::SetRunner([path](C_BmpDialog& d) {
            d.selectFile(path);
            d.show();
            d.accept();
            return d.result();
        });
    }
    QString SavedPicture(const CKV_Bitmap& picture, const QString& name) {
        const QString path = dir.filePath(name);
        EXPECT_EQ(const_cast<CKV_Bitmap&>(picture).SaveImage(path, 1), 0);
        return path;
    }

    // Runs the page-background command with a script that drives the shown sheet and answers OK
    // (true) or Cancel.
    bool RunBackground(std::function<bool(C_PicturePropertySheet&)> script) {
        // The runner refers to the script parameter, so it is valid only while this function runs.
        // The next call replaces it and TearDown clears it. Events are processed after show so
        // that the sheet is laid out before the script clicks at positions in it, and the real
        // button is clicked so that the sheet's own OK or Cancel handling runs.
        PictureSheet::SetSheetRunner([&](C_PicturePropertySheet& sheet) {
            sheet.show();
            QApplication::processEvents();
            const bool ok = script(sheet);
            (ok ? sheet.OkButton() : sheet.CancelButton())->click();
            return sheet.result();
        });
        return RunPageBackground(*page, nullptr);
    }
    static C_PictureDlg* CropOf(C_PicturePropertySheet& sheet) {
        return qobject_cast<C_PictureDlg*>(sheet.Tabs()->widget(0));
    }
    // Brings the adjustment tab to the front before returning its page, so that clicks meet a
    // visible, laid-out page. Tests also call it just to switch tabs.
    static C_PictureSetDlg* AdjustOf(C_PicturePropertySheet& sheet) {
        sheet.Tabs()->setCurrentIndex(1);
        QApplication::processEvents();
        return qobject_cast<C_PictureSetDlg*>(sheet.Tabs()->widget(1));
    }

    // Google Test builds a new fixture for each test, so the tests can reuse a file name such as
    // sken.bmp; the folder is deleted together with the fixture.
    QTemporaryDir dir;
};

// ---------------------------------------------------------------------------------------------
// The adjustment page

TEST_F(PictureAdjust, OnePressAppliesTheChoicesInTheirFixedOrderAndIsUndoneAsOneStep) {
    page->SetBackground(ColourPicture(5, 3));
    const Pixels original = PixelsOf(page->GetBackground());
    // What the choices below must give: turned first, then fewer colours, then the colour change,
    // then brighter.
    std::unique_ptr<CKV_Bitmap> expected(page->GetBackground()->Duplicate());
    // Turn counts quarter turns: 1 stands for the 90° button, and 3 is used further down for 270°.
    // The colour change is SubLight followed by Filter, here with the black and white that the
    // pickers start with.
    expected->Turn(1);
    expected->ConvertTo16Colors();
    expected->SubLight(0x000000);
    expected->Filter(0xFFFFFF);
    expected->BrightnessContrast(20, 0);
    // Brightening before the colours are reduced gives another picture, so the order shows.
    std::unique_ptr<CKV_Bitmap> otherOrder(page->GetBackground()->Duplicate());
    otherOrder->Turn(1);
    otherOrder->BrightnessContrast(20, 0);
    otherOrder->ConvertTo16Colors();
    // Guards the test itself: if both orders gave the same pixels, the comparison after the press
    // could not tell which one the page used.
    ASSERT_NE(PixelsOf(expected.get()), PixelsOf(otherOrder.get()));

    RunBackground([&](C_PicturePropertySheet& sheet) {
        C_PictureDlg* crop = CropOf(sheet);
        C_PictureSetDlg* adjust = AdjustOf(sheet);
        CKV_Bitmap* undoBefore = crop->m_pUndo.get();
        // The choices, set in another order than they are applied.
        QSlider* brightness = adjust->BrightnessSlider();
        brightness->setFocus();
        // Two presses of the arrow key take the slider to 20, so one press moves it by 10. This
        // has to match the 20 given to BrightnessContrast above.
        QTest::keyClick(brightness, Qt::Key_Right);
        QTest::keyClick(brightness, Qt::Key_Right);
        EXPECT_EQ(brightness->value(), 20);
        Click(adjust, 1025); // Změň barvy
        Click(adjust, 1266); // 16 barev
        Click(adjust, 1157); // 90°
        Click(adjust, 1268); // Provést
        EXPECT_EQ(PixelsOf(crop->m_pWorking.get()), PixelsOf(expected.get()));
        // A new undo picture holding the untouched original shows that the four changes were
        // stored as one step and not one by one.
        EXPECT_NE(crop->m_pUndo.get(), undoBefore);
        EXPECT_EQ(PixelsOf(crop->m_pUndo.get()), original);
        // The choices are back at "no change"; the info follows the turned picture.
        EXPECT_TRUE(Ctl(adjust, 1097)->isChecked());
        EXPECT_TRUE(Ctl(adjust, 1104)->isChecked());
        EXPECT_FALSE(Ctl(adjust, 1157)->isChecked());
        EXPECT_FALSE(Ctl(adjust, 1025)->isChecked());
        EXPECT_EQ(brightness->value(), 0);
        EXPECT_EQ(adjust->ContrastSlider()->value(), 0);
        // The 5 x 3 picture turned by 90° is 3 wide and 5 high, so 1112 shows the width and 1111
        // the height.
        EXPECT_EQ(Ctl<QLabel>(adjust, 1112)->text(), "3");
        EXPECT_EQ(Ctl<QLabel>(adjust, 1111)->text(), "5");
        EXPECT_EQ(Ctl<QLabel>(adjust, 1055)->text(), "16 barev");
        EXPECT_EQ(adjust->Progress()->value(), 0);

        // One "Zpět" takes the whole press back; there is no second level.
        Click(adjust, 1063);
        EXPECT_EQ(PixelsOf(crop->m_pWorking.get()), original);
        EXPECT_EQ(crop->m_pUndo, nullptr);
        EXPECT_FALSE(Ctl(adjust, 1063)->isEnabled());
        return false;
    });
    // Cancel: the page keeps its picture as it was.
    EXPECT_EQ(PixelsOf(page->GetBackground()), original);
}

TEST_F(PictureAdjust, NothingChosenIsNoStepAndAColourChangeAlwaysIs) {
    page->SetBackground(ColourPicture(4, 4));
    const Pixels original = PixelsOf(page->GetBackground());
    RunBackground([&](C_PicturePropertySheet& sheet) {
        C_PictureDlg* crop = CropOf(sheet);
        C_PictureSetDlg* adjust = AdjustOf(sheet);
        Click(adjust, 1026); // a negative: a step to stand as the undo picture
        Click(adjust, 1268);
        // The address is kept to recognise the undo picture later: an unchanged pointer means that
        // no new step was stored.
        CKV_Bitmap* undo = crop->m_pUndo.get();
        EXPECT_NE(undo, nullptr);
        // The script returns a bool, so ASSERT_NE would not compile here; an EXPECT followed by an
        // early return, which answers Cancel, takes its place.
        if (!undo)
            return false;
        const Pixels negative = PixelsOf(crop->m_pWorking.get());
        EXPECT_NE(negative, original);

        // If an empty press stored a step, the undo picture would become a copy of the negative
        // and "Zpět" could no longer bring the original back.
        Click(adjust, 1268); // nothing chosen
        EXPECT_EQ(crop->m_pUndo.get(), undo);
        EXPECT_EQ(PixelsOf(crop->m_pWorking.get()), negative);
        EXPECT_TRUE(Ctl(adjust, 1063)->isEnabled());

        // The colour change with the colours it starts with (black, white) still counts.
        EXPECT_EQ(adjust->SurroundingColour(), 0x000000u);
        EXPECT_EQ(adjust->FilterColour(), 0xFFFFFFu);
        Click(adjust, 1025);
        Click(adjust, 1268);
        EXPECT_NE(crop->m_pUndo.get(), undo);
        // There is one undo level, so the new step puts the negative in the place of the original.
        EXPECT_EQ(PixelsOf(crop->m_pUndo.get()), negative);
        return false;
    });
}

TEST_F(PictureAdjust, EachPickerKeepsItsOwnColour) {
    page->SetBackground(ColourPicture(4, 4));
    RunBackground([&](C_PicturePropertySheet& sheet) {
        C_PictureSetDlg* adjust = AdjustOf(sheet);
        CColourPicker* surrounding = adjust->SurroundingRow()->Picker();
        CColourPicker* filter = adjust->FilterRow()->Picker();
        EXPECT_FALSE(surrounding->icon().isNull()); // the drop-down arrow
        // The surrounding picker opened and cancelled, then a filter colour chosen: the filter
        // takes it, the surrounding colour stays.
        QTest::mouseClick(surrounding, Qt::LeftButton);
        EXPECT_NE(surrounding->Popup(), nullptr);
        if (!surrounding->Popup())
            return false;
        QTest::keyClick(surrounding->Popup(), Qt::Key_Escape);
        QTest::mouseClick(filter, Qt::LeftButton);
        CColourPopup* popup = filter->Popup();
        EXPECT_NE(popup, nullptr);
        if (!popup)
            return false;
        const ColourRef chosen = CColourPopup::ColourAt(2);
        popup->ChangeSelection(2);
        QTest::keyClick(popup, Qt::Key_Return);
        EXPECT_EQ(adjust->FilterColour(), chosen);
        EXPECT_EQ(adjust->SurroundingColour(), 0x000000u);
        EXPECT_EQ(adjust->FilterRow()->Swatch()->GetColor(), chosen);

        // "Automatická" is the colour each starts with.
        QTest::mouseClick(filter, Qt::LeftButton);
        EXPECT_NE(filter->Popup(), nullptr);
        if (!filter->Popup())
            return false;
        filter->Popup()->ChangeSelection(CColourPopup::kDefault);
        QTest::keyClick(filter->Popup(), Qt::Key_Return);
        // White shows that the filter picker went back to its own default; the surrounding
        // picker's default is black.
        EXPECT_EQ(adjust->FilterColour(), 0xFFFFFFu);
        return false;
    });
}

TEST_F(PictureAdjust, InfoShowsSizeAndDepthOrNothing) {
    page->SetBackground(PalettePicture(7, 2));
    RunBackground([&](C_PicturePropertySheet& sheet) {
        C_PictureSetDlg* adjust = AdjustOf(sheet);
        EXPECT_EQ(Ctl<QLabel>(adjust, 1112)->text(), "7");
        EXPECT_EQ(Ctl<QLabel>(adjust, 1111)->text(), "2");
        EXPECT_EQ(Ctl<QLabel>(adjust, 1055)->text(), "256 barev");
        EXPECT_TRUE(Ctl(adjust, 1307)->isEnabled());
        return false;
    });
    // The same page is opened again without a background, to show that the information and the
    // buttons follow the picture and keep nothing from the first run.
    page->ClearBackground();
    RunBackground([&](C_PicturePropertySheet& sheet) {
        C_PictureSetDlg* adjust = AdjustOf(sheet);
        for (int id : {1112, 1111, 1055})
            EXPECT_EQ(Ctl<QLabel>(adjust, id)->text(), "N/A");
        EXPECT_FALSE(Ctl(adjust, 1307)->isEnabled());
        EXPECT_FALSE(Ctl(adjust, 1063)->isEnabled());
        // Without a picture "Provést" does nothing, and the choices stay.
        Click(adjust, 1026);
        Click(adjust, 1268);
        // A press that changes a picture sets the choices back to "no change"; here the choice is
        // still checked because the press had nothing to work on.
        EXPECT_TRUE(Ctl(adjust, 1026)->isChecked());
        EXPECT_EQ(CropOf(sheet)->m_pWorking, nullptr);
        return false;
    });
}

// ---------------------------------------------------------------------------------------------
// The background sheet

TEST_F(PictureAdjust, BackgroundSheetHasTwoPicturedTabsAndNoApply) {
    RunBackground([&](C_PicturePropertySheet& sheet) {
        EXPECT_EQ(sheet.windowTitle(), "Vložení obrázku");
        EXPECT_EQ(sheet.Tabs()->count(), 2);
        EXPECT_EQ(sheet.Tabs()->tabText(0), "Ořezat");
        EXPECT_EQ(sheet.Tabs()->tabText(1), "Úpravy");
        EXPECT_EQ(sheet.Tabs()->currentIndex(), 0);
        for (int i = 0; i < 2; ++i)
            EXPECT_FALSE(sheet.Tabs()->tabIcon(i).isNull());
        // The two pictures differ: scissors, then a landscape.
        EXPECT_NE(sheet.Tabs()->tabIcon(0).pixmap(16, 16).toImage(),
                  sheet.Tabs()->tabIcon(1).pixmap(16, 16).toImage());
        QStringList buttons;
        // Only direct children are searched, which leaves out the buttons inside the tab pages,
        // and hidden ones are skipped. The list is therefore the button row as the user sees it,
        // without an Apply button.
        for (QPushButton* b : sheet.findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
            if (b->isVisible())
                buttons << b->text();
        EXPECT_EQ(buttons, (QStringList{"OK", "Storno", "Nápověda"}));
        // Help opens the topic of the tab that shows.
        QStringList opened;
        pw::setDataDirs({QDir::cleanPath(QStringLiteral(PW_TEST_DATA_DIR "/../../../../data"))});
        // A message box during the help calls is recorded as "missing" and answered at once, so
        // that it shows up in the comparison below and does not wait for a user.
        pw::setMessageBoxHandler([&](const pw::MessageBoxRequest&) {
            opened << QStringLiteral("missing");
            return 1;
        });
        const auto previous = pw::setHelpOpener([&](const QString& path) {
            opened << QFileInfo(path).fileName();
            return true;
        });
        sheet.HelpButton()->click();
        AdjustOf(sheet);
        sheet.HelpButton()->click();
        // The help opener and the message box handler refer to the local list, so both are taken
        // out before the script returns. The earlier opener is put back, while the handler and the
        // data folders are reset to empty.
        pw::setHelpOpener(previous);
        pw::setMessageBoxHandler({});
        pw::setDataDirs({});
        EXPECT_EQ(opened, (QStringList{"18017.html", "18018.html"}));
        return false;
    });
}

TEST_F(PictureAdjust, APictureLoadedOnTheAdjustmentTabIsReadyOnTheCropTab) {
    // The temporary picture lives until the end of this statement, which is enough because the
    // test goes on with the saved file.
    const QString file = SavedPicture(*ColourPicture(6, 4), QStringLiteral("sken.bmp"));
    ChooseFile(file);
    RunBackground([&](C_PicturePropertySheet& sheet) {
        C_PictureSetDlg* adjust = AdjustOf(sheet);
        Click(adjust, 1248); // Nahrát
        EXPECT_EQ(Ctl<QLabel>(adjust, 1112)->text(), "6");
        EXPECT_TRUE(Ctl(adjust, 1307)->isEnabled());
        sheet.Tabs()->setCurrentIndex(0);
        QApplication::processEvents();
        C_PictureDlg* crop = CropOf(sheet);
        // LoadStatus is 0 when the crop page holds a picture and 1 when it has none, so this shows
        // that the load made on the other tab has arrived here.
        EXPECT_EQ(crop->LoadStatus(), 0);
        EXPECT_EQ(PixelsOf(crop->m_pWorking.get()).width, 6);
        EXPECT_TRUE(Ctl(crop, 1247)->isEnabled()); // Ořezat
        return false;
    });
}

TEST_F(PictureAdjust, APageWithoutBackgroundTakesOneOnlyFromALoadConfirmedWithOk) {
    const QString file = SavedPicture(*ColourPicture(6, 4), QStringLiteral("sken.bmp"));
    struct Case {
        bool load;
        bool ok;
        bool background;
    };
    // The cases share one page, so their order matters: the first two must leave it without a
    // background, and the one that sets a background has to come last. The second case shows that
    // OK alone, with nothing loaded, adds no background and leaves the document unmodified.
    for (const Case c : {Case{true, false, false}, Case{false, true, false}, Case{true, true, true}}) {
        SCOPED_TRACE(testing::Message() << "load " << c.load << " ok " << c.ok);
        // Cleared for each case, so that the check of IsModified below speaks of this run alone.
        doc.SetModifiedFlag(false);
        ChooseFile(file);
        const bool accepted = RunBackground([&](C_PicturePropertySheet& sheet) {
            if (c.load)
                Click(AdjustOf(sheet), 1248);
            return c.ok;
        });
        EXPECT_EQ(accepted, c.ok);
        EXPECT_EQ(page->HasBackground(), c.background);
        EXPECT_EQ(doc.IsModified(), c.background);
        if (c.background) {
            EXPECT_EQ(PixelsOf(page->GetBackground()), PixelsOf(ColourPicture(6, 4).get()));
        }
    }
}

TEST_F(PictureAdjust, ABackgroundChangesInPlaceOnlyWhenConfirmed) {
    page->SetBackground(ColourPicture(5, 3));
    // Kept to show later that a confirmed change writes into this same bitmap object and does not
    // put another in its place.
    CKV_Bitmap* background = page->GetBackground();
    const Pixels original = PixelsOf(background);
    auto negate = [&](C_PicturePropertySheet& sheet) {
        C_PictureSetDlg* adjust = AdjustOf(sheet);
        Click(adjust, 1026);
        Click(adjust, 1268);
    };
    doc.SetModifiedFlag(false);
    RunBackground([&](C_PicturePropertySheet& sheet) {
        negate(sheet);
        return false;
    });
    EXPECT_EQ(PixelsOf(page->GetBackground()), original);
    EXPECT_FALSE(doc.IsModified());
    // OK without a change leaves the form unmodified.
    RunBackground([](C_PicturePropertySheet&) { return true; });
    EXPECT_FALSE(doc.IsModified());

    RunBackground([&](C_PicturePropertySheet& sheet) {
        negate(sheet);
        return true;
    });
    EXPECT_EQ(page->GetBackground(), background);
    EXPECT_NE(PixelsOf(page->GetBackground()), original);
    EXPECT_TRUE(doc.IsModified());
    // The command records no undo step.
    EXPECT_EQ(page->GetUndoManager()->GetUndoCount(), 0);
}

// ---------------------------------------------------------------------------------------------
// The picture object's page

TEST_F(PictureAdjust, TwoPictureObjectsShareOneTabAndOnlyTheFirstChanges) {
    auto* first = Add<C_ItemPicture>({100, 600}, {500, 300});
    auto* second = Add<C_ItemPicture>({600, 600}, {900, 300});
    // CloneBitmap copies from the temporary into the object's own picture. The widths differ, 5
    // and 4, so that the size shown on the page tells which object it took.
    ColourPicture(5, 3)->CloneBitmap(&first->GetPicture());
    ColourPicture(4, 2)->CloneBitmap(&second->GetPicture());
    Drawn(first);
    Drawn(second);
    const Pixels firstBefore = PixelsOf(&first->GetPicture());
    const Pixels secondBefore = PixelsOf(&second->GetPicture());

    const int undo = RunAndRecord({first, second}, [&](C_ObjSettPropertySheet& sheet) {
        int tabs = 0;
        // Counts the pages with the picture page's number by adding up the comparisons, each worth
        // 0 or 1. Two selected pictures must still give a single page.
        for (int i = 0; i < sheet.PageCount(); ++i)
            tabs += sheet.PageWidget(i)->GetIDD() == IDD_PICTURE_PAGE;
        EXPECT_EQ(tabs, 1);
        auto* adjust = Show<PicturePageWidget>(sheet, IDD_PICTURE_PAGE);
        EXPECT_EQ(sheet.Tabs()->tabText(sheet.Tabs()->currentIndex()), "Úpravy");
        // The page shows the first object's picture; cropping is not offered.
        EXPECT_EQ(Ctl<QLabel>(adjust, 1112)->text(), "5");
        EXPECT_FALSE(adjust->CropPage()->isVisible());
        Click(adjust, 1159); // 270°
        Click(adjust, 1268);
        // Nothing reaches the object before OK.
        EXPECT_EQ(PixelsOf(&first->GetPicture()), firstBefore);
        return true;
    });
    EXPECT_EQ(first->GetPictureSize(), QSize(3, 5));
    // 90° and 270° both turn 5 x 3 into 3 x 5, so the size checked above cannot tell them apart;
    // the comparison with three quarter turns does.
    std::unique_ptr<CKV_Bitmap> turned(ColourPicture(5, 3));
    turned->Turn(3);
    EXPECT_EQ(PixelsOf(&first->GetPicture()), PixelsOf(turned.get()));
    EXPECT_EQ(PixelsOf(&second->GetPicture()), secondBefore);

    // Undo of the settings takes the turn back.
    ASSERT_EQ(undo, 1);
    page->GetUndoManager()->Undo();
    EXPECT_EQ(PixelsOf(&first->GetPicture()), firstBefore);
}

TEST_F(PictureAdjust, ObjectPictureChangesOnlyWithOkAndAPictureLoadsIntoAnEmptyObject) {
    auto* picture = Add<C_ItemPicture>({100, 600}, {500, 300});
    ColourPicture(5, 3)->CloneBitmap(&picture->GetPicture());
    Drawn(picture);
    const Pixels before = PixelsOf(&picture->GetPicture());
    RunAndRecord({picture}, [&](C_ObjSettPropertySheet& sheet) {
        auto* adjust = Show<PicturePageWidget>(sheet, IDD_PICTURE_PAGE);
        Click(adjust, 1026);
        Click(adjust, 1268);
        return false;
    });
    EXPECT_EQ(PixelsOf(&picture->GetPicture()), before);

    // An object placed without a picture gets one loaded on its page.
    auto* empty = Add<C_ItemPicture>({600, 600}, {900, 300});
    // The load must start from an object that has no usable picture; a status of 0 would mean that
    // it already has one.
    ASSERT_NE(empty->GetStatus(), 0);
    const QString file = SavedPicture(*ColourPicture(6, 4), QStringLiteral("logo.bmp"));
    ChooseFile(file);
    const int undo = RunAndRecord({empty}, [&](C_ObjSettPropertySheet& sheet) {
        auto* adjust = Show<PicturePageWidget>(sheet, IDD_PICTURE_PAGE);
        EXPECT_EQ(Ctl<QLabel>(adjust, 1112)->text(), "N/A");
        Click(adjust, 1248);
        EXPECT_EQ(Ctl<QLabel>(adjust, 1112)->text(), "6");
        return true;
    });
    // The status is 0 although the test does not call Drawn for this object, so the confirmed load
    // is enough to make its picture count as valid.
    EXPECT_EQ(empty->GetStatus(), 0);
    EXPECT_EQ(empty->GetPictureSize(), QSize(6, 4));
    EXPECT_EQ(PixelsOf(&empty->GetPicture()), PixelsOf(ColourPicture(6, 4).get()));
    ASSERT_EQ(undo, 1);
    page->GetUndoManager()->Undo();
    // Undo brings back the empty state and not just another picture: the object's bitmap is
    // invalid again.
    EXPECT_EQ(empty->GetPicture().IsValid(), 0);
}

} // namespace
