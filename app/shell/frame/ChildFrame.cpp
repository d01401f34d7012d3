/*
 * Hosts one open form in an MDI window and swaps the view that shows it. CreateView has to succeed
 * first: without a view the mode commands are disabled and SwitchView returns at once. Both views
 * work on the same document, so a swap carries over only view state, through SyncWith.
 */
#include "app/shell/frame/ChildFrame.h"

#include "app/model/document/FormDoc.h"

#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"

#include <QCloseEvent>

C_ChildFrame::C_ChildFrame(std::unique_ptr<C_FormDoc> doc, C_ViewFactory factory, QWidget* parent)
    : QMdiSubWindow(parent), m_doc(std::move(doc)), m_factory(std::move(factory)) {
    // Closing deletes the frame and the form it owns, so pointers from Document() and View() end
    // with it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(pw::Resources::icon(pw::icon::FormWindow));
    UpdateTitle();
}

C_ChildFrame::~C_ChildFrame() {
    if (m_view && m_view->Widget()) {
        // The view's widget is a child of this window; it goes with its view object.
        m_view->Widget()->setParent(nullptr);
    }
    m_view.reset();
}

bool C_ChildFrame::CreateView(C_ViewKind kind) {
    // An empty factory counts as a failure, and m_view is replaced only once a view exists.
    std::unique_ptr<C_ShellView> view = m_factory ? m_factory(m_doc.get(), kind, this) : nullptr;
    if (!view)
        return false;
    m_view = std::move(view);
    setWidget(m_view->Widget());
    m_view->OnInitialUpdate();
    return true;
}

void C_ChildFrame::OnDefinitionMode() {
    if (m_view && m_view->Kind() != C_ViewKind::Definition)
        SwitchView();
}

void C_ChildFrame::OnFillMode() {
    if (m_view && m_view->Kind() != C_ViewKind::Fill)
        SwitchView();
}

void C_ChildFrame::SwitchView() {
    if (!m_view)
        return;
    const QString title = m_doc->GetTitle();
    // Needed only when CreatePartner gives nothing: from Fill the factory is asked for Definition,
    // otherwise for Fill.
    const C_ViewKind other = m_view->Kind() == C_ViewKind::Fill ? C_ViewKind::Definition : C_ViewKind::Fill;
    std::unique_ptr<C_ShellView> incoming = m_view->CreatePartner();
    if (!incoming && m_factory)
        incoming = m_factory(m_doc.get(), other, this);
    if (!incoming)
        return;
    incoming->OnInitialUpdate();
    // Reads the old view, so it has to come before m_view is moved away.
    incoming->SyncWith(*m_view);
    std::unique_ptr<C_ShellView> outgoing = std::move(m_view);
    m_view = std::move(incoming);
    // setWidget replaces the widget but does not delete the old one; it goes with its view.
    QWidget* old = widget();
    setWidget(m_view->Widget());
    if (old)
        old->setParent(nullptr);
    outgoing.reset();
    m_view->Widget()->show();
    m_view->OnActivate(true);
    // Puts back the title read before the swap, whatever the views did to it meanwhile.
    m_doc->SetTitle(title);
}

void C_ChildFrame::UpdateTitle() {
    setWindowTitle(m_doc->GetTitle());
}

bool C_ChildFrame::OnCommand(int id) {
    switch (id) {
    case pw::cmd::ViewDefinitionMode:
        OnDefinitionMode();
        // Handled even when the mode was already on, so the router stops here.
        return true;
    case pw::cmd::ViewFillMode:
        OnFillMode();
        return true;
    case pw::cmd::SwitchMode:
        SwitchView();
        return true;
    default:
        return false;
    }
}

bool C_ChildFrame::OnUpdateCommand(C_CmdUI& ui) {
    switch (ui.id) {
    case pw::cmd::ViewDefinitionMode:
    case pw::cmd::ViewFillMode:
    case pw::cmd::SwitchMode:
        ui.Enable(m_view != nullptr);
        return true;
    default:
        return false;
    }
}

void C_ChildFrame::closeEvent(QCloseEvent* event) {
    if (canClose && !canClose(this)) {
        event->ignore();
        return;
    }
    // Set before the base handler, so that C_MainFrame::ActiveChild already passes over this
    // window while it closes.
    m_closing = true;
    QMdiSubWindow::closeEvent(event);
}
