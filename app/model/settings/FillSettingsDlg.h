#pragma once

#include "app/model/settings/ObjectSettingsPage.h"

#include <QString>

// The page "Vyplňovací mód": the font a text field writes its value in, its alignment (0 left,
// 6 centre, 2 right), its colour and the prepared text. A page shared by several fields never
// applies the text.
class C_FillSettingsDlg : public C_ObjectSettingsPage {
public:
    C_FillSettingsDlg() : C_ObjectSettingsPage(IDD_FILL_SETTINGS, 8) {}

    QString m_strFace;
    int m_nSize = 0; // tenths of a millimetre
    bool m_bBold = false;
    bool m_bItalic = false;
    bool m_bUnderline = false;
    int m_nAlign = 0;
    COLORREF m_crColor = 0;
    QString m_strText;
    bool m_bFontChanged = false;
    bool m_bAlignChanged = false;
    bool m_bColorChanged = false;
};
