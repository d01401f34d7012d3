/*
 * Compares the menus and accelerators of the resource library with tables of command ids and
 * texts, then fills real Qt menus from the same data. A menu arrives as a tree of MenuItem values
 * in which a popup keeps its children in items; ids() flattens one level to compare the order, and
 * find() searches the whole tree for one command. The tests only read from the library, which the
 * fixture loads once for the suite, so they do not depend on each other's order. Texts are
 * compared in raw form, with the & mnemonics and the shortcut after the tab.
 */
#include "LoadedResources.h"

#include "platform/ui/ResourceIds.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

using pw::MenuItem;
using pw::Resources;

namespace {

// The command ids of a popup in order, with -1 for a nested popup and separators left out.
QList<int> ids(const QList<MenuItem>& items) {
    // Only one level is read, so the items of a nested popup have to be passed in a call of their
    // own. A command 57600, a separator and a popup give {57600, -1}.
    QList<int> out;
    for (const MenuItem& i : items) {
        if (i.kind == MenuItem::Kind::Command)
            out << i.id;
        else if (i.kind == MenuItem::Kind::Popup)
            out << -1;
    }
    return out;
}

// Searches depth first and returns the first command with this id in menu order, or null if there
// is none. The pointer leads into the list passed in, so it is good only while that list lives
// unchanged.
const MenuItem* find(const QList<MenuItem>& items, int id) {
    for (const MenuItem& i : items) {
        if (i.kind == MenuItem::Kind::Command && i.id == id)
            return &i;
        // Popups are never a match themselves, but their children are searched before the next
        // item on this level.
        if (const MenuItem* sub = find(i.items, id))
            return sub;
    }
    return nullptr;
}

} // namespace

class Menus : public LoadedResources {};

TEST_F(Menus, MainMenuHasEveryPopupAndItemInOrder) {
    const QList<MenuItem> bar = Resources::menu(pw::menu::MainFrame);
    struct Popup {
        const char* title;
        QList<int> items;
    };
    const Popup expected[] = {
        {"&Soubor",
         {57600, 33043, 57603, 57604, 57602, 32970, 32971, 32972, 10120, 10130, 57607, 33006, 57616, 57665}},
        {"&Úpravy", {57643, 57644, 57635, 57634, 57637, 10210, 57636, 57641, 57642}},
        {"&Zobrazit", {10320, 10310, 10360, 10370, 10380, -1}},
        {"&Projekt", {10410, 10440, 10460}},
        {"&List", {10510, 10520, 10530, 10540, 10550, 10570, 33026}},
        {"&Formát", {10660, 33023, 33024, -1}},
        {"O&bjekt",
         {11010, 11020, 11025, 11030, 11090, 11035, 11040, 11045, 11085, 11050, 11055, 11060, 33005}},
        {"Nás&troje", {10710, 33008, 33025}},
        {"&Okno", {57650, 13020, 57649}},
        {"&Nápověda", {14010, 32864, 14030}},
    };
    // An ASSERT, because the loop indexes bar by the length of the expected table and a shorter
    // bar would be read past its end.
    ASSERT_EQ(bar.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].title);
        EXPECT_EQ(bar[i].kind, MenuItem::Kind::Popup);
        EXPECT_EQ(bar[i].text.toStdString(), expected[i].title);
        EXPECT_EQ(ids(bar[i].items), expected[i].items);
    }
    // The popups that show up as -1 in the table are the last items of the third and sixth menus.
    // Their contents are not covered by the loop, so they are checked here.
    const MenuItem& bars = bar[2].items.last();
    EXPECT_EQ(bars.text, QStringLiteral("&Panely nástrojů"));
    EXPECT_EQ(ids(bars.items), (QList<int>{32942, 32943, 33011, 33021}));
    const MenuItem& order = bar[5].items.last();
    EXPECT_EQ(order.text, QStringLiteral("Přesunout &objekt"));
    EXPECT_EQ(ids(order.items), (QList<int>{32868, 32869, 32870, 32871}));
}

TEST_F(Menus, MainMenuTextsAndStates) {
    const QList<MenuItem> bar = Resources::menu(pw::menu::MainFrame);
    // Blanks before a tab and doubled blanks inside a text belong to the stored string. The
    // comparison is exact, so tidying them up in this table would make the test fail.
    const std::pair<int, const char*> texts[] = {
        {57600, "&Nový ...\tCtrl+N"},
        {32970, "Otevřít &projekt ...  \tCtrl+R"},
        {57607, "&Tisk...\tCtrl+P"},
        {33006, "&Vlastnosti ...\tCtrl+Alt+Enter"},
        {57643, "O krok &zpět       \tCtrl+Z"},
        {57644, "O krok &vpřed\tCtrl+Y"},
        {10210, "S&mazat\tDel"},
        {57636, "&Najít ...   \tCtrl+F"},
        {10320, "&Definiční mód\tF10"},
        {10310, "&Vyplňovací  mód\tF11"},
        {10410, "&Přidat soubor ...    \tIns"},
        {10440, "&Vyjmout ... \tDelete"},
        {10520, "&Další strana\tCtrl+PgDn"},
        {11025, "&Obdelník"},
        {32871, "Z&cela do popředí"},
        {14030, "O aplikaci &Pagewright ..."},
    };
    for (const auto& [id, text] : texts) {
        SCOPED_TRACE(id);
        const MenuItem* item = find(bar, id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text.toStdString(), text);
    }
    EXPECT_TRUE(find(bar, 10360)->checked);
    EXPECT_TRUE(find(bar, 57616)->grayed);
    // An ordinary command has neither flag, which shows that the two states above are read from
    // the items and are not set for all of them.
    EXPECT_FALSE(find(bar, 57600)->checked || find(bar, 57600)->grayed);
}

TEST_F(Menus, ContextMenus) {
    struct Context {
        int id;
        const char* title;
        QList<int> items;
    };
    const Context expected[] = {
        {308, "Popup", {33005, 33024, 11010, -1, 57635, 57634, 57637, 10210}},
        {282, "Tree Root Popup Menu", {32971, 10410, 10460}},
        {285, "Tree Item Popup Menu", {10440, 32977, 32978, 10460}},
        {286, "Tree Form Popup Menu", {32973, 10410, 10440, 33012, 32977, 32978, 10460}},
    };
    for (const Context& c : expected) {
        SCOPED_TRACE(c.id);
        const QList<MenuItem> m = Resources::menu(c.id);
        // A context menu is a list with a single titled popup at the top. Its commands are one
        // level down, which is why [0].items is taken from here on.
        ASSERT_EQ(m.size(), 1);
        EXPECT_EQ(m[0].text.toStdString(), c.title);
        EXPECT_EQ(ids(m[0].items), c.items);
    }
    const QList<MenuItem> view = Resources::menu(308)[0].items;
    // Positions in the raw list count separators, unlike those in ids(). The nested popup is
    // fourth in the id table above but has index 4 here, since a separator stands at index 2.
    const MenuItem& insert = view[4];
    EXPECT_EQ(insert.text, QStringLiteral("Nový &objekt"));
    EXPECT_EQ(ids(insert.items),
              (QList<int>{11020, 11025, 11030, 11090, 11035, 11040, 11045, 11085, 11050, 11055, 11060}));
    // Separators: after the formula, before the clipboard commands, and inside "Nový objekt".
    EXPECT_EQ(view[2].kind, MenuItem::Kind::Separator);
    EXPECT_EQ(view[5].kind, MenuItem::Kind::Separator);
    EXPECT_EQ(insert.items[6].kind, MenuItem::Kind::Separator);
    // The new-object items carry the texts of the main menu.
    const QList<MenuItem> bar = Resources::menu(111);
    for (const MenuItem& i : insert.items) {
        if (i.kind == MenuItem::Kind::Command) {
            // The texts are held per menu item, so a new wording in the main menu has to be
            // repeated in the context menu for this to pass.
            EXPECT_EQ(i.text, find(bar, i.id)->text) << i.id;
        }
    }

    const QList<MenuItem> folder = Resources::menu(286)[0].items;
    EXPECT_EQ(find(folder, 33012)->text, QStringLiteral("Vyjmout &obsah složky"));
    // Command 32978 has its mnemonic on a different letter in menus 285 and 286, so a text cannot
    // be looked up by command id alone. The temporary list lives until the end of the full
    // expression, so the pointer from find() is still good when the text is read.
    EXPECT_EQ(find(Resources::menu(285), 32978)->text, QStringLiteral("&Vložit"));
    EXPECT_EQ(find(folder, 32978)->text, QStringLiteral("V&ložit"));
}

TEST_F(Menus, AcceleratorTable) {
    // A command has one row for each of its keys, such as 57634 with Ctrl+C and Ctrl+Ins. Return
    // and Enter are separate keys in Qt, the second being the one on the keypad, so both need a
    // row.
    const std::pair<const char*, int> expected[] = {
        {"Ctrl+A", 57642},
        {"Ctrl+B", 10550},
        {"Ctrl+C", 57634},
        {"Ctrl+Ins", 57634},
        {"Ctrl+F", 57636},
        {"Ctrl+H", 57641},
        {"Ctrl+K", 57665},
        {"Ctrl+N", 57600},
        {"Ctrl+O", 33043},
        {"Ctrl+P", 57607},
        {"Ctrl+R", 32970},
        {"Ctrl+S", 57603},
        {"Ctrl+T", 33042},
        {"Ctrl+V", 57637},
        {"Shift+Ins", 57637},
        {"Ctrl+X", 57635},
        {"Shift+Del", 57635},
        {"F10", 10320},
        {"F11", 10310},
        {"Shift+F4", 57602},
        {"F6", 57680},
        {"Shift+F6", 57681},
        {"F9", 10360},
        {"Ins", 10410},
        {"Ctrl+PgDown", 10520},
        {"Ctrl+PgUp", 10510},
        {"Alt+Return", 10460},
        {"Alt+Enter", 10460},
        {"Ctrl+Alt+Return", 33006},
        {"Ctrl+Alt+Enter", 33006},
        {"Ctrl+Y", 57644},
        {"Ctrl+Z", 57643},
        {"Alt+Backspace", 57643},
    };
    QList<std::pair<QString, int>> want, got;
    // Parsing and printing the key again gives both sides Qt's own portable spelling, so the way a
    // key is written in the table does not matter.
    for (const auto& [key, cmd] : expected)
        want.append({QKeySequence(QString::fromUtf8(key)).toString(QKeySequence::PortableText), cmd});
    for (const pw::Accelerator& a : Resources::accelerators(pw::accel::MainFrame))
        got.append({a.key.toString(QKeySequence::PortableText), a.command});
    // Sorting makes the order of the table irrelevant, yet a key listed twice on one side only
    // still fails, which a set would hide.
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);

    // The order counts here, unlike above: Ctrl+Z has to come before Alt+Backspace.
    EXPECT_EQ(
        Resources::shortcuts(111, 57643),
        (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)}));
}

TEST_F(Menus, FillsQtMenus) {
    QMenu menu;
    Resources::fillMenu(&menu, Resources::menu(308)[0].items);
    const QList<QAction*> actions = menu.actions();
    ASSERT_EQ(actions.size(), 10); // 7 commands, 2 separators, 1 popup
    EXPECT_EQ(actions[0]->text(), QStringLiteral("&Nastavení objektu ..."));
    // The command id travels in the action's data, and the searches further down depend on that to
    // find an action.
    EXPECT_EQ(actions[0]->data().toInt(), 33005);
    EXPECT_TRUE(actions[2]->isSeparator());
    ASSERT_NE(actions[4]->menu(), nullptr);
    EXPECT_EQ(actions[4]->text(), QStringLiteral("Nový &objekt"));
    // Eleven commands and the separator at index 6 make twelve actions.
    EXPECT_EQ(actions[4]->menu()->actions().size(), 12);

    // The program's own actions stand in for the commands when it has them.
    QAction shared(QStringLiteral("shared paste"));
    // Declared after the shared action, so the bar is destroyed first, while the action it
    // displays still exists.
    QMenuBar bar;
    // The callback is asked by command id. An action it returns is used as it is, and for null the
    // menu gets an action made from the item.
    Resources::fillMenuBar(&bar, Resources::menu(111), [&](int id, const QString&) -> QAction* {
        return id == pw::cmd::EditPaste ? &shared : nullptr;
    });
    ASSERT_EQ(bar.actions().size(), 10);
    const QList<QAction*> edit = bar.actions()[1]->menu()->actions();
    EXPECT_TRUE(edit.contains(&shared));
    const QList<QAction*> view = bar.actions()[2]->menu()->actions();
    const auto project =
        std::find_if(view.begin(), view.end(), [](QAction* a) { return a->data().toInt() == 10360; });
    ASSERT_NE(project, view.end());
    // Only checkable actions can be checked in Qt, so a checked item has to set both properties.
    EXPECT_TRUE((*project)->isCheckable() && (*project)->isChecked());
    const QList<QAction*> file = bar.actions()[0]->menu()->actions();
    const auto recent =
        std::find_if(file.begin(), file.end(), [](QAction* a) { return a->data().toInt() == 57616; });
    ASSERT_NE(recent, file.end());
    EXPECT_FALSE((*recent)->isEnabled());
}
