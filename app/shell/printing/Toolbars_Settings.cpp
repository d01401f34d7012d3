/*
 * Shows the flat-style flag in a check box; Apply stores it and passes it to the hook, if set.
 */
#include "app/shell/printing/Toolbars_Settings.h"

#include <QCheckBox>

void C_Toolbars_Settings::Init() {
    C<QCheckBox>(1277)->setChecked(m_settings.FlatStyle);
    Tip(1277, 61425);
}

void C_Toolbars_Settings::Apply() {
    m_settings.FlatStyle = C<QCheckBox>(1277)->isChecked();
    if (m_hooks.setFlatStyle)
        m_hooks.setFlatStyle(m_settings.FlatStyle);
}
