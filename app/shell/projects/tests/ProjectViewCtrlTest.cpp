/*
 * Drives the project tree widget with real mouse, key and menu events, then checks the tree, its
 * model, the status texts and the message boxes that result. A host stub hands over the paths and
 * names that dialogs would otherwise ask for and records most of what the tree reports back, while
 * a message box handler stores the requests and replies with one preset answer. Set-up leaves an
 * open, modified project in a temporary folder with a forms folder that holds a subfolder, a.pww
 * and b.pww, in that order. Tests set the host fields and the answer before the step that reads
 * them, and clear the recorded boxes when they want to count afresh.
 */
#include "app/shell/projects/ProjectViewCtrl.h"

#include "app/shell/projects/ProjectDialogs.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/tests/LoadedResources.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace pw::projects;

namespace {

// Stands in for the application around the tree. The Choose methods return whatever the test last
// stored in the matching field, so no file dialog blocks the run, and the value stays there for
// later calls until it is replaced.
struct Host : C_ProjectHost {
    void OpenFormFile(const QString& p) override { opened << p; }
    void SetStatusKind(int k) override { kind = k; }
    void SetStatusPane(int pane, const QString& t) override { panes[pane] = t; }
    void ShowProjectPane(bool s) override { shown = s; }
    void ProjectPathUsed(const QString& p) override { used = p; }
    QString ProjectsStartFolder() override { return {}; }
    QString FormsStartFolder() override { return {}; }
    void SetLastProjectFolder(const QString&) override {}
    QString ChooseNewProjectPath(QWidget*, const QString&) override { return newPath; }
    QString ChooseOpenProjectPath(QWidget*) override { return openPath; }
    QStringList ChooseFormFiles(QWidget*, const QString&) override { return files; }
    // Returning true means the name was confirmed; this stub has no way to play a cancelled
    // question.
    bool AskFolderName(QWidget*, QString& name) override {
        name = folderName;
        return true;
    }
    QStringList opened, files;
    // SetStatusPane indexes panes without a check, so the pane number must be 0 to 2. The tests
    // read the item's name from 0, its file facts from 1 and the form count from 2.
    QString panes[3], used, newPath, openPath, folderName;
    int kind = -1;
    bool shown = false;
};

// Gives the tests a filled project and raw pointers into it. The model owns the items, so forms,
// folder and whatever child() returns are valid only until that item is removed or another project
// replaces this one.
class ProjectTreeTest : public LoadedResources {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The handler captures this, so TearDown has to put the previous one back before the
        // fixture is gone. It reads answer at the moment of the call, which lets a test change the
        // reply between two steps.
        previous = pw::setMessageBoxHandler([this](const pw::MessageBoxRequest& r) {
            boxes.push_back(r);
            return answer;
        });
        // The files must exist on disk with exactly one byte: the status pane checks further down
        // expect a text that starts with "1 bytes".
        for (const char* f : {"a.pww", "b.pww", "c.pww"}) {
            QFile file(dir.filePath(f));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        tree = std::make_unique<C_ProjectViewCtrl>(&host);
        tree->resize(300, 400);
        tree->show();
        // NewProject gets its path from the host, so newPath has to be set first. The file does
        // not exist yet, so there is nothing to overwrite.
        host.newPath = dir.filePath("p.pwp");
        tree->NewProject("P");
        ASSERT_TRUE(tree->isProjectOpen());
        // The first child of the root is the forms folder, which a new project has from the start.
        forms = tree->model().root()->children[0].get();
        tree->selectItem(forms);
        host.folderName = "Složka";
        tree->OnNewFolder();
        folder = forms->children[0].get();
        host.files = {dir.filePath("a.pww"), dir.filePath("b.pww")};
        // The root is selected here, yet the added forms end up in the forms folder, after the
        // subfolder made above. The arrow key test depends on that order.
        tree->selectItem(tree->model().root());
        tree->OnAddFiles();
        // Forget the boxes of the set-up, so that a test counts only its own.
        boxes.clear();
    }
    void TearDown() override {
        // The tree goes first, while the host it points to and the test's message handler are both
        // still in place.
        tree.reset();
        pw::setMessageBoxHandler(previous);
    }
    // Looks at direct children only and compares the shown label, not the file name. Null means no
    // such child, so the tests also use it to check that an item is present or gone.
    C_ProjectItem* child(C_ProjectItem* p, const QString& label) {
        for (auto& c : p->children)
            if (c->label() == label)
                return c.get();
        return nullptr;
    }
    // The point is in viewport coordinates and needs a visible row: under a collapsed parent the
    // item has no rectangle, hence the expandAll calls before clicks and drags.
    QPoint center(C_ProjectItem* i) { return tree->visualItemRect(tree->rowOf(i)).center(); }
    // Plays a whole drag as press, move and release. The modifiers go with the release alone, so a
    // copy with Ctrl is tested as a choice made at the drop, not at the start.
    void drag(C_ProjectItem* from, C_ProjectItem* to, Qt::KeyboardModifiers mods = {}) {
        QWidget* vp = tree->viewport();
        QTest::mousePress(vp, Qt::LeftButton, {}, center(from));
        // Built by hand so that the move carries the left button as held down; without it the move
        // would not look like a drag.
        QMouseEvent move(QEvent::MouseMove, center(to), vp->mapToGlobal(center(to)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(vp, &move);
        QTest::mouseRelease(vp, Qt::LeftButton, mods, center(to));
    }

    QTemporaryDir dir;
    Host host;
    std::unique_ptr<C_ProjectViewCtrl> tree;
    C_ProjectItem* forms = nullptr;
    C_ProjectItem* folder = nullptr;
    std::vector<pw::MessageBoxRequest> boxes;
    int answer = pw::mb::IdYes;
    pw::MessageBoxHandler previous;
};

} // namespace

TEST_F(ProjectTreeTest, NewProjectIsWrittenAndCounted) {
    EXPECT_TRUE(QFile::exists(dir.filePath("p.pwp")));
    EXPECT_EQ(tree->model().formCount(), 2);
    EXPECT_EQ(host.panes[2], "Formuláře: 2");
    EXPECT_TRUE(child(forms, "a.pww"));
    EXPECT_TRUE(tree->isModified());
    // Adding a file already there is refused with one message.
    tree->selectItem(forms);
    // host.files still holds a.pww and b.pww from the set-up, so both files are duplicates, but
    // the user gets a single box and not one for each.
    tree->OnAddFiles();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Soubor je již v projektu");
    // Insert is disabled on a form item.
    tree->selectItem(child(forms, "a.pww"));
    C_CmdUI ui(pw::cmd::ProjectAddFile);
    // The result is not the enabled state: the call returns true although it switches the command
    // off in ui.
    EXPECT_TRUE(tree->OnUpdateCommand(ui));
    EXPECT_FALSE(ui.enabled);
}

TEST_F(ProjectTreeTest, LabelEditingEnterAndEscape) {
    C_ProjectItem* a = child(forms, "a.pww");
    tree->selectItem(a);
    tree->setFocus();
    tree->editItem(tree->rowOf(a));
    auto* edit = tree->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(edit);
    edit->setText("Faktura");
    QTest::keyClick(edit, Qt::Key_Return);
    // Qt's item delegate commits an Enter through the event queue, so the new label reaches the
    // item only once events are processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(a->m_strLabel, "Faktura");
    // Editing changes the label alone. The name stays the file name, and the label is saved beside
    // it as DB_AlternateName.
    EXPECT_EQ(a->m_strName, "a.pww");
    EXPECT_TRUE(QFile(tree->model().m_strProjectPath).exists());
    // Saving also clears the modified flag, which the Escape check below needs in order to show
    // that a cancelled edit changes nothing.
    EXPECT_TRUE(tree->SaveProject());
    QFile f(tree->model().m_strProjectPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("DB_AlternateName = Faktura\r\n"));

    // The first editor is deleted later and processEvents does not do that here. Without this line
    // findChild could return the old line edit instead of the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    tree->selectItem(a);
    tree->editItem(tree->rowOf(a));
    edit = tree->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(edit);
    edit->setText("Jiné");
    QTest::keyClick(edit, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(a->m_strLabel, "Faktura");
    EXPECT_FALSE(tree->isModified());

    // A sibling's label is refused; the forms folder cannot be edited.
    tree->EndLabelEdit(a, "b.pww");
    QCoreApplication::processEvents();
    EXPECT_EQ(a->m_strLabel, "Faktura");
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(tree->rowOf(forms)->flags() & Qt::ItemIsEditable);
}

TEST_F(ProjectTreeTest, DeleteKeyAndOpenByEnter) {
    C_ProjectItem* a = child(forms, "a.pww");
    tree->selectItem(a);
    tree->setFocus();
    QTest::keyClick(tree.get(), Qt::Key_Return);
    // Enter hands the item's full path to the host, which is the one to open the form.
    EXPECT_EQ(host.opened, QStringList{a->m_strFullPath});
    // The Delete key asks first: No keeps the item and Yes removes it.
    answer = pw::mb::IdNo;
    QTest::keyClick(tree.get(), Qt::Key_Delete);
    EXPECT_TRUE(child(forms, "a.pww"));
    answer = pw::mb::IdYes;
    QTest::keyClick(tree.get(), Qt::Key_Delete);
    EXPECT_FALSE(child(forms, "a.pww"));
    // The parent takes over the selection, so the tree is not left pointing at the deleted item.
    // From here on a must not be used.
    EXPECT_EQ(tree->selectedItem(), forms);
    EXPECT_EQ(tree->model().formCount(), 1);
    EXPECT_EQ(host.panes[2], "Formuláře: 1");
    // The project still lists b.pww after its file is gone, so the problem shows only on opening.
    QFile::remove(dir.filePath("b.pww"));
    tree->selectItem(child(forms, "b.pww"));
    tree->OpenSelected();
    ASSERT_FALSE(boxes.empty());
    // The delete questions are in boxes too, so only the last one is looked at.
    EXPECT_EQ(boxes.back().text, "Soubor na dané cestě není dostupný.");
}

TEST_F(ProjectTreeTest, DragAndDropByTheRules) {
    C_ProjectItem* a = child(forms, "a.pww");
    tree->expandAll();
    drag(a, folder); // a form onto a folder moves it
    EXPECT_FALSE(child(forms, "a.pww"));
    C_ProjectItem* moved = child(folder, "a.pww");
    ASSERT_TRUE(moved);
    EXPECT_EQ(tree->selectedItem(), moved);
    EXPECT_EQ(tree->model().formCount(), 2);

    tree->expandAll();
    // The count goes from 2 to 3: the moved form stays in the folder and a second item for the
    // same file appears under forms.
    drag(moved, forms, Qt::ControlModifier); // with Ctrl at the drop: a copy
    EXPECT_TRUE(child(forms, "a.pww"));
    EXPECT_TRUE(child(folder, "a.pww"));
    EXPECT_EQ(tree->model().formCount(), 3);

    tree->expandAll();
    C_ProjectItem* b = child(forms, "b.pww");
    drag(b, child(forms, "a.pww")); // onto a form: refused
    EXPECT_TRUE(child(forms, "b.pww"));
    // A refused drop also leaves nothing selected.
    EXPECT_EQ(tree->selectedItem(), nullptr);
    tree->expandAll();
    drag(folder, folder); // onto itself
    // Allowing this would make forms a child of its own descendant and cut the branch off from the
    // root.
    drag(forms, folder);  // into its own branch
    EXPECT_EQ(folder->parent, forms);
    tree->expandAll();
    drag(child(folder, "a.pww"), forms); // a form of that label is there already
    EXPECT_TRUE(child(folder, "a.pww"));
    // Still 3: a.pww and b.pww under forms, and a.pww in the folder. A refused move must not lose
    // the source item.
    EXPECT_EQ(tree->model().formCount(), 3);
    // Drops that break a rule are refused silently, unlike duplicates picked through the file
    // chooser.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ProjectTreeTest, CopyOfAnItemWhoseBranchIsThenDeleted) {
    C_ProjectItem* a = child(forms, "a.pww");
    tree->selectItem(a);
    tree->OnCopy();
    EXPECT_EQ(tree->copiedItem(), a);
    tree->selectItem(forms);
    tree->OnEmptyFolder();
    // The copied item is remembered as a pointer to the item itself, not as a duplicate. Deleting
    // its branch has to clear that pointer, or the paste below would read freed memory.
    EXPECT_EQ(tree->copiedItem(), nullptr);
    EXPECT_TRUE(forms->children.empty());
    tree->selectItem(forms);
    EXPECT_EQ(tree->PasteCopied(), nullptr);
    EXPECT_EQ(tree->model().formCount(), 0);
}

TEST_F(ProjectTreeTest, BadProjectFileLeavesTheOpenProjectUntouched) {
    // The serialized text covers the model's saved content, so comparing it catches partial
    // changes that the form count would miss.
    const auto before = tree->model().Serialize();
    QFile bad(dir.filePath("bad.pwp"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a project\r\n");
    bad.close();
    EXPECT_FALSE(tree->LoadProject(dir.filePath("bad.pwp")));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Otevřít projekt");
    EXPECT_TRUE(tree->isProjectOpen());
    EXPECT_EQ(tree->model().Serialize(), before);
    EXPECT_EQ(tree->model().formCount(), 2);

    // Opening another project asks to save the modified one.
    ASSERT_TRUE(tree->SaveProject());
    QFile::copy(dir.filePath("p.pwp"), dir.filePath("q.pwp"));
    tree->selectItem(child(forms, "b.pww"));
    tree->OnCopy();
    tree->selectItem(folder);
    ASSERT_TRUE(tree->PasteCopied());
    EXPECT_TRUE(tree->isModified());
    boxes.clear();
    host.openPath = dir.filePath("q.pwp");
    // No discards the change and still opens the other project; it does not cancel the opening.
    answer = pw::mb::IdNo;
    // Pasting again right after the first paste gives no item. It raises no box either, since the
    // one counted below is the save question.
    EXPECT_FALSE(tree->PasteCopied());
    EXPECT_TRUE(tree->OpenProjectDialog());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Přejete si uložit stávající projekt ?");
    EXPECT_EQ(tree->model().m_strProjectPath, QFileInfo(dir.filePath("q.pwp")).absoluteFilePath());
    tree->CloseProject();
    EXPECT_FALSE(tree->isProjectOpen());
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    EXPECT_FALSE(host.shown);
}

TEST_F(ProjectTreeTest, NewProjectAsksToSaveAModifiedOneAndRefusesToOverwriteOnNo) {
    ASSERT_TRUE(tree->isModified());
    host.newPath = dir.filePath("p.pwp"); // exists: the overwrite question comes first
    // No to the overwrite question ends the command at once: the save question never comes and
    // project P stays open.
    answer = pw::mb::IdNo;
    tree->NewProject("Jiný");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Tento soubor již existuje.\nPřejete si ho přepsat ?");
    EXPECT_EQ(tree->model().root()->m_strName, "P");

    boxes.clear();
    host.newPath = dir.filePath("n.pwp");
    // n.pwp does not exist, so only the save question is left. No drops the changes of P, and the
    // empty name is replaced by a default one.
    tree->NewProject("");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Přejete si uložit stávající projekt ?");
    EXPECT_EQ(tree->model().root()->m_strName, "Název projektu");
    EXPECT_FALSE(tree->isModified());
}

TEST_F(ProjectTreeTest, PropertiesSheetKeepsTheCommentWithWindowsLineBreaks) {
    C_ProjectInfoSheet sheet(tree->model().root());
    ASSERT_EQ(sheet.tabs()->count(), 2);
    ASSERT_TRUE(sheet.commentEdit());
    // The edit widget separates lines with a bare \n. accept() turns that into \r\n as it writes
    // the comment to the item, and needs no shown dialog for it.
    sheet.commentEdit()->setPlainText("první\ndruhý");
    sheet.accept();
    EXPECT_EQ(tree->model().root()->m_strComment, "první\r\ndruhý");
    C_ProjectInfoSheet formSheet(child(forms, "a.pww"));
    // A form gets no comment tab, so commentEdit() is null there and callers have to check it.
    EXPECT_EQ(formSheet.tabs()->count(), 1);
    EXPECT_FALSE(formSheet.commentEdit());
}

TEST_F(ProjectTreeTest, RightClickPicksTheMenuAndArrowsShowFacts) {
    tree->expandAll();
    // The two folders share one menu, while the root and a form have their own.
    const std::pair<C_ProjectItem*, int> cases[] = {
        {tree->model().root(), 282}, {forms, 286}, {folder, 286}, {child(forms, "a.pww"), 285}};
    for (auto [item, menu] : cases) {
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, center(item));
        // The right click has to move the selection to the clicked row, because the menu's
        // commands then work on the selected item.
        EXPECT_EQ(tree->selectedItem(), item);
        EXPECT_EQ(tree->contextMenuId(), menu) << item->label().toStdString();
        EXPECT_FALSE(pw::Resources::menu(menu).isEmpty());
    }
    tree->selectItem(tree->model().root());
    tree->setFocus();
    QTest::keyClick(tree.get(), Qt::Key_Down);
    EXPECT_EQ(tree->selectedItem(), forms);
    EXPECT_EQ(host.panes[0], "Formuláře");
    // Two steps down, since the subfolder lies between forms and a.pww.
    QTest::keyClick(tree.get(), Qt::Key_Down);
    QTest::keyClick(tree.get(), Qt::Key_Down);
    EXPECT_EQ(host.panes[0], "a.pww");
    // The kilobytes are whole numbers, so a file of one byte shows as 0 Kb.
    EXPECT_TRUE(host.panes[1].startsWith("1 bytes   ( 0 Kb )    "));
}

TEST_F(ProjectTreeTest, ContextMenuOffersTheCommandsWithTheirStates) {
    tree->expandAll();
    C_ProjectItem* a = child(forms, "a.pww");
    QStringList shown;
    // Opening the menu blocks in its own event loop, so the code that works it is queued
    // beforehand and runs inside that loop. The captured locals outlive it because sendEvent
    // returns only after the menu has closed.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        for (QAction* act : menu->actions())
            if (!act->isSeparator())
                shown << act->text() + (act->isEnabled() ? "" : " (off)");
        // Copy the item through the menu.
        for (QAction* act : menu->actions())
            if (act->data().toInt() == pw::cmd::ProjectCopy)
                menu->setActiveAction(act);
        // Return triggers the active action and closes the menu, which lets the sendEvent call
        // below return.
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent ev(QContextMenuEvent::Mouse, center(a), tree->viewport()->mapToGlobal(center(a)));
    QApplication::sendEvent(tree->viewport(), &ev);
    // An empty list would mean that the timer never found an open menu.
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.contains("&Kopírovat")) << shown.join(", ").toStdString();
    EXPECT_EQ(tree->copiedItem(), a);
}

TEST_F(ProjectTreeTest, AClickShowsTheClickedItemAlsoAfterADropAndARemove) {
    tree->expandAll();
    C_ProjectItem* a = child(forms, "a.pww");
    C_ProjectItem* b = child(forms, "b.pww");
    // Rows may be collapsed after a drop or a removal, so each click expands the tree first. A
    // failed ASSERT leaves only this lambda, not the test.
    const auto click = [&](C_ProjectItem* item) {
        tree->expandAll();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, center(item));
        ASSERT_EQ(tree->selectedItem(), item);
        EXPECT_EQ(host.panes[0], item->m_strName);
    };
    click(a);
    click(b);
    click(forms);

    drag(a, folder);
    // The dropped item is looked up again in its new parent, and a is not used after the drag.
    C_ProjectItem* moved = child(folder, "a.pww");
    ASSERT_TRUE(moved);
    EXPECT_EQ(host.panes[0], "a.pww");
    click(b);
    click(moved);

    answer = pw::mb::IdYes;
    tree->OnRemove();
    EXPECT_EQ(tree->selectedItem(), folder);
    // The status text follows a selection made by the removal itself, not only one made by a
    // click.
    EXPECT_EQ(host.panes[0], "Složka");
    click(b);
    EXPECT_TRUE(host.panes[1].startsWith("1 bytes"));
}

TEST_F(ProjectTreeTest, ADamagedProjectIsReportedAsAnOpeningProblem) {
    QFile damaged(dir.filePath("d.pwp"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The first item is complete and is its own parent, as the root. The second one starts but
    // never ends, so the file breaks off after one readable item.
    damaged.write("## PrjItem\r\nItemFileName = D\r\nItemFilePath = d.pwp\r\nInsertTime = \r\n"
                  "ItemID = 1\r\nParentItemID = 1\r\nItemType = PROJECT_ROOT\r\n"
                  "ParentItemType = PROJECT_ROOT\r\n## EndPrjItem\r\n## PrjItem\r\n");
    damaged.close();
    // Loading succeeds with what could be read and gives a warning, whereas a file that is no
    // project at all returns false and leaves the old one open.
    ASSERT_TRUE(tree->LoadProject(dir.filePath("d.pwp")));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Soubor projektu je poškozen. Položky, které šlo přečíst, jsou v projektu; "
                             "uložte projekt, aby se opravil.");
    EXPECT_EQ(boxes[0].caption, "Otevřít projekt");
}
