#pragma once

#include "app/model/settings/ObjectSettingsPage.h"

// The page "Ohraničení a výplň": the line, fill and corner groups of the selected shapes. Each
// attribute level of an object adds its own instance with only its group filled; merging collects
// the groups into the first instance.
class C_LinesSettingsDlg : public C_ObjectSettingsPage {
public:
    C_LinesSettingsDlg() : C_ObjectSettingsPage(IDD_LINES_SETTINGS, 1) {}

    void MergeWith(C_ObjectSettingsPage& other) override;

    bool m_bHasLine = false;
    int m_nLineStyle = 0;
    int m_nLineWidth = 0; // never negative here; visibility is m_bLineVisible
    COLORREF m_crLine = 0;
    bool m_bLineVisible = false;

    bool m_bHasFill = false;
    bool m_bFilled = false;
    COLORREF m_crFill = 0;

    bool m_bHasBox = false;
    bool m_bRounded = false;
    QSize m_sizeRadius{0, 0};
    bool m_bSameRadius = false;

    bool m_bShowLine = false;
    bool m_bShowEllipse = false;
    bool m_bShowBox = false;

    bool m_bLineChanged = false;
    bool m_bFillChanged = false;
    bool m_bBoxChanged = false;
};
