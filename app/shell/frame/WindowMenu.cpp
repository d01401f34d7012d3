/*
 * Lists the MDI area's windows in a menu, steps through them by key, and cascades them or lines up
 * their icons. The constructor joins the two key actions straight to the area's own slots. SetMenu
 * ties the list to the menu's aboutToShow signal, so the entries are built afresh whenever it
 * opens. The placing methods keep no state and read the windows from the area at each call.
 */
#include "app/shell/frame/WindowMenu.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionTitleBar>

namespace {

// How far each cascaded window lies below and right of the one before: its title bar and frame.
int titleStep(QMdiSubWindow* w) {
    QStyleOptionTitleBar option;
    option.initFrom(w);
    return w->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, w) +
           w->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, w);
}

} // namespace

C_WindowMenu::C_WindowMenu(QMdiArea* area, QWidget* keysOwner) : QObject(area), m_area(area) {
    const auto makeKey = [keysOwner](const QKeySequence& key, const char* name) {
        auto* action = new QAction(keysOwner);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        keysOwner->addAction(action);
        return action;
    };
    m_next = makeKey(QKeySequence(Qt::CTRL | Qt::Key_F6), "nextFormWindow");
    m_previous = makeKey(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6), "previousFormWindow");
    connect(m_next, &QAction::triggered, m_area, &QMdiArea::activateNextSubWindow);
    connect(m_previous, &QAction::triggered, m_area, &QMdiArea::activatePreviousSubWindow);
}

void C_WindowMenu::SetMenu(QMenu* menu) {
    m_menu = menu;
    if (menu)
        connect(menu, &QMenu::aboutToShow, this, &C_WindowMenu::UpdateWindowList);
}

void C_WindowMenu::UpdateWindowList() {
    if (!m_menu)
        return;
    // Deleting an action also takes it out of the menu, so the old entries and separator must go
    // before new ones are added.
    qDeleteAll(m_entries);
    m_entries.clear();
    delete m_separator;
    m_separator = nullptr;
    const QList<QMdiSubWindow*> windows = m_area->subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty())
        return;
    m_separator = m_menu->addSeparator();
    QMdiSubWindow* current = m_area->currentSubWindow();
    int number = 0;
    for (QMdiSubWindow* w : windows) {
        QString title = w->windowTitle();
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // Only the first nine get a number key, as in any Windows menu of windows.
        ++number;
        // The title goes in after the number, so a "%1" within it stays as it is. Window 3 titled
        // "A&B" gives "&3 A&&B".
        const QString text = number <= 9 ? QStringLiteral("&%1 %2").arg(number).arg(title)
                                         : QStringLiteral("%1 %2").arg(number).arg(title);
        QAction* entry = m_menu->addAction(text);
        entry->setCheckable(true);
        entry->setChecked(w == current);
        // The window may be closed while its entry still exists, so the entry holds a pointer that
        // clears itself.
        const QPointer<QMdiSubWindow> target(w);
        connect(entry, &QAction::triggered, this, [this, target] {
            if (!target)
                return;
            if (target->isMinimized())
                target->showNormal();
            m_area->setActiveSubWindow(target);
        });
        m_entries << entry;
    }
}

void C_WindowMenu::Cascade() {
    QList<QMdiSubWindow*> windows;
    bool icons = false;
    int iconRow = 0;
    QMdiSubWindow* active = m_area->currentSubWindow();
    for (QMdiSubWindow* w : m_area->subWindowList(QMdiArea::StackingOrder)) {
        if (w->isMinimized()) {
            icons = true;
            iconRow = qMax(iconRow, w->height());
        } else if (!w->isHidden()) {
            windows << w;
        }
    }
    if (windows.isEmpty())
        return;
    const int step = qMax(1, titleStep(windows.front()));
    QSize area = m_area->viewport()->size();
    if (icons && area.height() - iconRow >= step)
        area.setHeight(area.height() - iconRow);
    // The offsets may use up to a third of the height. With a step of 30 in an 800 x 600 area the
    // stagger is 6, each window is 620 x 420, and the offsets run 0, 30 ... 180, then start again
    // at 0 with the eighth window. The lowest one ends at 180 + 420 = 600, just inside the area.
    const int stagger = area.height() / (3 * step);
    const QSize size(qMax(1, area.width() - stagger * step), qMax(1, area.height() - stagger * step));
    // Bottom first: the window on top gets the last place.
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow* w = windows[i];
        if (w->isMaximized())
            w->showNormal();
        const int offset = step * (i % (stagger + 1));
        w->setGeometry(QRect(QPoint(offset, offset), size));
        w->raise();
    }
    if (active && !active->isMinimized()) {
        active->raise();
        m_area->setActiveSubWindow(active);
    }
}

void C_WindowMenu::ArrangeIcons() {
    const QSize area = m_area->viewport()->size();
    int x = 0;
    int y = area.height();
    int rowHeight = 0;
    for (QMdiSubWindow* w : m_area->subWindowList(QMdiArea::CreationOrder)) {
        if (!w->isMinimized())
            continue;
        const QSize icon = w->size();
        // Here y is the bottom edge of the row being filled. In a 500 x 400 area with 200 x 30
        // icons, two fit at y 370 and the third starts a row at 340. The test for x > 0 keeps an
        // icon wider than the area from leaving an empty row.
        if (x > 0 && x + icon.width() > area.width()) {
            x = 0;
            y -= rowHeight;
            rowHeight = 0;
        }
        if (rowHeight == 0)
            rowHeight = icon.height();
        w->move(x, y - rowHeight);
        x += icon.width();
    }
}
