// Field records and field rules checked against bytes and numbers worked out by hand: every level
// of a field's record is spelled out here field by field, so the tests do not lean on the helpers
// that the writer's own tests share with it.

#include "FieldTestSupport.h"

#include "app/model/settings/FColumnSettingsDlg.h"
#include "app/model/settings/FormulaSettingsDlg.h"
#include "app/model/settings/ObjSettPageList.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

class FieldsConformance : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterFormClasses(); }
};

// Archive bytes, little-endian. `v` adds a class-level version word only in files of version 3.
struct Rec {
    bool versions = true;
    QByteArray b;

    Rec& u8(int v) {
        b.append(char(v & 0xFF));
        return *this;
    }
    Rec& u16(int v) { return u8(v).u8(v >> 8); }
    Rec& u32(quint32 v) { return u16(int(v & 0xFFFF)).u16(int(v >> 16)); }
    Rec& v(quint32 version) { return versions ? u32(version) : *this; }
    // Short strings only: one length byte, then the Windows-1250 bytes.
    Rec& s(QByteArrayView text) {
        u8(int(text.size()));
        b.append(text);
        return *this;
    }
    Rec& end() { return u8(0xBA).u8(0xBE).u8(0xDE).u8(0xCA).u8(0xDD).u8(0x12).u8(0x34).u8(0x56); }
    Rec& cls(QByteArrayView name) {
        u16(0xFFFF).u16(1).u16(int(name.size()));
        b.append(name);
        return *this;
    }
    // Version, empty description, A4, one page of schema 3 and its document reference.
    Rec& head(quint32 fileVersion, quint32 objects) {
        u32(fileVersion).u32(1).u8(0).u8(0).u8(0).end();
        u32(2100).u32(2970).u32(1);
        u16(0xFFFF).u16(3).u16(6);
        b.append("C_Page");
        return u16(0x0001).u32(objects);
    }
    Rec& tail() { return u16(0).u32(0x00FFFFFF).end().end(); }

    // Face, colour, size, bold, italic, underline, strikeout, alignment, rotation.
    Rec& font(QByteArrayView face, quint32 colour, int size, int bold, int italic, int underline,
              int alignment, quint32 rotation) {
        return s(face).u32(colour).u16(size).u32(bold).u32(italic).u32(underline).u32(0).u32(alignment).u32(
            rotation);
    }

    // Object base, line, fill and box levels with fixed attributes off their defaults.
    Rec& boxLevels(int kind, int y) {
        v(1).u32(100).u32(y + 100).u32(600).u32(y).u8(kind);
        v(1).u32(0x000080).u32(3).u32(2);
        v(1).u32(0xC0C0C0).u32(2).u32(1).u32(0);
        return v(1).u32(1).u32(20).u32(30).u32(0);
    }
    // The field level (version 2 writes the order, version 1 does not) and the editor level.
    Rec& fieldLevel(quint32 version, int locked, QByteArrayView caption, QByteArrayView formula, quint32 id,
                    quint32 type, int order) {
        v(version).u32(locked).s(caption).s(formula).u32(id).u32(type);
        if (versions && version == 2)
            u32(quint32(order));
        return v(1);
    }
    Rec& boxedLevel(int side, int place) {
        v(1).u8(side).u8(place);
        return font("Arial", 0x0000FF, 35, 1, 0, 1, 8, 900);
    }
    Rec& textLevel(QByteArrayView text) {
        v(1).font("Courier New", 0x008000, 50, 0, 1, 0, 6, 0);
        return s(text);
    }
};

TEST_F(FieldsConformance, CheckBoxRecordReadsIntoItsValuesAndIsWrittenBackUnchanged) {
    Rec file;
    file.head(3, 1).cls("C_ICheckBox");
    file.boxLevels(24, 200)
        .fieldLevel(2, 1, "Souhlas\xED:", "", 7, 9, 0)
        .boxedLevel(2, 1)
        .u8(0)  // checked
        .u8(7)  // reserved: kept as read
        .u32(3) // bold cross
        .end();
    file.tail();

    C_FormDoc doc;
    ASSERT_TRUE(ReadForm(doc, file.b));
    ASSERT_EQ(doc.GetPageAt(0)->GetItemCount(), 1);
    auto* check = dynamic_cast<C_ICheckBox*>(doc.GetPageAt(0)->GetItemAt(0));
    ASSERT_TRUE(check);
    EXPECT_EQ(check->GetRect().left, 100);
    EXPECT_EQ(check->GetRect().right, 600);
    EXPECT_EQ(check->m_crLine, 0x000080u);
    EXPECT_EQ(check->m_nWidth, 3);
    EXPECT_TRUE(check->IsLocked());
    EXPECT_EQ(check->GetCaption(), QString::fromUtf8("Souhlasí:"));
    EXPECT_EQ(check->GetFieldId(), 7u);
    EXPECT_EQ(check->GetValueType(), 9u);
    EXPECT_EQ(check->GetOrder(), 0);
    EXPECT_EQ(check->GetCaptionPosition(), D_POSITION(2, 1));
    const FONT_PARAMS& caption = check->m_fpCaption;
    EXPECT_EQ(caption.GetFace(), "Arial");
    EXPECT_EQ(caption.GetColor(), 0x0000FFu);
    EXPECT_EQ(caption.GetSize(), 35);
    EXPECT_TRUE(caption.IsBold());
    EXPECT_TRUE(caption.IsUnderline());
    EXPECT_EQ(caption.GetAlignment(), 8);
    EXPECT_EQ(caption.GetRotation(), 900);
    EXPECT_EQ(check->m_bChecked, 0);
    EXPECT_EQ(check->m_nReserved, 7);
    EXPECT_EQ(check->m_nMark, 3u);
    _1stck value;
    check->GetValue(&value);
    EXPECT_EQ(value.type, VT_LOGIC); // whatever the stored value type says
    EXPECT_EQ(value.logic, 0);

    EXPECT_EQ(WriteForm(doc).toHex(' '), file.b.toHex(' '));
}

// A version-2 file has no class-level version words and no order; every text kind is read from
// it and written back as version 3, with the words, order -1, the full mask length and clean
// separator words.
TEST_F(FieldsConformance, TextFieldsOfAVersionTwoFileAreWrittenBackAsVersionThree) {
    auto build = [](bool v3) {
        Rec r;
        r.versions = v3;
        r.head(v3 ? 3 : 2, 4);
        r.cls("C_ISingleText");
        r.boxLevels(21, 200)
            .fieldLevel(2, 0, "Jm\xE9no:", "", 1, 5, -1)
            .boxedLevel(1, 2)
            .textLevel("Nov\xE1k")
            .end();
        r.cls("C_IMultiText");
        r.boxLevels(22, 400).fieldLevel(2, 0, "", "", 2, 2, -1).boxedLevel(3, 3).textLevel("a\rb").end();
        r.cls("C_ICombo");
        r.boxLevels(25, 600).fieldLevel(2, 1, "Volba:", "", 3, 5, -1).boxedLevel(0, 0).textLevel("jedna");
        r.u16(2).s("jedna").s("dv\xEC").end();
        r.cls("C_IFormatedText");
        r.boxLevels(23, 800).fieldLevel(2, 0, "Datum:", "", 4, 4, -1).boxedLevel(0, 2).textLevel("");
        r.u16(5).u32(1);
        if (v3) // written: the mask has the cell count's length, separator words have high byte 0
            r.u32(5).u8(0).u8('-').u8(0).u8(0).u8(0).u16(1).u16(2).u16(3).u16(4).u16(9);
        else // read: a short mask, junk in the separators' high bytes
            r.u32(3).u8(0).u8('-').u8(0).u16(0x0001).u16(0x7702).u16(0x0003).u16(0x0004).u16(0x0009);
        r.end();
        return r.tail().b;
    };

    C_FormDoc doc;
    ASSERT_TRUE(ReadForm(doc, build(false)));
    C_Page* page = doc.GetPageAt(0);
    ASSERT_EQ(page->GetItemCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(page->GetItemAt(i)->GetColumn()->GetOrder(), -1);
        EXPECT_EQ(page->GetItemAt(i)->GetColumn()->GetFieldId(), unsigned(i + 1));
    }
    auto* single = dynamic_cast<C_ISingleText*>(page->GetItemAt(0));
    auto* combo = dynamic_cast<C_ICombo*>(page->GetItemAt(2));
    auto* formatted = dynamic_cast<C_IFormatedText*>(page->GetItemAt(3));
    ASSERT_TRUE(single && combo && formatted);
    EXPECT_EQ(single->GetCaption(), QString::fromUtf8("Jméno:"));
    EXPECT_EQ(single->GetText(), QString::fromUtf8("Novák"));
    EXPECT_EQ(single->GetTextParams()->GetFace(), "Courier New");
    EXPECT_EQ(single->GetTextParams()->GetSize(), 50);
    EXPECT_TRUE(single->GetTextParams()->IsItalic());
    EXPECT_EQ(single->GetTextParams()->GetAlignment(), 6);
    EXPECT_EQ(combo->GetChoices(), QStringList({"jedna", QString::fromUtf8("dvě")}));
    EXPECT_TRUE(combo->IsLocked());
    EXPECT_EQ(formatted->GetCellCount(), 5);
    EXPECT_EQ(formatted->GetMask()[1], '-');
    EXPECT_EQ(formatted->GetMask()[3], 0);
    EXPECT_EQ(formatted->GetMask()[4], 0);
    EXPECT_EQ(formatted->GetSeparators()[1], 2);
    EXPECT_EQ(formatted->GetSeparators()[4], 9);

    EXPECT_EQ(WriteForm(doc).toHex(' '), build(true).toHex(' '));
}

// A field level of version 1 carries no order; position bytes above 3 keep their low two bits; a
// formula read with the field is parsed and makes the field computed.
TEST_F(FieldsConformance, OlderFieldLevelMaskedPositionAndFormula) {
    Rec file;
    file.head(3, 1).cls("C_IMultiText");
    file.boxLevels(22, 200).fieldLevel(1, 0, "A:", "1+2", 5, 2, 0);
    file.v(1).u8(0x06).u8(0xFD).font("Arial", 0, 40, 0, 0, 0, 24, 0);
    file.textLevel("x").end();
    file.tail();

    C_FormDoc doc;
    ASSERT_TRUE(ReadForm(doc, file.b));
    ASSERT_EQ(doc.GetPageAt(0)->GetItemCount(), 1);
    auto* multi = dynamic_cast<C_IMultiText*>(doc.GetPageAt(0)->GetItemAt(0));
    ASSERT_TRUE(multi);
    EXPECT_EQ(multi->GetOrder(), -1);
    EXPECT_EQ(multi->GetCaptionPosition(), D_POSITION(2, 1));
    EXPECT_TRUE(multi->HasFormula());
    EXPECT_EQ(multi->GetFormulaText(), "1+2");
    EXPECT_TRUE(multi->IsFormulaReady());
    EXPECT_FALSE(multi->IsEditable());

    // Written back with the current field version, the order and the masked bytes.
    Rec level;
    level.u32(2).u32(0).s("A:").s("1+2").u32(5).u32(2).u32(0xFFFFFFFF).u32(1).u32(1).u8(2).u8(1);
    EXPECT_TRUE(WriteForm(doc).contains(level.b));
}

// The formula page's value-type list: type to choice on opening, choice to type on applying.
TEST_F(FieldsConformance, ValueTypeChoices) {
    struct Case {
        unsigned type;
        int choice;
    };
    const Case shown[] = {{2, 0}, {5, 1}, {9, 2}, {3, 3}, {4, 4}, {22, 0}, {1, 0}, {23, 0}};
    for (const Case& c : shown) {
        SCOPED_TRACE(c.type);
        C_ISingleText field;
        field.SetValueType(c.type);
        C_ObjSettPageList pages;
        field.AddSettingsPages(pages);
        auto* page = pages.Find<C_FormulaSettingsDlg>(IDD_FORMULA_SETTINGS);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->m_nType, c.choice);
        // Opened and closed without picking a type: the type stays, even one the list lacks.
        std::unique_ptr<C_Backup> undo;
        field.ApplySettings(pages, &undo);
        EXPECT_EQ(field.GetValueType(), c.type);
        EXPECT_FALSE(undo);
    }
    const Case picked[] = {{2, 0}, {5, 1}, {9, 2}, {3, 3}, {4, 4}, {1, 5}, {1, -1}};
    for (const Case& c : picked) {
        SCOPED_TRACE(c.choice);
        C_ISingleText field;
        C_ObjSettPageList pages;
        field.AddSettingsPages(pages);
        auto* page = pages.Find<C_FormulaSettingsDlg>(IDD_FORMULA_SETTINGS);
        ASSERT_TRUE(page);
        page->m_nType = c.choice;
        page->m_bTypeChanged = true;
        std::unique_ptr<C_Backup> undo;
        field.ApplySettings(pages, &undo);
        EXPECT_EQ(field.GetValueType(), c.type);
        EXPECT_TRUE(undo);
    }
}

// The editor sits inside the outline: half the line width off every side, halved toward zero, so
// the negative width of an invisible line makes it larger; by no more than half the field's
// smaller side (100 here) either way, whatever width a file stores.
TEST_F(FieldsConformance, EditRectangleByLineWidth) {
    struct Case {
        int width;
        int inset;
    };
    const Case cases[] = {{0, 0},   {1, 0},    {3, 1},    {4, 2},      {-1, 0},       {-3, -1},
                          {-4, -2}, {100, 50}, {102, 50}, {-102, -50}, {INT_MAX, 50}, {INT_MIN, -50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        C_ICheckBox check;
        check.SetPoints({100, 300}, {500, 200});
        check.m_nWidth = c.width;
        DocRect r;
        check.GetEditRect(&r);
        EXPECT_EQ(r.left, 100 + c.inset);
        EXPECT_EQ(r.top, 200 + c.inset);
        EXPECT_EQ(r.right, 500 - c.inset);
        EXPECT_EQ(r.bottom, 300 - c.inset);
    }
}

// What a new field starts with, whatever kind it is.
TEST_F(FieldsConformance, NewFieldValues) {
    C_ICheckBox check;
    C_ISingleText single;
    C_IMultiText multi;
    C_ICombo combo;
    C_IFormatedText formatted;
    C_IBoxedColumn* all[] = {&check, &single, &multi, &combo, &formatted};
    for (C_IBoxedColumn* f : all) {
        SCOPED_TRACE(f->className());
        EXPECT_EQ(f->GetCaption(), "Nadpis:");
        EXPECT_EQ(f->GetValueType(), 5u);
        EXPECT_EQ(f->GetOrder(), -1);
        EXPECT_EQ(f->GetFieldId(), 0u);
        EXPECT_FALSE(f->IsLocked());
        EXPECT_FALSE(f->HasFormula());
        EXPECT_TRUE(f->IsEditable());
    }
    EXPECT_EQ(check.m_bChecked, 1);
    EXPECT_EQ(combo.m_fpCaption.GetAlignment(), 2);
    EXPECT_EQ(single.GetText(), "");
    EXPECT_EQ(combo.GetChoiceCount(), 0);
    EXPECT_EQ(formatted.GetCellCount(), 10);
    EXPECT_EQ(formatted.GetTextParams()->GetAlignment(), 6);
    for (int i = 0; i < C_IFormatedText::kMaxCells; ++i)
        ASSERT_EQ(formatted.GetMask()[size_t(i)], 0) << i;
}

// The formatted page gets count + 1 mask bytes and the separators of the cells over tables of 251
// bytes (the rest 0 and 1); it gives back at most 250 cells. A field of 255 cells (which a file
// may hold) fits the page's tables only in part and must not spill over them.
TEST_F(FieldsConformance, FormattedPageTables) {
    C_IFormatedText field;
    field.SetCells(3, 12); // cells 10 and 11 become blank literals
    C_ObjSettPageList pages;
    field.AddSettingsPages(pages);
    auto* page = pages.Find<C_FColumnSettingsDlg>(IDD_FCOLUMN_SETTINGS);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->m_nCells, 12);
    for (int i = 0; i < 251; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(page->m_cellChars[size_t(i)], i == 10 || i == 11 ? ' ' : 0);
        EXPECT_EQ(page->m_sepTypes[size_t(i)], i < 12 ? 3 : 1);
    }

    page->m_nCells = 300;
    page->m_cellChars[250] = '/';
    page->m_sepTypes[249] = 4;
    page->m_bChanged = true;
    std::unique_ptr<C_Backup> undo;
    field.ApplySettings(pages, &undo);
    EXPECT_EQ(field.GetCellCount(), 250);
    EXPECT_EQ(field.GetMask()[10], ' ');
    EXPECT_EQ(field.GetMask()[250], '/');
    EXPECT_EQ(field.GetSeparators()[249], 4);
    EXPECT_EQ(field.GetSeparators()[0], 3);
    ASSERT_TRUE(undo);

    C_IFormatedText wide;
    wide.SetCells(2, 255);
    C_ObjSettPageList widePages;
    wide.AddSettingsPages(widePages);
    auto* widePage = widePages.Find<C_FColumnSettingsDlg>(IDD_FCOLUMN_SETTINGS);
    ASSERT_TRUE(widePage);
    EXPECT_EQ(widePage->m_sepTypes[250], 2);
    EXPECT_EQ(widePage->m_cellChars[250], ' ');
}

// Field ids: a field placed in a form takes the lowest free id; one that arrives with an id keeps
// it while it is free and gets the lowest free one when it is taken.
TEST_F(FieldsConformance, FieldIdsOnRegistration) {
    C_FormDoc doc;
    doc.SetPageSizeRaw(2100, 2970);
    C_Page* page = doc.AppendPage();
    auto* a = AddTo<C_ISingleText>(page, {100, 300}, {500, 200});
    auto* b = AddTo<C_ISingleText>(page, {100, 600}, {500, 500});
    EXPECT_EQ(a->GetFieldId(), 1u);
    EXPECT_EQ(b->GetFieldId(), 2u);

    C_FormDoc other;
    other.SetPageSizeRaw(2100, 2970);
    C_Page* otherPage = other.AppendPage();
    auto* moved = static_cast<C_ISingleText*>(otherPage->AddItem(b->Clone()));
    EXPECT_EQ(moved->GetFieldId(), 2u); // free there
    auto* copy = static_cast<C_ISingleText*>(page->AddItem(b->Clone()));
    EXPECT_EQ(copy->GetFieldId(), 3u); // taken here
    page->RemoveItem(a);
    auto* again = static_cast<C_ISingleText*>(page->AddItem(moved->Clone()));
    EXPECT_EQ(again->GetFieldId(), 1u); // 2 is taken, 1 is the lowest free
}

// A whole-object record of a choice field puts its place back and replaces the choices by the
// saved ones, so undoing a move neither loses nor doubles them; the choice record does the same.
TEST_F(FieldsConformance, ChoiceFieldRecordsReplaceTheChoices) {
    C_FormDoc doc;
    doc.SetPageSizeRaw(2100, 2970);
    C_Page* page = doc.AppendPage();
    auto* combo = AddTo<C_ICombo>(page, {100, 300}, {500, 200});
    combo->AddChoice("a");
    combo->AddChoice("b");
    const unsigned id = combo->GetFieldId();

    std::unique_ptr<C_Backup> move = combo->CreateBackup();
    combo->SetPosition({700, 900});
    auto redo = move->Restore();
    EXPECT_EQ(combo->GetRect().left, 100);
    EXPECT_EQ(combo->GetRect().bottom, 300);
    EXPECT_EQ(combo->GetChoices(), QStringList({"a", "b"}));
    EXPECT_EQ(combo->GetFieldId(), id);
    redo->Restore();
    EXPECT_EQ(combo->GetRect().left, 700);
    EXPECT_EQ(combo->GetChoices(), QStringList({"a", "b"}));

    C_ICombo::backup choices(combo, nullptr);
    combo->RemoveAllChoices();
    combo->AddChoice("c");
    auto back = choices.Restore();
    EXPECT_EQ(combo->GetChoices(), QStringList({"a", "b"}));
    back->Restore();
    EXPECT_EQ(combo->GetChoices(), QStringList({"c"}));
}

} // namespace
