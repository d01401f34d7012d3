/*
 * Links five radios to m_nMark: a click stores the radio's position in kMarks, and CheckMark then
 * sets the radios from the stored value.
 */
#include "app/dialogs/settings/CheckPageWidget.h"

#include "app/model/settings/CheckSettingsDlg.h"

#include "platform/ui/ResourceIds.h"

#include <QAbstractButton>

namespace {

// The radios in mark order: tick, cross, circle, bold cross, square; each shows its own icon.
constexpr int kMarks[] = {1178, 1177, 1179, 1181, 1180};
constexpr int kTip = 61428;

} // namespace

CheckPageWidget::CheckPageWidget(C_CheckSettingsDlg& page, QWidget* parent)
    : SettingsPageWidget(page, pw::dlg::CheckMarkPage, pw::help::ObjectCheckMarks, parent), m_data(page) {
    for (int kind = 0; kind < 5; ++kind) {
        const int id = kMarks[kind];
        SetIcon(id, id);
        SetTip(id, kTip);
        // The lambda keeps its own copy of kind, since the loop variable is gone when the click
        // arrives.
        connect(Control<QAbstractButton>(id), &QAbstractButton::clicked, this, [this, kind] {
            m_data.m_nMark = kind;
            m_data.m_bChanged = true;
            CheckMark();
        });
    }
    CheckMark();
}

// m_nMark is an index into kMarks, not a control id: 2 checks radio 1179.
void CheckPageWidget::CheckMark() {
    for (int kind = 0; kind < 5; ++kind)
        Control<QAbstractButton>(kMarks[kind])->setChecked(kind == m_data.m_nMark);
}
