#include "app/model/editors/ComboEdit.h"

#include <algorithm>

C_ComboEdit::C_ComboEdit(pw::Dc* ownerDc, const DocRect* fieldRect)
    : C_FillHelperControl(ownerDc, fieldRect, 0), m_edit(ownerDc, fieldRect, 0), m_list(this) {}

void C_ComboEdit::AddString(const QString& choice) {
    m_choices.append(choice);
    if (m_list.m_bOpen)
        m_list.m_entries.append(choice);
}

void C_ComboEdit::SetOwnerDC(pw::Dc* dc) {
    C_FillHelperControl::SetOwnerDC(dc);
    m_edit.SetOwnerDC(dc);
}

void C_ComboEdit::SetBackground(const QBrush& brush) {
    C_FillHelperControl::SetBackground(brush);
    m_edit.SetBackground(brush);
}

void C_ComboEdit::Paint(pw::Dc* dc) {
    // The edit part covers the whole window and takes no input: its text is drawn here.
    m_edit.PrepareDC(dc, true);
    m_edit.PaintText(dc, GetLocalRect().ToQRect());
    m_edit.UnprepareDC(dc);
}

void C_ComboEdit::ShowWindow(bool show) {
    // Hiding the window ends the field's editing: the list goes with it.
    if (!show)
        CloseList();
    C_FillHelperControl::ShowWindow(show);
}

void C_ComboEdit::DestroyWindow() {
    CloseList();
    C_FillHelperControl::DestroyWindow();
}

void C_ComboEdit::OnLButtonDown(QPoint point, Qt::KeyboardModifiers modifiers) {
    (void)point;
    (void)modifiers;
    DropDown();
}

void C_ComboEdit::OnKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Space) {
        DropDown();
        return;
    }
    C_FillHelperControl::OnKeyDown(key, modifiers);
}

void C_ComboEdit::DropDown() {
    EditorWindowHost* host = GetHost();
    if (!host)
        return;
    if (!m_list.m_bOpen) {
        m_list.m_entries = m_choices;
        // The list opens at the field's value, so that Up and Down step from it.
        m_list.m_nCurSel = int(m_choices.indexOf(m_edit.GetText()));
        const QRect editor = GetWindowRect();
        const QRect client = host->GetClientRect();
        const int ih = host->GetListItemHeight();
        int height = std::min(10 * ih, int(m_choices.size()) * ih + 5);
        if (height == 0)
            height = editor.height() / 2;
        const int editorTop = editor.y(), editorBottom = pw::rectBottom(editor);
        int top = editorBottom; // below, unless there is room only above
        if (editorBottom + height > pw::rectBottom(client) && editorTop - height >= client.y())
            top = editorTop - height;
        m_list.m_rect = QRect(editor.x(), top, editor.width(), height);
        m_list.m_bOpen = true;
    }
    host->ListChanged(this);
}

void C_ComboEdit::CloseList() {
    if (!m_list.m_bOpen)
        return;
    m_list.m_bOpen = false;
    SetFocus();
    if (EditorWindowHost* host = GetHost())
        host->ListChanged(this);
}

void C_ComboEdit::PickSelection() {
    const int index = m_list.m_nCurSel;
    m_nCurSel = index;
    if (index >= 0 && index < m_list.m_entries.size()) {
        m_nItemData = 0; // entries carry no data of their own
        m_edit.SetText(m_list.m_entries[index]);
    }
    CloseList();
    InvalidateWindow();
}

void C_ComboEdit::OnListFocusLost(bool toEditor) {
    CloseList();
    // A click anywhere else while the list is open ends the field's editing.
    if (!toEditor && GetNotifySink())
        GetNotifySink()->EndEditing();
}

void C_ComboEdit::CListBox2::OnLButtonDown(int index) {
    if (index >= 0 && index < m_entries.size())
        m_nCurSel = index;
    m_pOwner->PickSelection();
}

void C_ComboEdit::CListBox2::OnKeyDown(int key) {
    const int last = int(m_entries.size()) - 1;
    if (key == Qt::Key_Down && last >= 0)
        m_nCurSel = std::min(m_nCurSel + 1, last);
    else if (key == Qt::Key_Up && last >= 0)
        m_nCurSel = std::max(m_nCurSel - 1, 0);
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        m_pOwner->PickSelection();
}

void C_ComboEdit::CListBox2::OnKillFocus(bool toEditor) {
    m_pOwner->OnListFocusLost(toEditor);
}
