#pragma once

#include "app/model/settings/ObjectSettingsPage.h"

// The page "Typy zatržení": the mark a check box draws when it is on (0 tick, 1 cross, 2 circle,
// 3 bold cross, 4 square).
class C_CheckSettingsDlg : public C_ObjectSettingsPage {
public:
    C_CheckSettingsDlg() : C_ObjectSettingsPage(IDD_CHECK_SETTINGS, 5) {}

    int m_nMark = 0;
    bool m_bChanged = false;
};
