#pragma once

#include "platform/ui/UiLoader.h"

#include <QDialog>
#include <QRect>

#include <vector>

class C_Item;
class C_Page;
class C_ToolboxTarget;
class C_URAction;

// The common part of the small modeless windows that show and change attributes of the selected
// objects of the active definition view. A toolbox is a tool window of the main window built from
// its dialog template; closing it hides it. Its place (left and top of its window, screen pixels)
// lives in a rectangle of the settings record: read when the window is first shown, written
// whenever it moves or hides.
//
// Every change is one step of the page's undo history and marks the form modified. Typing into one
// edit is one step however many keys it takes: the step recorded before the first key stays the
// step of the whole typing while it is the newest step of the page and the selection is the same.
class C_Toolbox : public QDialog {
    Q_OBJECT
public:
    // keepKeys: Enter and Escape go to the focused control and never close the window, and a press
    // on the window's background drags it.
    C_Toolbox(int templateId, QRect* place, bool keepKeys, QWidget* parent);
    ~C_Toolbox() override;

    int TemplateId() const { return m_nTemplateId; }
    void SetTarget(C_ToolboxTarget* target) { m_pTarget = target; }
    C_ToolboxTarget* Target() const { return m_pTarget; }

    // Reads the selection into the controls; does nothing while a change of the toolbox's own is
    // being applied (the objects it writes report back).
    void Refresh();
    // Shows the window (at its stored place the first time) and refreshes it.
    void ShowToolbox();

    template <class T = QWidget>
    T* Control(int id) const {
        return pw::control<T>(m_pTemplate, id);
    }

protected:
    virtual void UpdateFromSelection() = 0;

    // The page of the active definition view, nullptr when there is none.
    C_Page* Page() const;
    std::vector<C_Item*> Selection() const;

    // Records one undo step holding the objects as they are now, before the caller changes them,
    // and ends any in-place edit. mergeKey, when not 0, names a control whose successive changes
    // are one step. False when there is no page or no object (nothing may be changed then).
    bool BeginChange(const std::vector<C_Item*>& items, int mergeKey = 0);
    // The objects report themselves changed to their page (redraw, modified flag) and the view
    // repaints the selection.
    void EndChange(const std::vector<C_Item*>& items);
    // Ends the merging of typed changes (the edit lost the focus).
    void EndMerge() { m_mergeKey = 0; }

    void SetIcon(int controlId, int iconId);
    void StorePlace();

    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int m_nTemplateId;
    QRect* m_pPlace;
    bool m_bKeepKeys;
    bool m_bPlaced = false;
    bool m_bApplying = false;
    QWidget* m_pTemplate = nullptr;
    C_ToolboxTarget* m_pTarget = nullptr;

    // The step that typing goes on adding to.
    int m_mergeKey = 0;
    C_Page* m_pMergePage = nullptr;
    const C_URAction* m_pMergeAction = nullptr;
    std::vector<C_Item*> m_mergeItems;
};
