#pragma once

#include "app/model/settings/ObjectSettingsPage.h"

#include "formula/Formula.h"

#include <QString>

// The page "Vzorec": the field's formula text, its id (shown only) and its value type as an index
// into the type list "Celé číslo", "Text", "Logická", "Reálné číslo", "Datum".
class C_FormulaSettingsDlg : public C_ObjectSettingsPage {
public:
    C_FormulaSettingsDlg() : C_ObjectSettingsPage(IDD_FORMULA_SETTINGS, 9) {}

    // A value type the list does not offer shows as the first entry.
    static int TypeToChoice(unsigned type) {
        switch (type) {
        case VT_INT:
            return 0;
        case VT_STRING:
            return 1;
        case VT_LOGIC:
            return 2;
        case VT_REAL:
            return 3;
        case VT_DATE:
            return 4;
        default:
            return 0;
        }
    }
    // An index outside the list gives the empty type.
    static unsigned ChoiceToType(int choice) {
        static constexpr unsigned kTypes[] = {VT_INT, VT_STRING, VT_LOGIC, VT_REAL, VT_DATE};
        return choice >= 0 && choice < 5 ? kTypes[choice] : unsigned(VT_EMPTY);
    }

    QString m_strFormula; // empty: no formula
    int m_nType = 0;
    unsigned m_nFieldId = 0;
    bool m_bTypeChanged = false;
};
