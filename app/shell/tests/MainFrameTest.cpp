/*
 * Drives the program's main frame through real windows, menus, toolbars and key events, and checks
 * what a user would see. A typical test starts the program, opens form files from a temporary
 * writer, runs commands through the router or by key, and then reads the state back from the
 * frame, the active form window or the recorded message boxes. Toolbars and action states are
 * refreshed by explicit calls to UpdateToolbars() and UpdateAction(), so a check on them has to
 * come after such a call. The tests share the fixture's running program, its list of form windows
 * and its record of message boxes.
 */
#include "ShellTestSupport.h"

#include "app/shell/frame/StatusText.h"
#include "app/shell/frame/WindowMenu.h"

#include "platform/ui/DataFiles.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>

#include <functional>

namespace {

class MainFrameTest : public ShellTest {
protected:
    // isVisibleTo() tells whether the toolbar would show once the frame does, so this also works
    // in tests that never show the frame. Plain isVisible() would be false there for every
    // toolbar.
    bool shown(int toolbar) const { return frame()->Toolbar(toolbar)->isVisibleTo(frame()); }
    // The program shown with forms of these names open, the last one active.
    void openForms(const QStringList& names) {
        // The frame has to be shown and active before the forms open, because focus, key events
        // and window activation depend on an active top-level window.
        frame()->show();
        frame()->activateWindow();
        QApplication::setActiveWindow(frame());
        // A failed ASSERT returns from this helper only, not from the calling test. The order of
        // the names is the order of windows() that the tests index into.
        for (const QString& name : names)
            ASSERT_NE(app->OpenFormFile(writeForm(name)), nullptr) << name.toStdString();
    }
    // The window menu as it shows when opened: its list entries, "*" before the checked one.
    QStringList windowList() const {
        QMenu* menu = frame()->WindowMenu()->Menu();
        // popup() returns at once, unlike exec(), so the entries can be read while the menu is
        // open. They are read after opening because the list belongs to the menu as it is shown.
        menu->popup(QPoint(0, 0));
        QStringList texts;
        for (QAction* entry : frame()->WindowMenu()->WindowEntries())
            texts << (entry->isChecked() ? QStringLiteral("*") : QString()) + entry->text();
        menu->hide();
        return texts;
    }
    QSize area() const { return frame()->MdiArea()->viewport()->size(); }
    // Opens one form without showing the frame, then refreshes the toolbars so that shown()
    // answers for the new active view.
    void openForm() {
        ASSERT_NE(app->OpenFormFile(writeForm(QStringLiteral("f.pww"))), nullptr);
        frame()->UpdateToolbars();
    }
};

TEST_F(MainFrameTest, EveryCommandOfTheResourcesIsOneAction) {
    ASSERT_TRUE(start());
    for (int id : {pw::cmd::FileNew, pw::cmd::FileOpen, pw::cmd::FileSave, pw::cmd::ViewDefinitionMode,
                   pw::cmd::ToolLine, pw::cmd::FillBold, pw::cmd::DbFirst, pw::cmd::ShowInvisibleLines,
                   pw::cmd::NextPane})
        EXPECT_NE(frame()->Action(id), nullptr) << id;
    QAction* open = frame()->Action(pw::cmd::FileOpen);
    EXPECT_EQ(open->text(), QStringLiteral("&Otevřít ..."));
    EXPECT_EQ(open->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    EXPECT_EQ(frame()->Action(pw::cmd::ShowInvisibleLines)->shortcut(),
              QKeySequence(QStringLiteral("Ctrl+T")));
    EXPECT_EQ(frame()->menuBar()->actions().first()->text(), QStringLiteral("&Soubor"));
    // Every action of a toolbar and a menu is the one action of its command.
    for (QAction* a : frame()->Toolbar(pw::toolbar::Main)->actions()) {
        // An action without data, such as a separator, gives 0 here and is let through by the id
        // <= 0 test below. For the others the pointers are compared, so a second action with the
        // same text would fail.
        const int id = a->data().toInt();
        EXPECT_TRUE(id <= 0 || a == frame()->Action(id)) << id;
    }
}

TEST_F(MainFrameTest, AMenuItemShowsTheKeyItsTextNames) {
    ASSERT_TRUE(start());
    // Both Enter keys run the form properties; the menu shows the one its text names.
    QAction* properties = frame()->Action(pw::cmd::FormProperties);
    ASSERT_NE(properties, nullptr);
    // shortcut() is the first entry of shortcuts(), and it is the one a menu prints. Qt treats
    // Enter on the keypad and Return as different keys, so the order of the two decides the text.
    EXPECT_EQ(properties->shortcut().toString(QKeySequence::NativeText), QStringLiteral("Ctrl+Alt+Enter"));
    EXPECT_TRUE(properties->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+Alt+Return"))));

    // So does every item whose named key its command has.
    std::function<void(const QList<pw::MenuItem>&)> walk = [&](const QList<pw::MenuItem>& items) {
        for (const pw::MenuItem& item : items) {
            // Submenus are walked before the checks below, since an item that only holds a submenu
            // may have no key or action and would be skipped by the continue.
            walk(item.items);
            const qsizetype tab = item.text.indexOf(QLatin1Char('\t'));
            QAction* action = frame()->Action(item.id);
            if (tab < 0 || !action)
                continue;
            // The key is the part of the item text after the tab: from "Name\tCtrl+O" this takes
            // "Ctrl+O". Items whose named key is not among the shortcuts of the command are passed
            // over.
            const QKeySequence named(item.text.mid(tab + 1).trimmed());
            if (action->shortcuts().contains(named)) {
                EXPECT_EQ(action->shortcut(), named) << item.text.toStdString();
            }
        }
    };
    walk(pw::Resources::menu(pw::menu::MainFrame));
}

TEST_F(MainFrameTest, ToolbarsShowWithTheModeOfTheActiveView) {
    ASSERT_TRUE(start());
    frame()->UpdateToolbars();
    EXPECT_TRUE(shown(pw::toolbar::Main));
    EXPECT_FALSE(shown(pw::toolbar::Objects) || shown(pw::toolbar::Fill) || shown(pw::toolbar::Database));
    EXPECT_FALSE(frame()->ZoomCombo()->isEnabled());
    EXPECT_FALSE(frame()->Action(pw::cmd::FileSave)->isEnabled());
    // The label is searched for by object name instead of asking GetStatusText(), because reading
    // a pane that way can itself bring the panes into being, as the status pane test shows.
    EXPECT_EQ(frame()->statusBar()->findChildren<QLabel*>(QStringLiteral("pane1007")).size(), 0);

    openForm();
    EXPECT_TRUE(shown(pw::toolbar::Fill));
    EXPECT_FALSE(shown(pw::toolbar::Objects) || shown(pw::toolbar::Database));
    EXPECT_TRUE(frame()->ZoomCombo()->isEnabled());
    EXPECT_EQ(frame()->GetStatusText()->PaneText(pw::str::PaneModeAndPage),
              QStringLiteral("Vyplňovací, strana 1/1"));
    // Kept to prove below that switching the mode leaves the window title alone.
    const QString title = frame()->windowTitle();

    // F10 and F11 by key, the mode switch by its command.
    frame()->activateWindow();
    QApplication::setActiveWindow(frame());
    QTest::keyClick(frame(), Qt::Key_F10);
    frame()->UpdateToolbars();
    EXPECT_EQ(active()->View()->Kind(), C_ViewKind::Definition);
    EXPECT_TRUE(shown(pw::toolbar::Objects));
    EXPECT_FALSE(shown(pw::toolbar::Fill) || shown(pw::toolbar::Database));
    EXPECT_EQ(frame()->toolBarArea(frame()->Toolbar(pw::toolbar::Objects)), Qt::LeftToolBarArea);
    EXPECT_EQ(frame()->windowTitle(), title);
    QTest::keyClick(frame(), Qt::Key_F10); // already there: nothing happens
    EXPECT_EQ(active()->View()->Kind(), C_ViewKind::Definition);
    QTest::keyClick(frame(), Qt::Key_F11);
    frame()->UpdateToolbars();
    EXPECT_EQ(active()->View()->Kind(), C_ViewKind::Fill);
    EXPECT_TRUE(shown(pw::toolbar::Fill));
    // The same command serves both directions: from the fill mode reached by F11 it leads back to
    // definition mode.
    ASSERT_TRUE(app->Router().Execute(pw::cmd::SwitchMode));
    EXPECT_EQ(active()->View()->Kind(), C_ViewKind::Definition);
    QAction* fillMode = frame()->Action(pw::cmd::ViewFillMode);
    // The check mark is brought up to date only by this call, so it must come before isChecked()
    // is read.
    frame()->UpdateAction(fillMode);
    EXPECT_FALSE(fillMode->isChecked());
    frame()->UpdateAction(frame()->Action(pw::cmd::ViewDefinitionMode));
    EXPECT_TRUE(frame()->Action(pw::cmd::ViewDefinitionMode)->isChecked());

    active()->close();
    // Closing may only post the deletion of the window, and processEvents() does not carry out
    // deferred deletes. Sending them here makes sure the form is gone before the toolbars are
    // worked out again.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frame()->UpdateToolbars();
    EXPECT_FALSE(shown(pw::toolbar::Objects) || shown(pw::toolbar::Fill));
}

TEST_F(MainFrameTest, TheZoomBoxSetsTheViewsZoomAndShowsIt) {
    ASSERT_TRUE(start());
    openForm();
    C_ShellView* view = active()->View();
    C_ZoomSizeComboBox* zoom = frame()->ZoomCombo();
    QStringList entries;
    for (int i = 0; i < zoom->count(); ++i)
        entries << zoom->itemText(i);
    EXPECT_EQ(entries, (QStringList{"250%", "200%", "150%", "100%", "75%", "40%", "Šířka stránky",
                                    "Výška stránky", "Jiné ..."}));
    // The argument is a row of the box, not a percent: row 4 in the list above is "75%".
    frame()->OnZoomPicked(4);
    EXPECT_EQ(view->GetZoom(), 75);
    EXPECT_EQ(zoom->Percent(), 75);

    // A percent with its own row selects that row, such as 40 at row 5. 63 has none, so it falls
    // to row 8, "Jiné ...".
    for (auto [percent, index] : {std::pair{40, 5}, {250, 0}, {63, 8}, {100, 3}}) {
        frame()->SelectZoom(percent);
        EXPECT_EQ(zoom->currentIndex(), index) << percent;
    }
    EXPECT_EQ(view->GetZoom(), 75); // selecting shows, it does not zoom

    // The width fit: the first percent whose page width comes nearest to the client width less a
    // scroll bar and 50 pixels.
    const int fit = frame()->FitZoom(false);
    ASSERT_GE(fit, 40);
    ASSERT_LE(fit, 250);
    const int target =
        active()->widget()->width() - frame()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Distance in pixels from the ideal fit at zoom z. With a target of 800 and a page edge at 760
    // it is |800 - 760 - 50| = 10.
    auto miss = [&](int z) {
        return std::abs(target - view->DocToClientPoint({active()->Document()->GetPageWidth(), 0}, z).x() -
                        50);
    };
    // Below the fit the miss must be strictly greater, above it an equal one is allowed. Several
    // percents can round to the same pixel width, and of these the smallest has to win.
    for (int z = 40; z <= 250; ++z)
        EXPECT_TRUE(z < fit ? miss(z) > miss(fit) : miss(z) >= miss(fit)) << z;
    EXPECT_EQ(view->GetZoom(), 75); // the search does not change the view
    frame()->OnZoomPicked(6);
    EXPECT_EQ(view->GetZoom(), fit);
}

TEST_F(MainFrameTest, StatusPanesShowMillimetresWithOneDecimal) {
    ASSERT_TRUE(start());
    C_StatusText* status = frame()->GetStatusText();
    status->ShowPageInfo(QStringLiteral("Definiční"), 2, 5);
    EXPECT_EQ(status->PaneText(pw::str::PaneModeAndPage), QStringLiteral("Definiční, strana 2/5"));
    // Values are in tenths of a millimetre: 1234 shows as 123.4 and 2000 as 200.0.
    status->ShowPositionAndSize({1234, 56}, {100, 2000});
    EXPECT_EQ(status->PaneText(pw::str::PanePosition), QStringLiteral("123.4, 5.6"));
    EXPECT_EQ(status->PaneText(pw::str::PaneSize), QStringLiteral("10.0 x 200.0"));
    // Showing a position alone must also empty the size pane, or the size of the last object would
    // stay beside it. The value -5 checks that the sign survives when the whole part is zero.
    status->ShowPosition({-5, 0});
    EXPECT_EQ(status->PaneText(pw::str::PanePosition), QStringLiteral("-0.5, 0.0"));
    EXPECT_TRUE(status->PaneText(pw::str::PaneSize).isEmpty());
    status->ClearPosition();
    EXPECT_TRUE(status->PaneText(pw::str::PanePosition).isEmpty());
    EXPECT_EQ(status->PaneText(pw::str::PaneModeAndPage), QStringLiteral("Definiční, strana 2/5"));
    // Kind 0 takes the panes away; the next status update brings them back.
    frame()->SetStatusBarMode(0);
    // This count has to be taken before GetStatusText() is used, since the next line already
    // restores the pane and the count after it is 1.
    EXPECT_EQ(frame()->statusBar()->findChildren<QLabel*>(QStringLiteral("pane1012")).size(), 0);
    EXPECT_TRUE(frame()->GetStatusText()->PaneText(pw::str::PanePosition).isEmpty());
    EXPECT_EQ(frame()->statusBar()->findChildren<QLabel*>(QStringLiteral("pane1012")).size(), 1);
}

TEST_F(MainFrameTest, HelpOpensTheContentsPage) {
    ASSERT_TRUE(start());
    QStringList opened;
    // The opener holds a reference to the local list, so it must be removed before the test ends.
    // Returning true reports the page as shown, which keeps the message box away.
    pw::setHelpOpener([&](const QString& page) {
        opened << page;
        return true;
    });
    ASSERT_TRUE(app->Router().Execute(pw::cmd::HelpContents));
    pw::setHelpOpener({});
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].endsWith(QStringLiteral("/help/index.html"))) << opened[0].toStdString();
    EXPECT_TRUE(boxes.empty());

    // A desktop that cannot show the page: the message names it.
    ASSERT_TRUE(app->Router().Execute(pw::cmd::HelpContents));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith(pw::Resources::string(pw::str::HelpNotShown)));
    EXPECT_TRUE(boxes[0].text.endsWith(QDir::toNativeSeparators(opened[0]))) << boxes[0].text.toStdString();
}

TEST_F(MainFrameTest, TileArrangesTheFormWindowsSideBySide) {
    ASSERT_TRUE(start());
    openForm();
    ASSERT_NE(app->OpenFormFile(writeForm(QStringLiteral("g.pww"))), nullptr);
    ASSERT_TRUE(app->Router().Execute(pw::cmd::WindowTile));
    ASSERT_EQ(windows().size(), 2u);
    const QRect a = windows()[0]->geometry();
    const QRect b = windows()[1]->geometry();
    EXPECT_FALSE(a.intersects(b));
    EXPECT_FALSE(windows()[0]->isMaximized());
}

TEST_F(MainFrameTest, TheWindowMenuListsTheFormWindowsWithTheActiveOneChecked) {
    ASSERT_TRUE(start());
    ASSERT_NE(frame()->WindowMenu()->Menu(), nullptr);
    EXPECT_EQ(frame()->WindowMenu()->Menu()->title(), QStringLiteral("&Okno"));
    EXPECT_EQ(windowList(), QStringList());
    openForms({QStringLiteral("a.pww"), QStringLiteral("Tom & Jerry.pww"), QStringLiteral("c.pww")});
    // An ampersand in a menu text marks the access key, so the one in the file name is doubled to
    // show as itself, while the single one makes the number the key.
    EXPECT_EQ(windowList(), (QStringList{"&1 a.pww", "&2 Tom && Jerry.pww", "*&3 c.pww"}));
    // Opening the menu again does not add the list twice.
    EXPECT_EQ(windowList().size(), 3);

    // Choosing an entry activates its window, a minimised one comes back.
    windows()[0]->showMinimized();
    // The menu is opened first so that the entries stand for the present windows, then the first
    // is triggered as a click would do.
    frame()->WindowMenu()->Menu()->popup(QPoint(0, 0));
    frame()->WindowMenu()->WindowEntries().at(0)->trigger();
    frame()->WindowMenu()->Menu()->hide();
    EXPECT_EQ(active(), windows()[0]);
    EXPECT_FALSE(windows()[0]->isMinimized());
    EXPECT_EQ(windowList(), (QStringList{"*&1 a.pww", "&2 Tom && Jerry.pww", "&3 c.pww"}));

    // A closed window leaves the list; the numbers follow the windows left.
    ASSERT_TRUE(app->Router().Execute(pw::cmd::FileClose));
    QStringList left{"&1 Tom && Jerry.pww", "&2 c.pww"};
    ASSERT_EQ(windows().size(), 2u);
    // Which window becomes active after the close is left open; the star goes to whichever it is.
    // If it is the first, the list expected is "*&1 Tom && Jerry.pww", "&2 c.pww".
    left[active() == windows()[0] ? 0 : 1].prepend(QLatin1Char('*'));
    EXPECT_EQ(windowList(), left);
}

TEST_F(MainFrameTest, CtrlF6GoesToTheNextFormWindowAndCtrlShiftF6Back) {
    ASSERT_TRUE(start());
    openForms({QStringLiteral("a.pww"), QStringLiteral("b.pww"), QStringLiteral("c.pww")});
    ASSERT_EQ(active(), windows()[2]);
    const auto press = [this](Qt::KeyboardModifiers modifiers) {
        // The key goes to the focused widget, as from a real keyboard, so the test also covers its
        // way up from inside a form to the frame.
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : frame(), Qt::Key_F6, modifiers);
    };
    // Starting from window 2, the steps wrap round at both ends: forward to 0 and 1, then back to
    // 0 and on to 2.
    const struct {
        Qt::KeyboardModifiers modifiers;
        int next;
    } steps[] = {{Qt::ControlModifier, 0},
                 {Qt::ControlModifier, 1},
                 {Qt::ControlModifier | Qt::ShiftModifier, 0},
                 {Qt::ControlModifier | Qt::ShiftModifier, 2}};
    for (const auto& step : steps) {
        press(step.modifiers);
        EXPECT_EQ(active(), windows()[size_t(step.next)]);
    }
    // The keys reach the frame also from a form in definition mode.
    ASSERT_TRUE(app->Router().Execute(pw::cmd::ViewDefinitionMode));
    press(Qt::ControlModifier);
    EXPECT_EQ(active(), windows()[0]);
}

TEST_F(MainFrameTest, CascadeGivesEachWindowTheAreaLessTheStaggerAndLeavesTheIconsFree) {
    ASSERT_TRUE(start());
    openForms({QStringLiteral("a.pww"), QStringLiteral("b.pww"), QStringLiteral("c.pww"),
               QStringLiteral("ikona.pww")});
    windows()[3]->showMinimized();
    // Minimising can pass the activation to another window, so the third is made active by hand;
    // the stacking checks at the end rely on it.
    frame()->MdiArea()->setActiveSubWindow(windows()[2]);
    ASSERT_TRUE(app->Router().Execute(pw::cmd::WindowCascade));

    const QRect a = windows()[0]->geometry();
    const QRect b = windows()[1]->geometry();
    const QRect c = windows()[2]->geometry();
    const QRect icon = windows()[3]->geometry();
    EXPECT_TRUE(windows()[3]->isMinimized());
    const int step = b.top() - a.top();
    EXPECT_GT(step, 10);
    for (const QRect& r : {a, b, c})
        EXPECT_EQ(r.size(), a.size());
    EXPECT_EQ(b.topLeft() - a.topLeft(), QPoint(step, step));
    EXPECT_EQ(c.topLeft() - b.topLeft(), QPoint(step, step));
    // As large as the area allows once the windows step down to a third of its height, not a
    // small default size; the row of icons at the bottom stays free.
    EXPECT_EQ(a.topLeft(), QPoint(0, 0));
    // Whole steps that fit into a third of the free height. With an area 630 high, an icon of 30
    // and a step of 25 this is 600 / 75 = 8, so each window is 8 * 25 = 200 smaller than the free
    // area both ways.
    const int stagger = (area().height() - icon.height()) / (3 * step);
    EXPECT_EQ(a.size(),
              QSize(area().width() - stagger * step, area().height() - icon.height() - stagger * step));
    EXPECT_GT(a.width(), area().width() / 2);
    EXPECT_LE(c.bottom(), icon.top());
    // The active window is on top of the others.
    EXPECT_EQ(active(), windows()[2]);
    // In stacking order the last window of the list is the topmost one.
    EXPECT_EQ(frame()->MdiArea()->subWindowList(QMdiArea::StackingOrder).last(), windows()[2]);
    for (C_ChildFrame* w : windows())
        EXPECT_FALSE(w->isMaximized());
}

TEST_F(MainFrameTest, ArrangeIconsLinesTheMinimisedWindowsUpAlongTheBottom) {
    ASSERT_TRUE(start());
    openForms({QStringLiteral("a.pww"), QStringLiteral("b.pww"), QStringLiteral("c.pww")});
    windows()[2]->showNormal();
    // Taken before the other windows are minimised and moved, to show that arranging leaves an
    // open window where it was.
    const QRect open = windows()[2]->geometry();
    for (int i : {0, 1})
        windows()[size_t(i)]->showMinimized();
    // Dragged about by the user.
    windows()[0]->move(200, 30);
    windows()[1]->move(5, 5);
    ASSERT_TRUE(frame()->Action(pw::cmd::WindowArrange));
    frame()->UpdateAction(frame()->Action(pw::cmd::WindowArrange));
    EXPECT_TRUE(frame()->Action(pw::cmd::WindowArrange)->isEnabled());
    ASSERT_TRUE(app->Router().Execute(pw::cmd::WindowArrange));

    const QRect first = windows()[0]->geometry();
    const QRect second = windows()[1]->geometry();
    EXPECT_EQ(first.topLeft(), QPoint(0, area().height() - first.height()));
    // The icons stand edge to edge: the second starts where the width of the first ends, each
    // resting on the bottom by its own height.
    EXPECT_EQ(second.topLeft(), QPoint(first.width(), area().height() - second.height()));
    EXPECT_TRUE(windows()[0]->isMinimized() && windows()[1]->isMinimized());
    EXPECT_EQ(windows()[2]->geometry(), open);
}

// A click on the caption button of a form window in the other mode: the window becomes active at
// the press, but the toolbars of its mode show only after the release, so that the window does
// not move from under the button and the click does what the button says.
TEST_F(MainFrameTest, ACaptionButtonOfAWindowInTheOtherModeTakesTheClick) {
    ASSERT_TRUE(start());
    openForms({QStringLiteral("vyplnit.pww"), QStringLiteral("navrh.pww")});
    ASSERT_TRUE(app->Router().Execute(pw::cmd::ViewDefinitionMode));
    // The command above changed only the active second form, so this first one is still in fill
    // mode and needs the other toolbars.
    C_ChildFrame* other = windows()[0];
    for (C_ChildFrame* w : windows())
        w->showNormal();
    // The second window starts 100 pixels lower, so it overlaps this one but leaves the caption
    // with its buttons uncovered.
    other->setGeometry(0, 0, 400, 300);
    windows()[1]->setGeometry(100, 100, 400, 300);
    frame()->UpdateToolbars();
    QApplication::processEvents();
    ASSERT_TRUE(shown(pw::toolbar::Objects));
    ASSERT_EQ(active(), windows()[1]);

    // The style alone knows where the caption buttons lie, so the option is filled from the
    // window's own flags, state and frame width, and the style is asked for the minimise button.
    QStyleOptionTitleBar caption;
    caption.initFrom(other);
    caption.titleBarFlags = other->windowFlags();
    caption.titleBarState = int(other->windowState());
    caption.subControls = QStyle::SC_All;
    const int border = other->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, other);
    caption.rect = QRect(border, border, other->width() - 2 * border,
                         other->style()->pixelMetric(QStyle::PM_TitleBarHeight, &caption, other));
    const QPoint button =
        other->style()
            ->subControlRect(QStyle::CC_TitleBar, &caption, QStyle::SC_TitleBarMinButton, other)
            .center();
    // The button's place in frame coordinates, which stay fixed while the window could shift
    // inside the frame when toolbars appear or go.
    const QPoint onFrame = other->mapTo(frame(), button);
    // The move comes before the press so that the window knows which caption button lies under the
    // pointer.
    QTest::mouseMove(other, button);
    QTest::mousePress(other, Qt::LeftButton, {}, button);
    // Idle passes while the button is held.
    frame()->UpdateToolbars();
    QApplication::processEvents();
    EXPECT_EQ(active(), other);
    EXPECT_TRUE(shown(pw::toolbar::Objects));
    EXPECT_EQ(other->mapTo(frame(), button), onFrame);
    // The pointer has stayed where it was on the screen.
    QTest::mouseRelease(other, Qt::LeftButton, {}, other->mapFrom(frame(), onFrame));
    EXPECT_TRUE(other->isMinimized());
    frame()->UpdateToolbars();
    EXPECT_TRUE(shown(pw::toolbar::Fill));
    EXPECT_FALSE(shown(pw::toolbar::Objects));
}

} // namespace
