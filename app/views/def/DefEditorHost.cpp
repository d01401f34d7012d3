/*
 * Passes Qt's paint, key, mouse and focus events from a child window to the in-place text editor,
 * and carries the editor's requests for showing, focus, repainting and mouse capture back to that
 * window. The widget holds a bare pointer to the editor, and the window object holds a guarded
 * pointer to the widget, so either side may go first. Detach clears the first pointer and Qt the
 * second, and the methods test them before use.
 */
#include "app/views/def/DefEditorHost.h"

#include "app/model/editors/FillHelperControl.h"
#include "platform/Dc.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

C_DefEditorWidget::C_DefEditorWidget(C_FillHelperControl* editor, QWidget* parent)
    : QWidget(parent), m_pEditor(editor) {
    // Qt does not erase the background for an opaque widget, so paintEvent has to cover its whole
    // region; it copies from an image filled with white first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
    setObjectName(QStringLiteral("editorWindow"));
}

bool C_DefEditorWidget::event(QEvent* e) {
    // Typing stays with the editor although a menu shortcut may use the key (Delete, letters).
    if (e->type() == QEvent::ShortcutOverride && m_pEditor) {
        auto* key = static_cast<QKeyEvent*>(e);
        // Shift is not in the mask, so Shift+A counts as typing, while Ctrl+C reaches the menu
        // unless the editor claims it. Accepting the override makes Qt deliver an ordinary key
        // press.
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (plain || m_pEditor->ClaimsShortcut(key->key(), key->modifiers())) {
            e->accept();
            return true;
        }
    }
    return QWidget::event(e);
}

void C_DefEditorWidget::paintEvent(QPaintEvent* event) {
    QImage image(size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    if (m_pEditor) {
        pw::Dc dc(&image);
        m_pEditor->OnPaint(&dc);
        QRect caret;
        if (hasFocus() && m_pEditor->GetCaretRect(&caret) && !caret.isEmpty()) {
            QPainter inv(&image);
            // This mode inverts the pixels below, so the caret shows on dark and light text alike
            // and the black given to fillRect has no effect.
            inv.setCompositionMode(QPainter::RasterOp_NotDestination);
            inv.fillRect(caret.normalized(), Qt::black);
        }
    }
    QPainter painter(this);
    for (const QRect& r : event->region())
        painter.drawImage(r.topLeft(), image, r);
}

void C_DefEditorWidget::keyPressEvent(QKeyEvent* event) {
    if (!m_pEditor) {
        event->ignore();
        return;
    }
    // A key may end the edit. The guarded pointer notices that the widget is gone, the comparison
    // that it was detached; in both cases the text must not be sent.
    QPointer<C_DefEditorWidget> self(this);
    C_FillHelperControl* editor = m_pEditor;
    editor->OnKeyDown(event->key(), event->modifiers());
    if (!self || m_pEditor != editor)
        return;
    // AltGr can arrive as Ctrl with Alt, so characters typed with it still pass as text.
    const bool ctrlOnly =
        (event->modifiers() & Qt::ControlModifier) && !(event->modifiers() & Qt::AltModifier);
    if (!ctrlOnly && !event->text().isEmpty())
        editor->OnText(event->text());
    event->accept();
}

void C_DefEditorWidget::mousePressEvent(QMouseEvent* event) {
    if (m_pEditor && event->button() == Qt::LeftButton)
        m_pEditor->OnLButtonDown(event->position().toPoint(), event->modifiers());
    event->accept();
}

void C_DefEditorWidget::mouseMoveEvent(QMouseEvent* event) {
    if (m_pEditor && (event->buttons() & Qt::LeftButton))
        m_pEditor->OnMouseMove(event->position().toPoint());
    event->accept();
}

void C_DefEditorWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (m_pEditor && event->button() == Qt::LeftButton)
        m_pEditor->OnLButtonUp(event->position().toPoint());
    event->accept();
}

void C_DefEditorWidget::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // C_DefEditorWindow::SetFocus uses OtherFocusReason, so the first argument is false for focus
    // set by the program and true for a click or Tab.
    if (m_pEditor)
        m_pEditor->OnSetFocus(event->reason() != Qt::OtherFocusReason, QApplication::keyboardModifiers());
    update();
}

void C_DefEditorWidget::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    if (m_pEditor)
        m_pEditor->OnKillFocus();
    update();
}

C_DefEditorWindow::~C_DefEditorWindow() {
    if (m_widget) {
        // Detaching comes before hiding, because hiding a focused widget sends a focus-out event
        // that would otherwise reach the editor while it ends.
        m_widget->Detach();
        m_widget->hide();
        // The editor may be ended from one of the widget's own handlers.
        m_widget->deleteLater();
    }
}

void C_DefEditorWindow::Show(bool show) {
    if (m_widget)
        m_widget->setVisible(show);
}

void C_DefEditorWindow::SetFocus() {
    if (m_widget)
        m_widget->setFocus(Qt::OtherFocusReason);
}

void C_DefEditorWindow::Invalidate() {
    if (m_widget)
        m_widget->update();
}

void C_DefEditorWindow::Beep() {
    QApplication::beep();
}

void C_DefEditorWindow::CaptureMouse(bool capture) {
    if (!m_widget)
        return;
    if (capture)
        m_widget->grabMouse();
    else
        m_widget->releaseMouse();
}

void C_DefEditorWindow::PassKeyToParent(int key, Qt::KeyboardModifiers modifiers) {
    (void)key;
    (void)modifiers;
    // The text object keeps Enter and Tab as text; nothing is passed on in this mode.
}
