/*
 * Tests the settings pages of the object property sheet by working their real widgets and then
 * checking the data behind them. With one exception, which builds its page directly, a test takes
 * objects it has added or loaded, hands them to RunAndRecord with a callback that operates the
 * live sheet, and the callback returns true where the edits are to reach the objects. Checks
 * inside the callback look at enable states, clamping and grabbed previews; checks after it look
 * at the stored values and sometimes at the undo count. Controls are found by number, and a number
 * has meaning only within its page: 1111 is a corner radius, a text box, a choice entry or a cell
 * count.
 */
#include "SheetTestSupport.h"

#include "app/dialogs/controls/ColourPicker.h"
#include "app/dialogs/controls/LineListBox.h"
#include "app/dialogs/settings/BarcodePageWidget.h"
#include "app/dialogs/settings/ColourRow.h"
#include "app/dialogs/settings/ComboPageWidget.h"
#include "app/dialogs/settings/FColumnPageWidget.h"
#include "app/dialogs/settings/TextPageWidget.h"

#include "app/model/fields/ICombo.h"
#include "app/model/fields/IFormatedText.h"
#include "app/model/fields/ISingleText.h"
#include "app/model/objects/ItemBarcode.h"
#include "app/model/objects/ItemBox.h"
#include "app/model/objects/ItemEllipse.h"
#include "app/model/objects/ItemLine.h"
#include "app/model/objects/ItemText.h"
#include "app/model/settings/BarcodeSettingsDlg.h"
#include "app/model/settings/ComboSettingsDlg.h"
#include "app/model/settings/FColumnSettingsDlg.h"
#include "app/model/settings/LegendSettingsDlg.h"
#include "app/model/settings/LinesSettingsDlg.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextCursor>

using Pages = SheetTest;

namespace {

// Renders the control as it stands now, so a preview has to be grabbed again after each change.
// Format_RGB32 makes every pixel opaque, which lets pixel() be compared directly with a qRgb()
// value. The control must exist on the page, as the pointer is used unchecked.
QImage grabPreview(SettingsPageWidget* page, int frameId) {
    QWidget* frame = page->Control(frameId);
    return frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The bounding box of pixels that differ from the colour at the image's centre-left margin.
QRect inkBox(const QImage& img, QRgb background) {
    // Starts as a null rectangle, which a union ignores, so the first differing pixel defines the
    // box. An image without ink gives width and height 0.
    QRect box;
    // The outer 3 pixels on each side are skipped, so a border drawn there is not taken for ink.
    // The comparison is exact: a pixel blended only slightly away from the background still
    // counts.
    for (int y = 3; y < img.height() - 3; ++y)
        for (int x = 3; x < img.width() - 3; ++x)
            if (img.pixel(x, y) != background)
                box |= QRect(x, y, 1, 1);
    // The result is in image coordinates, so its centre can be compared with half the image's
    // width and height.
    return box;
}

} // namespace

// ----------------------------------------------------------------------------------------------
// Lines and fill

TEST_F(Pages, SingleLineEnablesOnlyTheLineGroupAndADashForcesWidthOne) {
    auto* line = Add<C_ItemLine>({100, 100}, {600, 400});
    // Set before the sheet opens so that the width list has a known entry to show: width 20 is
    // expected at row 4.
    line->m_nWidth = 20;
    RunAndRecord({line}, [](C_ObjSettPropertySheet& sheet) {
        auto* lines = Show(sheet, IDD_LINES_SETTINGS);
        auto* style = lines->Control<C_LineListBox>(1163);
        auto* width = lines->Control<C_SizeListBox>(1112);
        EXPECT_TRUE(style->isEnabled());
        EXPECT_TRUE(width->isEnabled());
        EXPECT_EQ(width->currentRow(), 4);
        // With only a line selected, the controls that concern boxes stay off, among them the
        // rounding check box 1212 and the radius field 1111.
        EXPECT_FALSE(lines->Control(1185)->isEnabled());
        EXPECT_FALSE(lines->Control(1302)->isEnabled());
        EXPECT_FALSE(lines->Control(1025)->isEnabled());
        EXPECT_FALSE(lines->Control(1212)->isEnabled());
        EXPECT_FALSE(lines->Control(1111)->isEnabled());
        // The preview draws one diagonal across the 80 x 40 base rectangle.
        const QImage img = grabPreview(lines, 1315);
        const QRect ink = inkBox(img, qRgb(255, 255, 255));
        // The tolerance of 8 pixels leaves room for the thickness of the stroke, which widens the
        // ink beyond the bare diagonal.
        EXPECT_NEAR(ink.width(), 80, 8);
        EXPECT_NEAR(ink.height(), 40, 8);
        // A dashed style: width 1, the thinnest entry, the width list off.
        QTest::mouseClick(style->viewport(), Qt::LeftButton, {},
                          style->visualItemRect(style->item(1)).center());
        EXPECT_EQ(width->currentRow(), 0);
        EXPECT_FALSE(width->isEnabled());
        QTest::mouseClick(style->viewport(), Qt::LeftButton, {},
                          style->visualItemRect(style->item(0)).center());
        // Going back to style 0 releases the width list but does not bring back the earlier width,
        // as the check for width 1 after the sheet shows.
        EXPECT_TRUE(width->isEnabled());
        return true;
    });
    EXPECT_EQ(line->m_nStyle, 0);
    EXPECT_EQ(line->m_nWidth, 1);
    // Two style changes and the forced width are made in one run of the sheet and must end up as a
    // single undo step.
    EXPECT_EQ(page->GetUndoManager()->GetUndoCount(), 1);
}

TEST_F(Pages, CornerRadiusClampedAndCoupledFillChangeReachesBothBoxesAlone) {
    auto* a = Add<C_ItemBox>({100, 300}, {400, 100});
    auto* b = Add<C_ItemBox>({500, 300}, {800, 100});
    a->m_nWidth = 5;
    // Taken from the new box instead of being written as a number, so the check at the end holds
    // whatever the default width is. The first box gets an explicit 5.
    const int widthB = b->m_nWidth;
    RunAndRecord({a, b}, [](C_ObjSettPropertySheet& sheet) {
        auto* lines = Show(sheet, IDD_LINES_SETTINGS);
        EXPECT_TRUE(lines->Control(1212)->isEnabled());
        // The radius field depends on the rounding check box, so that box must be ticked before
        // anything can be typed into the field.
        EXPECT_FALSE(lines->Control(1111)->isEnabled());
        QTest::mouseClick(lines->Control<QCheckBox>(1212), Qt::LeftButton);
        EXPECT_TRUE(lines->Control(1111)->isEnabled());
        auto* same = lines->Control<QCheckBox>(1263);
        // Clicked only when it is off, since a click on a ticked box would uncouple the two radii
        // and the later checks expect both to move together.
        if (!same->isChecked())
            QTest::mouseClick(same, Qt::LeftButton);
        Type(lines->Control(1111), "4000");
        auto& data = dynamic_cast<C_LinesSettingsDlg&>(lines->Page());
        // 4000 is cut to the upper limit of 300, and the coupling gives the second radius the same
        // value.
        EXPECT_EQ(data.m_sizeRadius, QSize(300, 300));
        // The coupled up-down shows it too: its upper arrow then goes no further.
        auto* spinY = lines->Control<QScrollBar>(1225);
        // On this scroll bar a step down in slider terms is the upper arrow and raises the radius.
        // At 300 it has no effect; the opposite step then gives 299 in both directions and in the
        // text field.
        spinY->triggerAction(QAbstractSlider::SliderSingleStepSub);
        EXPECT_EQ(data.m_sizeRadius, QSize(300, 300));
        spinY->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        EXPECT_EQ(data.m_sizeRadius, QSize(299, 299));
        EXPECT_EQ(lines->Control<QLineEdit>(1111)->text(), "299");
        Type(lines->Control(1111), "abc");
        // Text that is not a number counts as 0, and a negative number is raised to 0, so the
        // radius stays within 0 to 300.
        EXPECT_EQ(data.m_sizeRadius, QSize(0, 0));
        Type(lines->Control(1111), "-7");
        EXPECT_EQ(data.m_sizeRadius, QSize(0, 0));
        Type(lines->Control(1111), "120");
        EXPECT_EQ(data.m_sizeRadius, QSize(120, 120));
        // Only field 1111 was typed into; the coupled field 1204 has to repeat the value.
        EXPECT_EQ(lines->Control<QLineEdit>(1204)->text(), "120");
        // A fill preset: red.
        QTest::mouseClick(lines->Control<QAbstractButton>(1141), Qt::LeftButton);
        EXPECT_TRUE(lines->Control<QAbstractButton>(1141)->isChecked());
        return true;
    });
    for (auto* box : {a, b}) {
        // The colour value keeps red in its lowest byte, so 0x0000FF is pure red, not blue as in
        // an RGB hex notation.
        EXPECT_EQ(box->m_crFill, 0x0000FFu);
        EXPECT_TRUE(box->m_bRounded);
        EXPECT_EQ(box->m_sizeCorner, QSize(120, 120));
    }
    // The line group was not touched.
    EXPECT_EQ(a->m_nWidth, 5);
    EXPECT_EQ(b->m_nWidth, widthB);
}

TEST_F(Pages, ShapesPreviewAndInvisibleLine) {
    auto* line = Add<C_ItemLine>({100, 100}, {600, 400});
    auto* box = Add<C_ItemBox>({100, 600}, {600, 400});
    auto* ellipse = Add<C_ItemEllipse>({100, 900}, {600, 700});
    RunAndRecord({line, box, ellipse}, [](C_ObjSettPropertySheet& sheet) {
        auto* lines = Show(sheet, IDD_LINES_SETTINGS);
        auto& data = dynamic_cast<C_LinesSettingsDlg&>(lines->Page());
        // Each flag follows from a kind of object in the selection. With all three kinds present
        // the preview has three shapes to draw.
        EXPECT_TRUE(data.m_bShowLine && data.m_bShowBox && data.m_bShowEllipse);
        const QImage img = grabPreview(lines, 1315);
        const QRect ink = inkBox(img, qRgb(255, 255, 255));
        // Line left, box centred, ellipse right: ink spreads far beyond the centre rectangle.
        EXPECT_GT(ink.width(), 160);
        QTest::mouseClick(lines->Control<QAbstractButton>(1026), Qt::LeftButton);
        EXPECT_FALSE(data.m_bLineVisible);
        return true;
    });
    // An invisible line is stored as a negative width, so hiding it shows in the sign and needs no
    // separate flag on the object.
    EXPECT_LT(line->m_nWidth, 0);
    EXPECT_LT(box->m_nWidth, 0);
}

// ----------------------------------------------------------------------------------------------
// Text

TEST_F(Pages, TextSizeListSelectsOnlyExactEntries) {
    // No sheet is needed here: the page is built straight on the data, so the size must be set
    // before each page is constructed.
    C_LegendSettingsDlg data;
    data.m_strFace = "Liberation Sans";
    // Sizes are in tenths of a point: 120 shows as 12 and 25 as 2.5. For 123 and 5 the list has no
    // equal entry, and the box must then stay empty and not pick a neighbour.
    for (auto [size, shown] : {std::pair{120, "12"}, {25, "2.5"}, {123, ""}, {400, "40"}, {5, ""}}) {
        data.m_nSize = size;
        TextPageWidget page(data, nullptr);
        EXPECT_EQ(page.Control<QComboBox>(1026)->currentText(), QString(shown)) << size;
    }
}

TEST_F(Pages, TextPageChangesOnlyWhatTheUserDid) {
    auto* text = Add<C_ItemText>({100, 300}, {600, 200});
    text->SetText("Ahoj");
    // Keeps the font as it was before both runs, so that the face can be compared at the end.
    const FONT_PARAMS before = text->GetFontParams();
    // A click into the text box without typing changes nothing.
    EXPECT_EQ(RunAndRecord({text},
                           [](C_ObjSettPropertySheet& sheet) {
                               auto* page = Show(sheet, IDD_LEGEND_SETTINGS);
                               auto* edit = page->Control<QPlainTextEdit>(1111);
                               QTest::mouseClick(edit->viewport(), Qt::LeftButton);
                               // Without caption places the group is a preview.
                               EXPECT_EQ(page->findChild<QWidget*>("c1121"), nullptr);
                               return true;
                           }),
              0);
    EXPECT_EQ(text->GetText(), "Ahoj");

    // Typing text the file format cannot hold: the foreign characters are refused.
    RunAndRecord({text}, [](C_ObjSettPropertySheet& sheet) {
        auto* page = Show(sheet, IDD_LEGEND_SETTINGS);
        auto* edit = page->Control<QPlainTextEdit>(1111);
        edit->setFocus();
        // The cursor goes to the end first, so that the pasted text is appended to the existing
        // word and does not land in front of it.
        edit->moveCursor(QTextCursor::End);
        // Pasted: Czech letters stay, what Windows-1250 cannot hold is refused.
        edit->insertPlainText(QString::fromUtf8(" žluť 日本"));
        // Turned to 90 degrees: the word stands upright in the preview, centred.
        QTest::mouseClick(page->Control<QAbstractButton>(1157), Qt::LeftButton);
        const QImage img = grabPreview(page, 1203);
        // The background is sampled at (4, 4), just inside the skipped border. This relies on the
        // centred word leaving that corner free.
        const QRect ink = inkBox(img, img.pixel(4, 4));
        EXPECT_GT(ink.height(), ink.width());
        EXPECT_NEAR(ink.center().x(), img.width() / 2, 8);
        EXPECT_NEAR(ink.center().y(), img.height() / 2, 8);
        return true;
    });
    // Only the two foreign characters are dropped. The space typed before them stays, which is why
    // the expected text ends with a blank.
    EXPECT_EQ(text->GetText(), QString::fromUtf8("Ahoj žluť "));
    // Rotation is kept in tenths of a degree, so 90 degrees is 900.
    EXPECT_EQ(text->GetRotation(), 900);
    EXPECT_EQ(text->GetFace(), before.GetFace());
}

TEST_F(Pages, CaptionPlaceOfAFieldAndNoCaptionKeepsTheSide) {
    auto* field = Add<C_ISingleText>({100, 900}, {600, 800});
    // Read before the run, so the test does not depend on which side a new field starts with.
    const int side = field->GetCaptionPosition().GetSide();
    RunAndRecord({field}, [](C_ObjSettPropertySheet& sheet) {
        auto* page = Show(sheet, IDD_LEGEND_SETTINGS);
        QTest::mouseClick(page->Control<QAbstractButton>(1137), Qt::LeftButton);
        return true;
    });
    // Place 3 is what the no-caption button stores. The side must survive, as the two halves of
    // the position are set independently.
    EXPECT_EQ(field->GetCaptionPosition().GetPlace(), 3);
    EXPECT_EQ(field->GetCaptionPosition().GetSide(), side);
}

TEST_F(Pages, TurnAndCaptionPlaceApplySeparatelyToATextAndAField) {
    auto* text = Add<C_ItemText>({100, 300}, {600, 200});
    auto* field = Add<C_ISingleText>({100, 900}, {600, 800});
    text->SetText("Nadpis");
    // Gives the field a known caption position, so a value leaking over from the text's alignment
    // would show up as a difference.
    field->SetCaptionPosition(2, 1);
    const int alignment = text->GetFontParams().GetAlignment();
    const D_POSITION place = field->GetCaptionPosition();
    // The text first: its alignment fills the place value, yet a turn moves no caption.
    RunAndRecord({text, field}, [](C_ObjSettPropertySheet& sheet) {
        // With a text and a field selected together the page edits both at once, though caption
        // place has meaning for the field alone and alignment is a property of the text.
        auto* page = Show(sheet, IDD_LEGEND_SETTINGS);
        // A field among the objects: the caption places are offered.
        EXPECT_NE(page->findChild<QWidget*>("c1121"), nullptr);
        QTest::mouseClick(page->Control<QAbstractButton>(1106), Qt::LeftButton); // 180 degrees
        return true;
    });
    EXPECT_EQ(text->GetRotation(), 1800);
    // For a field the turn goes to the font of its caption, whereas the text object carries the
    // rotation itself.
    EXPECT_EQ(field->m_fpCaption.GetRotation(), 1800);
    EXPECT_EQ(field->GetCaptionPosition(), place);
    // A caption place changes no text's alignment.
    RunAndRecord({text, field}, [](C_ObjSettPropertySheet& sheet) {
        auto* page = Show(sheet, IDD_LEGEND_SETTINGS);
        QTest::mouseClick(page->Control<QAbstractButton>(1128), Qt::LeftButton); // below, centre
        return true;
    });
    EXPECT_EQ(field->GetCaptionPosition(), D_POSITION(3, 2));
    EXPECT_EQ(text->GetFontParams().GetAlignment(), alignment);
    // The 180 degrees come from the first run. A second run that changes only the caption place
    // must not write the rotation again with another value.
    EXPECT_EQ(text->GetRotation(), 1800);
}

// ----------------------------------------------------------------------------------------------
// Choice list

TEST_F(Pages, ChoiceListEnableRulesRenameAndRemoval) {
    auto* combo = Add<C_ICombo>({100, 900}, {600, 800});
    RunAndRecord({combo}, [](C_ObjSettPropertySheet& sheet) {
        auto* page = Show<ComboPageWidget>(sheet, IDD_COMBO_SETTINGS);
        auto* edit = page->Control<QLineEdit>(1111);
        auto* add = page->Control<QPushButton>(1079);
        auto* list = page->Control<QListWidget>(1000);
        auto* remove = page->Control<QPushButton>(1280);
        auto* up = page->Control<QPushButton>(1287);
        auto* down = page->Control<QPushButton>(1288);
        auto* test = page->Control<QComboBox>(1278);
        // With an empty list there is nothing to remove or move, so all three buttons start
        // disabled.
        EXPECT_FALSE(remove->isEnabled() || up->isEnabled() || down->isEnabled());
        Type(edit, "jedna");
        QTest::mouseClick(add, Qt::LeftButton);
        EXPECT_TRUE(remove->isEnabled());
        // A single entry can be removed but has no neighbour to change places with.
        EXPECT_FALSE(up->isEnabled() || down->isEnabled());
        Type(edit, "dva");
        QTest::mouseClick(add, Qt::LeftButton);
        // The entry just added becomes the current one. As the last of two it can move up.
        EXPECT_TRUE(up->isEnabled());
        Type(edit, "tři");
        QTest::mouseClick(add, Qt::LeftButton);
        // Rename in place after a double click.
        const QPoint second = list->visualItemRect(list->item(1)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second);
        // The double click loads the entry into the edit field and turns the add button into an
        // update button. The next press then overwrites row 1 and the caption returns to its first
        // wording.
        EXPECT_EQ(edit->text(), "dva");
        EXPECT_EQ(add->text(), "Upravit");
        Type(edit, "DVA");
        QTest::mouseClick(add, Qt::LeftButton);
        EXPECT_EQ(list->item(1)->text(), "DVA");
        EXPECT_EQ(add->text(), "Přidat");
        // The trial combo box mirrors the list and shows its first entry, here still the one added
        // first.
        EXPECT_EQ(test->currentText(), "jedna");
        // Removing the first selects the new first; removing the last the new last.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QTest::mouseClick(remove, Qt::LeftButton);
        // The list was jedna, DVA, tři; without the first entry DVA moves to row 0 and must be
        // selected there. Removing row 1 afterwards leaves DVA alone, again at row 0.
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_EQ(list->currentItem()->text(), "DVA");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        QTest::mouseClick(remove, Qt::LeftButton);
        EXPECT_EQ(list->count(), 1);
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_FALSE(up->isEnabled() || down->isEnabled());
        EXPECT_EQ(test->currentText(), "DVA");
        return true;
    });
    EXPECT_EQ(combo->GetChoices(), QStringList({"DVA"}));
}

TEST_F(Pages, ThousandChoicesAreKept) {
    auto* combo = Add<C_ICombo>({100, 900}, {600, 800});
    RunAndRecord({combo}, [](C_ObjSettPropertySheet& sheet) {
        auto* page = Show<ComboPageWidget>(sheet, IDD_COMBO_SETTINGS);
        auto* edit = page->Control<QLineEdit>(1111);
        // The entries 0 to 998 are added by calling the page directly; the thousandth, 999, goes
        // through the button, so the click path is also tried on a long list.
        for (int i = 0; i < 999; ++i) {
            edit->setText(QString::number(i));
            page->AddItem();
        }
        edit->setText(QStringLiteral("999"));
        QTest::mouseClick(page->Control<QPushButton>(1079), Qt::LeftButton);
        return true;
    });
    // An ASSERT, because last() must not be called on an empty list.
    ASSERT_EQ(combo->GetChoices().size(), 1000);
    EXPECT_EQ(combo->GetChoices().last(), "999");
}

// ----------------------------------------------------------------------------------------------
// Formatted field

TEST_F(Pages, CellCountClampsAndTheRightEdgeStaysFull) {
    auto* field = Add<C_IFormatedText>({100, 900}, {900, 800});
    RunAndRecord({field}, [](C_ObjSettPropertySheet& sheet) {
        auto* page = Show<FColumnPageWidget>(sheet, IDD_FCOLUMN_SETTINGS);
        auto* count = page->Control<QLineEdit>(1111);
        auto& data = dynamic_cast<C_FColumnSettingsDlg&>(page->Page());
        // The count is held between 1 and 250: 0 and abc give 1, and 300 gives 250. For -5 the
        // expected count is 250 and not 1, so a negative entry is not simply raised to the lower
        // limit.
        for (auto [typed, cells] : {std::pair{"0", 1}, {"abc", 1}, {"300", 250}, {"-5", 250}, {"5", 5}}) {
            Type(count, typed);
            // QLineEdit emits this signal on Return or when focus leaves it. Emitting it here
            // stands for the end of typing, after which the field must show the clamped number.
            emit count->editingFinished();
            EXPECT_EQ(data.m_nCells, cells) << typed;
            EXPECT_EQ(count->text(), QString::number(cells));
            // A comb of n cells has n + 1 boundaries, numbered 0 to n. The one at index n is the
            // right edge and keeps kind 1, the full line, for every count.
            EXPECT_EQ(data.m_sepTypes[data.m_nCells], 1) << typed;
        }
        EXPECT_EQ(count->text(), "5");
        // The last boundary of a 5-cell comb: no separator choice there.
        const QRect strip = page->StripRect();
        // Boundary k lies k cell widths from the left end of the strip, so the sixth boundary of
        // five cells is its right end.
        page->ChooseBoundaryAt(QPoint(strip.left() + 5 * page->CellWidth(), strip.center().y()));
        EXPECT_EQ(page->CurrentBoundary(), 5);
        EXPECT_FALSE(page->Control(1164)->isEnabled());
        EXPECT_FALSE(page->Control(1169)->isEnabled());
        // Boundary 2 gets a middle tick, then every inner boundary does.
        page->ChooseBoundaryAt(QPoint(strip.left() + 2 * page->CellWidth(), strip.center().y()));
        // Button 1166 changes only the chosen boundary; 1169 then spreads its kind to the others.
        // A boundary must be chosen first, and it must not be the right edge.
        QTest::mouseClick(page->Control<QAbstractButton>(1166), Qt::LeftButton);
        QTest::mouseClick(page->Control<QAbstractButton>(1169), Qt::LeftButton);
        // Growing to 8 cells: the new boundaries take the current kind, the new edge is full.
        Type(count, "8");
        // A fixed character for cell 3.
        page->EditCellAt(QPoint(strip.left() + 2 * page->CellWidth() + 3, strip.center().y()));
        EXPECT_TRUE(page->IsEditOpen());
        QTest::keyClicks(page->Control(1206), "/");
        return true;
    });
    EXPECT_EQ(field->GetCellCount(), 8);
    const auto& seps = field->GetSeparators();
    // Index 5 was the full right edge while there were five cells. After growing to eight it is an
    // inner boundary and must have taken kind 3, while the full line has moved to index 8.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(seps[size_t(i)], 3) << i;
    EXPECT_EQ(seps[8], 1);
    // The count, the separators and the cell character were all changed in one run, which must
    // leave one undo step.
    EXPECT_EQ(page->GetUndoManager()->GetUndoCount(), 1);
}

// ----------------------------------------------------------------------------------------------
// Barcode

TEST_F(Pages, BarcodeResolutionRefillsModulesAndEan8Verdicts) {
    auto* code = Add<C_ItemBarcode>({100, 900}, {900, 500});
    RunAndRecord({code}, [](C_ObjSettPropertySheet& sheet) {
        auto* page = Show<BarcodePageWidget>(sheet, IDD_BARCODE_SETTINGS);
        auto* type = page->Control<QComboBox>(1271);
        auto* resolution = page->Control<QComboBox>(1088);
        auto* modules = page->Control<QComboBox>(1112);
        // MatchFixedString ignores case. A result of -1 would mean that the symbology is not in
        // the list.
        const int ean8 = type->findText("EAN 8", Qt::MatchFixedString);
        EXPECT_GE(ean8, 0);
        type->setCurrentIndex(ean8);
        // setCurrentIndex does not emit activated, which QComboBox sends only for a choice made by
        // the user, so it is emitted by hand.
        emit type->activated(ean8);
        // EAN 8 takes seven digits, or eight if the last is the right check digit. For 1234567 the
        // weights 3 and 1 in turn give 3+2+9+4+15+6+21 = 60, so the check digit is 0: 12345670
        // passes and 12345678 does not. Six digits fail on length.
        const struct {
            const char* text;
            const char* verdict;
        } cases[] = {{"1234567", "Zadaný kód je v pořádku"},
                     {"12345670", "Zadaný kód je v pořádku"},
                     {"12345678", "Nekódovatelné znaky v textu"},
                     {"123456", "Špatná délka textu"}};
        for (const auto& c : cases) {
            Type(page->Control(1150), c.text);
            EXPECT_EQ(page->Verdict(), QString::fromUtf8(c.verdict)) << c.text;
        }
        Type(page->Control(1150), "1234567");
        // Picks an index that differs from the current one, so that the resolution really changes
        // and the module list is filled anew.
        const int other = resolution->currentIndex() == 0 ? 1 : 0;
        resolution->setCurrentIndex(other);
        emit resolution->activated(other);
        EXPECT_TRUE(modules->currentText().contains("auto"));
        // After the refill the automatic entry, which is the last in the list, must be the
        // selected one.
        EXPECT_EQ(modules->currentIndex(), modules->count() - 1);
        return true;
    });
    EXPECT_EQ(code->GetCode().GetName(), "EAN 8");
    // The code keeps the seven digits as typed, without the check digit.
    EXPECT_STREQ(code->GetCode().GetText(), "1234567");
}

TEST_F(Pages, BarcodePreviewShowsOnlyAValidCode) {
    auto* code = Add<C_ItemBarcode>({100, 900}, {900, 500});
    RunAndRecord({code}, [](C_ObjSettPropertySheet& sheet) {
        auto* page = Show<BarcodePageWidget>(sheet, IDD_BARCODE_SETTINGS);
        auto* type = page->Control<QComboBox>(1271);
        const int ean8 = type->findText("EAN 8", Qt::MatchFixedString);
        type->setCurrentIndex(ean8);
        emit type->activated(ean8);
        Type(page->Control(1150), "1234567");
        // Counts pixels with a grey value below 80 in a fresh grab, so a second call sees the
        // preview as it was repainted after the colour change.
        auto dark = [&] {
            const QImage img = grabPreview(page, 1377);
            int n = 0;
            for (int y = 3; y < img.height() - 3; ++y)
                for (int x = 3; x < img.width() - 3; ++x)
                    if (qGray(img.pixel(x, y)) < 80)
                        ++n;
            return n;
        };
        EXPECT_GT(dark(), 100);
        // Yellow bars on white: too little contrast, nothing drawn.
        QTest::mouseClick(page->Control<QAbstractButton>(1138), Qt::LeftButton);
        EXPECT_EQ(page->Verdict(), QString::fromUtf8("Příliš nízký kontrast pozadí/čáry"));
        EXPECT_EQ(dark(), 0);
        return false;
    });
}

TEST_F(Pages, BarcodeReadFromAFormShowsItsOwnSymbologyAndTakesEdits) {
    // The example form's EAN 13, through the real file read, its page and a save.
    const QString example = QDir::cleanPath(QStringLiteral(PW_TEST_DATA_DIR "/../../../../data/example.pww"));
    // The directory and the saved form in it are removed when this object goes out of scope, also
    // when an ASSERT leaves the test early.
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("saved.pww"));
    // Returns the first barcode in page order, or null. As a side effect it points the fixture's
    // page at the page holding that code, so it must run after each opening and before the sheet
    // is used.
    const auto findCode = [this]() -> C_ItemBarcode* {
        for (C_Page* p = doc.GetFirstPage(); p; p = doc.GetNextPage(p))
            for (const auto& item : p->GetItemList())
                if (auto* code = dynamic_cast<C_ItemBarcode*>(item.get())) {
                    page = p;
                    return code;
                }
        return nullptr;
    };
    ASSERT_TRUE(doc.OnOpenDocument(example));
    C_ItemBarcode* code = findCode();
    ASSERT_NE(code, nullptr);
    ASSERT_EQ(code->GetCode().GetType(), BT_EAN13);
    // QByteArray copies the characters, so the text can still be compared after the document has
    // been replaced by the saved one.
    const QByteArray text = code->GetCode().GetText();
    const ColourRef blue = ColourRow::Preset(3);
    // Makes sure the bars are not blue already; otherwise the colour checks below would prove
    // nothing.
    ASSERT_NE(code->GetCode().GetBarColor(), blue);

    RunAndRecord({code}, [](C_ObjSettPropertySheet& sheet) {
        auto* barcode = Show<BarcodePageWidget>(sheet, IDD_BARCODE_SETTINGS);
        EXPECT_EQ(barcode->Control<QComboBox>(1271)->currentText(), "EAN 13");
        EXPECT_EQ(barcode->Verdict(), QString::fromUtf8("Zadaný kód je v pořádku"));
        const QImage preview = grabPreview(barcode, 1377);
        int dark = 0;
        for (int y = 3; y < preview.height() - 3; ++y)
            for (int x = 3; x < preview.width() - 3; ++x)
                dark += qGray(preview.pixel(x, y)) < 80;
        EXPECT_GT(dark, 100);
        // The bar colour buttons are numbered from 1133 in the order of the presets, so 1136 is
        // preset 3, the blue read above.
        QTest::mouseClick(barcode->Control<QAbstractButton>(1133 + 3), Qt::LeftButton);
        // Blue on the form's background still has enough contrast, so the verdict must not change
        // with the colour.
        EXPECT_EQ(barcode->Verdict(), QString::fromUtf8("Zadaný kód je v pořádku"));
        return true;
    });
    EXPECT_EQ(code->GetCode().GetType(), BT_EAN13);
    EXPECT_EQ(code->GetCode().GetBarColor(), blue);
    ASSERT_TRUE(doc.OnSaveDocument(saved));

    ASSERT_TRUE(doc.OnOpenDocument(saved));
    // The objects belong to the document that was just reopened, so the code is looked up again
    // and the earlier pointer is not used.
    code = findCode();
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->GetCode().GetType(), BT_EAN13);
    EXPECT_EQ(QByteArray(code->GetCode().GetText()), text);
    EXPECT_EQ(code->GetCode().GetBarColor(), blue);
    RunAndRecord({code}, [](C_ObjSettPropertySheet& sheet) {
        auto* barcode = Show<BarcodePageWidget>(sheet, IDD_BARCODE_SETTINGS);
        EXPECT_EQ(barcode->Control<QComboBox>(1271)->currentText(), "EAN 13");
        return false;
    });
}

TEST_F(Pages, BarcodeOfASymbologyNotOfferedIsJudgedAsItIs) {
    // A record of EAN 13 with a two-digit add-on, which the library does not draw: the page offers
    // no symbology for it and judges that code, not the page's own default one.
    auto* code = Add<C_ItemBarcode>({100, 900}, {900, 500});
    QByteArray record = code->GetCode().StoredRecord();
    // The first byte of the stored record holds the symbology. Overwriting it and reading the
    // record back gives a code of a type that the page's list would not let a user choose.
    record[0] = char(BT_EAN13_ADDON2);
    code->GetCode().ReadStoredRecord(record.constData());
    RunAndRecord({code}, [](C_ObjSettPropertySheet& sheet) {
        auto* barcode = Show<BarcodePageWidget>(sheet, IDD_BARCODE_SETTINGS);
        // An index of -1 means nothing is selected. Falling back to the first entry would show a
        // symbology the code does not have.
        EXPECT_EQ(barcode->Control<QComboBox>(1271)->currentIndex(), -1);
        EXPECT_EQ(barcode->Verdict(), pw::Resources::string(C_BarcodeSettingsDlg::IDS_CODE_NOT_IMPLEMENTED));
        return true;
    });
    // The sheet was accepted, yet with nothing chosen in the list the code must keep its own type.
    EXPECT_EQ(code->GetCode().GetType(), BT_EAN13_ADDON2);
}

TEST_F(Pages, BarcodeUntouchedWhenOkIsPressedOnAnotherPage) {
    auto* code = Add<C_ItemBarcode>({100, 900}, {900, 500});
    // Name, text and resolution are noted before the run, so the comparison afterwards does not
    // depend on the defaults of a new barcode.
    const QString name = code->GetCode().GetName();
    const QByteArray text = code->GetCode().GetText();
    const int dpi = code->GetCode().GetDPIIndex();
    EXPECT_EQ(RunAndRecord({code},
                           [](C_ObjSettPropertySheet& sheet) {
                               // Only the general object page is brought up and no control is
                               // touched. Accepting the sheet must then record no change and must
                               // not write barcode page values into the code.
                               Show(sheet, IDD_OBJECTS_SETTINGS);
                               return true;
                           }),
              0);
    EXPECT_EQ(code->GetCode().GetName(), name);
    EXPECT_EQ(QByteArray(code->GetCode().GetText()), text);
    EXPECT_EQ(code->GetCode().GetDPIIndex(), dpi);
}
