#include "ShellTestSupport.h"

#include "app/shell/frame/StatusText.h"
#include "app/shell/printing/OptionsSheet.h"
#include "app/shell/projects/ProjectModel.h"
#include "app/shell/projects/ProjectViewCtrl.h"
#include "app/views/def/FormDefView.h"

#include "platform/Registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDockWidget>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

class FramePanesTest : public ShellTest {
protected:
    // The ids of the panes the status bar shows, left to right.
    QStringList panes() const {
        QList<QLabel*> labels = frame()->statusBar()->findChildren<QLabel*>();
        labels.removeIf([](QLabel* l) { return !l->objectName().startsWith(QLatin1String("pane")); });
        std::sort(labels.begin(), labels.end(), [](QLabel* a, QLabel* b) { return a->x() < b->x(); });
        QStringList ids;
        for (QLabel* l : labels)
            ids << l->objectName().mid(4);
        return ids;
    }
    void layOut() {
        frame()->statusBar()->resize(1200, frame()->statusBar()->sizeHint().height());
        frame()->statusBar()->show();
        QApplication::processEvents();
    }
    // A project with one form in its forms folder, saved as p.pwp.
    QString writeProject() {
        const QString form = writeForm(QStringLiteral("faktura.pww"));
        pw::projects::ProjectModel project;
        project.NewProject(path(QStringLiteral("p.pwp")), QStringLiteral("Zakázky"),
                           QStringLiteral("Formuláře"));
        auto item = std::make_unique<pw::projects::C_ProjectItem>();
        pw::projects::FillItemFromFile(*item, form);
        item->m_nType = pw::projects::PROJECT_FORM_ITEM;
        item->m_nParentType = pw::projects::PROJECT_FORMS_FOLDER;
        item->m_strLabel = item->m_strName;
        EXPECT_NE(project.InsertProjectItem(std::move(item), nullptr, project.root()), nullptr);
        EXPECT_TRUE(project.SaveProject());
        return path(QStringLiteral("p.pwp"));
    }
    static bool flat(QToolBar* bar) {
        const QList<QToolButton*> buttons = bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly);
        bool any = false;
        for (QToolButton* b : buttons) {
            if (b->objectName() == QLatin1String("qt_toolbar_ext_button"))
                continue;
            if (!b->autoRaise())
                return false;
            any = true;
        }
        return any;
    }
    static bool raised(QToolBar* bar) {
        for (QToolButton* b : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
            if (b->objectName() != QLatin1String("qt_toolbar_ext_button") && b->autoRaise())
                return false;
        return true;
    }
};

TEST_F(FramePanesTest, EachStatusKindGivesItsOwnPanesWithTheirPatternTexts) {
    ASSERT_TRUE(start());
    struct Case {
        int kind;
        QStringList ids;
        int stretching; // the index of the pane that takes the room left, or -1
    };
    const Case cases[] = {
        {130, {"1060", "1061", "1062"}, 0},
        {129, {"1030", "1031", "1034", "1032", "1033"}, 2},
        {131 | 0x20000, {"1030", "1031", "1034", "1032", "1033"}, 2}, // only the low 16 bits count
        {0, {}, -1},
        {7, {}, -1},
    };
    for (const Case& c : cases) {
        frame()->SetStatusBarMode(c.kind);
        layOut();
        EXPECT_EQ(frame()->StatusBarMode(), unsigned(c.kind & 0xFFFF));
        EXPECT_EQ(panes(), c.ids) << c.kind << " " << panes().join(' ').toStdString();
        ASSERT_EQ(frame()->PaneCount(), c.ids.size());
        for (int i = 0; i < c.ids.size(); ++i) {
            const QString pattern = pw::Resources::string(c.ids[i].toInt());
            EXPECT_EQ(frame()->PaneText(i), pattern) << c.kind << " pane " << i;
            auto* label = frame()->statusBar()->findChild<QLabel*>(QStringLiteral("pane") + c.ids[i]);
            EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance(pattern))
                << c.ids[i].toStdString();
        }
        if (c.stretching >= 0) {
            // The stretching pane is wider than its pattern asks; the others keep their width.
            auto* s = frame()->statusBar()->findChild<QLabel*>(QStringLiteral("pane") + c.ids[c.stretching]);
            EXPECT_GT(s->width(), s->minimumWidth() + 100) << c.kind;
        }
        EXPECT_FALSE(frame()->SetPaneText(int(c.ids.size()), QStringLiteral("x")));
        // The idle text shows only in the single message pane, never over a kind's first pane.
        EXPECT_EQ(frame()->statusBar()->currentMessage().isEmpty(), !c.ids.isEmpty()) << c.kind;
    }
    EXPECT_EQ(frame()->StatusBarMode(), 7u);

    // A view's first status update takes the bar over from the project's panes; the next kind
    // gives them back.
    ASSERT_NE(app->OpenFormFile(writeForm(QStringLiteral("f.pww"))), nullptr);
    frame()->SetStatusBarMode(130);
    frame()->ShowPosition({1234, 56});
    layOut();
    EXPECT_EQ(panes(), (QStringList{"1012", "1013", "1007"}));
    EXPECT_EQ(frame()->GetStatusText()->PaneText(pw::str::PanePosition), QStringLiteral("123.4, 5.6"));
    // The page pane shows the view's page again at once.
    EXPECT_EQ(frame()->GetStatusText()->PaneText(pw::str::PaneModeAndPage),
              QStringLiteral("Vyplňovací, strana 1/1"));
    frame()->SetStatusBarMode(130);
    layOut();
    EXPECT_EQ(panes(), (QStringList{"1060", "1061", "1062"}));

    // Kind 129 keeps the status text, which then writes nowhere.
    frame()->ShowPosition({10, 10});
    C_StatusText* text = frame()->GetStatusText();
    frame()->SetStatusBarMode(129);
    EXPECT_EQ(frame()->GetStatusText(), text);
    frame()->ShowPosition({20, 20});
    EXPECT_EQ(text->PaneText(pw::str::PanePosition), QString());
    EXPECT_EQ(frame()->PaneCount(), 5);
}

TEST_F(FramePanesTest, TheProjectTreeShowsItsFactsInItsPanesWhileItHasTheFocus) {
    const QString project = writeProject();
    ASSERT_TRUE(start({project}));
    frame()->show();
    QApplication::setActiveWindow(frame());
    C_ProjectViewCtrl* tree = app->ProjectTree();
    ASSERT_TRUE(tree->isProjectOpen());
    // The pane "Projekt" holds the tree as its one tab "Projekt".
    auto* pane = frame()->findChild<QDockWidget*>(QStringLiteral("projectPane"));
    EXPECT_EQ(pane->windowTitle(), QStringLiteral("Projekt"));
    auto* tabs = pane->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->widget(0), tree);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Projekt"));
    EXPECT_FALSE(tabs->tabIcon(0).isNull());
    ASSERT_NE(app->OpenFormFile(path(QStringLiteral("faktura.pww"))), nullptr);
    QWidget* view = active()->View()->Widget();
    view->setFocus();
    QApplication::processEvents();
    layOut();
    ASSERT_EQ(panes(), (QStringList{"1012", "1013", "1007"}));

    // The tree takes the focus: the three project panes, the selected root's name, the count.
    tree->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(frame()->StatusBarMode(), 130u);
    layOut();
    EXPECT_EQ(panes(), (QStringList{"1060", "1061", "1062"}));
    EXPECT_EQ(frame()->PaneText(0), QStringLiteral("Zakázky"));
    EXPECT_EQ(frame()->PaneText(2), QStringLiteral("Formuláře: 1"));
    // A form item shows its file's name, size and date.
    QTest::keyClick(tree, Qt::Key_End);
    QTest::keyClick(tree, Qt::Key_Right);
    QTest::keyClick(tree, Qt::Key_Down);
    EXPECT_EQ(frame()->PaneText(0), QStringLiteral("faktura.pww"));
    EXPECT_TRUE(frame()->PaneText(1).startsWith(
        pw::projects::SizeText(QFileInfo(path(QStringLiteral("faktura.pww"))).size()) +
        QStringLiteral("    ")))
        << frame()->PaneText(1).toStdString();
    // A menu's prompt shows in the first pane and leaves the others.
    frame()->statusBar()->showMessage(QStringLiteral("Otevře formulář"));
    EXPECT_EQ(frame()->PaneText(2), QStringLiteral("Formuláře: 1"));
    frame()->statusBar()->clearMessage();

    // The focus goes to a toolbar's box: the tree stays the active view.
    frame()->ZoomCombo()->setEnabled(true);
    frame()->ZoomCombo()->setFocus();
    QApplication::processEvents();
    layOut();
    EXPECT_EQ(panes(), (QStringList{"1060", "1061", "1062"}));

    // Back in the form's view: the view's panes with its mode and page.
    view->setFocus();
    QApplication::processEvents();
    layOut();
    EXPECT_EQ(panes(), (QStringList{"1012", "1013", "1007"}));
    EXPECT_EQ(frame()->GetStatusText()->PaneText(pw::str::PaneModeAndPage),
              QStringLiteral("Vyplňovací, strana 1/1"));
}

TEST_F(FramePanesTest, CommandFocusToFrameTakesTheFocusOnlyFromOutsideTheFormWindow) {
    const QString project = writeProject();
    ASSERT_TRUE(start({project}));
    frame()->show();
    QApplication::setActiveWindow(frame());
    C_ProjectViewCtrl* tree = app->ProjectTree();
    const int command = C_MainFrame::kFocusToFrameCommand;

    // No form window: the focus stays in the tree.
    tree->setFocus();
    ASSERT_TRUE(app->Router().Execute(command));
    EXPECT_EQ(QApplication::focusWidget(), tree);

    ASSERT_NE(app->OpenFormFile(path(QStringLiteral("faktura.pww"))), nullptr);
    QWidget* view = active()->View()->Widget();
    // Inside the form window it stays where it is.
    view->setFocus();
    ASSERT_TRUE(app->Router().Execute(command));
    EXPECT_EQ(QApplication::focusWidget(), view);
    // Outside, the frame takes it; the form's keys still reach the view through the route.
    tree->setFocus();
    ASSERT_TRUE(app->Router().Execute(command));
    EXPECT_EQ(QApplication::focusWidget(), frame());
    EXPECT_TRUE(app->Router().Update(pw::cmd::ViewDefinitionMode).enabled);
}

TEST_F(FramePanesTest, ToolbarsAreFlatAsTheSettingSaysAndChangeWhenTheOptionsSayOtherwise) {
    {
        pw::Registry r(env.settingsFolder);
        r.writeNumber(u"Settings", u"FlatStyle", 0);
        ASSERT_TRUE(r.sync());
    }
    ASSERT_TRUE(start());
    const int bars[] = {pw::toolbar::Main, pw::toolbar::Objects, pw::toolbar::Fill, pw::toolbar::Database};
    for (int id : bars)
        EXPECT_TRUE(raised(frame()->Toolbar(id))) << id;

    // The options sheet's toolbar page: the look changes at OK, not at Cancel.
    for (const int result : {int(QDialog::Rejected), int(QDialog::Accepted)}) {
        SetOptionsSheetRunner([result](C_SettingsSheet& sheet) {
            sheet.ShowPage(C_SettingsSheet::Toolbars);
            sheet.PageTemplate(C_SettingsSheet::Toolbars)
                ->findChild<QCheckBox*>(QStringLiteral("c1277"))
                ->click();
            if (result == QDialog::Accepted)
                sheet.OnOK();
            return result;
        });
        ASSERT_TRUE(app->Router().Execute(pw::cmd::Options));
        SetOptionsSheetRunner({});
        for (int id : bars)
            EXPECT_EQ(flat(frame()->Toolbar(id)), result == QDialog::Accepted) << id;
    }
    EXPECT_TRUE(app->Settings()->FlatStyle);
    quit();
    EXPECT_EQ(pw::Registry(env.settingsFolder).readString(u"Settings", u"FlatStyle"), QStringLiteral("1"));
}

TEST_F(FramePanesTest, TheProjectOfTheSettingsOpensAtStartUpUnlessTheCommandLineNamesOne) {
    const QString project = writeProject();
    pw::projects::ProjectModel other;
    other.NewProject(path(QStringLiteral("jiny.pwp")), QStringLiteral("Jiný"), QStringLiteral("Formuláře"));
    ASSERT_TRUE(other.SaveProject());
    auto prepare = [this](bool openOnStart, bool lastOpened, const QString& file) {
        pw::Registry r(env.settingsFolder);
        r.writeNumber(u"Settings", u"OpenPrjOnStartUp", openOnStart ? 1 : 0);
        r.writeNumber(u"Settings", u"LastOpened", lastOpened ? 1 : 0);
        r.writeString(u"Settings", u"PrjFileName", file);
        ASSERT_TRUE(r.sync());
    };
    auto pane = [this] { return frame()->findChild<QDockWidget*>(QStringLiteral("projectPane")); };

    struct Case {
        bool openOnStart;
        QString setting;
        QStringList args;
        QString opened; // the project open afterwards; empty: none
    };
    const Case cases[] = {
        {true, project, {}, project},
        {false, project, {}, QString()},
        {true, project, {path(QStringLiteral("jiny.pwp"))}, path(QStringLiteral("jiny.pwp"))},
        {true, path(QStringLiteral("zmizel.pwp")), {}, QString()}, // gone: nothing, no message
        // a form on the command line does not keep the project from opening
        {true, project, {path(QStringLiteral("faktura.pww"))}, project},
    };
    for (const Case& c : cases) {
        prepare(c.openOnStart, false, c.setting);
        boxes.clear();
        ASSERT_TRUE(start(c.args));
        EXPECT_EQ(app->ProjectTree()->isProjectOpen(), !c.opened.isEmpty()) << c.setting.toStdString();
        EXPECT_EQ(pane()->isVisibleTo(frame()), !c.opened.isEmpty());
        if (!c.opened.isEmpty()) {
            EXPECT_EQ(QFileInfo(app->ProjectTree()->model().m_strProjectPath), QFileInfo(c.opened));
        }
        EXPECT_TRUE(boxes.empty());
        quit();
    }

    // With LastOpened the project loaded last is the one the next start opens.
    prepare(true, true, project);
    ASSERT_TRUE(start());
    ASSERT_TRUE(app->ProjectTree()->LoadProject(path(QStringLiteral("jiny.pwp"))));
    EXPECT_EQ(QFileInfo(app->Settings()->PrjFileName), QFileInfo(path(QStringLiteral("jiny.pwp"))));
    quit();
    ASSERT_TRUE(start());
    ASSERT_NE(app->ProjectTree()->model().root(), nullptr);
    EXPECT_EQ(app->ProjectTree()->model().root()->m_strName, QStringLiteral("Jiný"));
}

// The views' panes as the user meets them: each view writes them when it becomes active and after
// every change of its selection, and nothing else writes over them while a form window is active.
class ViewPanesTest : public FramePanesTest {
protected:
    QString pane(int id) const {
        auto* label = frame()->statusBar()->findChild<QLabel*>(QStringLiteral("pane%1").arg(id));
        return label ? label->text() : QStringLiteral("<none>");
    }
    C_FormDefView* defView() const { return dynamic_cast<C_FormDefView*>(active()->View()->Widget()); }
    // The position and size panes as the definition view's selection bound gives them.
    std::pair<QString, QString> selectionPanes() {
        const DocRect r = defView()->GetSelectionRect();
        return {C_StatusText::FormatPosition({r.left, r.bottom}),
                C_StatusText::FormatSize({r.right - r.left, r.bottom - r.top})};
    }
    void Run(int id) {
        QAction* action = frame()->Action(id);
        frame()->UpdateAction(action);
        ASSERT_TRUE(action->isEnabled()) << id;
        action->trigger();
    }
    void OpenForm() {
        ASSERT_TRUE(start());
        frame()->show();
        QApplication::setActiveWindow(frame());
        ASSERT_NE(app->OpenFormFile(writeForm(QStringLiteral("f.pww"))), nullptr);
        // The mouse is over the toolbars, not over the page.
        QCursor::setPos(frame()->mapToGlobal(QPoint(1, 1)));
    }
};

TEST_F(ViewPanesTest, TheModeSwitchLeavesNoPositionOrSizeOfTheOtherView) {
    OpenForm();
    Run(pw::cmd::ViewDefinitionMode);
    Run(pw::cmd::EditSelectAll);
    const auto [position, size] = selectionPanes();
    EXPECT_EQ(pane(pw::str::PanePosition), position);
    EXPECT_EQ(pane(pw::str::PaneSize), size);

    Run(pw::cmd::ViewFillMode);
    EXPECT_EQ(pane(pw::str::PaneModeAndPage), QStringLiteral("Vyplňovací, strana 1/1"));
    EXPECT_EQ(pane(pw::str::PanePosition), QString());
    EXPECT_EQ(pane(pw::str::PaneSize), QString());

    // Back in the definition view nothing is selected and the mouse is elsewhere.
    frame()->ShowPosition({1234, 56});
    Run(pw::cmd::ViewDefinitionMode);
    EXPECT_EQ(pane(pw::str::PaneModeAndPage), QStringLiteral("Definiční, strana 1/1"));
    EXPECT_EQ(pane(pw::str::PanePosition), QString());
    EXPECT_EQ(pane(pw::str::PaneSize), QString());
}

TEST_F(ViewPanesTest, UndoLeavesNoPositionOfTheSelectionItEnded) {
    OpenForm();
    Run(pw::cmd::ViewDefinitionMode);
    Run(pw::cmd::EditSelectAll);
    const auto before = selectionPanes();
    // Ctrl+Right moves the selection by a millimetre when Ctrl is released.
    QWidget* view = defView();
    QTest::keyPress(view, Qt::Key_Control, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyRelease(view, Qt::Key_Control);
    const auto moved = selectionPanes();
    ASSERT_NE(moved, before);
    EXPECT_EQ(pane(pw::str::PanePosition), moved.first);
    EXPECT_EQ(pane(pw::str::PaneSize), moved.second);

    // Undo puts the objects back and ends the selection: with the mouse away from the page the
    // panes are empty.
    Run(pw::cmd::EditUndo);
    ASSERT_TRUE(defView()->GetSelection().empty());
    EXPECT_EQ(pane(pw::str::PanePosition), QString());
    EXPECT_EQ(pane(pw::str::PaneSize), QString());
    Run(pw::cmd::EditSelectAll);
    EXPECT_EQ(selectionPanes(), before);
    EXPECT_EQ(pane(pw::str::PanePosition), before.first);
}

TEST_F(ViewPanesTest, AProjectOpenedAtStartUpLeavesTheFormWindowItsPanes) {
    const QString project = writeProject();
    {
        pw::Registry r(env.settingsFolder);
        r.writeNumber(u"Settings", u"OpenPrjOnStartUp", 1);
        r.writeString(u"Settings", u"PrjFileName", project);
        ASSERT_TRUE(r.sync());
    }
    ASSERT_TRUE(start({path(QStringLiteral("faktura.pww"))}));
    ASSERT_TRUE(app->ProjectTree()->isProjectOpen());
    ASSERT_NE(active(), nullptr);
    layOut();
    EXPECT_EQ(panes(), (QStringList{"1012", "1013", "1007"}));
    EXPECT_EQ(pane(pw::str::PaneModeAndPage), QStringLiteral("Vyplňovací, strana 1/1"));

    // A project change behind the form window leaves its panes too.
    app->ProjectTree()->UpdateFormCount();
    layOut();
    EXPECT_EQ(panes(), (QStringList{"1012", "1013", "1007"}));

    // Without a form window the project shows its panes again.
    active()->close();
    QApplication::processEvents();
    ASSERT_EQ(active(), nullptr);
    app->ProjectTree()->UpdateFormCount();
    layOut();
    EXPECT_EQ(panes(), (QStringList{"1060", "1061", "1062"}));
}

} // namespace
