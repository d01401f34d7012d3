#pragma once

#include "app/model/editors/EditorWindow.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class C_FillHelperControl;

// The window of the text object's in-place editor in the definition view: a child of the view's
// viewport over the object that hands paint, key, character, mouse and focus events to the editor
// object. The definition view needs only this much (one multi-line editor, no drop-down lists).
class C_DefEditorWidget : public QWidget {
    Q_OBJECT
public:
    C_DefEditorWidget(C_FillHelperControl* editor, QWidget* parent);
    // The editor is going: nothing reaches it any more.
    void Detach() { m_pEditor = nullptr; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    C_FillHelperControl* m_pEditor;
};

// The EditorWindow the editor object owns.
class C_DefEditorWindow : public EditorWindow {
public:
    explicit C_DefEditorWindow(C_DefEditorWidget* widget) : m_widget(widget) {}
    ~C_DefEditorWindow() override;
    void Show(bool show) override;
    bool IsVisible() const override { return m_widget && m_widget->isVisible(); }
    void SetFocus() override;
    void Invalidate() override;
    void Beep() override;
    void CaptureMouse(bool capture) override;
    void PassKeyToParent(int key, Qt::KeyboardModifiers modifiers) override;
    void CaretChanged() override { Invalidate(); }
    QImage TakeSnapshot() override { return {}; }
    C_DefEditorWidget* Widget() const { return m_widget; }

private:
    QPointer<C_DefEditorWidget> m_widget;
};
