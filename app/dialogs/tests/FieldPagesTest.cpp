/*
 * Tests the settings pages of fields in two ways. Some tests build a page directly over a settings
 * object and check what its controls show and write back. Others add fields to a form, work the
 * property sheet in a callback given to RunAndRecord, and then check the fields and the undo
 * count. Controls are found by number within their page, so Show must first bring up the right
 * page. Combo box picks are imitated by emitting activated, because setCurrentIndex does not send
 * that signal.
 */
#include "SheetTestSupport.h"

#include "app/dialogs/controls/ColourPicker.h"
#include "app/dialogs/controls/LineListBox.h"
#include "app/dialogs/settings/FillPageWidget.h"
#include "app/dialogs/settings/TextPageWidget.h"

#include "app/model/fields/ICheckBox.h"
#include "app/model/fields/ISingleText.h"
#include "app/model/settings/FillSettingsDlg.h"
#include "app/model/settings/LegendSettingsDlg.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QPlainTextEdit>

using FieldPages = SheetTest;

// ----------------------------------------------------------------------------------------------
// Fill-mode text

TEST_F(FieldPages, FillSizeListStartsAtThree) {
    C_FillSettingsDlg data;
    // Sizes are in tenths, so 35 reads 3.5 and 1000 reads 100. 25 would be 2.5, which is below the
    // list's first entry: nothing is selected and the text is empty, instead of showing a near
    // size.
    for (auto [size, shown] : {std::pair{120, "12"}, {35, "3.5"}, {25, ""}, {1000, "100"}}) {
        data.m_nSize = size;
        FillPageWidget page(data, nullptr);
        EXPECT_EQ(page.Control<QComboBox>(1026)->currentText(), QString(shown)) << size;
    }
}

// The text page and the fill-mode page share their font controls: each click and pick reaches
// its own field and marks the font changed; the other style flags stay.
template <class Page, class Data>
void CheckFontControls(Data& data) {
    // The values are set before the page is built, because the page loads its controls from the
    // object while it is constructed. Italic starts on and bold off, so the clicks below test both
    // directions of a style button.
    data.m_strFace = "Liberation Sans";
    data.m_nSize = 120;
    data.m_bItalic = true;
    Page page(data, nullptr);
    // Loading the controls must not count as an edit, or merely opening the page would mark the
    // font changed.
    EXPECT_FALSE(data.m_bFontChanged);
    // Page is a template parameter, so the word template is needed for the compiler to read
    // Control<...> as a template call and not as a comparison.
    QTest::mouseClick(page.template Control<QAbstractButton>(1177), Qt::LeftButton);
    EXPECT_TRUE(data.m_bBold);
    EXPECT_TRUE(page.template Control<QAbstractButton>(1177)->isChecked());
    EXPECT_TRUE(data.m_bFontChanged);
    // This click switches italic off. Underline must stay off, which shows that the button writes
    // its own flag alone.
    QTest::mouseClick(page.template Control<QAbstractButton>(1178), Qt::LeftButton);
    EXPECT_FALSE(data.m_bItalic);
    EXPECT_FALSE(data.m_bUnderline);
    auto* sizes = page.template Control<QComboBox>(1026);
    const int entry = sizes->findText("9.5");
    // findText answers -1 for a missing entry, so the test stops here before using it as an index.
    ASSERT_GE(entry, 0);
    sizes->setCurrentIndex(entry);
    emit sizes->activated(entry);
    EXPECT_EQ(data.m_nSize, 95);
    auto* faces = page.template Control<QComboBox>(1000);
    ASSERT_GT(faces->count(), 1);
    // Picks a row other than the current one, so the stored face has to change for the check below
    // to hold.
    const int face = faces->currentIndex() == 0 ? 1 : 0;
    // The current row is left as it was, so the handler must take the face from the index it is
    // given.
    emit faces->activated(face);
    EXPECT_EQ(data.m_strFace, faces->itemText(face));
}

TEST_F(FieldPages, TextAndFillPagesBindTheirFontControls) {
    C_LegendSettingsDlg text;
    CheckFontControls<TextPageWidget>(text);
    C_FillSettingsDlg fill;
    CheckFontControls<FillPageWidget>(fill);
}

// The installed families of a machine without the faces that forms of the Windows version name.
class InstalledFonts {
public:
    // The list of screen fonts is shared by the whole program. The old list is saved before the
    // new one is set, and the destructor puts it back even when a test leaves early.
    explicit InstalledFonts(const QStringList& fonts) : m_previous(ObjectSettings::ScreenFonts()) {
        ObjectSettings::SetScreenFonts(fonts);
    }
    ~InstalledFonts() { ObjectSettings::SetScreenFonts(m_previous); }

private:
    QStringList m_previous;
};

QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// The faces drawing substitutes, a face in another case and one this machine lacks are listed and
// selected on both font pages; the list stays sorted with each face once.
template <class Page, class Data>
void CheckFaceList(const char* face, const char* shown) {
    Data data;
    data.m_strFace = face;
    data.m_nSize = 120;
    Page page(data, nullptr);
    const auto* faces = page.template Control<QComboBox>(1000);
    EXPECT_EQ(faces->currentText(), QString(shown)) << face;
    QStringList items = Items(faces);
    // Each name must occur exactly once. The face shown is often one of the fixed names, so this
    // also catches a face added a second time for the object.
    for (const char* listed : {"Arial", "Arial CE", "Times New Roman", "Times New Roman CE", "Times",
                               "Courier New", "DejaVu Sans", "Liberation Serif", shown})
        EXPECT_EQ(items.count(listed), 1) << face << " lists " << listed;
    // The list must equal its own copy sorted without regard to case; a face appended at the end
    // for the object would break that.
    QStringList sorted = items;
    sorted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(items, sorted) << face;
    // Showing a face in another case or adding a missing one is not an edit, so the object's font
    // counts as unchanged.
    EXPECT_FALSE(data.m_bFontChanged);
}

TEST_F(FieldPages, FaceListsHoldTheFacesFormsNameAndSelectTheObjectsFace) {
    // With just these two families installed, names such as Arial can't come from the machine;
    // they must come from the faces that drawing substitutes. The object must live to the end of
    // the test, as its destructor restores the real list.
    const InstalledFonts installed({"Liberation Serif", "DejaVu Sans"});
    // Each pair is the face stored in the object and the entry selected for it. "courier new"
    // selects the list's own spelling, and the last face is unknown everywhere, so it is added to
    // the list.
    const std::pair<const char*, const char*> cases[] = {{"Arial", "Arial"},
                                                         {"Times New Roman CE", "Times New Roman CE"},
                                                         {"courier new", "Courier New"},
                                                         {"Liberation Serif", "Liberation Serif"},
                                                         {"Písmo odjinud", "Písmo odjinud"}};
    for (auto [face, shown] : cases) {
        CheckFaceList<TextPageWidget, C_LegendSettingsDlg>(face, shown);
        CheckFaceList<FillPageWidget, C_FillSettingsDlg>(face, shown);
    }
}

TEST_F(FieldPages, AFaceChosenFromTheListIsStoredAsShown) {
    const InstalledFonts installed({"Liberation Sans", "Liberation Serif"});
    auto* field = Add<C_ISingleText>({100, 900}, {600, 800});
    // Works on a copy of the parameters and hands it back through SetTextParams. The fill text
    // starts with Arial, so the pick below is a real change.
    FONT_PARAMS fill = *field->GetTextParams();
    fill.SetFaceAndSize(QStringLiteral("Arial"), 100);
    field->SetTextParams(fill);
    RunAndRecord({field}, [](C_ObjSettPropertySheet& sheet) {
        // Both pages are edited in one run of the sheet. They use the same number for the face
        // list, and the page that Show returns decides which one is meant.
        for (unsigned idd : {IDD_LEGEND_SETTINGS, IDD_FILL_SETTINGS}) {
            auto* faces = Show(sheet, idd)->Control<QComboBox>(1000);
            // Matches the whole text, because the list also holds "Times New Roman" without the
            // suffix.
            const int entry = faces->findText("Times New Roman CE", Qt::MatchExactly);
            EXPECT_GE(entry, 0) << idd;
            faces->setCurrentIndex(entry);
            emit faces->activated(entry);
        }
        return true;
    });
    // The fill page's choice is stored in the text parameters and the legend page's in
    // m_fpCaption, so a mix-up of the two would show here.
    EXPECT_EQ(field->GetTextParams()->GetFace(), "Times New Roman CE");
    EXPECT_EQ(field->m_fpCaption.GetFace(), "Times New Roman CE");
}

TEST_F(FieldPages, FillColourAlignmentAndPreparedText) {
    auto* a = Add<C_ISingleText>({100, 900}, {600, 800});
    auto* b = Add<C_ISingleText>({100, 1200}, {600, 1100});
    a->SetText("A");
    b->SetText("B");
    // Two fields: colour and alignment reach both, the prepared text neither.
    EXPECT_EQ(RunAndRecord({a, b},
                           [](C_ObjSettPropertySheet& sheet) {
                               auto* page = Show(sheet, IDD_FILL_SETTINGS);
                               auto* picker = page->Control<CColourPicker>(1301);
                               QTest::mouseClick(picker, Qt::LeftButton);
                               CColourPopup* popup = picker->Popup();
                               EXPECT_NE(popup, nullptr);
                               // EXPECT does not stop the callback, and ASSERT can't be used in a
                               // function that returns a value, so a missing popup needs its own
                               // way out.
                               if (!popup)
                                   return false;
                               popup->ChangeSelection(16); // "Červená"
                               QTest::keyClick(popup, Qt::Key_Return);
                               EXPECT_TRUE(page->Control<QAbstractButton>(1135)->isChecked());
                               QTest::mouseClick(page->Control<QAbstractButton>(1184), Qt::LeftButton);
                               Type(page->Control(1312), "nový");
                               return true;
                           }),
              1);
    for (auto* f : {a, b}) {
        EXPECT_EQ(f->GetTextParams()->GetColor(), 0x0000FFu);
        // Bits 2 and 4 must both be set; the mask leaves other alignment bits out of the check.
        EXPECT_EQ(f->GetTextParams()->GetAlignment() & 6, 6);
    }
    EXPECT_EQ(*a->GetTextPtr(), "A");
    EXPECT_EQ(*b->GetTextPtr(), "B");

    // One field: an edited prepared text is taken in one step; an untouched one records none.
    RunAndRecord({a}, [](C_ObjSettPropertySheet& sheet) {
        Type(Show(sheet, IDD_FILL_SETTINGS)->Control(1312), QString::fromUtf8("Příjmení"));
        return true;
    });
    EXPECT_EQ(*a->GetTextPtr(), QString::fromUtf8("Příjmení"));
    // One step comes from the run with two fields and one from this run. This page is the
    // fixture's, not the settings page that the callbacks name the same way.
    EXPECT_EQ(page->GetUndoManager()->GetUndoCount(), 2);
    RunAndRecord({a}, [](C_ObjSettPropertySheet& sheet) {
        Show(sheet, IDD_FILL_SETTINGS);
        return true;
    });
    EXPECT_EQ(page->GetUndoManager()->GetUndoCount(), 2);
}

// ----------------------------------------------------------------------------------------------
// Formula

TEST_F(FieldPages, FormulaTypeAndText) {
    auto* a = Add<C_ISingleText>({100, 900}, {600, 800});
    auto* b = Add<C_ISingleText>({100, 1200}, {600, 1100});
    a->SetValueType(22); // time: not in the list
    a->SetFormula("1+2");
    RunAndRecord({a}, [](C_ObjSettPropertySheet& sheet) {
        auto* page = Show(sheet, IDD_FORMULA_SETTINGS);
        EXPECT_EQ(page->Control<QComboBox>(1340)->currentText(), QString::fromUtf8("Celé číslo"));
        EXPECT_EQ(page->Control<QPlainTextEdit>(1111)->toPlainText(), "1+2");
        return true;
    });
    EXPECT_EQ(a->GetValueType(), 22u);
    EXPECT_EQ(page->GetUndoManager()->GetUndoCount(), 0);

    // Clearing the formula of one field removes it in one step.
    RunAndRecord({a}, [](C_ObjSettPropertySheet& sheet) {
        // An emptied edit is a change too: with one field it must not be taken for a text left
        // alone.
        Show(sheet, IDD_FORMULA_SETTINGS)->Control<QPlainTextEdit>(1111)->clear();
        return true;
    });
    EXPECT_EQ(a->GetFormulaText(), "");
    EXPECT_EQ(page->GetUndoManager()->GetUndoCount(), 1);

    // Two fields: the type reaches both, a typed formula neither.
    RunAndRecord({a, b}, [](C_ObjSettPropertySheet& sheet) {
        auto* page = Show(sheet, IDD_FORMULA_SETTINGS);
        auto* type = page->Control<QComboBox>(1340);
        // Entry 1 is the string type. The signal after it tells the page that the user picked it.
        type->setCurrentIndex(1);
        emit type->activated(1);
        page->Control<QPlainTextEdit>(1111)->setPlainText("#1");
        return true;
    });
    EXPECT_EQ(a->GetValueType(), unsigned(VT_STRING));
    EXPECT_EQ(b->GetValueType(), unsigned(VT_STRING));
    // Field a lost its formula in the run before and b had none, so two empty texts show that "#1"
    // reached neither.
    EXPECT_EQ(a->GetFormulaText(), "");
    EXPECT_EQ(b->GetFormulaText(), "");
}

// ----------------------------------------------------------------------------------------------
// Check marks

TEST_F(FieldPages, CheckMarkPressedAndChosen) {
    auto* check = Add<C_ICheckBox>({100, 900}, {200, 800});
    check->m_nMark = 3;
    // The run that just looks at the page must record nothing, so the result is 0; the run below,
    // which picks another mark, must give 1.
    EXPECT_EQ(RunAndRecord({check},
                           [](C_ObjSettPropertySheet& sheet) {
                               auto* page = Show(sheet, IDD_CHECK_SETTINGS);
                               EXPECT_TRUE(page->Control<QAbstractButton>(1181)->isChecked());
                               EXPECT_FALSE(page->Control<QAbstractButton>(1178)->isChecked());
                               return true;
                           }),
              0);
    EXPECT_EQ(RunAndRecord({check},
                           [](C_ObjSettPropertySheet& sheet) {
                               auto* page = Show(sheet, IDD_CHECK_SETTINGS);
                               QTest::mouseClick(page->Control<QAbstractButton>(1179), Qt::LeftButton);
                               // The marks exclude each other, so pressing one releases the stored
                               // one.
                               EXPECT_FALSE(page->Control<QAbstractButton>(1181)->isChecked());
                               return true;
                           }),
              1);
    // Button numbers don't follow mark numbers at a fixed distance: 1181 is mark 3, but 1179 is
    // mark 2.
    EXPECT_EQ(check->m_nMark, 2u);
}

// ----------------------------------------------------------------------------------------------
// Line lists

TEST_F(FieldPages, WidthSamplesAndTheDisabledLook) {
    QWidget host;
    host.resize(200, 200);
    auto* widths = new C_SizeListBox(&host);
    widths->setGeometry(0, 0, 120, 160);
    // Row i holds width i + 1, so row 0 is one pixel thick and row 9 ten.
    for (int i = 1; i <= 10; ++i)
        widths->AddItem(i);
    widths->setCurrentRow(9);
    host.show();
    // Item rectangles are read after the host is shown, when the list has been laid out.
    const QRect last = widths->visualItemRect(widths->item(9));
    const QRect first = widths->visualItemRect(widths->item(0));
    EXPECT_EQ(last.height(), 14);
    // Counts the dark pixels down one column through the item. The sample is a horizontal line, so
    // the count is its thickness, provided one image pixel is one widget pixel.
    auto thickness = [&](const QImage& img, const QRect& item) {
        int n = 0;
        for (int y = item.top(); y <= item.bottom(); ++y)
            if (qGray(img.pixel(item.center().x() + 10, y)) < 60)
                ++n;
        return n;
    };
    // The viewport is grabbed, not the list itself, because item rectangles are in viewport
    // coordinates and a frame would shift them.
    QImage img = widths->viewport()->grab().toImage();
    EXPECT_EQ(thickness(img, last), 10);
    EXPECT_EQ(thickness(img, first), 1);
    // The arrow marks the selected item left of its sample.
    auto arrowInk = [&](const QImage& im, const QRect& item) {
        int n = 0;
        for (int y = item.top(); y <= item.bottom(); ++y)
            for (int x = item.left(); x < item.left() + 18; ++x)
                if (qGray(im.pixel(x, y)) < 100)
                    ++n;
        return n;
    };
    EXPECT_GT(arrowInk(img, last), 0);
    EXPECT_EQ(arrowInk(img, first), 0);
    widths->setEnabled(false);
    // The image is a snapshot, so it has to be grabbed again to see the disabled look.
    img = widths->viewport()->grab().toImage();
    EXPECT_EQ(arrowInk(img, last), 0);
    EXPECT_EQ(thickness(img, last), 0); // grey, not black
}
