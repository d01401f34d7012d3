#pragma once

#include "app/model/settings/ObjectSettingsPage.h"

#include <QStringList>

// The page "Výběrové pole": the ordered choices of a choice field. With several choice fields
// selected it shows the first one's choices and a change gives all of them the page's list.
class C_ComboSettingsDlg : public C_ObjectSettingsPage {
public:
    C_ComboSettingsDlg() : C_ObjectSettingsPage(IDD_COMBO_SETTINGS, 7) {}

    int m_nCount = 0;
    QStringList m_listItems;
    bool m_bChanged = false;
};
