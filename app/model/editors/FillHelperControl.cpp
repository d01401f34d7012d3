#include "app/model/editors/FillHelperControl.h"

#include "app/model/document/Services.h"

namespace {

// A context that only converts points: it carries a mapping and draws nothing.
struct MappingDc : pw::Dc {
    explicit MappingDc(const pw::Mapping& m) : pw::Dc(96, 96, QSize(1, 1)) { setMapping(m); }
};

} // namespace

void C_FillHelperControl::SetBackground(const QBrush& brush) {
    // Hollow and pattern brushes cannot be a background colour: white instead.
    const Qt::BrushStyle s = brush.style();
    const bool usable = s != Qt::NoBrush && s != Qt::TexturePattern && s != Qt::LinearGradientPattern &&
                        s != Qt::RadialGradientPattern && s != Qt::ConicalGradientPattern;
    m_brBackground = usable ? brush : QBrush(Qt::white);
    InvalidateWindow();
}

bool C_FillHelperControl::Create(unsigned style, EditorHost* parent, unsigned id) {
    (void)style;
    auto* host = dynamic_cast<EditorWindowHost*>(parent);
    if (!host || !m_pOwnerDC || m_window)
        return m_window != nullptr;
    const QRect device = pw::normalizedRect(m_pOwnerDC->logicalToDevice(m_rcField.ToQRect()));
    m_window = host->CreateEditorWindow(this, device, id);
    if (!m_window)
        return false;
    m_pHost = host;
    m_rcWindow = device;
    if (!OnCreate()) {
        DestroyWindow();
        return false;
    }
    return true;
}

bool C_FillHelperControl::OnCreate() {
    if (m_dwFlags & FLAG_TRANSPARENT) {
        m_snapshot = m_window->TakeSnapshot();
        if (m_snapshot.isNull())
            m_dwFlags &= ~unsigned(FLAG_TRANSPARENT);
    }
    if (m_dwFlags & FLAG_CAPTURE)
        m_window->CaptureMouse(true);
    return true;
}

void C_FillHelperControl::ShowWindow(bool show) {
    if (m_window)
        m_window->Show(show);
}

void C_FillHelperControl::SetFocus() {
    if (m_window)
        m_window->SetFocus();
}

void C_FillHelperControl::DestroyWindow() {
    if (!m_window)
        return;
    if (m_dwFlags & FLAG_CAPTURE)
        m_window->CaptureMouse(false);
    m_window.reset();
    m_pHost = nullptr;
    m_snapshot = QImage();
}

pw::Mapping C_FillHelperControl::ClientMapping() const {
    if (!m_pOwnerDC)
        return {};
    // The view's own mapping, moved by whole units and whole pixels so that the field's corner is
    // 0, 0: every point lands on the pixel it has in the view, and the text does not move by the
    // fraction of a pixel at which the field's corner lies when editing begins. The window lies
    // where this mapping puts the field (Create); scrolling moves the window and the page alike.
    const pw::Mapping& owner = m_pOwnerDC->mapping();
    const QPoint window = pw::normalizedRect(m_pOwnerDC->logicalToDevice(m_rcField.ToQRect())).topLeft();
    pw::Mapping m = owner;
    m.mode = pw::MapMode::Isotropic;
    m.windowOrigin = owner.windowOrigin - QPoint(m_rcField.left, m_rcField.top);
    m.viewportOrigin = owner.viewportOrigin - window;
    return m;
}

QPoint C_FillHelperControl::DeviceToClientLogical(QPoint device) const {
    return MappingDc(ClientMapping()).deviceToLogical(device);
}

void C_FillHelperControl::PrepareDC(pw::Dc* dc, bool client) {
    const bool own = dc == m_pOwnerDC;
    if (!own) {
        pw::Mapping m = dc->mapping();
        if (client && m_pOwnerDC) {
            m = ClientMapping();
        } else if (client) {
            m.windowOrigin = QPoint(0, 0);
            m.viewportOrigin = QPoint(0, 0);
        } else if (m_pOwnerDC) {
            m.mode = pw::MapMode::Isotropic;
            m.windowExtent = m_pOwnerDC->mapping().windowExtent;
            m.viewportExtent = m_pOwnerDC->mapping().viewportExtent;
            m.windowOrigin = m_pOwnerDC->mapping().windowOrigin;
            m.viewportOrigin = m_pOwnerDC->mapping().viewportOrigin;
        }
        dc->setMapping(m);
    }
    dc->setBackgroundMode(pw::BackgroundMode::Transparent);
    dc->setBackgroundColor((m_dwFlags & FLAG_TRANSPARENT) ? pw::rgb(255, 255, 0) : GetBackgroundColor());
}

bool C_FillHelperControl::PaintBackground(pw::Dc* dc) {
    if (m_dwFlags & FLAG_TRANSPARENT) {
        if (m_snapshot.isNull())
            return false;
        dc->saveState();
        dc->setMapMode(pw::MapMode::Text);
        dc->setWindowOrigin(QPoint(0, 0));
        dc->setViewportOrigin(QPoint(0, 0));
        dc->drawImage(QPoint(0, 0), m_snapshot);
        dc->restoreState();
        return true;
    }
    const pw::Pen pen = dc->pen();
    const pw::Brush brush = dc->brush();
    dc->setPen(pw::Pen{pw::PenStyle::Null, 0, 0});
    dc->setBrush(pw::Brush{pw::Brush::Solid, pw::rgb(255, 255, 192), 0});
    // Five units beyond the field on every side, so that rounding never leaves an edge unpainted.
    dc->drawRectangle(GetLocalRect().Inflated(5, 5).ToQRect());
    dc->setPen(pen);
    dc->setBrush(brush);
    return true;
}

void C_FillHelperControl::OnPaint(pw::Dc* dc) {
    dc->saveState();
    PrepareDC(dc, true);
    PaintBackground(dc);
    Paint(dc);
    UnprepareDC(dc);
    dc->restoreState();
}

void C_FillHelperControl::OnKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (m_window)
            m_window->PassKeyToParent(key, modifiers);
    }
}

void C_FillHelperControl::OnText(const QString& text) {
    for (QChar c : text)
        if (IsTypedChar(c) || c == QChar(13))
            OnChar(c);
}

void C_FillHelperControl::OnLButtonDown(QPoint point, Qt::KeyboardModifiers modifiers) {
    (void)modifiers;
    // Outside the window is possible only while it holds the mouse.
    const QRect client(QPoint(0, 0), m_rcWindow.size());
    if (!client.contains(point) && m_pNotifySink)
        m_pNotifySink->EndEditing();
}
