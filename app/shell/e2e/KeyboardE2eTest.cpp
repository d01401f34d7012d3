#include "app/shell/e2e/E2eTestSupport.h"

#include "app/model/document/Page.h"
#include "app/model/fields/IFormatedText.h"
#include "app/model/fields/IMultiText.h"
#include "app/model/fields/ISingleText.h"
#include "app/model/objects/FontParams.h"
#include "app/model/objects/ItemText.h"

namespace {

using namespace pw::e2e;

// An A4 form of four fields in this order of filling: two single-line fields (the second holding
// "xyz"), a large multi-line field and a formatted field of four cells.
class FillForm : public E2eTest {
protected:
    void SetUp() override {
        E2eTest::SetUp();
        C_FormDoc doc;
        doc.SetPageSize(2100, 2970);
        C_Page* page = doc.AppendPage();
        FONT_PARAMS font;
        font.SetFaceAndSize(QStringLiteral("Arial"), 50);
        int order = 0;
        auto add = [&](std::unique_ptr<C_ITextColumn> field, QRect r) {
            field->SetPoints(r.topLeft(), r.topLeft() + QPoint(r.width(), r.height()));
            field->SetTextParams(font);
            field->SetOrder(++order);
            C_Item* item = page->AddItem(std::move(field));
            return item->GetColumn()->GetFieldId();
        };
        single = add(std::make_unique<C_ISingleText>(), {200, 200, 1700, 80});
        auto prefilled = std::make_unique<C_ISingleText>();
        prefilled->SetText(QStringLiteral("xyz"));
        filled = add(std::move(prefilled), {200, 400, 1700, 80});
        multi = add(std::make_unique<C_IMultiText>(), multiRect);
        auto cells = std::make_unique<C_IFormatedText>();
        cells->SetCells(1, 4);
        formatted = add(std::move(cells), {200, 1600, 600, 80});
        path = session.FilePath(QStringLiteral("fill.pww"));
        ASSERT_TRUE(WriteForm(doc, path));
    }

    std::unique_ptr<C_FormDoc> Saved() {
        auto doc = ReadForm(path);
        EXPECT_TRUE(doc);
        return doc;
    }

    const QRect multiRect{200, 600, 1700, 800};
    unsigned single = 0, filled = 0, multi = 0, formatted = 0;
    QString path;
};

// Delete, Backspace, Home and End, select-all by entering a field, Tab and Shift+Tab, Enter in a
// multi-line field and Czech letters, through the keyboard's own translation into the saved file.
TEST_F(FillForm, TypedKeysReachTheSavedValuesAsTyped) {
    PW_STEP(Start(path));
    PW_STEP(Keys({"Tab"}));
    PW_STEP(Type(QStringLiteral("řeč šíří úžas")));
    PW_STEP(Keys({"Home", "Delete", "End", "BackSpace"}));
    // Entering a field selects all of it: Delete leaves nothing.
    PW_STEP(Keys({"Tab", "Delete"}));
    PW_STEP(Type("ab"));
    PW_STEP(Keys({"Tab"}));
    PW_STEP(Type(QStringLiteral("ů")));
    PW_STEP(Keys({"Return"}));
    PW_STEP(Type(QStringLiteral("é")));
    PW_STEP(Keys({"Tab"}));
    PW_STEP(Type("12"));
    PW_STEP(Keys({"Home", "Delete"}));
    // Back over the multi-line field to the second one, its text selected; End keeps it.
    PW_STEP(Keys({"shift+Tab", "shift+Tab", "End"}));
    PW_STEP(Type("c"));
    PW_STEP(Save(path));

    auto doc = Saved();
    ASSERT_TRUE(doc);
    EXPECT_EQ(Shown(ValueOf(*doc, single)), Shown(QStringLiteral("eč šíří úža")));
    EXPECT_EQ(Shown(ValueOf(*doc, filled)), "abc");
    EXPECT_EQ(Shown(ValueOf(*doc, multi)), Shown(QStringLiteral("ů\ré")));
    EXPECT_EQ(Shown(ValueOf(*doc, formatted)), " 2  ");
}

// Escape, Ctrl+letters and Shift+Delete carry control characters under X11 too; none of them
// types one.
TEST_F(FillForm, NoKeyTypesAControlCharacter) {
    PW_STEP(Start(path));
    PW_STEP(Keys({"Tab", "Tab", "End", "Escape", "ctrl+q", "ctrl+alt+d", "shift+Home", "shift+Delete"}));
    PW_STEP(Type("k"));
    PW_STEP(Save(path));
    auto doc = Saved();
    ASSERT_TRUE(doc);
    EXPECT_EQ(Shown(ValueOf(*doc, filled)), "k");
}

// A key of a command is the command's in a field too: Shift+Del cuts and Shift+Ins pastes; the keys
// of commands disabled in fill mode (undo's Alt+Backspace, a project item's Alt+Enter) do nothing,
// neither deleting a character nor breaking the line.
TEST_F(FillForm, KeysOfCommandsDoTheirCommandsInAField) {
    PW_STEP(Start(path));
    // The second field's text is selected on entering it.
    PW_STEP(Keys({"Tab", "Tab", "shift+Delete", "Tab"}));
    PW_STEP(Type("a"));
    PW_STEP(Keys({"alt+Return"}));
    PW_STEP(Type("b"));
    PW_STEP(Keys({"alt+BackSpace", "ctrl+z", "shift+Insert"}));
    PW_STEP(Save(path));
    auto doc = Saved();
    ASSERT_TRUE(doc);
    EXPECT_EQ(Shown(ValueOf(*doc, filled)), "");
    EXPECT_EQ(Shown(ValueOf(*doc, multi)), "abxyz");
}

TEST_F(FillForm, AClickChoosesTheFieldThatTheKeysFill) {
    PW_STEP(Start(path));
    PW_STEP(Click(ScreenPoint(multiRect.center()).x(), ScreenPoint(multiRect.center()).y()));
    PW_STEP(Type(QStringLiteral("klik")));
    PW_STEP(Save(path));
    auto doc = Saved();
    ASSERT_TRUE(doc);
    EXPECT_EQ(Shown(ValueOf(*doc, multi)), "klik");
    EXPECT_EQ(Shown(ValueOf(*doc, single)), "");
}

// A form of one empty page opens in definition mode.
class EmptyForm : public E2eTest {
protected:
    void SetUp() override {
        E2eTest::SetUp();
        C_FormDoc doc;
        doc.SetPageSize(2100, 2970);
        doc.AppendPage();
        path = session.FilePath(QStringLiteral("empty.pww"));
        ASSERT_TRUE(WriteForm(doc, path));
    }

    // The text objects of the saved form's page.
    std::vector<QString> SavedTexts() {
        std::vector<QString> texts;
        auto doc = ReadForm(path);
        EXPECT_TRUE(doc);
        if (doc && doc->GetPageCount() > 0)
            for (const auto& item : doc->GetPageAt(0)->GetItemList())
                if (auto* text = dynamic_cast<C_ItemText*>(item.get()))
                    texts.push_back(text->GetText());
        return texts;
    }

    // The text tool chosen in the menu "Objekt", then a text drawn over the page: its editor
    // opens at once.
    void DrawText(QPoint docFrom, QPoint docTo) {
        PW_STEP(Keys({"alt+b"}));
        PW_STEP(WaitForWindows(2));
        PW_STEP(Keys({"t"}));
        PW_STEP(WaitForWindows(1));
        const QPoint from = ScreenPoint(docFrom, kDefPageCorner);
        const QPoint to = ScreenPoint(docTo, kDefPageCorner);
        PW_STEP(Drag(from.x(), from.y(), to.x(), to.y()));
    }

    QString path;
};

TEST_F(EmptyForm, SavingWhileATextIsTypedKeepsTheText) {
    PW_STEP(Start(path));
    ASSERT_NO_FATAL_FAILURE(DrawText({400, 400}, {1400, 500}));
    PW_STEP(Type(QStringLiteral("čára")));
    PW_STEP(Save(path));
    EXPECT_EQ(SavedTexts(), std::vector<QString>{QStringLiteral("čára")});
}

// The text tool from the menu, a text drawn and typed into; Ctrl+Z inside its editor does what
// the menu's undo does (ends the edit, then takes the drawing back), and Ctrl+Y brings it back as
// typed.
TEST_F(EmptyForm, UndoAndRedoKeysInsideATextEditorDoWhatTheMenuDoes) {
    PW_STEP(Start(path));
    ASSERT_NO_FATAL_FAILURE(DrawText({400, 400}, {1400, 500}));
    PW_STEP(Type(QStringLiteral("žabc")));
    PW_STEP(Keys({"Home", "Delete", "ctrl+z"}));
    PW_STEP(Save(path));
    EXPECT_EQ(SavedTexts(), std::vector<QString>{});
    PW_STEP(Keys({"ctrl+y"}));
    PW_STEP(Save(path));
    EXPECT_EQ(SavedTexts(), std::vector<QString>{QStringLiteral("abc")});
}

} // namespace
