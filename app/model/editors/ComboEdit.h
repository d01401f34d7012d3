#pragma once

#include "app/model/editors/MultilineEdit.h"

#include <QStringList>

// The editor of a choice field: the value is one text out of a fixed list. The current text is
// shown by a display-only single-line editor, so it looks exactly as it prints; a click or the
// space bar drops the list of choices down below (or above) the field, and picking one puts its
// text in. The value cannot be typed.
class C_ComboEdit : public C_FillHelperControl {
public:
    // The drop-down list. It is open only while it is dropped down; the view shows it over itself
    // (EditorWindowHost::ListChanged) and forwards the list's events to the handlers below.
    class CListBox2 {
    public:
        explicit CListBox2(C_ComboEdit* owner) : m_pOwner(owner) {}

        bool IsOpen() const { return m_bOpen; }
        const QStringList& GetEntries() const { return m_entries; }
        int GetCurSel() const { return m_nCurSel; }
        // Place in the view's client area, device pixels.
        const QRect& GetRect() const { return m_rect; }

        // A press on an entry (-1: on no entry) selects it, and the owner picks the selection.
        void OnLButtonDown(int index);
        // Up and Down move the selection; Enter picks it.
        void OnKeyDown(int key);
        // toEditor: the focus goes to the choice editor's own window.
        void OnKillFocus(bool toEditor);

    private:
        friend class C_ComboEdit;
        C_ComboEdit* m_pOwner;
        bool m_bOpen = false;
        QStringList m_entries;
        int m_nCurSel = -1;
        QRect m_rect;
    };

    C_ComboEdit(pw::Dc* ownerDc, const DocRect* fieldRect);

    void AddString(const QString& choice);
    const QStringList& GetChoices() const { return m_choices; }
    int GetCurSel() const { return m_nCurSel; }
    unsigned GetItemData() const { return m_nItemData; }
    CListBox2& GetList() { return m_list; }
    C_MultilineEdit& GetEditPart() { return m_edit; }

    // The text operations are the edit part's.
    void SetOwnerDC(pw::Dc* dc) override;
    void SetBackground(const QBrush& brush) override;
    QString GetText() const override { return m_edit.GetText(); }
    void SetText(const QString& text) override { m_edit.SetText(text); }
    void SetFontParams(const FONT_PARAMS* params) override { m_edit.SetFontParams(params); }
    void DrawValue(pw::Dc* dc) override { m_edit.DrawValue(dc); }
    void Paint(pw::Dc* dc) override;
    void ShowWindow(bool show) override;
    void DestroyWindow() override;

    void OnLButtonDown(QPoint point, Qt::KeyboardModifiers modifiers) override;
    void OnKeyDown(int key, Qt::KeyboardModifiers modifiers) override;

    void DropDown();
    void CloseList();

private:
    void PickSelection();
    void OnListFocusLost(bool toEditor);

    C_MultilineEdit m_edit;
    CListBox2 m_list;
    unsigned m_nItemData = 0;
    int m_nCurSel = -1;
    QStringList m_choices;
};
