#pragma once

#include "app/dialogs/settings/SettingsPageWidget.h"

class C_FormulaSettingsDlg;
class QComboBox;
class QPlainTextEdit;

// "Vzorec": the field's value type, its id (shown only) and its formula text. The page does not
// check the formula; the field parses the text it takes.
class FormulaPageWidget : public SettingsPageWidget {
    Q_OBJECT
public:
    FormulaPageWidget(C_FormulaSettingsDlg& page, QWidget* parent);
    void OnOK() override;
    // Command 1366: the formula wizard, modal on the text of the formula edit, which receives the
    // wizard's formula after OK. The page's template has no control that sends the command.
    void OnFormulaWizard();

private:
    C_FormulaSettingsDlg& m_data;
    QComboBox* m_pType = nullptr;
    QPlainTextEdit* m_pFormula = nullptr;
};
