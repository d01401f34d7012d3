#pragma once

#include "app/model/settings/ObjectSettingsPage.h"

#include "imaging/Barcode.h"

#include <QString>
#include <QStringList>

// The page "Čárový kód" as data: symbology, text, printer resolution, module width, colours and
// the human-readable text of a one-dimensional barcode. The page keeps a barcode of its own for
// its lists, its preview and its verdict; the object takes the page back only when the last
// verdict was good (m_bValid).
class C_BarcodeSettingsDlg : public C_ObjectSettingsPage {
public:
    // String ids of the verdicts.
    enum : int {
        IDS_CODE_OK = 61241,
        IDS_CODE_CONTRAST = 61242,
        IDS_CODE_CHARACTERS = 61243,
        IDS_CODE_LENGTH = 61244,
        IDS_CODE_NOT_IMPLEMENTED = 61317,
    };

    C_BarcodeSettingsDlg() : C_ObjectSettingsPage(IDD_BARCODE_SETTINGS, 6) {}

    // Fills the three lists from the page's barcode, set to the page's resolution and module
    // width first.
    void InitLists();
    // Another resolution makes the module width automatic (the last entry of the new list).
    void OnResolutionChanged(int index);
    void OnModuleWidthChanged(int index);
    // Gives the page's barcode the page's text, symbology and colours (a transparent background
    // counts as white; the text takes the bar colour) and judges it. The answer is the string id
    // of the verdict, or 0 for a result without one (m_bValid then stays).
    int Validate();

    CKV_Barcode& GetBarcode() { return m_barcode; }

    QString m_strType;
    QString m_strText;
    int m_nModuleWidth = 0;
    int m_nResolution = 0;
    COLORREF m_crBars = 0;
    COLORREF m_crBack = 0xFFFFFF;
    COLORREF m_crText = 0;
    bool m_bTransparent = false;
    bool m_bShowText = false;
    bool m_bValid = false;
    QStringList m_lstTypes;
    QStringList m_lstResolutions;
    QStringList m_lstModuleWidths;
    bool m_bTypeChanged = false;
    bool m_bTextChanged = false;
    bool m_bColoursChanged = false;
    bool m_bShowTextChanged = false;

private:
    CKV_Barcode m_barcode;
};
