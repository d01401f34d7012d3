/*
 * Exercises the formula wizard through its own widgets and compares its lists and descriptions
 * with what the formula engine reports. The wizard is run in two ways: modeless over a target
 * field, where hooks hear about the pick mode and receive the finished text, and modally over the
 * text of a settings page, where a static runner takes the place of the modal loop. Settings and
 * runner are static in the dialog class, so the fixture sets the settings before a test makes a
 * wizard and clears both afterwards. The wizard must also let go of its field when that field or
 * its page leaves the document.
 */
#include "SheetTestSupport.h"

#include "app/dialogs/formula/FormulaWizDlg.h"
#include "app/dialogs/settings/FormulaPageWidget.h"

#include "app/model/appsettings/SettingsInfo.h"
#include "app/model/fields/ISingleText.h"
#include "app/model/settings/ObjectSettingsPage.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace {

// Gives each test two text fields on the page: target is the one whose formula is edited, other is
// there to be referred to.
class FormulaWizard : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        C_FormulaWizDlg::SetSettings(&settings);
        target = Add<C_ISingleText>({100, 900}, {600, 800});
        other = Add<C_ISingleText>({100, 1200}, {600, 1100});
    }
    void TearDown() override {
        C_FormulaWizDlg::SetModalRunner({});
        // The settings object is a member of the fixture and dies with it, so the static pointer
        // must be cleared here.
        C_FormulaWizDlg::SetSettings(nullptr);
        SheetTest::TearDown();
    }

    // A choice in a drop-down list as the user makes it.
    static void Choose(QComboBox* combo, const QString& text) {
        // MatchFixedString compares the whole text without regard to case.
        const int index = combo->findText(text, Qt::MatchFixedString);
        // A failed assertion leaves this helper alone; the calling test goes on with the old
        // choice.
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt keeps for choices made by the user, so
        // it is emitted by hand for whatever listens to it.
        emit combo->activated(index);
    }
    static QStringList Entries(const QComboBox* combo) {
        QStringList list;
        for (int i = 0; i < combo->count(); ++i)
            list << combo->itemText(i);
        return list;
    }
    static void SetFormula(C_FormulaWizDlg& dlg, const QString& text, int start, int end) {
        dlg.FormulaEdit()->setPlainText(text);
        QTextCursor cursor = dlg.FormulaEdit()->textCursor();
        // The first call puts down the anchor and the second moves the caret away from it. With
        // start equal to end there is a caret and no selection.
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        dlg.FormulaEdit()->setTextCursor(cursor);
    }

    C_SettingsInfo settings;
    // Both fields belong to the page; these pointers are good until the item is removed and
    // destroyed.
    C_ISingleText* target = nullptr;
    C_ISingleText* other = nullptr;
};

TEST_F(FormulaWizard, CategoriesListTheEngineFunctionsWithTheirDescriptionAndCount) {
    C_FormulaWizDlg dlg;
    QStringList categories;
    CKV_Formula().GetCathegoryList(&categories);
    // The engine's categories come first in the engine's order, and the entry for all functions
    // stands last.
    EXPECT_EQ(Entries(dlg.CategoryCombo()), categories + QStringList{QStringLiteral("Všechny funkce")});
    // The first category and its first function are chosen from the start.
    EXPECT_EQ(dlg.CategoryCombo()->currentIndex(), 0);
    EXPECT_EQ(dlg.FunctionCombo()->currentIndex(), 0);
    EXPECT_FALSE(dlg.InfoLabel()->text().isEmpty());

    Choose(dlg.CategoryCombo(), QStringLiteral("Všechny funkce"));
    QStringList all;
    CKV_Formula().GetFuncList(&all);
    // The engine's list is sorted before comparing because the wizard shows the full list in
    // sorted order.
    all.sort();
    EXPECT_EQ(Entries(dlg.FunctionCombo()), all);

    // A function the catalogue has no entry for belongs to no category, not to the one before it.
    Choose(dlg.CategoryCombo(), QStringLiteral("Doplňkové funkce"));
    const QStringList extra = Entries(dlg.FunctionCombo());
    EXPECT_TRUE(extra.contains(QStringLiteral("ROUND")));
    EXPECT_FALSE(extra.contains(QStringLiteral("ROUNDUP")));
    EXPECT_TRUE(all.contains(QStringLiteral("ROUNDUP")));

    // The description is the engine's, the count line below it the wizard's.
    struct Case {
        const char* category;
        const char* function;
        const char* count;
    };
    const Case cases[] = {
        {"Mocninové funkce", "POW", "počet parametrů: 2"},
        {"Zpracování více prvků", "SUM", "počet parametrů: 2 - 32"},
        {"Konstanty", "PI", "žádné parametry"},
        {"Všechny funkce", "ROUNDUP", "počet parametrů: 1"},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.function);
        Choose(dlg.CategoryCombo(), QString::fromUtf8(c.category));
        Choose(dlg.FunctionCombo(), name);
        QString category;
        QString description;
        // Looks the function up by name and fills in both outputs; the category is not compared,
        // as ROUNDUP is chosen here under all functions.
        CKV_Formula().GetFuncInfo(&name, &category, &description);
        EXPECT_EQ(dlg.InfoLabel()->text(), description + QLatin1Char('\n') + QString::fromUtf8(c.count))
            << c.function;
    }
}

TEST_F(FormulaWizard, EveryFunctionsDescriptionShowsDownToItsCountLine) {
    C_FormulaWizDlg dlg;
    dlg.show();
    Choose(dlg.CategoryCombo(), QStringLiteral("Všechny funkce"));
    QLabel* info = dlg.InfoLabel();
    // Measured once, before the loop, so each description is held against the same label.
    const QRect box = info->geometry();
    // The box stays inside its group and the dialog, above the buttons.
    const QWidget* group = dlg.page()->findChild<QWidget*>(QStringLiteral("group_12"));
    ASSERT_NE(group, nullptr);
    // geometry() is relative to the parent widget, so this comparison relies on the label and the
    // group having the same parent. The check against the dialog maps the corner instead.
    EXPECT_TRUE(group->geometry().contains(box));
    EXPECT_TRUE(dlg.rect().contains(info->mapTo(&dlg, info->rect().bottomRight())));
    EXPECT_LT(box.bottom(), dlg.control(1)->geometry().top());
    for (const QString& name : Entries(dlg.FunctionCombo())) {
        Choose(dlg.FunctionCombo(), name);
        // heightForWidth gives the height the wrapped text needs at this width. If it exceeded the
        // label's height, the last line would be cut off, and that is the parameter count.
        EXPECT_LE(info->heightForWidth(info->width()), info->height()) << name.toStdString();
        // "parametr" is the part shared by the line for no parameters and the line with a count,
        // so one test covers both.
        EXPECT_TRUE(info->text().contains(QStringLiteral("parametr"))) << name.toStdString();
    }
}

TEST_F(FormulaWizard, CountTextCoversFixedRangedNoneAndUnknown) {
    EXPECT_EQ(C_FormulaWizDlg::CountText(0, 0), QStringLiteral("žádné parametry"));
    EXPECT_EQ(C_FormulaWizDlg::CountText(2, 2), QStringLiteral("počet parametrů: 2"));
    EXPECT_EQ(C_FormulaWizDlg::CountText(1, 32), QStringLiteral("počet parametrů: 1 - 32"));
    // A count of -1 stands for unknown and gives an empty string rather than a line with a
    // negative number.
    EXPECT_EQ(C_FormulaWizDlg::CountText(-1, -1), QString());
}

TEST_F(FormulaWizard, InsertingAFunctionWrapsTheSelection) {
    // Positions count characters in the whole formula. In the first case "SUM(" takes 4 places, so
    // "#3" moves from 0-2 to 4-6. In the second the caret at 2 moves on by the 4 places of "SIN("
    // to 6. In the third "PI" replaces the x and the caret ends behind it at 2.
    struct Case {
        const char* formula;
        int start, end;
        const char* category;
        const char* function;
        const char* result;
        int selStart, selEnd; // what is selected afterwards
    };
    const Case cases[] = {
        // The selected reference becomes the argument and stays selected.
        {"#3 + 1", 0, 2, "Zpracování více prvků", "SUM", "SUM(#3) + 1", 4, 6},
        // Without a selection the caret stands between the parentheses.
        {"1+", 2, 2, "Goniometrické funkce", "SIN", "1+SIN()", 6, 6},
        // A function without parameters is its name alone.
        {"x", 0, 1, "Konstanty", "PI", "PI", 2, 2},
    };
    for (const Case& c : cases) {
        // A new wizard for each case keeps the category and function of the last case from
        // carrying over.
        C_FormulaWizDlg dlg;
        dlg.show();
        SetFormula(dlg, QString::fromUtf8(c.formula), c.start, c.end);
        Choose(dlg.CategoryCombo(), QString::fromUtf8(c.category));
        Choose(dlg.FunctionCombo(), QString::fromUtf8(c.function));
        QTest::mouseClick(dlg.FunctionButton(), Qt::LeftButton);
        EXPECT_EQ(dlg.FormulaEdit()->toPlainText(), QString::fromUtf8(c.result)) << c.function;
        const QTextCursor cursor = dlg.FormulaEdit()->textCursor();
        EXPECT_EQ(cursor.selectionStart(), c.selStart) << c.function;
        EXPECT_EQ(cursor.selectionEnd(), c.selEnd) << c.function;
        // The focus has to return from the button to the formula so that the user can type on.
        EXPECT_EQ(dlg.focusWidget(), dlg.FormulaEdit()) << c.function;
    }
}

TEST_F(FormulaWizard, InsertedTextIsAStringConstantTheEngineReadsBack) {
    C_FormulaWizDlg dlg;
    dlg.show();
    // Positions 7 to 8 cover the x between the parentheses, which the inserted constant replaces.
    SetFormula(dlg, QStringLiteral("STRLEN(x)"), 7, 8);
    // Has both characters that need escaping. The backslash stands last on purpose: left single,
    // it would escape the closing quote and the constant would not end.
    const QString typed = QStringLiteral("řekl \"ahoj\" v C:\\");
    Type(dlg.TextEdit(), typed);
    QTest::mouseClick(dlg.TextButton(), Qt::LeftButton);
    EXPECT_EQ(dlg.FormulaEdit()->toPlainText(), QStringLiteral("STRLEN(\"řekl \\\"ahoj\\\" v C:\\\\\")"));

    // The engine reads the constant as the very text typed.
    CKV_Formula f;
    const QString constant = C_FormulaWizDlg::QuotedText(typed);
    // Zero means success for both Set and Compute. They are asserted because the result says
    // nothing if either fails.
    ASSERT_EQ(f.Set(constant), 0);
    ASSERT_EQ(f.Compute(0), 0);
    _1stck result;
    f.GetResult(&result);
    EXPECT_EQ(result.text, typed);
}

TEST_F(FormulaWizard, AFieldReferenceGoesInAtTheCaretButNeverTheTargetItself) {
    C_FormulaWizDlg dlg;
    dlg.SetTargetField(target);
    dlg.show();
    SetFormula(dlg, QStringLiteral("1 + x"), 4, 5);
    // A field's formula may not refer to the field itself, so the call is ignored and the selected
    // x stays.
    dlg.InsertFieldRef(target->GetFieldId());
    EXPECT_EQ(dlg.FormulaEdit()->toPlainText(), QStringLiteral("1 + x"));
    // The selection is still in place, so the reference replaces the x.
    dlg.InsertFieldRef(other->GetFieldId());
    EXPECT_EQ(dlg.FormulaEdit()->toPlainText(), QStringLiteral("1 + #%1").arg(other->GetFieldId()));
    EXPECT_EQ(dlg.focusWidget(), dlg.FormulaEdit());

    // What does not fit into the formula's limit is cut off the inserted text.
    const QString full(C_FormulaWizDlg::kMaxFormula - 2, QLatin1Char('x'));
    // The text is two characters short of the limit, so of "#123" just "#1" fits. The text behind
    // the caret is kept whole.
    SetFormula(dlg, full, 10, 10);
    dlg.InsertFieldRef(123);
    EXPECT_EQ(dlg.FormulaEdit()->toPlainText(), QString(full).insert(10, QStringLiteral("#1")));
}

TEST_F(FormulaWizard, ModelessRunWritesTheTargetOnOkOnlyAndEndsThePickWhenItGoes) {
    target->SetFormula(QStringLiteral("#%1*2").arg(other->GetFieldId()));
    // The hooks write into these two by reference. They are declared before the dialog and so
    // outlive it.
    std::vector<bool> pick;
    std::vector<QString> written;
    C_FormulaWizDlg dlg;
    dlg.SetHooks({[&](bool on) { pick.push_back(on); },
                  [&](C_Item* field, const QString& text) {
                      EXPECT_EQ(field, target);
                      written.push_back(text);
                  }});

    // Cancel, Escape and the close box write nothing.
    for (int way = 0; way < 3; ++way) {
        // The same dialog is used again; setting the target anew loads the field's formula and
        // discards the text left from the round before.
        dlg.SetTargetField(target);
        EXPECT_EQ(dlg.FormulaEdit()->toPlainText(), target->GetFormulaText());
        dlg.show();
        // Changes the text so that there is something for the cancelled round to throw away.
        dlg.FormulaEdit()->setPlainText(QStringLiteral("0"));
        if (way == 0)
            QTest::mouseClick(dlg.control<QPushButton>(2), Qt::LeftButton);
        else if (way == 1)
            QTest::keyClick(&dlg, Qt::Key_Escape);
        else
            dlg.close();
        EXPECT_FALSE(dlg.isVisible()) << way;
    }
    EXPECT_TRUE(written.empty());
    // Each showing turns the pick on and each closing turns it off, whichever way it was closed:
    // three rounds give three pairs.
    EXPECT_EQ(pick, (std::vector<bool>{true, false, true, false, true, false}));

    // OK without a change writes nothing; with one, the new text (Enter in the formula is OK).
    pick.clear();
    dlg.SetTargetField(target);
    dlg.show();
    QTest::mouseClick(dlg.control<QPushButton>(1), Qt::LeftButton);
    EXPECT_TRUE(written.empty());
    dlg.SetTargetField(target);
    dlg.show();
    dlg.FormulaEdit()->setFocus();
    // Moves the caret behind the loaded formula so that the typed keys extend it.
    dlg.FormulaEdit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(dlg.FormulaEdit(), "+1");
    // A plain text edit would take Return as a line break; the wizard must catch it first and
    // treat it as OK.
    QTest::keyClick(dlg.FormulaEdit(), Qt::Key_Return);
    // Holds one entry for the two OKs, since the first left the formula as it was.
    EXPECT_EQ(written, (std::vector<QString>{QStringLiteral("#%1*2+1").arg(other->GetFieldId())}));
    EXPECT_EQ(pick, (std::vector<bool>{true, false, true, false}));

    // Without the hook the field takes the text itself.
    dlg.SetHooks({});
    dlg.SetTargetField(target);
    dlg.show();
    dlg.FormulaEdit()->setPlainText(QStringLiteral("7"));
    QTest::mouseClick(dlg.control<QPushButton>(1), Qt::LeftButton);
    // The new text is in the model itself, which shows that an empty hook is not called but
    // replaced by a direct write.
    EXPECT_EQ(target->GetFormulaText(), QStringLiteral("7"));
}

TEST_F(FormulaWizard, TheWizardClosesWhenItsFieldLeavesTheForm) {
    std::vector<bool> pick;
    int written = 0;
    // Held by pointer so that it can be destroyed before the count of writes is checked.
    auto wizard = std::make_unique<C_FormulaWizDlg>();
    wizard->SetHooks({[&](bool on) { pick.push_back(on); }, [&](C_Item*, const QString&) { ++written; }});

    // Another field going leaves the wizard open.
    wizard->SetTargetField(target);
    wizard->show();
    // The removed item is kept alive here, so what the wizard reacts to is the removal and not the
    // destruction.
    std::unique_ptr<C_Item> removed = page->RemoveItem(other);
    EXPECT_TRUE(wizard->isVisible());
    std::unique_ptr<C_Item> gone = page->RemoveItem(target);
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_EQ(pick, (std::vector<bool>{true, false}));
    // The wizard must have dropped its pointer by now, because the field is freed next while the
    // wizard still exists.
    EXPECT_EQ(wizard->GetTargetField(), nullptr);
    gone.reset();
    wizard.reset();
    // Neither the forced closing nor the destruction may count as OK: the field has already left
    // the form.
    EXPECT_EQ(written, 0);

    // The page of the field being removed closes it too.
    C_Page* second = doc.AppendPage();
    auto made = std::make_unique<C_ISingleText>();
    made->SetPoints({100, 900}, {600, 800});
    // The page takes over the item and answers with a plain pointer, which is null if it was not
    // added.
    C_Item* field = second->AddItem(std::move(made));
    ASSERT_NE(field, nullptr);
    C_FormulaWizDlg dlg;
    dlg.SetTargetField(field);
    dlg.show();
    // The field stays on its page and is not removed by itself, so the wizard has to notice the
    // page going.
    std::unique_ptr<C_Page> out = doc.RemovePage(second);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.GetTargetField(), nullptr);
}

TEST_F(FormulaWizard, TheWindowOpensWhereItWasLastClosed) {
    {
        C_FormulaWizDlg dlg;
        dlg.show();
        // With no position stored yet the wizard opens at its default place.
        EXPECT_EQ(dlg.pos(), QPoint(100, 100));
        dlg.move(320, 240);
        // Closing the window writes its place into the shared settings, where the next wizard
        // finds it.
        dlg.reject();
    }
    EXPECT_EQ(settings.toolboxRects[TB_FORMULA_WIZ].topLeft(), QPoint(320, 240));
    C_FormulaWizDlg again;
    again.show();
    EXPECT_EQ(again.pos(), QPoint(320, 240));
}

TEST_F(FormulaWizard, TheFormulaPageRunsTheWizardModallyOnItsText) {
    auto* field = Add<C_ISingleText>({100, 1500}, {600, 1400});
    field->SetFormula(QStringLiteral("1+"));
    RunAndRecord({field}, [this](C_ObjSettPropertySheet& sheet) {
        auto* formulaPage = Show<FormulaPageWidget>(sheet, IDD_FORMULA_SETTINGS);
        EXPECT_NE(formulaPage, nullptr);
        // The callback returns a bool, and a fatal assertion needs a void function, so the null
        // page is handled by hand.
        if (!formulaPage)
            return false;
        auto* edit = formulaPage->template Control<QPlainTextEdit>(1111);
        // Cancel goes first: it must leave "1+" in the edit, which is also the text the OK round
        // expects to start from.
        for (const bool ok : {false, true}) {
            QString started;
            // Takes the place of the modal loop and must return the dialog's result, from which
            // the page tells whether to take the text.
            C_FormulaWizDlg::SetModalRunner([&](C_FormulaWizDlg& dlg) {
                dlg.show();
                started = dlg.FormulaEdit()->toPlainText();
                dlg.FormulaEdit()->moveCursor(QTextCursor::End);
                dlg.InsertFieldRef(other->GetFieldId());
                QTest::mouseClick(dlg.control<QPushButton>(ok ? 1 : 2), Qt::LeftButton);
                return dlg.result();
            });
            formulaPage->OnFormulaWizard();
            EXPECT_EQ(started, QStringLiteral("1+"));
            EXPECT_EQ(edit->toPlainText(), ok ? QStringLiteral("1+#%1").arg(other->GetFieldId()) : "1+")
                << ok;
        }
        return true;
    });
    // The wizard's OK changed the text on the page; the field itself gets it when the sheet ends
    // with OK.
    EXPECT_EQ(field->GetFormulaText(), QStringLiteral("1+#%1").arg(other->GetFieldId()));
}

} // namespace
