#pragma once

#include "app/dialogs/settings/SettingsPageWidget.h"

class C_CheckSettingsDlg;

// "Typy zatržení": the mark a check box draws when it is on.
class CheckPageWidget : public SettingsPageWidget {
    Q_OBJECT
public:
    CheckPageWidget(C_CheckSettingsDlg& page, QWidget* parent);

private:
    void CheckMark();
    C_CheckSettingsDlg& m_data;
};
