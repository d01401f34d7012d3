#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <memory>

class C_FillHelperControl;

// The window of an in-place editor, made by the view that hosts the edit. It is a thin child
// widget over the field: it forwards paint, key, character, mouse and focus events to the editor
// object's handlers and holds no logic of its own. Rectangles and points are device pixels of
// the window's client area unless a name says otherwise.
class EditorWindow {
public:
    virtual ~EditorWindow() = default;

    virtual void Show(bool show) = 0;
    virtual bool IsVisible() const = 0;
    virtual void SetFocus() = 0;
    // Repaints the whole window at once, background first.
    virtual void Invalidate() = 0;
    // The system's asterisk sound: a key was refused.
    virtual void Beep() = 0;
    // Routes every press to the editor, also outside the window, until released.
    virtual void CaptureMouse(bool capture) = 0;
    // A key the editor does not handle itself (Tab, Enter): the view's field navigation.
    virtual void PassKeyToParent(int key, Qt::KeyboardModifiers modifiers) = 0;
    // The caret moved, appeared or went away (C_FillHelperControl::GetCaretRect).
    virtual void CaretChanged() = 0;
    // What the view shows under the window at this moment; a null image when it cannot be taken.
    virtual QImage TakeSnapshot() = 0;
};

// What a view offers to make editor windows. deviceRect is the window's place in the view's client
// area; the window is created hidden.
class EditorWindowHost {
public:
    virtual std::unique_ptr<EditorWindow> CreateEditorWindow(C_FillHelperControl* editor,
                                                             const QRect& deviceRect, unsigned id) = 0;
    // The view's client area, device pixels.
    virtual QRect GetClientRect() const = 0;
    // Height of one entry of a drop-down list, device pixels.
    virtual int GetListItemHeight() const = 0;
    // A drop-down list of a choice editor was opened, moved or closed.
    virtual void ListChanged(C_FillHelperControl* editor) = 0;

protected:
    ~EditorWindowHost() = default;
};
