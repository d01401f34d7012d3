/*
 * Answers lookups of strings, menus, accelerators, toolbars, pictures and dialog templates from
 * the Qt resource tree under :/pwres/. A text file is parsed whole by the first lookup that needs
 * it, into one shared Data object, and pictures are rendered from SVG when first asked for and
 * then kept by id. Faulty lines go into an error list while parsing carries on, and dataErrors
 * reads whatever is still unread before it returns that list. clearCache throws all of it away,
 * after which the next lookup starts again from the files.
 */
#include "platform/ui/Resources.h"

#include "platform/ui/UiLoader.h"

#include <QAction>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <memory>

namespace pw {

namespace {

const QString kRoot = QStringLiteral(":/pwres/");

// One line of pictures.txt. Cursors use hotSpot and leave key invalid; bitmaps and icons do the
// reverse.
struct Picture {
    enum class Kind { Bitmap, Icon, Cursor };
    Kind kind = Kind::Bitmap;
    QSize size;
    QColor key;     // invalid: keep the alpha channel
    QString source; // "toolbar" for a bitmap made of a toolbar's buttons
    QPoint hotSpot;
};

// The flags are kept apart from the maps because an empty map does not tell a file not yet read
// from one that held nothing.
struct Data {
    bool stringsRead = false, menusRead = false, accelsRead = false, toolbarsRead = false,
         picturesRead = false;
    QMap<int, QString> strings;
    QMap<int, QList<MenuItem>> menus;
    QMap<int, QList<Accelerator>> accels;
    QMap<int, Toolbar> toolbars;
    QMap<int, Picture> bitmaps, icons, cursors;
    QHash<int, QImage> renderedBitmaps, renderedIcons, renderedCursors;
    QStringList errors;
};

Data& data() {
    static Data d;
    return d;
}

void fail(const QString& file, int line, const QString& why) {
    data().errors << QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(why);
}

// The meaningful lines of a data file: comments and blank lines dropped, numbered from 1.
QList<std::pair<int, QString>> readLines(const QString& name) {
    QList<std::pair<int, QString>> lines;
    QFile f(kRoot + name);
    if (!f.open(QIODevice::ReadOnly)) {
        fail(name, 0, QStringLiteral("missing"));
        return lines;
    }
    const QStringList all = QString::fromUtf8(f.readAll()).split(u'\n');
    for (int i = 0; i < all.size(); ++i) {
        QString line = all[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(u'#'))
            continue;
        lines.append({i + 1, t});
    }
    return lines;
}

// Reads a quoted text starting at pos (the opening quote); on success pos is past the closing quote.
std::optional<QString> readQuoted(const QString& s, qsizetype& pos) {
    // On failure pos stays where it was; callers that compare it with the line's length look at
    // the result first.
    if (pos >= s.size() || s[pos] != u'"')
        return std::nullopt;
    QString out;
    for (qsizetype i = pos + 1; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'"') {
            pos = i + 1;
            return out;
        }
        if (c != u'\\') {
            out += c;
            continue;
        }
        // An escape takes two characters, so i moves on here as well as in the loop. A backslash
        // at the very end, or one before an unlisted character, makes the whole text invalid.
        if (++i >= s.size())
            return std::nullopt;
        switch (s[i].unicode()) {
        case 'n':
            out += u'\n';
            break;
        case 't':
            out += u'\t';
            break;
        case '"':
            out += u'"';
            break;
        case '\\':
            out += u'\\';
            break;
        default:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Accepts 0 to 65535. The same check serves widths, heights and hot spots, and callers that cannot
// use 0 test for it themselves. The id is written even when the answer is false, so it counts only
// on true.
bool parseId(const QString& s, int& id) {
    bool ok = false;
    id = s.toInt(&ok);
    return ok && id >= 0 && id <= 0xFFFF;
}

void readStrings() {
    Data& d = data();
    d.stringsRead = true;
    const QString file = QStringLiteral("strings.txt");
    for (const auto& [no, line] : readLines(file)) {
        const qsizetype space = line.indexOf(u' ');
        int id = 0;
        qsizetype pos = space < 0 ? line.size() : line.indexOf(u'"', space);
        std::optional<QString> text;
        if (space > 0 && parseId(line.left(space), id) && pos > 0 &&
            line.mid(space, pos - space).trimmed().isEmpty())
            text = readQuoted(line, pos);
        // After a good read pos stands past the closing quote, so anything but the line's end
        // there means trailing text.
        if (!text || pos != line.size()) {
            fail(file, no, QStringLiteral("not <id> \"<text>\""));
            continue;
        }
        // A repeated id is reported but not skipped: the later text replaces the earlier one.
        if (d.strings.contains(id))
            fail(file, no, QStringLiteral("string %1 given twice").arg(id));
        d.strings.insert(id, *text);
    }
}

void readMenus() {
    Data& d = data();
    d.menusRead = true;
    const QString file = QStringLiteral("menus.txt");
    QList<MenuItem>* current = nullptr;
    QList<QList<MenuItem>*> stack; // the open popups' entry lists, innermost last
    int menuId = -1;
    for (const auto& [no, line] : readLines(file)) {
        const QString word = line.section(u' ', 0, 0);
        const QString rest = line.section(u' ', 1).trimmed();
        if (word == u"menu") {
            // A popup left open is reported under the old menu's id before menuId is overwritten,
            // and the stack is emptied so that the new menu starts at its own top level.
            if (!stack.isEmpty())
                fail(file, no, QStringLiteral("menu %1 has an unclosed popup").arg(menuId));
            stack.clear();
            if (!parseId(rest, menuId) || d.menus.contains(menuId)) {
                fail(file, no, QStringLiteral("bad or repeated menu id"));
                // With no current menu, the entries that follow a refused header are reported
                // instead of joining the menu before it.
                current = nullptr;
                continue;
            }
            current = &d.menus[menuId];
            continue;
        }
        if (!current) {
            fail(file, no, QStringLiteral("entry outside a menu"));
            continue;
        }
        QList<MenuItem>* target = stack.isEmpty() ? current : stack.last();
        if (word == u"end") {
            if (stack.isEmpty())
                fail(file, no, QStringLiteral("end without popup"));
            else
                stack.removeLast();
        } else if (word == u"separator") {
            target->append(MenuItem{MenuItem::Kind::Separator, 0, {}, false, false, {}});
        } else if (word == u"popup") {
            qsizetype pos = 0;
            auto text = readQuoted(rest, pos);
            if (!text || pos != rest.size()) {
                fail(file, no, QStringLiteral("popup needs one quoted text"));
                continue;
            }
            target->append(MenuItem{MenuItem::Kind::Popup, 0, *text, false, false, {}});
            // The pointer leads into an element of the enclosing list. It stays valid because,
            // while this popup is open, entries go to the innermost list only, so no enclosing
            // list grows and moves its elements.
            stack.append(&target->last().items);
        } else if (word == u"item") {
            MenuItem item;
            const QString idText = rest.section(u' ', 0, 0);
            qsizetype pos = rest.indexOf(u'"');
            std::optional<QString> text;
            // Command id 0 is refused, and the quote must come after the id.
            if (parseId(idText, item.id) && item.id > 0 && pos > 0)
                text = readQuoted(rest, pos);
            if (!text) {
                fail(file, no, QStringLiteral("item needs a command id and a quoted text"));
                continue;
            }
            item.text = *text;
            // What follows the closing quote is the flags: item 10320 "Mode" checked leaves the
            // single flag checked. An unknown flag is reported, yet the item is still added.
            const QStringList flags = rest.mid(pos).split(u' ', Qt::SkipEmptyParts);
            for (const QString& flag : flags) {
                if (flag == u"checked")
                    item.checked = true;
                else if (flag == u"grayed")
                    item.grayed = true;
                else
                    fail(file, no, QStringLiteral("unknown flag ") + flag);
            }
            target->append(item);
        } else {
            fail(file, no, QStringLiteral("unknown entry ") + word);
        }
    }
    if (!stack.isEmpty())
        fail(file, 0, QStringLiteral("menu %1 has an unclosed popup").arg(menuId));
}

void readAccelerators() {
    Data& d = data();
    d.accelsRead = true;
    const QString file = QStringLiteral("accelerators.txt");
    QList<Accelerator>* current = nullptr;
    for (const auto& [no, line] : readLines(file)) {
        const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
        int id = 0;
        if (parts.size() == 2 && parts[0] == u"accelerators") {
            // A table id that comes again continues the same table, as the map returns the entry
            // already there.
            current = parseId(parts[1], id) ? &d.accels[id] : nullptr;
            if (!current)
                fail(file, no, QStringLiteral("bad table id"));
            continue;
        }
        // A line without exactly two parts leaves the key empty. Its count of 0 then ends the
        // check below before parts[1] is read.
        const QKeySequence key = parts.size() == 2
                                     ? QKeySequence::fromString(parts[0], QKeySequence::PortableText)
                                     : QKeySequence();
        // The key must be one chord that Qt can name, such as Ctrl+S, and the command id must not
        // be 0.
        if (!current || key.count() != 1 || key[0].key() == Qt::Key_unknown || !parseId(parts[1], id) ||
            id == 0) {
            fail(file, no, QStringLiteral("not <key> <command id> inside a table"));
            continue;
        }
        current->append(Accelerator{key, id});
    }
}

void readToolbars() {
    Data& d = data();
    d.toolbarsRead = true;
    const QString file = QStringLiteral("toolbars.txt");
    Toolbar* current = nullptr;
    for (const auto& [no, line] : readLines(file)) {
        const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
        // parts[0] exists because readLines drops blank lines.
        if (parts[0] == u"toolbar") {
            int id = 0, w = 0, h = 0;
            if (parts.size() != 4 || !parseId(parts[1], id) || !parseId(parts[2], w) ||
                !parseId(parts[3], h) || d.toolbars.contains(id)) {
                fail(file, no, QStringLiteral("not toolbar <id> <width> <height>"));
                current = nullptr;
                continue;
            }
            current = &d.toolbars[id];
            current->id = id;
            current->buttonSize = QSize(w, h);
            continue;
        }
        if (!current) {
            fail(file, no, QStringLiteral("buttons outside a toolbar"));
            continue;
        }
        // A toolbar's buttons may be spread over several lines. Id 0 is accepted and stored: it
        // marks a place without a command, which Toolbar::commands leaves out.
        for (const QString& p : parts) {
            int id = 0;
            if (!parseId(p, id))
                fail(file, no, QStringLiteral("bad command id ") + p);
            else
                current->buttons.append(id);
        }
    }
}

void readPictures() {
    Data& d = data();
    d.picturesRead = true;
    const QString file = QStringLiteral("pictures.txt");
    for (const auto& [no, line] : readLines(file)) {
        const QStringList p = line.split(u' ', Qt::SkipEmptyParts);
        Picture pic;
        int id = 0, a = 0, b = 0;
        // The part count is tested first, since p[1] to p[3] are read in the same expression. Five
        // parts suit a cursor (id, hot spot x and y, source), six a bitmap or icon (id, width,
        // height, key colour, source).
        bool ok =
            (p.size() == 6 || p.size() == 5) && parseId(p[1], id) && parseId(p[2], a) && parseId(p[3], b);
        QMap<int, Picture>* into = nullptr;
        if (ok && p[0] == u"cursor" && p.size() == 5) {
            pic.kind = Picture::Kind::Cursor;
            // Cursors have no size in the file; their two numbers are the hot spot.
            pic.size = QSize(32, 32);
            pic.hotSpot = QPoint(a, b);
            pic.source = p[4];
            into = &d.cursors;
        } else if (ok && (p[0] == u"bitmap" || p[0] == u"icon") && p.size() == 6) {
            pic.kind = p[0] == u"icon" ? Picture::Kind::Icon : Picture::Kind::Bitmap;
            pic.size = QSize(a, b);
            if (p[4] != u"-")
                pic.key = QColor::fromString(p[4]);
            pic.source = p[5];
            // A dash means no key colour, so the alpha channel is kept; anything else must be a
            // colour that Qt can parse.
            ok = p[4] == u"-" || pic.key.isValid();
            into = pic.kind == Picture::Kind::Icon ? &d.icons : &d.bitmaps;
        }
        // The first entry of an id wins within its own kind; a bitmap and an icon may share an id.
        // A width or height of 0 is refused here, before anything tries to render it.
        if (!ok || !into || into->contains(id) || pic.size.isEmpty()) {
            fail(file, no, QStringLiteral("bad picture entry"));
            continue;
        }
        into->insert(id, pic);
    }
}

// The data of one file, read on first use.
Data& loaded(bool Data::*read, void (*reader)()) {
    // The reader sets the flag itself, even when the file is missing, so a failed read is not
    // repeated until clearCache.
    if (!(data().*read))
        reader();
    return data();
}
Data& strings() {
    return loaded(&Data::stringsRead, readStrings);
}
Data& menus() {
    return loaded(&Data::menusRead, readMenus);
}
Data& accels() {
    return loaded(&Data::accelsRead, readAccelerators);
}
Data& toolbars() {
    return loaded(&Data::toolbarsRead, readToolbars);
}
Data& pictures() {
    return loaded(&Data::picturesRead, readPictures);
}

// Renders a picture source at exactly the given size; transparent where the source draws nothing.
QImage render(const QString& source, QSize size) {
    QSvgRenderer svg(kRoot + QStringLiteral("images/") + source);
    // A null image is the sign of failure that the callers test for.
    if (!svg.isValid())
        return {};
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and the drawing need not cover them all.
    img.fill(Qt::transparent);
    QPainter p(&img);
    svg.render(&p, QRectF(QPointF(0, 0), size));
    return img;
}

// A picture with a key colour is opaque or key, nothing in between: users mask the key out
// exactly, so half-covered edge pixels go to whichever side covers more of them.
QImage onKey(const QImage& drawn, const QColor& key) {
    // Drawing left the colours multiplied by alpha. Pure red at alpha 128 is stored as about 128
    // and comes back here as 255, so an edge pixel that is kept has its full colour and not a
    // darkened one.
    QImage straight = drawn.convertToFormat(QImage::Format_ARGB32);
    QImage out(straight.size(), QImage::Format_RGB32);
    const QRgb k = key.rgb();
    for (int y = 0; y < straight.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        // Alpha 127 becomes the key colour; alpha 128 keeps its own colour and turns opaque.
        for (int x = 0; x < straight.width(); ++x)
            dst[x] = qAlpha(src[x]) < 128 ? k : (src[x] | 0xFF000000u);
    }
    return out;
}

// Builds the strip of button images for the toolbar that has the same id as the bitmap. The size
// in the picture entry is not used; the toolbar's button size and number of commands decide it.
QImage toolbarBitmap(int id, const Picture& pic) {
    const auto tb = Resources::toolbar(id);
    if (!tb)
        return {};
    // Zero entries take no room in the strip. Buttons 57600, 0, 57603 at 16 pixels make it 32
    // wide, with 57603 drawn at x 16, the place Toolbar::imageIndex works out.
    const QList<int> commands = tb->commands();
    QImage strip(QSize(tb->buttonSize.width() * int(commands.size()), tb->buttonSize.height()),
                 QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    for (int i = 0; i < commands.size(); ++i) {
        const QImage button = render(QStringLiteral("buttons/%1.svg").arg(commands[i]), tb->buttonSize);
        // One button that cannot be drawn gives up the whole strip.
        if (button.isNull())
            return {};
        p.drawImage(i * tb->buttonSize.width(), 0, button);
    }
    // Painting ends before the strip's pixels are read.
    p.end();
    return onKey(strip, pic.key.isValid() ? pic.key : QColor(192, 192, 192));
}

// Shared by the three kinds of picture, each with its own table and cache. An unknown id is not
// cached.
QImage picture(QMap<int, Picture>& table, QHash<int, QImage>& rendered, int id) {
    if (auto it = rendered.constFind(id); it != rendered.constEnd())
        return *it;
    const auto entry = table.constFind(id);
    if (entry == table.constEnd())
        return {};
    QImage img;
    if (entry->source == u"toolbar")
        img = toolbarBitmap(id, *entry);
    else {
        img = render(entry->source, entry->size);
        if (!img.isNull() && entry->key.isValid())
            img = onKey(img, entry->key);
    }
    // A failed rendering is stored as well, so later calls return the null image without trying
    // again.
    rendered.insert(id, img);
    return img;
}

// A template because QMenu and QMenuBar both offer addSeparator, addMenu and addAction, though not
// through a common base. Submenus are filled by calling it again with the popup's own items.
template <class Target>
void fill(Target* target, const QList<MenuItem>& items, const Resources::ActionFor& actionFor) {
    for (const MenuItem& item : items) {
        switch (item.kind) {
        case MenuItem::Kind::Separator:
            target->addSeparator();
            break;
        case MenuItem::Kind::Popup: {
            QMenu* sub = target->addMenu(item.text);
            fill(sub, item.items, actionFor);
            break;
        }
        case MenuItem::Kind::Command: {
            // The caller gets the first chance to supply the action. One it returns is added as it
            // is, without the checked and grayed flags of the data.
            QAction* action = actionFor ? actionFor(item.id, item.text) : nullptr;
            if (!action) {
                // The stand-alone action belongs to the menu and carries its command id as data,
                // by which a triggered action can be recognised.
                action = new QAction(item.text, target);
                action->setData(item.id);
                action->setCheckable(item.checked);
                action->setChecked(item.checked);
                action->setEnabled(!item.grayed);
            }
            target->addAction(action);
            break;
        }
        }
    }
}

// Splits a command's string at its first line break: "Saves the form\nSave" gives "Saves the form"
// for 0 and "Save" for 1. Without a break all of it is part 0 and part 1 is empty.
QString part(const QString& s, int index) {
    const qsizetype nl = s.indexOf(u'\n');
    if (nl < 0)
        return index == 0 ? s : QString();
    return index == 0 ? s.left(nl) : s.mid(nl + 1);
}

} // namespace

QList<int> Toolbar::commands() const {
    QList<int> out;
    for (int b : buttons)
        if (b != 0)
            out.append(b);
    return out;
}

// Counts images, not button places: in 57600, 0, 57603 the last has image index 1. A command the
// toolbar lacks gives -1, and so does 0.
int Toolbar::imageIndex(int command) const {
    return command == 0 ? -1 : int(commands().indexOf(command));
}

// Looks for the file itself and leaves the cache alone, so the test does not mark strings.txt as
// read.
bool Resources::available() {
    return QFile::exists(kRoot + QStringLiteral("strings.txt"));
}

// Tells a string that is present but empty from one that is missing; string() returns an empty
// text for both.
bool Resources::hasString(int id) {
    return strings().strings.contains(id);
}
QString Resources::string(int id) {
    return strings().strings.value(id);
}
QString Resources::prompt(int commandId) {
    return part(string(commandId), 0);
}
QString Resources::tooltip(int commandId) {
    return part(string(commandId), 1);
}
QList<int> Resources::stringIds() {
    return strings().strings.keys();
}

QList<int> Resources::menuIds() {
    return menus().menus.keys();
}
QList<MenuItem> Resources::menu(int id) {
    return menus().menus.value(id);
}
QList<int> Resources::acceleratorIds() {
    return accels().accels.keys();
}
QList<Accelerator> Resources::accelerators(int id) {
    return accels().accels.value(id);
}

// Keeps the table's order; a command may have several keys, or none.
QList<QKeySequence> Resources::shortcuts(int acceleratorId, int command) {
    QList<QKeySequence> keys;
    for (const Accelerator& a : accelerators(acceleratorId))
        if (a.command == command)
            keys.append(a.key);
    return keys;
}

QList<int> Resources::toolbarIds() {
    return toolbars().toolbars.keys();
}

std::optional<Toolbar> Resources::toolbar(int id) {
    const auto& all = toolbars().toolbars;
    if (auto it = all.constFind(id); it != all.constEnd())
        return *it;
    return std::nullopt;
}

QList<int> Resources::bitmapIds() {
    return pictures().bitmaps.keys();
}
QImage Resources::bitmap(int id) {
    Data& d = pictures();
    return picture(d.bitmaps, d.renderedBitmaps, id);
}
// Invalid for an unknown id and for a bitmap that keeps its alpha channel.
QColor Resources::bitmapKeyColor(int id) {
    return pictures().bitmaps.value(id).key;
}

// Cuts one button out of the bitmap that shares the toolbar's id. An unknown toolbar or command,
// or a strip that could not be made, gives a null image.
QImage Resources::buttonImage(int toolbarId, int command) {
    const auto tb = toolbar(toolbarId);
    const int index = tb ? tb->imageIndex(command) : -1;
    const QImage strip = bitmap(toolbarId);
    if (index < 0 || strip.isNull())
        return {};
    const QSize size = tb->buttonSize;
    // Image index 2 at a button width of 16 is cut from x 32. The copy is given an alpha channel
    // because the loop below needs one to make pixels transparent.
    QImage img =
        strip.copy(QRect(QPoint(index * size.width(), 0), size)).convertToFormat(QImage::Format_ARGB32);
    // Alpha is masked off on both sides, so only the colours are compared. An exact match is
    // enough because onKey leaves no blended edge pixels.
    const QRgb key = bitmapKeyColor(toolbarId).rgb() & 0xFFFFFF;
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] & 0xFFFFFF) == key)
                line[x] = 0;
    }
    return img;
}

QList<int> Resources::iconIds() {
    return pictures().icons.keys();
}
QImage Resources::iconImage(int id) {
    Data& d = pictures();
    return picture(d.icons, d.renderedIcons, id);
}
QIcon Resources::icon(int id) {
    const QImage img = iconImage(id);
    return img.isNull() ? QIcon() : QIcon(QPixmap::fromImage(img));
}

QList<int> Resources::cursorIds() {
    return pictures().cursors.keys();
}
QImage Resources::cursorImage(int id) {
    Data& d = pictures();
    return picture(d.cursors, d.renderedCursors, id);
}
QPoint Resources::cursorHotSpot(int id) {
    return pictures().cursors.value(id).hotSpot;
}
QCursor Resources::cursor(int id) {
    const QImage img = cursorImage(id);
    // Without a picture the result is Qt's default arrow.
    if (img.isNull())
        return QCursor();
    const QPoint hot = cursorHotSpot(id);
    return QCursor(QPixmap::fromImage(img), hot.x(), hot.y());
}

bool Resources::hasDialog(int templateId) {
    return QFile::exists(kRoot + QStringLiteral("%1.ui").arg(templateId));
}

// Templates are not cached: each call reads the file and builds the widgets anew. An id without a
// template gives null.
QWidget* Resources::loadDialog(int templateId, QWidget* parent) {
    QFile f(kRoot + QStringLiteral("%1.ui").arg(templateId));
    if (!f.open(QIODevice::ReadOnly))
        return nullptr;
    UiLoader loader;
    return loader.loadTemplate(&f, parent);
}

void Resources::fillMenu(QMenu* menu, const QList<MenuItem>& items, const ActionFor& actionFor) {
    fill(menu, items, actionFor);
}

void Resources::fillMenuBar(QMenuBar* bar, const QList<MenuItem>& items, const ActionFor& actionFor) {
    fill(bar, items, actionFor);
}

QStringList Resources::dataErrors() {
    // Each call makes sure its file has been read; otherwise errors in files nobody has asked for
    // yet would be absent from the list.
    strings();
    menus();
    accels();
    toolbars();
    pictures();
    return data().errors;
}

void Resources::clearCache() {
    // Also resets the read flags, the rendered images and the error list. Lookups hand out copies,
    // so values that callers already hold are not affected.
    data() = Data{};
}

} // namespace pw
