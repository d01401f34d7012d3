#pragma once

#include "app/dialogs/settings/SettingsPageWidget.h"

class C_ComboSettingsDlg;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Výběrové pole": the ordered choices of a choice field. Items are added from the edit, removed,
// moved up and down, and renamed in place after a double click; a drop-down shows the list as a
// test.
class ComboPageWidget : public SettingsPageWidget {
    Q_OBJECT
public:
    ComboPageWidget(C_ComboSettingsDlg& page, QWidget* parent);

    void AddItem();
    void RenameItem();
    void RemoveItem();
    void MoveItemUp();
    void MoveItemDown();
    void RebuildList();
    void UpdateButtons();
    bool IsRenameMode() const { return m_bRenameMode; }

private:
    void OnListSelection(bool doubleClick);
    void Select(int row);

    C_ComboSettingsDlg& m_data;
    QLineEdit* m_pEdit = nullptr;
    QListWidget* m_pList = nullptr;
    QComboBox* m_pTest = nullptr;
    QPushButton* m_pAdd = nullptr;
    QPushButton* m_pRemove = nullptr;
    QPushButton* m_pUp = nullptr;
    QPushButton* m_pDown = nullptr;
    bool m_bRenameMode = false;
    bool m_bCanMoveUp = false;
    bool m_bCanMoveDown = false;
    bool m_bCanRemove = false;
};
