#include "app/model/settings/ObjectsSettingsDlg.h"

void C_ObjectsSettingsDlg::MergeWith(C_ObjectSettingsPage& other) {
    const bool wasShared = m_bShared;
    C_ObjectSettingsPage::MergeWith(other);
    auto* o = dynamic_cast<C_ObjectsSettingsDlg*>(&other);
    if (!o)
        return;
    // A field's lock-only page does not make a second object.
    if (m_nWidth == -1 || o->m_nWidth == -1)
        m_bShared = wasShared;
    m_bLocked = o->m_bLocked;
    m_bLockEnabled = o->m_bLockEnabled;
}
