#pragma once

#include "app/model/editors/EditorWindow.h"
#include "app/model/objects/Geometry.h"

#include "platform/Dc.h"

#include <QBrush>
#include <QImage>
#include <QString>

#include <memory>

class FONT_PARAMS;
class EditorHost;

// The contract between an object or field and its in-place editor. An editor is a plain object: it
// lays out, measures and draws its value without a window (also when printing) and gets a window
// only while the user edits, through the view's host. The owner creates, drives and deletes it.
//
// Input arrives through the On... handlers, which the host window calls with its events; points
// are device pixels of the window's client area.
class C_FillHelperControl {
public:
    // The editor's only way back to its owner: the user clicked outside the editor.
    struct FILL_NOTIFY_SINK {
        virtual void EndEditing() = 0;

    protected:
        ~FILL_NOTIFY_SINK() = default;
    };

    // Behaviour bits of the base; higher bits belong to the editor classes.
    enum : unsigned {
        FLAG_CAPTURE = 1,     // holds the mouse while shown: a click outside ends the editing
        FLAG_TRANSPARENT = 2, // shows what lies beneath instead of the pale-yellow box
    };
    // The window id the fields give their editors.
    static constexpr unsigned kEditorId = 0xABCD;

    C_FillHelperControl(pw::Dc* ownerDc, const DocRect* fieldRect, unsigned flags)
        : m_dwFlags(flags), m_pOwnerDC(ownerDc), m_rcField(fieldRect ? *fieldRect : DocRect()) {}
    virtual ~C_FillHelperControl() = default;
    C_FillHelperControl(const C_FillHelperControl&) = delete;
    C_FillHelperControl& operator=(const C_FillHelperControl&) = delete;

    // The device context lent by the owner, mapped like the view (nullptr detaches it).
    virtual void SetOwnerDC(pw::Dc* dc) { m_pOwnerDC = dc; }
    // A hollow brush gives a white background; a hatched one stays hatched.
    virtual void SetBackground(const QBrush& brush);
    virtual QString GetText() const { return {}; }
    virtual void SetText(const QString& text) { (void)text; }
    virtual void SetFontParams(const FONT_PARAMS* params) { (void)params; }
    // Paints the value into a page device context at the field's rectangle, without a window.
    virtual void DrawValue(pw::Dc* dc) = 0;
    // Creates the (hidden) editor window over the field through the host; the owner device
    // context must be set. False when the host makes no window.
    virtual bool Create(unsigned style, EditorHost* parent, unsigned id);
    virtual void Copy() {}
    virtual void Cut() {}
    virtual void Paste() {}
    // Maps a device context for drawing the editor: with client, in the window's own coordinates
    // (the field's corner at 0, 0), otherwise in the view's.
    virtual void PrepareDC(pw::Dc* dc, bool client);
    virtual void UnprepareDC(pw::Dc* dc) { (void)dc; }
    // The window's content, in the window's own coordinates.
    virtual void Paint(pw::Dc* dc) = 0;

    // The window side.
    virtual void ShowWindow(bool show);
    virtual void SetFocus();
    virtual bool WindowExists() const { return m_window != nullptr; }
    virtual bool IsVisible() const { return m_window && m_window->IsVisible(); }
    virtual void DestroyWindow();

    // --- handlers of the window's events
    // The paint event: background, then content, into a context over the window.
    void OnPaint(pw::Dc* dc);
    virtual void OnKeyDown(int key, Qt::KeyboardModifiers modifiers);
    virtual void OnChar(QChar c) { (void)c; }
    // Typed text (also composed by an input method): one character after another, CR standing for
    // a line break. Other control characters go no further: keys such as Delete, Escape or
    // Ctrl+letter carry one as their text under X11, and no such key may put it into a value.
    void OnText(const QString& text);
    // A character a key may type into a value: none of the C0 controls, DEL or the C1 controls.
    static bool IsTypedChar(QChar c) {
        return c.unicode() >= 0x20 && (c.unicode() < 0x7F || c.unicode() > 0x9F);
    }
    virtual void OnLButtonDown(QPoint point, Qt::KeyboardModifiers modifiers);
    virtual void OnMouseMove(QPoint point) { (void)point; }
    virtual void OnLButtonUp(QPoint point) { (void)point; }
    // fromOtherWindow: the focus came from another window (not from a dialog of the program
    // returning it).
    virtual void OnSetFocus(bool fromOtherWindow, Qt::KeyboardModifiers modifiers) {
        (void)fromOtherWindow;
        (void)modifiers;
    }
    virtual void OnKillFocus() {}
    // True for a key the editor handles before the view's menu shortcuts see it.
    virtual bool ClaimsShortcut(int key, Qt::KeyboardModifiers modifiers) const {
        (void)key;
        (void)modifiers;
        return false;
    }
    // The caret, device pixels of the window; false when none is shown.
    virtual bool GetCaretRect(QRect* rect) const {
        (void)rect;
        return false;
    }

    FILL_NOTIFY_SINK* SetNotifySink(FILL_NOTIFY_SINK* sink) {
        FILL_NOTIFY_SINK* old = m_pNotifySink;
        m_pNotifySink = sink;
        return old;
    }
    FILL_NOTIFY_SINK* GetNotifySink() const { return m_pNotifySink; }
    pw::Dc* GetOwnerDC() const { return m_pOwnerDC; }
    const QBrush& GetBackground() const { return m_brBackground; }
    // The background brush's colour as the drawing layer takes it.
    COLORREF GetBackgroundColor() const { return pw::fromQColor(m_brBackground.color()); }
    // The field's area in the window's own coordinates (document units).
    DocRect GetLocalRect() const { return {0, 0, m_rcField.Width(), m_rcField.Height()}; }
    const DocRect& GetFieldRect() const { return m_rcField; }
    unsigned GetFlags() const { return m_dwFlags; }
    EditorWindow* GetWindow() const { return m_window.get(); }
    // Paints the window's background: the snapshot, or a pale-yellow box over the whole window.
    bool PaintBackground(pw::Dc* dc);

protected:
    // Runs once the window exists (before it is shown); false makes the creation fail.
    virtual bool OnCreate();
    // The host that made the window; null without a window.
    EditorWindowHost* GetHost() const { return m_pHost; }
    // The window's size in device pixels.
    QSize GetWindowSize() const { return m_rcWindow.size(); }
    // The window's place in the view's client area, device pixels.
    QRect GetWindowRect() const { return m_rcWindow; }
    // The mapping of a context over the window: the view's, with the field's corner at 0, 0 (the
    // text mapping while no owner context is lent).
    pw::Mapping ClientMapping() const;
    QPoint DeviceToClientLogical(QPoint device) const;
    void InvalidateWindow() {
        if (m_window)
            m_window->Invalidate();
    }
    void Beep() {
        if (m_window)
            m_window->Beep();
    }

    unsigned m_dwFlags;

private:
    FILL_NOTIFY_SINK* m_pNotifySink = nullptr;
    pw::Dc* m_pOwnerDC;
    QBrush m_brBackground{Qt::white};
    DocRect m_rcField;
    std::unique_ptr<EditorWindow> m_window;
    EditorWindowHost* m_pHost = nullptr;
    QRect m_rcWindow;
    QImage m_snapshot;
};
