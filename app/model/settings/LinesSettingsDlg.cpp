#include "app/model/settings/LinesSettingsDlg.h"

void C_LinesSettingsDlg::MergeWith(C_ObjectSettingsPage& other) {
    C_ObjectSettingsPage::MergeWith(other);
    auto* o = dynamic_cast<C_LinesSettingsDlg*>(&other);
    if (!o)
        return;
    // A group already here is never overwritten: the first object that offered it shows its values.
    if (!m_bHasLine && o->m_bHasLine) {
        m_bHasLine = true;
        m_nLineStyle = o->m_nLineStyle;
        m_nLineWidth = o->m_nLineWidth;
        m_crLine = o->m_crLine;
        // The visibility belongs to the group it came with.
        m_bLineVisible = o->m_bLineVisible;
    }
    if (!m_bHasFill && o->m_bHasFill) {
        m_bHasFill = true;
        m_bFilled = o->m_bFilled;
        m_crFill = o->m_crFill;
    }
    if (!m_bHasBox && o->m_bHasBox) {
        m_bHasBox = true;
        m_bRounded = o->m_bRounded;
        m_sizeRadius = o->m_sizeRadius;
    }
    m_bShowLine = m_bShowLine || o->m_bShowLine;
    m_bShowEllipse = m_bShowEllipse || o->m_bShowEllipse;
    m_bShowBox = m_bShowBox || o->m_bShowBox;
}
