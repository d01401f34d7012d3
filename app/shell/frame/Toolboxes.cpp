/*
 * Creates the four toolbox windows on first use and serves as the target they call for the page
 * and selection they work on. Those answers come from the active form window's definition view,
 * looked up anew on each call, so a switch of windows takes effect at once. Refresh records which
 * view the toolboxes were filled from, and RefreshIfViewChanged compares against that record. A
 * change to the selected objects belongs between BeginChange and EndChange.
 */
#include "app/shell/frame/Toolboxes.h"

#include "app/shell/frame/ChildFrame.h"
#include "app/shell/frame/MainFrame.h"
#include "app/shell/frame/PageViewAdapter.h"

#include "app/dialogs/toolbox/ToolboxColors.h"
#include "app/dialogs/toolbox/ToolboxLines.h"
#include "app/dialogs/toolbox/ToolboxPosition.h"
#include "app/dialogs/toolbox/ToolboxText.h"
#include "app/model/appsettings/SettingsInfo.h"
#include "app/views/def/FormDefView.h"

#include "platform/ui/ResourceIds.h"
#include "platform/ui/TemplateDialog.h"

#include <QDebug>

namespace {

// Indices into m_toolboxes. The saved window places are indexed by the TB_ values instead, so the
// two must not be mixed.
enum { SlotLines = 0, SlotPosition = 1, SlotColors = 2, SlotText = 3 };

} // namespace

C_Toolboxes::C_Toolboxes(C_MainFrame* frame) : m_pFrame(frame) {}

C_Toolboxes::~C_Toolboxes() {
    // The windows go with this object, so that none calls back into it once it is gone.
    for (const QPointer<C_Toolbox>& box : m_toolboxes)
        delete box.data();
}

int C_Toolboxes::Slot(int commandId) {
    switch (commandId) {
    case pw::cmd::ToolboxLines:
        return SlotLines;
    case pw::cmd::ToolboxPosition:
        return SlotPosition;
    case pw::cmd::ToolboxColors:
        return SlotColors;
    case pw::cmd::ToolboxText:
        return SlotText;
    default:
        return -1;
    }
}

bool C_Toolboxes::IsToolboxCommand(int commandId) {
    return Slot(commandId) >= 0;
}

// Null both for a command that is no toolbox's and for a toolbox that does not exist at the
// moment.
C_Toolbox* C_Toolboxes::Toolbox(int commandId) const {
    const int slot = Slot(commandId);
    return slot < 0 ? nullptr : m_toolboxes[static_cast<size_t>(slot)].data();
}

bool C_Toolboxes::IsShown(int commandId) const {
    C_Toolbox* box = Toolbox(commandId);
    return box && box->isVisible();
}

bool C_Toolboxes::Show(int commandId) {
    const int slot = Slot(commandId);
    if (slot < 0)
        return false;
    // A reference, so the assignments below fill the slot itself. The QPointer empties when its
    // window is deleted, and the next Show then builds a new one.
    QPointer<C_Toolbox>& box = m_toolboxes[static_cast<size_t>(slot)];
    if (!box) {
        C_SettingsInfo* settings = m_pFrame->GetSettings();
        // Hands out a pointer into the settings' own array, not a copy, or null when the frame has
        // no settings.
        auto place = [settings](TOOLBOX_WINDOW w) {
            return settings ? &settings->toolboxRects[static_cast<size_t>(w)] : nullptr;
        };
        // When a constructor throws, the assignment never happens: the slot stays empty and the
        // next command tries again.
        try {
            switch (slot) {
            case SlotLines:
                box = new C_ToolboxLines(place(TB_LINES), m_pFrame);
                break;
            case SlotPosition:
                box = new C_ToolboxPosition(place(TB_POSITION), m_pFrame);
                break;
            case SlotColors:
                box = new C_ToolboxColors(place(TB_COLOR), m_pFrame);
                break;
            default:
                box = new C_ToolboxText(place(TB_TEXT), m_pFrame);
                break;
            }
        } catch (const std::exception& e) {
            // A template missing from the resource library: the command shows nothing.
            qWarning() << e.what();
            return false;
        }
        // Needed once per window, and before the Refresh below, which may make the toolbox ask its
        // target for data.
        box->SetTarget(this);
    }
    box->ShowToolbox();
    Refresh();
    return true;
}

// Records the view before the toolboxes refresh. With no definition view active they are refreshed
// too, and then find no page and an empty selection.
void C_Toolboxes::Refresh() {
    m_pShownView = ActiveDefView();
    m_bShowedView = m_pShownView != nullptr;
    for (const QPointer<C_Toolbox>& box : m_toolboxes)
        if (box)
            box->Refresh();
}

// The pointer alone is not enough: if the recorded view was destroyed it reads null, which equals
// "no view now" and would hide the change. The flag still says there was one, so the toolboxes are
// refreshed.
void C_Toolboxes::RefreshIfViewChanged() {
    QObject* view = ActiveDefView();
    if (m_pShownView.data() != view || m_bShowedView != (view != nullptr))
        Refresh();
}

// Null when no form window is active, when its view is not hosted by an adapter, or when the
// adapter holds something other than a definition view.
C_FormDefView* C_Toolboxes::ActiveDefView() const {
    C_ChildFrame* child = m_pFrame->ActiveChild();
    auto* adapter = child ? dynamic_cast<C_PageViewAdapter*>(child->View()) : nullptr;
    return adapter ? dynamic_cast<C_FormDefView*>(adapter->View()) : nullptr;
}

C_Page* C_Toolboxes::GetPage() const {
    C_FormDefView* view = ActiveDefView();
    return view ? view->GetCurrentPage() : nullptr;
}

std::vector<C_Item*> C_Toolboxes::GetSelection() const {
    C_FormDefView* view = ActiveDefView();
    return view ? view->SelectedInDrawingOrder() : std::vector<C_Item*>{};
}

DocRect C_Toolboxes::GetSelectionRect() const {
    C_FormDefView* view = ActiveDefView();
    return view ? view->GetSelectionRect() : DocRect{};
}

// Must run before the objects change, since the areas they cover now can no longer be found from
// them afterwards. Without a definition view it does nothing, like EndChange.
void C_Toolboxes::BeginChange() {
    if (C_FormDefView* view = ActiveDefView()) {
        view->EditInPlace(nullptr, true);
        // The objects' old areas; their page redraws the new ones.
        view->InvalidateSelectedItems();
    }
}

// Runs once the objects have their new values, so that the selection and the status bar are
// brought up to date with them.
void C_Toolboxes::EndChange() {
    if (C_FormDefView* view = ActiveDefView()) {
        view->InvalidateSelection();
        view->UpdateStatusBar();
    }
}
