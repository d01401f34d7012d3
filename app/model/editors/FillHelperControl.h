#pragma once

#include "app/model/Geometry.h"

#include <QBrush>
#include <QString>

namespace pw {
class Dc;
}
struct FONT_PARAMS;
class EditorHost;

// The contract between an object or field and its in-place editor. An editor is a plain object: it
// lays out, measures and draws its value without a window (also when printing) and gets a window
// only while the user edits, through the view's host. The owner creates, drives and deletes it.
class C_FillHelperControl {
public:
    // The editor's only way back to its owner: the user clicked outside the editor.
    struct FILL_NOTIFY_SINK {
        virtual void EndEditing() = 0;

    protected:
        ~FILL_NOTIFY_SINK() = default;
    };

    C_FillHelperControl(pw::Dc* ownerDc, const DocRect* fieldRect, unsigned flags)
        : m_dwFlags(flags), m_pOwnerDC(ownerDc), m_rcField(fieldRect ? *fieldRect : DocRect()) {}
    virtual ~C_FillHelperControl() = default;
    C_FillHelperControl(const C_FillHelperControl&) = delete;
    C_FillHelperControl& operator=(const C_FillHelperControl&) = delete;

    // The device context lent by the owner, mapped like the view (nullptr detaches it).
    virtual void SetOwnerDC(pw::Dc* dc) { m_pOwnerDC = dc; }
    // A hollow or picture brush gives a white background; colours and hatches stay.
    virtual void SetBackground(const QBrush& brush) {
        const bool plain = brush.style() == Qt::NoBrush || brush.style() == Qt::TexturePattern;
        m_brBackground = plain ? QBrush(Qt::white) : brush;
    }
    virtual QString GetText() const { return {}; }
    virtual void SetText(const QString& text) { (void)text; }
    virtual void SetFontParams(const FONT_PARAMS* params) { (void)params; }
    // Paints the value into a page device context at the field's rectangle, without a window.
    virtual void DrawValue(pw::Dc* dc) = 0;
    // Creates the editor window over the field through the host; false when that fails.
    virtual bool Create(unsigned style, EditorHost* parent, unsigned id) = 0;
    virtual void Copy() {}
    virtual void Cut() {}
    virtual void Paste() {}
    // Maps a device context for drawing the editor: the owner's zoom, and either the window's own
    // origin (client) or the view's. Text editors also select their font, colour and alignment,
    // which UnprepareDC puts back.
    virtual void PrepareDC(pw::Dc* dc, bool client) {
        (void)dc;
        (void)client;
    }
    virtual void UnprepareDC(pw::Dc* dc) { (void)dc; }
    // Draws the window's content in the window's own coordinates.
    virtual void Paint(pw::Dc* dc) = 0;

    // The window side, answered by the host's window once it exists.
    virtual void ShowWindow(bool show) = 0;
    virtual void SetFocus() = 0;
    virtual bool WindowExists() const = 0;
    virtual bool IsVisible() const = 0;
    virtual void DestroyWindow() = 0;

    FILL_NOTIFY_SINK* SetNotifySink(FILL_NOTIFY_SINK* sink) {
        FILL_NOTIFY_SINK* old = m_pNotifySink;
        m_pNotifySink = sink;
        return old;
    }
    FILL_NOTIFY_SINK* GetNotifySink() const { return m_pNotifySink; }
    pw::Dc* GetOwnerDC() const { return m_pOwnerDC; }
    const QBrush& GetBackground() const { return m_brBackground; }
    // The field's area in the window's own coordinates (document units).
    DocRect GetLocalRect() const { return m_rcField.Offset(-m_rcField.TopLeft()); }
    const DocRect& GetFieldRect() const { return m_rcField; }
    unsigned GetFlags() const { return m_dwFlags; }

protected:
    unsigned m_dwFlags;

private:
    FILL_NOTIFY_SINK* m_pNotifySink = nullptr;
    pw::Dc* m_pOwnerDC;
    QBrush m_brBackground{Qt::white};
    DocRect m_rcField;
};
