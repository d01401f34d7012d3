#pragma once

#include "app/model/editors/EditorWindow.h"

#include <QListWidget>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class C_FillHelperControl;
class C_ComboEdit;

// The window of one active in-place editor: a thin child widget over the field that hands every
// event to the editor object and decides nothing itself. It paints the editor (and its caret,
// blinking), forwards keys, typed and composed characters, mouse and focus, and claims the keys
// the editor handles before the menus' shortcuts see them.
//
// The editor object may end itself from inside one of its own handlers; the widget is then
// detached (the editor pointer cleared) and deleted later, so the handler returns into a live
// widget that no longer touches the editor.
class C_EditorHostWidget : public QWidget {
    Q_OBJECT
public:
    // keyTarget receives the keys the editor passes on (Tab, Enter): the view.
    C_EditorHostWidget(C_FillHelperControl* editor, QWidget* parent, QWidget* keyTarget);
    ~C_EditorHostWidget() override;

    C_FillHelperControl* GetEditor() const { return m_pEditor; }
    // How far the window has moved with the view's scrolling since the editor placed it.
    QPoint ScrolledBy() const { return pos() - m_createdAt; }
    void SetCreatedAt(QPoint p) { m_createdAt = p; }
    // The editor is gone or going: nothing reaches it any more.
    void Detach();
    void PassKeyToTarget(int key, Qt::KeyboardModifiers modifiers);
    void CaretChanged();
    bool IsCaretShown() const { return m_bCaretOn; }
    // Where the editor's caret stands now (window pixels); empty when it has none.
    QRect CaretRect() const;

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void RestartBlink();

    C_FillHelperControl* m_pEditor;
    QPointer<QWidget> m_keyTarget;
    QTimer m_blink;
    bool m_bCaretOn = false;
    bool m_bKeyAutoRepeat = false;
    QPoint m_createdAt;
};

// The drop-down list of a choice editor: a sibling of the editor over the view. It forwards the
// press on an entry, Up, Down and Enter, and the loss of its focus to the editor's list object.
class C_ChoiceListWidget : public QListWidget {
    Q_OBJECT
public:
    C_ChoiceListWidget(C_ComboEdit* editor, QWidget* parent);
    void Detach() { m_pEditor = nullptr; }
    // Entries and selection as the list object holds them.
    void Refresh();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    C_ComboEdit* m_pEditor;
};

// The EditorWindow the editor object owns: it shows and hides the widget and releases it safely.
class C_EditorWindowHandle : public EditorWindow {
public:
    using SnapshotFunction = std::function<QImage(const QRect& rect)>;
    C_EditorWindowHandle(C_EditorHostWidget* widget, SnapshotFunction snapshot);
    ~C_EditorWindowHandle() override;

    void Show(bool show) override;
    bool IsVisible() const override;
    void SetFocus() override;
    void Invalidate() override;
    void Beep() override;
    void CaptureMouse(bool capture) override;
    void PassKeyToParent(int key, Qt::KeyboardModifiers modifiers) override;
    void CaretChanged() override;
    QImage TakeSnapshot() override;

    C_EditorHostWidget* Widget() const { return m_widget; }

private:
    QPointer<C_EditorHostWidget> m_widget;
    SnapshotFunction m_snapshot;
    bool m_bGrabbed = false;
};

// The views' side of EditorWindowHost: editor windows and choice lists as children of the view's
// viewport. The view that hosts edits derives from it.
class C_EditorWindowFactory : public EditorWindowHost {
public:
    // viewport: the widget the windows lie on; view: where passed keys go.
    C_EditorWindowFactory(QWidget* viewport, QWidget* view);
    virtual ~C_EditorWindowFactory();

    std::unique_ptr<EditorWindow> CreateEditorWindow(C_FillHelperControl* editor, const QRect& deviceRect,
                                                     unsigned id) override;
    QRect GetClientRect() const override;
    int GetListItemHeight() const override;
    void ListChanged(C_FillHelperControl* editor) override;

    // The list widget while a choice list is dropped down; null otherwise.
    C_ChoiceListWidget* GetChoiceList() const { return m_list; }
    // Moves the windows with the contents when the view scrolls.
    void ScrollEditorWindows(int dx, int dy);
    // What the view shows under a rectangle of its client area (transparent editors).
    virtual QImage SnapshotOfClient(const QRect& rect) = 0;

private:
    void ReleaseList();

    QPointer<QWidget> m_viewport;
    QPointer<QWidget> m_view;
    QPointer<C_ChoiceListWidget> m_list;
};
