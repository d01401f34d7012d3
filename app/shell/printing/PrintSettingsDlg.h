#pragma once

#include "app/shell/printing/CalibrationEditor.h"
#include "app/shell/printing/OptionsPage.h"

// The page "Nastavení tisku": per printer the named calibrations with their four offsets, the
// printer's centring flag and the test print. It works on a copy of the printers, which OK writes
// back; a name typed into the calibration box is taken as typed.
class C_PrintSettingsDlg : public C_OptionsPage {
public:
    C_PrintSettingsDlg(int templateId, int help, C_SettingsInfo& settings, const C_OptionsHooks& hooks);
    void Apply() override;
    C_CalibrationEditor& Editor() { return m_editor; }

protected:
    void Init() override;

private:
    void ReadEdits();
    void Refresh();

    C_CalibrationEditor m_editor;
};
