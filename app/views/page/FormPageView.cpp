/*
 * Draws a form without editing it, in a mode fixed at construction. The mode picks the surround
 * colour, whether an item's value is drawn over the item, which parts are printed and the mode
 * name. The mouse handler stores the last cursor spot, which the status bar update later turns
 * into a document position.
 */
#include "app/views/page/FormPageView.h"

#include "app/model/document/FormDoc.h"
#include "app/model/objects/Item.h"
#include "app/views/fill/FormFillView.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"

#include <QMouseEvent>

C_FormPageView::C_FormPageView(Mode mode, C_FormDoc* doc, C_ViewShell* shell, QWidget* parent)
    : C_FormBaseView(doc, shell, parent), m_mode(mode) {
    SetSurroundColor(mode == Mode::Definition ? kDefinitionSurround : kFillSurround);
}

C_FormPageView::~C_FormPageView() = default;

void C_FormPageView::OnInitialUpdate() {
    // Values on screen are the computed ones from the start.
    if (m_mode == Mode::Fill && GetDocument()) {
        GetDocument()->RebuildFieldTable();
        GetDocument()->RecomputeAll();
    }
    C_FormBaseView::OnInitialUpdate();
}

std::unique_ptr<C_FormBaseView> C_FormPageView::CreatePartnerView() {
    // Fill mode has its own view; the definition mode is still shown by this one.
    if (m_mode == Mode::Definition)
        return std::make_unique<C_FormFillView>(GetDocument(), GetShell(), parentWidget());
    return std::make_unique<C_FormPageView>(Mode::Definition, GetDocument(), GetShell(), parentWidget());
}

void C_FormPageView::DrawItem(C_Item* item, pw::Dc* dc) {
    item->Draw(dc);
    if (m_mode == Mode::Fill)
        item->DrawValue(dc);
}

void C_FormPageView::GetPrintParts(bool* background, bool* form, bool* filledText) {
    *background = false;
    *form = m_mode == Mode::Definition;
    *filledText = m_mode == Mode::Fill;
}

QString C_FormPageView::GetModeName() const {
    return pw::Resources::string(m_mode == Mode::Definition ? pw::str::ModeDefinition : pw::str::ModeFill);
}

void C_FormPageView::UpdateStatusBar() {
    C_FormBaseView::UpdateStatusBar();
    // m_lastMouse starts at (-1, -1), outside the viewport, so no position is shown before the
    // mouse has first moved.
    if (viewport()->rect().contains(m_lastMouse))
        ShowCursorPosition(ClientToDocPoint(m_lastMouse));
}

void C_FormPageView::mouseMoveEvent(QMouseEvent* event) {
    // Kept in widget pixels rather than document units, so a later status update converts it with
    // the view state of that moment.
    m_lastMouse = event->position().toPoint();
    C_FormBaseView::mouseMoveEvent(event);
}
