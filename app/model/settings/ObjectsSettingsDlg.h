#pragma once

#include "app/model/settings/ObjectSettingsPage.h"

// The general page "Obecné": position and size of the object (tenths of a millimetre) and, for
// fields, the lock. A field offers it twice (position and size, then the lock alone); the two
// merge into one page that still counts as one object.
class C_ObjectsSettingsDlg : public C_ObjectSettingsPage {
public:
    C_ObjectsSettingsDlg() : C_ObjectSettingsPage(IDD_OBJECTS_SETTINGS, 0) {}

    void MergeWith(C_ObjectSettingsPage& other) override;

    // -1: the page carries no position and size (a field's lock-only page).
    int m_nHeight = -1;
    int m_nWidth = -1;
    int m_nX = 0;
    int m_nY = 0;
    bool m_bLocked = false;
    bool m_bLockEnabled = false;
    bool m_bYChanged = false;
    bool m_bXChanged = false;
    bool m_bWidthChanged = false;
    bool m_bHeightChanged = false;
    bool m_bLockChanged = false;
};
