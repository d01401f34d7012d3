/*
 * Keeps the page's values in step with its own barcode object, which supplies the lists, corrects
 * the choices and judges the result. InitLists comes first, the change handlers follow the user's
 * choices, and Validate turns the barcode's verdict into a message id.
 */
#include "app/model/settings/BarcodeSettingsDlg.h"

#include "platform/Cp1250.h"

void C_BarcodeSettingsDlg::InitLists() {
    m_barcode.GetStringList(&m_lstTypes);
    m_barcode.GetDPIList(&m_lstResolutions);
    // The resolution is set before the module width, and both before the list of widths is asked
    // for, as in OnResolutionChanged.
    m_barcode.SetDPI(m_nResolution);
    m_barcode.SetPointsPerLine(m_nModuleWidth);
    m_barcode.GetPointsPerLineList(&m_lstModuleWidths);
}

void C_BarcodeSettingsDlg::OnResolutionChanged(int index) {
    m_barcode.SetDPI(index);
    // Width and resolution are read back from the barcode, so the page shows what it accepted
    // rather than what was asked.
    m_nModuleWidth = m_barcode.GetPointsPerLine();
    m_nResolution = m_barcode.GetDPIIndex();
    m_barcode.GetPointsPerLineList(&m_lstModuleWidths);
    m_bTypeChanged = true;
}

void C_BarcodeSettingsDlg::OnModuleWidthChanged(int index) {
    m_barcode.SetPointsPerLine(index);
    m_nModuleWidth = m_barcode.GetPointsPerLine();
    m_bTypeChanged = true;
}

int C_BarcodeSettingsDlg::Validate() {
    // A text Windows-1250 cannot hold is not taken; the barcode keeps its previous text.
    bool ok = false;
    const QByteArray text = pw::toCp1250(m_strText, &ok);
    // When the conversion failed the symbology is not passed on either, and the verdict below
    // concerns the previous text.
    if (ok)
        m_barcode.SetParams(text.constData(), &m_strType);
    // The colour picker's automatic entry lies above every colour.
    if (m_crBack > 0xFFFFFF)
        m_crBack = 0xFFFFFF;
    m_barcode.SetColors(m_bTransparent ? 0xFFFFFF : m_crBack, m_crBars, 0);
    m_crText = m_crBars;
    m_barcode.TextColor(m_crText, m_bShowText);
    switch (m_barcode.IsCorrect()) {
    case 0:
        m_bValid = true;
        return IDS_CODE_OK;
    case 1:
        m_bValid = false;
        return IDS_CODE_CONTRAST;
    case 2:
        m_bValid = false;
        return IDS_CODE_CHARACTERS;
    case 3:
        m_bValid = false;
        return IDS_CODE_LENGTH;
    case 4:
        m_bValid = false;
        return IDS_CODE_NOT_IMPLEMENTED;
    default:
        return 0;
    }
}
