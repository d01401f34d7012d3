/*
 * Carries what the toolboxes share: a window built from a template, following the selection,
 * recording undo steps and remembering the place. A change is a bracket: the derived class passes
 * the objects to BeginChange(), writes to them only if that returned true, then passes them to
 * EndChange(). In between, Refresh() is held back, so objects reporting their change do not reload
 * the controls halfway.
 */
#include "app/dialogs/toolbox/Toolbox.h"

#include "app/dialogs/controls/DialogWidgets.h"
#include "app/dialogs/toolbox/ToolboxTarget.h"
#include "app/model/document/Page.h"
#include "app/model/objects/Item.h"
#include "app/model/undo/URAction.h"
#include "app/model/undo/URManager.h"

#include "platform/ui/Resources.h"
#include "platform/ui/TemplateDialog.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

C_Toolbox::C_Toolbox(int templateId, QRect* place, bool keepKeys, QWidget* parent)
    : QDialog(parent, Qt::Tool), m_nTemplateId(templateId), m_pPlace(place), m_bKeepKeys(keepKeys) {
    RegisterDialogWidgets();
    m_pTemplate = pw::Resources::loadDialog(templateId, this);
    if (!m_pTemplate)
        throw pw::MissingTemplate(templateId);
    m_pTemplate->move(0, 0);
    setObjectName(QStringLiteral("toolbox%1").arg(templateId));
    setWindowTitle(m_pTemplate->windowTitle());
    setFixedSize(m_pTemplate->size());
    setModal(false);
}

C_Toolbox::~C_Toolbox() {
    // Needed here because a hide during the base destructors no longer reaches this class's
    // hideEvent().
    if (isVisible())
        StorePlace();
}

void C_Toolbox::Refresh() {
    if (!m_bApplying)
        UpdateFromSelection();
}

void C_Toolbox::ShowToolbox() {
    if (!m_bPlaced) {
        m_bPlaced = true;
        if (m_pPlace)
            move(m_pPlace->topLeft());
    }
    Refresh();
    show();
    raise();
}

C_Page* C_Toolbox::Page() const {
    return m_pTarget ? m_pTarget->GetPage() : nullptr;
}

std::vector<C_Item*> C_Toolbox::Selection() const {
    return m_pTarget && m_pTarget->GetPage() ? m_pTarget->GetSelection() : std::vector<C_Item*>{};
}

// Typing 1234 with one key calls this four times: the first call records the step, the others find
// it still newest and add none. A key of 0 always records.
bool C_Toolbox::BeginChange(const std::vector<C_Item*>& items, int mergeKey) {
    C_Page* page = Page();
    if (!page || items.empty())
        return false;
    m_bApplying = true;
    m_pTarget->BeginChange();
    C_URManager* undo = page->GetUndoManager();
    const bool merge = mergeKey != 0 && mergeKey == m_mergeKey && page == m_pMergePage &&
                       items == m_mergeItems && undo && undo->GetUndoCount() > 0 &&
                       undo->GetUndoAt(0) == m_pMergeAction;
    if (!merge && undo) {
        auto action = std::make_unique<C_URObjChanged>(page);
        for (C_Item* item : items)
            action->AddObject(item);
        m_pMergeAction = action.get();
        undo->Add(std::move(action));
        m_mergeKey = mergeKey;
        m_pMergePage = page;
        m_mergeItems = items;
    }
    return true;
}

void C_Toolbox::EndChange(const std::vector<C_Item*>& items) {
    if (C_Page* page = Page()) {
        for (C_Item* item : items)
            page->OnItemChanged(item);
        m_pTarget->EndChange();
    }
    m_bApplying = false;
}

void C_Toolbox::SetIcon(int controlId, int iconId) {
    auto* button = Control<QAbstractButton>(controlId);
    const QIcon icon = pw::Resources::icon(iconId);
    if (!icon.isNull()) {
        button->setIcon(icon);
        button->setText(QString());
    }
}

void C_Toolbox::StorePlace() {
    // The frame is stored because move() positions the frame; the inner geometry would shift the
    // window by its title bar each time. A window never shown must not overwrite the stored place.
    if (m_pPlace && m_bPlaced)
        *m_pPlace = frameGeometry();
}

void C_Toolbox::closeEvent(QCloseEvent* event) {
    StorePlace();
    hide();
    event->accept();
}

void C_Toolbox::hideEvent(QHideEvent* event) {
    StorePlace();
    QDialog::hideEvent(event);
}

void C_Toolbox::moveEvent(QMoveEvent* event) {
    if (isVisible())
        StorePlace();
    QDialog::moveEvent(event);
}

void C_Toolbox::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape) {
        QDialog::keyPressEvent(event);
        return;
    }
    // The focused control has seen the key already; the dialog neither presses a default button
    // nor closes, unless this toolbox closes on these keys.
    event->accept();
    if (!m_bKeepKeys)
        close();
}

void C_Toolbox::mousePressEvent(QMouseEvent* event) {
    if (m_bKeepKeys && event->button() == Qt::LeftButton && windowHandle()) {
        windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    QDialog::mousePressEvent(event);
}
