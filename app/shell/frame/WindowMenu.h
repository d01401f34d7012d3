#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QMdiArea;
class QMenu;
class QWidget;

// The form windows' menu ("&Okno") and keys, as a Windows MDI frame has them: the open form
// windows listed after the menu's own items with the active one checked, cascading, arranging
// the minimised windows along the bottom, and Ctrl+F6 / Ctrl+Shift+F6 to the next and previous
// form window.
class C_WindowMenu : public QObject {
public:
    // The keys work anywhere in keysOwner's window.
    C_WindowMenu(QMdiArea* area, QWidget* keysOwner);

    // The menu that lists the windows (rebuilt each time it opens).
    void SetMenu(QMenu* menu);
    QMenu* Menu() const { return m_menu; }
    // The list entries now in the menu, in window creation order ("&1 name", ...).
    const QList<QAction*>& WindowEntries() const { return m_entries; }
    void UpdateWindowList();

    // Every window that is not minimised, one title bar below and right of the one before, each
    // as large as the area less the whole stagger; the active window ends on top. A row of
    // minimised windows along the bottom stays uncovered.
    void Cascade();
    // The minimised windows in rows along the bottom of the area, from the left.
    void ArrangeIcons();

    QAction* NextWindowAction() const { return m_next; }
    QAction* PreviousWindowAction() const { return m_previous; }

private:
    QMdiArea* m_area;
    QPointer<QMenu> m_menu;
    QAction* m_separator = nullptr;
    QList<QAction*> m_entries;
    QAction* m_next;
    QAction* m_previous;
};
