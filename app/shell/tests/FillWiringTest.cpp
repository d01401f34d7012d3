/*
 * Runs the whole program on forms and projects written to disk, works it by key events and router
 * commands, and checks the resulting files, views and documents. Hooks and registry settings are
 * prepared before the program is started, since they decide its fonts, views and dialogs. A mode
 * switch replaces the view, so the helper that finds the fill view asks the active window afresh
 * each time. A document left modified asks a question when its window closes, so tests that type
 * into a form clear the flag before they end.
 */
#include "ShellTestSupport.h"

#include "app/shell/frame/PageViewAdapter.h"
#include "app/shell/printing/OptionsSheet.h"
#include "app/shell/projects/ProjectViewCtrl.h"

#include "app/dialogs/form/FormDialogs.h"
#include "app/model/editors/WysiwygEdit.h"
#include "app/model/objects/FontParams.h"
#include "app/views/def/FormDefView.h"
#include "app/views/editors/EditorHostWindow.h"
#include "app/views/fill/FillToolbarCombos.h"
#include "app/views/fill/FormFillView.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {

class FillWiringTest : public ShellTest {
protected:
    // An int field, a field computed from it and a text field, in that fill order.
    static QByteArray chainBytes() {
        C_FormDoc doc;
        doc.OnNewDocument({});
        C_Page* page = doc.GetFirstPage();
        // The page owns the new field; the returned pointer is for setting it up and holds while
        // the local document lives.
        auto add = [page](QRect r) {
            auto f = std::make_unique<C_ISingleText>();
            f->SetPosSize(r.x(), r.y(), r.width(), r.height());
            return static_cast<C_ISingleText*>(page->AddItem(std::move(f)));
        };
        C_ISingleText* a = add({100, 100, 600, 80});
        C_ISingleText* b = add({100, 300, 600, 80});
        add({100, 500, 1200, 80});
        a->SetValueType(VT_INT);
        b->SetValueType(VT_INT);
        // A formula names another field by "#" and its id, so with 41 in the first field this one
        // computes 41+1 = 42.
        b->SetFormula("#" + QString::number(a->GetFieldId()) + "+1");
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns bytes.
        EXPECT_TRUE(doc.WriteTo(&buffer));
        return bytes;
    }
    // Characters as a keyboard layout delivers them, also those QTest's key clicks cannot spell.
    static void Type(QWidget* target, const QString& text) {
        for (QChar c : text) {
            // Qt's codes for ASCII letters and digits equal the upper-case character, so "a" is
            // sent as Key_A. Others, such as "ž" or a space, go with key 0, and the receiver has
            // to take them from the event's text.
            const int key = c.isLetterOrNumber() && c.unicode() < 0x80 ? c.toUpper().unicode() : 0;
            QKeyEvent press(QEvent::KeyPress, key, {}, QString(c));
            // sendEvent delivers before it returns, which is why the event may live on the stack;
            // a posted event would have to be on the heap.
            QCoreApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, key, {}, QString(c));
            QCoreApplication::sendEvent(target, &release);
        }
    }
    C_FormFillView* fillView() const {
        // The result is null without an active window, and also when the window shows the
        // definition view. Pointers taken before a mode switch must not be used after it.
        auto* adapter = active() ? dynamic_cast<C_PageViewAdapter*>(active()->View()) : nullptr;
        return adapter ? dynamic_cast<C_FormFillView*>(adapter->View()) : nullptr;
    }
    // The started program's fill view with its first field entered by Tab, as a user does.
    struct Entered {
        C_FormFillView* view = nullptr;
        C_EditorHostWidget* editor = nullptr;
        C_WysiwygEdit* edit = nullptr;
    };
    // Returns void because the ASSERT macros need it, and hands its results over in the parameter.
    // A failed ASSERT leaves only this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void EnterFirstField(Entered& entered) {
        entered.view = fillView();
        ASSERT_NE(entered.view, nullptr);
        frame()->activateWindow();
        // activateWindow merely asks the window system, which may answer later; this call makes Qt
        // treat the frame as active at once, so the focus can move into an editor.
        QApplication::setActiveWindow(frame());
        // No editor is open yet, so Tab goes to the view itself; later keys go to the editor it
        // opens.
        QTest::keyClick(entered.view, Qt::Key_Tab);
        entered.editor = entered.view->GetActiveEditorWidget();
        ASSERT_NE(entered.editor, nullptr);
        entered.edit = dynamic_cast<C_WysiwygEdit*>(entered.editor->GetEditor());
        ASSERT_NE(entered.edit, nullptr);
    }
};

TEST_F(FillWiringTest, ValuesTypedIntoTheRunningProgramAreSavedAsTheModelWouldSaveThem) {
    const QByteArray original = chainBytes();
    const QString file = writeFile(QStringLiteral("chain.pww"), original);
    QString face;
    int size = 0;
    {
        // The expected face and size are read from the form itself, from the text field at index
        // 2, so the test does not depend on which default font the model gives a new field.
        C_FormDoc doc;
        // QBuffer takes a non-const array; opened read-only it leaves the bytes alone, and they
        // are read again at the end of the test.
        QBuffer in(const_cast<QByteArray*>(&original));
        in.open(QIODevice::ReadOnly);
        ASSERT_TRUE(doc.ReadFrom(&in));
        auto* c = static_cast<C_ITextColumn*>(doc.GetFirstPage()->GetItemList()[2]->GetColumn());
        face = c->GetTextParams()->GetFace();
        size = c->GetTextParams()->GetSize();
    }
    // The field's face is one of two on offer, so the later check on the combo box shows that the
    // right entry was chosen. The hook must be set before the program is constructed from the
    // hooks below.
    hooks.screenFonts = [face] { return C_FontList{{QStringLiteral("Zz Other"), 238}, {face, 238}}; };
    const QString text = QStringLiteral("žluťoučký kůň");

    // A failed ASSERT in the lambda leaves just the lambda, and the test body goes on. This flag,
    // set on the last line there, shows that the steps were carried through to the end.
    bool ran = false;
    // Run blocks until the program ends, so the steps are queued beforehand and start once its
    // event loop turns. The program object is created after this line, which works because the
    // lambda looks it up when it runs.
    QTimer::singleShot(0, [&] {
        // Whatever fails below, the program ends.
        struct Quit {
            C_PWApp* app;
            // The destructor also runs when an ASSERT returns early, and closing the main frame is
            // what lets Run return.
            ~Quit() {
                if (app->MainFrame())
                    app->MainFrame()->close();
            }
        } quit{app.get()};
        ASSERT_EQ(windows().size(), 1u);
        C_FormFillView* view = fillView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(active()->View()->Kind(), C_ViewKind::Fill);
        frame()->UpdateToolbars();
        // isVisibleTo asks whether the bar would show if the frame did, so the answer does not
        // depend on the frame being on the screen.
        EXPECT_TRUE(frame()->Toolbar(pw::toolbar::Fill)->isVisibleTo(frame()));
        QComboBox* fontBox = frame()->FillFontCombo();
        QComboBox* sizeBox = frame()->FillSizeCombo();
        ASSERT_NE(fontBox, nullptr);
        ASSERT_NE(sizeBox, nullptr);
        EXPECT_EQ(fontBox->parentWidget(), frame()->Toolbar(pw::toolbar::Fill));
        EXPECT_EQ(fontBox->width(), 200);
        EXPECT_EQ(sizeBox->width(), 60);
        // Before any field is active both lists are empty and disabled.
        EXPECT_EQ(fontBox->currentIndex(), -1);
        EXPECT_EQ(sizeBox->currentIndex(), -1);
        EXPECT_FALSE(fontBox->isEnabled());
        EXPECT_FALSE(sizeBox->isEnabled());

        // A person types into the window that has the keyboard.
        frame()->activateWindow();
        QApplication::setActiveWindow(frame());
        QTest::keyClick(view, Qt::Key_Tab);
        C_EditorHostWidget* editor = view->GetActiveEditorWidget();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, "41");
        // The computed field is passed over.
        QTest::keyClick(editor, Qt::Key_Tab);
        // Indexes count from 0 in fill order: 0 is the integer, 1 the computed field, 2 the text.
        EXPECT_EQ(view->GetActiveIndex(), 2);
        // The active field has changed, so the editor is asked for again instead of reusing the
        // earlier pointer.
        editor = view->GetActiveEditorWidget();
        ASSERT_NE(editor, nullptr);
        // The toolbar's lists show the active field's font and are enabled.
        frame()->UpdateToolbars();
        EXPECT_TRUE(fontBox->isEnabled());
        EXPECT_TRUE(sizeBox->isEnabled());
        EXPECT_EQ(fontBox->currentText(), face);
        // The size is compared as the combo box itself spells it, not as a bare number.
        EXPECT_EQ(sizeBox->currentText(), C_FontSizeComboBox::SizeText(size));
        Type(editor, text);
        // Saved while the editor is still open: the typed value goes in first.
        ASSERT_TRUE(app->Router().Execute(pw::cmd::FileSave));
        EXPECT_FALSE(active()->Document()->IsModified());

        // Definition mode hides toolbar 113 with its lists.
        ASSERT_TRUE(app->Router().Execute(pw::cmd::ViewDefinitionMode));
        frame()->UpdateToolbars();
        EXPECT_EQ(active()->View()->Kind(), C_ViewKind::Definition);
        EXPECT_FALSE(frame()->Toolbar(pw::toolbar::Fill)->isVisibleTo(frame()));
        EXPECT_FALSE(fontBox->isVisibleTo(frame()));
        // Back in fill mode the new fill view updates the lists as well.
        ASSERT_TRUE(app->Router().Execute(pw::cmd::ViewFillMode));
        ASSERT_NE(fillView(), nullptr);
        // Without this reset the face left over from the first fill view would satisfy the check
        // below even if the new view never updated the list.
        fontBox->setCurrentIndex(-1);
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier.
        QTest::keyClick(fillView(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(fontBox->currentText(), face);
        ASSERT_TRUE(fillView()->CommitEdit());
        // Cleared after the commit, which may itself mark the document modified. The closing frame
        // then has nothing to ask, as the check for no message boxes requires.
        active()->Document()->SetModifiedFlag(false);
        ran = true;
    });
    // If the program hangs, its event loop is ended after 30000 ms with code 3, which fails the
    // check for 0 below instead of blocking the test run.
    QTimer::singleShot(30000, [] { QApplication::exit(3); });
    app = std::make_unique<C_PWApp>(hooks, env);
    EXPECT_EQ(app->Run({QStringLiteral("pw"), file}), 0);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(boxes.empty());

    // The same values set through the model on a copy of the form.
    C_FormDoc expected;
    QBuffer in(const_cast<QByteArray*>(&original));
    in.open(QIODevice::ReadOnly);
    ASSERT_TRUE(expected.ReadFrom(&in));
    const auto& items = expected.GetFirstPage()->GetItemList();
    // The loaded copy gets its field table and computed values before the input is set, so that
    // the change of the first field can be carried on to the field that depends on it.
    expected.RebuildFieldTable();
    expected.RecomputeAll();
    auto* a = static_cast<C_ITextColumn*>(items[0]->GetColumn());
    a->SetText(QStringLiteral("41"));
    expected.OnFieldValueChanged(a);
    // No formula refers to the text field, so setting it needs no notice of a changed value.
    static_cast<C_ITextColumn*>(items[2]->GetColumn())->SetText(text);
    EXPECT_EQ(static_cast<C_ITextColumn*>(items[1]->GetColumn())->GetText(), QStringLiteral("42"));
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(expected.WriteTo(&out));
    // The files are compared byte for byte, so a difference in anything that is saved, not just in
    // the two values, fails here.
    EXPECT_EQ(read(file), bytes);
}

TEST_F(FillWiringTest, TheAutoBackupTakesWhatIsTypedAndTheTypingGoesOnInTheSameEditor) {
    {
        // Written before the start so that the program finds it; the inner scope destroys the
        // registry object first.
        pw::Registry r(env.settingsFolder);
        r.writeString(u"Settings", u"AutoSave", QStringLiteral("1"));
    }
    const QString file = writeFile(QStringLiteral("chain.pww"), chainBytes());
    ASSERT_TRUE(start({file}));
    ASSERT_TRUE(app->AutoSaveTimer().isActive());
    Entered entered;
    ASSERT_NO_FATAL_FAILURE(EnterFirstField(entered));
    auto [view, editor, edit] = entered;
    QTest::keyClicks(editor, "417");
    // Selects the last character backwards: with "417" the anchor stays at 3 and the caret moves
    // to 2. An uneven state like this shows whether the backup disturbs the editor.
    QTest::keyClick(editor, Qt::Key_Left, Qt::ShiftModifier);

    // The timer's own signal, as the event loop would deliver it.
    ASSERT_TRUE(QMetaObject::invokeMethod(const_cast<QTimer*>(&app->AutoSaveTimer()), "timeout"));
    const QString backup = file + QStringLiteral(".zaloha");
    ASSERT_TRUE(QFile::exists(backup));
    {
        // The backup is read into a document of its own, so the values come from the file and not
        // from the open form. 418 is 417+1: the dependent field was recomputed before the backup
        // was written.
        C_FormDoc saved;
        QFile in(backup);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        ASSERT_TRUE(saved.ReadFrom(&in));
        const auto& items = saved.GetFirstPage()->GetItemList();
        EXPECT_EQ(static_cast<C_ITextColumn*>(items[0]->GetColumn())->GetText(), QStringLiteral("417"));
        EXPECT_EQ(static_cast<C_ITextColumn*>(items[1]->GetColumn())->GetText(), QStringLiteral("418"));
    }
    // The dependent field shows its new value at once.
    const auto& items = active()->Document()->GetFirstPage()->GetItemList();
    EXPECT_EQ(static_cast<C_ITextColumn*>(items[1]->GetColumn())->GetText(), QStringLiteral("418"));

    // Still the same field, window, text, caret and selection.
    EXPECT_EQ(view->GetActiveIndex(), 0);
    EXPECT_EQ(view->GetActiveEditorWidget(), editor);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(QString(edit->GetText()), QStringLiteral("417"));
    EXPECT_EQ(edit->GetSelectionAnchor(), 3);
    EXPECT_EQ(edit->GetSelectionEnd(), 2);
    EXPECT_EQ(edit->GetCaret(), 2);
    // The next character replaces the selection; the form is still modified.
    QTest::keyClicks(editor, "5");
    EXPECT_EQ(QString(edit->GetText()), QStringLiteral("415"));
    EXPECT_TRUE(active()->Document()->IsModified());
    ASSERT_TRUE(view->CommitEdit());
    EXPECT_EQ(static_cast<C_ITextColumn*>(items[1]->GetColumn())->GetText(), QStringLiteral("416"));
    active()->Document()->SetModifiedFlag(false);
}

// The keys of cut and paste run their commands at once after a field is entered, before any idle
// pass has shown the commands enabled.
TEST_F(FillWiringTest, CommandKeysFindTheirCommandsRightAfterAFieldIsEntered) {
    const QString file = writeFile(QStringLiteral("chain.pww"), chainBytes());
    ASSERT_TRUE(start({file}));
    Entered entered;
    ASSERT_NO_FATAL_FAILURE(EnterFirstField(entered));
    auto [view, editor, edit] = entered;
    QTest::keyClicks(editor, "41");
    // Shift+Home selects both digits from the caret back to the start, Shift+Delete cuts them, and
    // two Shift+Insert pastes give "41" twice.
    QTest::keyClick(editor, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClick(editor, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(QString(edit->GetText()), QString());
    QTest::keyClick(editor, Qt::Key_Insert, Qt::ShiftModifier);
    QTest::keyClick(editor, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(QString(edit->GetText()), QStringLiteral("4141"));
    active()->Document()->SetModifiedFlag(false);
}

TEST_F(FillWiringTest, DefinitionModeIsTheDefinitionViewAndItsObjectSettingsRunTheProgramsSheet) {
    std::vector<C_Item*> shown;
    // In place of a settings dialog the hook notes the selection it is handed and returns no undo
    // action.
    hooks.runObjectSettings = [&shown](C_Page*, const std::vector<C_Item*>& selection, unsigned*, QWidget*) {
        shown = selection;
        return std::unique_ptr<C_URAction>();
    };
    ASSERT_TRUE(start({writeForm(QStringLiteral("form.pww"))}));
    ASSERT_NE(fillView(), nullptr);
    ASSERT_TRUE(app->Router().Execute(pw::cmd::ViewDefinitionMode));
    auto* adapter = dynamic_cast<C_PageViewAdapter*>(active()->View());
    ASSERT_NE(adapter, nullptr);
    auto* def = dynamic_cast<C_FormDefView*>(adapter->View());
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(adapter->Kind(), C_ViewKind::Definition);
    frame()->UpdateToolbars();
    EXPECT_TRUE(frame()->Toolbar(pw::toolbar::Objects)->isVisibleTo(frame()));

    // The document owns the item; the pointer serves to check that the hook received this very
    // object and no other.
    C_Item* box = active()->Document()->GetFirstPage()->GetItemList().front().get();
    def->Select(box, true);
    ASSERT_TRUE(app->Router().Execute(pw::cmd::ObjectSettings));
    EXPECT_EQ(shown, std::vector<C_Item*>{box});

    // The mode switch back makes a fill view wired like the first one.
    ASSERT_TRUE(app->Router().Execute(pw::cmd::ViewFillMode));
    EXPECT_EQ(active()->View()->Kind(), C_ViewKind::Fill);
    ASSERT_NE(fillView(), nullptr);
}

TEST_F(FillWiringTest, AProjectOnTheCommandLineOpensInThePaneAndExitAsksToSaveIt) {
    {
        pw::projects::ProjectModel project;
        project.NewProject(path(QStringLiteral("p.pwp")), QStringLiteral("Zakázky"),
                           QStringLiteral("Formuláře"));
        ASSERT_TRUE(project.SaveProject());
    }
    ASSERT_TRUE(start({path(QStringLiteral("p.pwp"))}));
    C_ProjectViewCtrl* tree = app->ProjectTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->isProjectOpen());
    auto* pane = frame()->findChild<QDockWidget*>(QStringLiteral("projectPane"));
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->isVisibleTo(frame()));
    // The pane's command hides and shows it; the project's commands reach the tree.
    ASSERT_TRUE(app->Router().Execute(pw::cmd::ViewProjectPane));
    EXPECT_FALSE(pane->isVisibleTo(frame()));
    EXPECT_TRUE(app->Router().Update(pw::cmd::ProjectClose).enabled);

    ASSERT_TRUE(app->Router().Execute(pw::cmd::ProjectClose));
    EXPECT_FALSE(tree->isProjectOpen());
    EXPECT_FALSE(app->Router().Update(pw::cmd::ProjectClose).enabled);

    // A modified project asks at exit; Yes saves it.
    ASSERT_TRUE(tree->LoadProject(path(QStringLiteral("p.pwp"))));
    // With the file gone, finding it again at the end proves that the answer Yes wrote it.
    QFile::remove(path(QStringLiteral("p.pwp")));
    tree->model().setModified();
    // Supplies the reply to the next message box; the boxes that were shown are counted below.
    answers = {pw::mb::IdYes};
    EXPECT_TRUE(frame()->close());
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("p.pwp"))));
}

TEST_F(FillWiringTest, FormPropertiesAndTheNewFormsPaperSizeRunTheFormDialogs) {
    int asked = 0;
    bool answer = false;
    // The size is filled in even when the answer is Cancel, so the first New also shows that a
    // size alone makes no form. The answer is captured by reference and can be changed between the
    // two calls.
    hooks.askPaperSize = [&](QWidget*, int* widthMm, int* heightMm) {
        ++asked;
        *widthMm = 100;
        *heightMm = 150;
        return answer;
    };
    ASSERT_TRUE(start({writeForm(QStringLiteral("form.pww"))}));
    // The form-properties command of both views opens the sheet of the form.
    int shown = 0;
    const auto previous = FormDialogs::SetDialogRunner([&shown](QDialog&) {
        ++shown;
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(app->Router().Execute(pw::cmd::FormProperties));
    ASSERT_TRUE(app->Router().Execute(pw::cmd::ViewDefinitionMode));
    ASSERT_TRUE(app->Router().Execute(pw::cmd::FormProperties));
    // The runner is not tied to this test and refers to a local counter, so the previous one is
    // put back before the counter goes away.
    FormDialogs::SetDialogRunner(previous);
    EXPECT_EQ(shown, 2);
    EXPECT_FALSE(active()->Document()->IsModified());

    // New asks for the paper; Cancel makes no form, OK a form of the size chosen.
    ASSERT_TRUE(app->Router().Execute(pw::cmd::FileNew));
    EXPECT_EQ(windows().size(), 1u);
    answer = true;
    ASSERT_TRUE(app->Router().Execute(pw::cmd::FileNew));
    ASSERT_EQ(windows().size(), 2u);
    EXPECT_EQ(asked, 2);
    // The hook gives millimetres and the document holds tenths of them: 100 becomes 1000 and 150
    // becomes 1500.
    EXPECT_EQ(active()->Document()->GetPageWidth(), 1000);
    EXPECT_EQ(active()->Document()->GetPageHeight(), 1500);
}

TEST_F(FillWiringTest, PrintIsEnabledInBothViewsAndOptionsAndPrintSetupOpenTheOptionsSheet) {
    ASSERT_TRUE(start({writeForm(QStringLiteral("form.pww"))}));
    EXPECT_TRUE(app->Router().Update(pw::cmd::FilePrint).enabled);
    ASSERT_TRUE(app->Router().Execute(pw::cmd::ViewDefinitionMode));
    EXPECT_TRUE(app->Router().Update(pw::cmd::FilePrint).enabled);

    std::vector<int> pages;
    // Notes the tab the sheet opens on and rejects it at once. The options command is expected on
    // tab 0, print setup on tab 2.
    SetOptionsSheetRunner([&pages](C_SettingsSheet& sheet) {
        pages.push_back(sheet.findChild<QTabWidget*>()->currentIndex());
        return int(QDialog::Rejected);
    });
    for (int command : {pw::cmd::Options, pw::cmd::PrintSettings}) {
        EXPECT_TRUE(app->Router().Update(command).enabled) << command;
        ASSERT_TRUE(app->Router().Execute(command));
    }
    // The runner refers to the local vector, so it must be removed before the test returns.
    SetOptionsSheetRunner({});
    EXPECT_EQ(pages, (std::vector<int>{0, 2}));
}

// A view whose editor holds a value its field refuses.
class RefusingView : public C_ShellView {
public:
    QWidget* Widget() override { return &widget; }
    C_ViewKind Kind() const override { return C_ViewKind::Fill; }
    void OnInitialUpdate() override {}
    void SyncWith(C_ShellView&) override {}
    int GetZoom() const override { return 100; }
    void SetZoom(int) override {}
    QPoint DocToClientPoint(QPoint doc, int) const override { return doc; }
    // The one override with a switch: while refuse is set, the shell is told that the value in the
    // editor could not be stored.
    bool CommitEdit() override {
        ++commits;
        return refuse ? false : true;
    }
    bool OnCommand(int) override { return false; }
    bool OnUpdateCommand(C_CmdUI&) override { return false; }
    QWidget widget;
    bool refuse = true;
    int commits = 0;
};

TEST_F(FillWiringTest, AValueTheFieldRefusesStopsSaveAndCloseButNotTheBackup) {
    RefusingView* view = nullptr;
    // Ownership goes to the shell; the raw pointer is kept to lift the refusal later and is valid
    // only while the window has this view.
    hooks.viewFactory = [&view](C_FormDoc*, C_ViewKind, QWidget*) {
        auto v = std::make_unique<RefusingView>();
        view = v.get();
        return std::unique_ptr<C_ShellView>(std::move(v));
    };
    const QByteArray original = formBytes();
    const QString file = writeFile(QStringLiteral("form.pww"), original);
    ASSERT_TRUE(start({file}));
    ASSERT_NE(view, nullptr);
    // This view edits nothing, so the flag is set by hand; otherwise a document that stays
    // modified after the save would prove nothing.
    active()->Document()->SetModifiedFlag(true);

    for (int command : {pw::cmd::FileSave, pw::cmd::FileSaveAs}) {
        // The name the save dialog would return. That this file does not exist afterwards shows
        // that Save As wrote nothing.
        saveAnswer = path(QStringLiteral("other.pww"));
        app->Router().Execute(command);
        EXPECT_TRUE(active()->Document()->IsModified()) << command;
    }
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("other.pww"))));
    // Closing the window neither asks nor closes.
    EXPECT_FALSE(active()->close());
    EXPECT_EQ(windows().size(), 1u);
    EXPECT_TRUE(boxes.empty());
    // The backup keeps what the form holds.
    app->AutoSaveTimerProc();
    EXPECT_EQ(read(file + QStringLiteral(".zaloha")), original);

    view->refuse = false;
    // Now the value is accepted and closing gets as far as its question; No drops the changes and
    // leaves the file as it was.
    answers = {pw::mb::IdNo};
    EXPECT_TRUE(active()->close());
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(read(file), original);
}

} // namespace
