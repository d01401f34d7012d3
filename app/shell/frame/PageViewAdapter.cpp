/*
 * Passes the form window's calls on to the C_FormBaseView the adapter owns, mostly one call for
 * one call. Kind() and OnUpdateCommand() add logic of their own: the first derives the mode from
 * the view's runtime type, the second uses that mode to answer for the mode items and toolbars the
 * view leaves unanswered.
 */
#include "app/shell/frame/PageViewAdapter.h"

#include "app/views/def/FormDefView.h"
#include "app/views/fill/FormFillView.h"
#include "app/views/page/FormBaseView.h"
#include "app/views/page/FormPageView.h"

#include "platform/ui/ResourceIds.h"

C_PageViewAdapter::C_PageViewAdapter(std::unique_ptr<C_FormBaseView> view) : m_view(std::move(view)) {}

C_PageViewAdapter::~C_PageViewAdapter() = default;

QWidget* C_PageViewAdapter::Widget() {
    return m_view.get();
}

C_ViewKind C_PageViewAdapter::Kind() const {
    if (dynamic_cast<const C_FormFillView*>(m_view.get()))
        return C_ViewKind::Fill;
    if (dynamic_cast<const C_FormDefView*>(m_view.get()))
        return C_ViewKind::Definition;
    // A page view of neither class above is asked for its own mode; whatever is left counts as
    // Definition.
    if (auto* page = dynamic_cast<const C_FormPageView*>(m_view.get()))
        return page->GetMode() == C_FormPageView::Mode::Fill ? C_ViewKind::Fill : C_ViewKind::Definition;
    return C_ViewKind::Definition;
}

void C_PageViewAdapter::OnInitialUpdate() {
    m_view->OnInitialUpdate();
}

// Two adapters let their inner views hand over directly. Any other C_ShellView gives only its
// zoom, so page and scroll position are not taken over from it.
void C_PageViewAdapter::SyncWith(C_ShellView& other) {
    if (auto* o = dynamic_cast<C_PageViewAdapter*>(&other))
        m_view->SyncWith(o->m_view.get());
    else
        m_view->SetZoom(other.GetZoom());
}

int C_PageViewAdapter::GetZoom() const {
    return m_view->GetZoom();
}

void C_PageViewAdapter::SetZoom(int percent) {
    m_view->SetZoom(percent);
}

QPoint C_PageViewAdapter::DocToClientPoint(QPoint doc, int zoom) const {
    return m_view->DocToClientPointAt(doc, zoom);
}

void C_PageViewAdapter::DoZoomDialog() {
    m_view->DoZoomDialog();
}

bool C_PageViewAdapter::CommitEdit() {
    return m_view->CommitEdit();
}

void C_PageViewAdapter::CommitActiveValue() {
    m_view->CommitActiveValue();
}

void C_PageViewAdapter::OnActivate(bool active) {
    m_view->OnActivateView(active);
}

bool C_PageViewAdapter::OnCommand(int id) {
    return m_view->OnCommand(id);
}

bool C_PageViewAdapter::OnUpdateCommand(C_CmdUI& ui) {
    // The view's own answer wins; the defaults below apply only to what it returned false for.
    if (m_view->OnUpdateCommand(ui))
        return true;
    // What the modes' views answer when the view does not: the check mark of its mode and the
    // toolbars of its mode.
    const bool fill = Kind() == C_ViewKind::Fill;
    switch (ui.id) {
    case pw::cmd::ViewFillMode:
    case pw::cmd::ViewDefinitionMode:
        ui.Enable(true);
        // With a fill view, ViewFillMode compares true with true and is checked,
        // ViewDefinitionMode compares true with false and is not; a definition view reverses both.
        ui.SetCheck(fill == (ui.id == pw::cmd::ViewFillMode));
        return true;
    case pw::toolbar::Objects:
        ui.Enable(!fill);
        return true;
    case pw::toolbar::Fill:
        ui.Enable(fill);
        return true;
    case pw::toolbar::Database:
        // In definition mode the command stays unanswered here, while fill mode answers it as
        // disabled.
        if (!fill)
            return false;
        ui.Enable(false);
        return true;
    default:
        return false;
    }
}
