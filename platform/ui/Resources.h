#pragma once

#include <QColor>
#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QKeySequence>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace pw {

// One entry of a menu: a command, a separator or a popup with entries of its own.
struct MenuItem {
    enum class Kind { Command, Separator, Popup };
    Kind kind = Kind::Command;
    int id = 0;   // command id; 0 for separators and popups
    QString text; // with its "&" mark; a "\t" part only shows the key
    bool checked = false;
    bool grayed = false;
    QList<MenuItem> items; // a popup's entries
};

struct Accelerator {
    QKeySequence key;
    int command = 0;
};

struct Toolbar {
    int id = 0;
    QSize buttonSize;
    QList<int> buttons; // command ids in order, 0 for a separator
    // The command ids with a button, in the order of their images in the toolbar's bitmap.
    QList<int> commands() const;
    // Index of the command's image in the bitmap, -1 when it has no button.
    int imageIndex(int command) const;
};

// Access by id to the resources of the loaded resource library (pw::ResourceLibrary). Every lookup
// of an id the library lacks answers an empty value (empty text, empty list, null image, nullptr),
// and the asking code takes its own failure path. Use from the GUI thread only.
class Resources {
public:
    // True while the library's bundle is registered.
    static bool available();

    static bool hasString(int id);
    static QString string(int id);
    // Command strings hold the status-bar prompt, then after "\n" the tooltip.
    static QString prompt(int commandId);
    static QString tooltip(int commandId);
    static QList<int> stringIds();

    static QList<int> menuIds();
    // The top-level entries of the menu (for a context menu: its single popup).
    static QList<MenuItem> menu(int id);
    static QList<int> acceleratorIds();
    static QList<Accelerator> accelerators(int id);
    // Every key of the table that gives the command.
    static QList<QKeySequence> shortcuts(int acceleratorId, int command);
    static QList<int> toolbarIds();
    static std::optional<Toolbar> toolbar(int id);

    // Bitmaps with a key colour come as RGB32 with the key where they are transparent; the others
    // as ARGB32 with alpha. Toolbar bitmaps hold the button images side by side on grey 192,192,192.
    static QList<int> bitmapIds();
    static QImage bitmap(int id);
    static QColor bitmapKeyColor(int id);
    // One button's image out of a toolbar's bitmap, transparent where the bitmap has its key
    // colour; null when the toolbar has no button for the command. The main frame's menus show
    // the image of toolbar 310, else of toolbar 112.
    static QImage buttonImage(int toolbarId, int command);
    static QList<int> iconIds();
    static QImage iconImage(int id);
    static QIcon icon(int id);
    static QList<int> cursorIds();
    static QImage cursorImage(int id);
    static QPoint cursorHotSpot(int id);
    static QCursor cursor(int id);

    // Dialog templates: the .ui file named by template id, built by pw::UiLoader (custom widgets,
    // dialog units). nullptr when the template is missing or does not load.
    static bool hasDialog(int templateId);
    static QWidget* loadDialog(int templateId, QWidget* parent = nullptr);

    // Fills a menu or the menu bar from a menu resource. actionFor gives the program's action of a
    // command; when it answers nullptr the menu gets a plain action of its own with the item's text,
    // its command id as data, checked and grayed as the resource says.
    using ActionFor = std::function<QAction*(int command, const QString& text)>;
    static void fillMenu(QMenu* menu, const QList<MenuItem>& items, const ActionFor& actionFor = {});
    static void fillMenuBar(QMenuBar* bar, const QList<MenuItem>& items, const ActionFor& actionFor = {});

    // Problems found in the bundle's data files (line and reason), for diagnostics and tests.
    static QStringList dataErrors();

    // Forgets everything read from the bundle; the library calls it when it is loaded or freed.
    static void clearCache();
};

} // namespace pw
