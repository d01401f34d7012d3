/*
 * Tests what the application owes an open form: asking before changes are lost, saving under a new
 * name or through a link, timed backups, and exchange with version 1 files. Every test starts with
 * one saved form open, keeps its original bytes for comparison and changes it through edit().
 * Prompts and file dialogs are answered from the fixture's preset answers, and the boxes shown are
 * recorded, so a test sets the answers before it runs the command. The backup timer is never
 * waited for: its procedure is called directly.
 */
#include "ShellTestSupport.h"

#include "app/shell/frame/PageViewAdapter.h"

#include "app/model/document/Version1File.h"
#include "app/model/editors/WysiwygEdit.h"
#include "app/model/undo/URManager.h"
#include "app/views/def/FormDefView.h"
#include "app/views/editors/EditorHostWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMouseEvent>
#include <QTest>

namespace {

class DocumentDutiesTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        file = writeForm(QStringLiteral("form.pww"));
        // The bytes before any change. Comparing the file with them tells whether a command wrote
        // to it.
        original = read(file);
        ASSERT_TRUE(start({file}));
        ASSERT_EQ(windows().size(), 1u);
        doc = windows()[0]->Document();
    }
    // A change that alters what is saved.
    void edit() {
        doc->GetFirstPage()->AddItem(std::make_unique<C_ItemBox>())->SetPosSize(10, 10, 50, 50);
        doc->SetModifiedFlag(true);
    }

    QString file;
    QByteArray original;
    C_FormDoc* doc = nullptr;
};

TEST_F(DocumentDutiesTest, ThePromptOnCloseSavesDiscardsOrKeepsTheForm) {
    struct Case {
        int answer;
        bool closed;
        bool saved;
    };
    const Case cases[] = {
        {pw::mb::IdCancel, false, false}, {pw::mb::IdNo, true, false}, {pw::mb::IdYes, true, true}};
    for (const Case& c : cases) {
        // No and Yes close the window, and the Cancel case closes it at the end of its pass, so
        // the next pass opens the form again.
        if (windows().empty()) {
            ASSERT_NE(app->OpenFormFile(file), nullptr);
        }
        // The earlier document went away with its window, so the pointer is fetched anew before
        // edit() uses it.
        doc = windows()[0]->Document();
        edit();
        boxes.clear();
        answers = {c.answer};
        ASSERT_TRUE(app->Router().Execute(pw::cmd::FileClose));
        QCoreApplication::processEvents();
        ASSERT_EQ(boxes.size(), 1u) << c.answer;
        EXPECT_EQ(boxes[0].style, pw::mb::YesNoCancel | pw::mb::IconQuestion);
        EXPECT_TRUE(boxes[0].text.endsWith(QStringLiteral("form.pww"))) << boxes[0].text.toStdString();
        EXPECT_EQ(windows().empty(), c.closed) << c.answer;
        // Only Yes may change the file: after Cancel and No it still has the original bytes.
        EXPECT_EQ(read(file) != original, c.saved) << c.answer;
        if (!c.closed) {
            EXPECT_TRUE(doc->IsModified());
            // Without its canClose hook the window closes with no question, which gets the still
            // modified form out of the way for the next case.
            windows()[0]->canClose = nullptr;
            windows()[0]->close();
            QCoreApplication::processEvents();
        }
        // Puts the unedited form back on disk, since the Yes case has saved its change into it.
        writeForm(QStringLiteral("form.pww"));
    }
    // An unchanged form closes without a question.
    ASSERT_NE(app->OpenFormFile(file), nullptr);
    boxes.clear();
    app->Router().Execute(pw::cmd::FileClose);
    QCoreApplication::processEvents();
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(windows().empty());
}

TEST_F(DocumentDutiesTest, ThePromptOnExitKeepsTheProgramOpenOnCancel) {
    app->Router().Execute(pw::cmd::FileNew);
    ASSERT_EQ(windows().size(), 2u);
    C_FormDoc* untitled = windows()[1]->Document();
    EXPECT_EQ(untitled->GetTitle(), QStringLiteral("Formulář1"));
    EXPECT_EQ(windows()[1]->View()->Kind(), C_ViewKind::Definition);
    // This modifies the first form, because doc still points to it; the new one gets its flag on
    // the next line.
    edit();
    untitled->SetModifiedFlag(true);

    // Answers are used in the order of the windows: No for form.pww, then Cancel for the untitled
    // form.
    answers = {pw::mb::IdNo, pw::mb::IdCancel};
    frame()->close();
    EXPECT_TRUE(frame()->isVisible());
    // No to the first form has not closed it. All questions are asked before any window goes, so a
    // later Cancel can still keep everything.
    EXPECT_EQ(windows().size(), 2u);
    EXPECT_EQ(boxes.size(), 2u);

    // Yes on the untitled form asks for its name; a cancelled name keeps everything open.
    boxes.clear();
    answers = {pw::mb::IdNo, pw::mb::IdYes};
    // An empty save answer stands for a cancelled file dialog.
    saveAnswer.clear();
    frame()->close();
    EXPECT_TRUE(frame()->isVisible());

    boxes.clear();
    answers = {pw::mb::IdNo, pw::mb::IdYes};
    // Given without an extension; the save adds .pww, as the check at the end shows.
    saveAnswer = path(QStringLiteral("nový"));
    ASSERT_TRUE(app->Router().Execute(pw::cmd::AppExit));
    QCoreApplication::processEvents();
    EXPECT_FALSE(frame()->isVisible());
    EXPECT_TRUE(windows().empty());
    EXPECT_EQ(boxes.size(), 2u);
    // The first form was answered with No, so its change is dropped and the file stays as it was.
    EXPECT_EQ(read(file), original);
    QFile saved(path(QStringLiteral("nový.pww")));
    EXPECT_TRUE(saved.exists());
}

TEST_F(DocumentDutiesTest, SaveAsRenamesTheFormAndAFailedSaveIsReported) {
    edit();
    saveAnswer = path(QStringLiteral("kopie.pww"));
    ASSERT_TRUE(app->Router().Execute(pw::cmd::FileSaveAs));
    EXPECT_EQ(doc->GetTitle(), QStringLiteral("kopie.pww"));
    EXPECT_EQ(windows()[0]->windowTitle(), QStringLiteral("kopie.pww"));
    EXPECT_FALSE(doc->IsModified());
    // The change went to the copy alone. That matters again at the end, where the link has to be
    // what alters this file.
    EXPECT_EQ(read(file), original);
    EXPECT_EQ(app->RecentFiles().front(), saveAnswer);

    // A folder that is a file: nothing is written, the form stays modified, the user is told.
    edit();
    // A path below a regular file can never be created, so the save fails whatever the user's
    // rights are.
    saveAnswer = file + QStringLiteral("/x.pww");
    boxes.clear();
    app->Router().Execute(pw::cmd::FileSaveAs);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith(pw::Resources::string(pw::str::SaveFailed)));
    EXPECT_TRUE(doc->IsModified());
    // A failed save must not take over the new name, or a later plain save would go to a file that
    // does not exist.
    EXPECT_EQ(doc->GetTitle(), QStringLiteral("kopie.pww"));

    // Saving through a link replaces the file it points to and keeps the link.
    ASSERT_TRUE(QFile::link(file, path(QStringLiteral("odkaz.pww"))));
    saveAnswer = path(QStringLiteral("odkaz.pww"));
    boxes.clear();
    app->Router().Execute(pw::cmd::FileSaveAs);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("odkaz.pww"))).isSymLink());
    // The file still had its original bytes until now, so the difference shows that the save went
    // through the link.
    EXPECT_NE(read(file), original);
}

TEST_F(DocumentDutiesTest, TheBackupWritesWhatSaveWouldAndKeepsTheFormModified) {
    // The backup of a saved form lies beside it, under the form's full name with .zaloha added.
    const QString backup = file + QStringLiteral(".zaloha");
    app->AutoSaveTimerProc();
    EXPECT_FALSE(QFile::exists(backup)); // an unchanged form gets none

    edit();
    app->AutoSaveTimerProc();
    ASSERT_TRUE(QFile::exists(backup));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetTitle(), QStringLiteral("form.pww"));
    // The backup must not become the form's own path, or the next save would overwrite the backup
    // instead of the form.
    EXPECT_EQ(doc->GetPathName(), QFileInfo(file).absoluteFilePath());
    ASSERT_TRUE(app->Router().Execute(pw::cmd::FileSave));
    // Nothing changed between the backup and the save, so both files have to be equal byte for
    // byte.
    EXPECT_EQ(read(backup), read(file));
    EXPECT_TRUE(boxes.empty());

    // A form never saved: its backup goes to the data folder under a safe name.
    app->Router().Execute(pw::cmd::FileNew);
    C_FormDoc* untitled = windows().back()->Document();
    untitled->SetTitle(QStringLiteral("../a/b"));
    untitled->SetModifiedFlag(true);
    app->AutoSaveTimerProc();
    // The title "../a/b" becomes "__a_b": neither the leading dots nor the slashes survive, so the
    // title cannot lead the file out of the data folder.
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("data/__a_b.zaloha"))));
    EXPECT_TRUE(untitled->GetPathName().isEmpty());
}

// In definition mode the backup takes the text being typed into a new text object, and the typing
// goes on in the same editor: the edit still ends as one undo step, and a backup taken once it has
// ended with the same text is the same file.
TEST_F(DocumentDutiesTest, TheBackupTakesTheTextBeingTypedInPlaceAndTheEditGoesOn) {
    ASSERT_TRUE(app->Router().Execute(pw::cmd::ViewDefinitionMode));
    // The window's view is an adapter, and the definition view that does the drawing and typing
    // sits inside it.
    auto* adapter = dynamic_cast<C_PageViewAdapter*>(active()->View());
    ASSERT_NE(adapter, nullptr);
    auto* def = dynamic_cast<C_FormDefView*>(adapter->View());
    ASSERT_NE(def, nullptr);
    frame()->activateWindow();
    QApplication::setActiveWindow(frame());
    C_Page* page = doc->GetFirstPage();
    // The count before drawing is also the index at which the new text object will be found.
    const int objects = page->GetItemCount();

    // Draw a text with the text tool: it is typed in place at once.
    ASSERT_TRUE(app->Router().Execute(pw::cmd::ToolText));
    QWidget* vp = def->viewport();
    // The corners are given in document coordinates and converted, so the test does not depend on
    // scroll position or zoom.
    const QPoint from = def->DocToClientPoint({200, 1500}), to = def->DocToClientPoint({800, 1600});
    QTest::mousePress(vp, Qt::LeftButton, {}, from);
    // Built by hand so that the move carries the left button as held, as in a real drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(vp->mapToGlobal(to)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(vp, &move);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
    ASSERT_EQ(page->GetItemCount(), objects + 1);
    auto* text = dynamic_cast<C_ItemText*>(page->GetItemAt(objects));
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(def->GetInPlaceItem(), text);
    auto* editor = vp->findChild<C_EditorHostWidget*>(QStringLiteral("editorWindow"));
    ASSERT_NE(editor, nullptr);
    auto* edit = dynamic_cast<C_WysiwygEdit*>(editor->GetEditor());
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(editor, "Jmeno");
    // Selects the last letter backwards: the anchor stays at 5 while the end and the caret move to
    // 4. The backup has to leave all three alone.
    QTest::keyClick(editor, Qt::Key_Left, Qt::ShiftModifier);

    const QString backup = file + QStringLiteral(".zaloha");
    app->AutoSaveTimerProc();
    const QByteArray whileTyping = read(backup);
    {
        C_FormDoc saved;
        // QBuffer wants a non-const array, but it is opened for reading only, so the bytes kept
        // for the later comparison do not change.
        QBuffer in(const_cast<QByteArray*>(&whileTyping));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        ASSERT_TRUE(saved.ReadFrom(&in));
        ASSERT_EQ(saved.GetFirstPage()->GetItemCount(), objects + 1);
        auto* written = dynamic_cast<C_ItemText*>(saved.GetFirstPage()->GetItemAt(objects));
        ASSERT_NE(written, nullptr);
        // The text was still in the editor and not yet committed, but the file already has it.
        EXPECT_EQ(written->GetText(), QStringLiteral("Jmeno"));
    }
    EXPECT_TRUE(doc->IsModified());

    // Still the same edit, editor window, text, caret and selection.
    EXPECT_EQ(def->GetInPlaceItem(), text);
    EXPECT_EQ(vp->findChild<C_EditorHostWidget*>(QStringLiteral("editorWindow")), editor);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(QString(edit->GetText()), QStringLiteral("Jmeno"));
    EXPECT_EQ(edit->GetSelectionAnchor(), 5);
    EXPECT_EQ(edit->GetSelectionEnd(), 4);
    EXPECT_EQ(edit->GetCaret(), 4);
    // The next character replaces the selection.
    QTest::keyClicks(editor, "a");
    EXPECT_EQ(QString(edit->GetText()), QStringLiteral("Jmena"));
    // Puts the last letter back, so that the finished text equals the one in the first backup; the
    // comparison of bytes below needs that.
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, "o");
    // Return ends the edit in place, and only then does the text object itself take the text.
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(def->GetInPlaceItem(), nullptr);
    EXPECT_EQ(text->GetText(), QStringLiteral("Jmeno"));
    app->AutoSaveTimerProc();
    EXPECT_EQ(read(backup), whileTyping);

    // Drawing and typing are one step: undo takes the object away, redo brings it back as typed.
    EXPECT_EQ(page->GetUndoManager()->GetUndoCount(), 1);
    ASSERT_TRUE(app->Router().Execute(pw::cmd::EditUndo));
    EXPECT_EQ(page->GetItemCount(), objects);
    ASSERT_TRUE(app->Router().Execute(pw::cmd::EditRedo));
    ASSERT_EQ(page->GetItemCount(), objects + 1);
    // Redo brings back the very same object, so text is still valid: undo takes the object off the
    // page without destroying it.
    EXPECT_EQ(page->GetItemAt(objects), text);
    EXPECT_EQ(text->GetText(), QStringLiteral("Jmeno"));
    // With the flag off, the form closes without a save question.
    doc->SetModifiedFlag(false);
}

TEST_F(DocumentDutiesTest, AFailingBackupIsReportedOnceUntilOneSucceeds) {
    const QString backup = file + QStringLiteral(".zaloha");
    // A directory under the backup's name makes the write fail until it is removed.
    ASSERT_TRUE(QDir().mkdir(backup)); // nothing can be written there
    edit();
    for (int pass = 0; pass < 3; ++pass)
        app->AutoSaveTimerProc();
    // Three failing passes give one box, so a lasting fault does not disturb the user at every
    // timer tick.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith(pw::Resources::string(pw::str::BackupFailed)));
    EXPECT_TRUE(doc->IsModified());

    ASSERT_TRUE(QDir().rmdir(backup));
    app->AutoSaveTimerProc();
    EXPECT_TRUE(QFile::exists(backup));
    // The successful pass left a file under that name, which has to go before the directory can
    // block it again.
    ASSERT_TRUE(QFile::remove(backup));
    ASSERT_TRUE(QDir().mkdir(backup));
    app->AutoSaveTimerProc();
    // The success in between reset the state, so the new failure is reported again.
    EXPECT_EQ(boxes.size(), 2u);

    // The pass does not run again while its message is open.
    boxes.clear();
    ASSERT_TRUE(QDir().rmdir(backup));
    ASSERT_TRUE(QDir().mkdir(backup));
    int nested = 0;
    // Runs the backup from inside its own message, as a timer firing while the box is open would.
    // This handler replaces the recording one, so boxes no longer fills.
    pw::setMessageBoxHandler([&](const pw::MessageBoxRequest&) {
        ++nested;
        app->AutoSaveTimerProc();
        return pw::mb::IdOk;
    });
    ASSERT_TRUE(QDir().rmdir(backup));
    app->AutoSaveTimerProc(); // succeeds: clears the reported state
    ASSERT_TRUE(QFile::remove(backup));
    ASSERT_TRUE(QDir().mkdir(backup));
    app->AutoSaveTimerProc();
    // 0 would mean the failure was held back as already reported, more than 1 that the pass ran
    // inside itself.
    EXPECT_EQ(nested, 1);
}

TEST_F(DocumentDutiesTest, VersionOneFilesAreExportedAndImported) {
    saveAnswer = path(QStringLiteral("stary"));
    ASSERT_TRUE(app->Router().Execute(pw::cmd::ExportVersion1));
    EXPECT_TRUE(boxes.empty());
    // The extension was added to the name given, and the file starts with the mark of the old
    // format.
    EXPECT_TRUE(read(path(QStringLiteral("stary.pww"))).startsWith("PWF1"));

    openAnswer = path(QStringLiteral("stary.pww"));
    ASSERT_TRUE(app->Router().Execute(pw::cmd::ImportVersion1));
    ASSERT_EQ(windows().size(), 2u);
    C_FormDoc* imported = active()->Document();
    // An imported form has no path and counts as modified, so it has to be given a name before it
    // is saved and cannot silently replace the old file.
    EXPECT_TRUE(imported->GetPathName().isEmpty());
    EXPECT_TRUE(imported->IsModified());
    EXPECT_GE(imported->GetPageCount(), 1);

    openAnswer = file; // a current form is no version-1.x file
    // Execute returns true even though the import fails: the command was carried out, and the box
    // alone tells of the failure.
    ASSERT_TRUE(app->Router().Execute(pw::cmd::ImportVersion1));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Chyba!"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Špatný formát souboru !"));
    EXPECT_EQ(boxes[0].style, 0x40u);
    EXPECT_EQ(windows().size(), 2u);

    // An export that cannot be written says so.
    boxes.clear();
    // The imported form is the active one by now, so the first form is brought back for the
    // export.
    frame()->MdiArea()->setActiveSubWindow(windows()[0]);
    saveAnswer = file + QStringLiteral("/x.pww");
    app->Router().Execute(pw::cmd::ExportVersion1);
    ASSERT_EQ(boxes.size(), 1u);
    // The message starts with the general failure text and ends with the reason, here that the
    // file could not be written.
    EXPECT_TRUE(boxes[0].text.startsWith(pw::Resources::string(pw::str::ExportFailed)));
    EXPECT_TRUE(boxes[0].text.endsWith(pw::Resources::string(pw::str::ExportWriteFailed)));
}

} // namespace
