/*
 * Edits position, size and lock, converting between the model's integer tenths and the millimetre
 * text in the boxes. FormatTenths() fills the boxes, and typing goes through ParseTenths()
 * directly into m_data together with the box's changed flag. The lock is written on click.
 */
#include "app/dialogs/settings/GeneralPageWidget.h"

#include "app/model/settings/ObjectsSettingsDlg.h"

#include "platform/NumText.h"
#include "platform/ui/ResourceIds.h"

#include <QCheckBox>
#include <QLineEdit>

#include <climits>
#include <cmath>

namespace {

constexpr int kX = 1113;
constexpr int kY = 1114;
constexpr int kWidth = 1112;
constexpr int kHeight = 1111;
constexpr int kLock = 1025;
constexpr int kMaxTyped = 9;

constexpr int kTipX = 61466;
constexpr int kTipY = 61467;
constexpr int kTipWidth = 61468;
constexpr int kTipHeight = 61469;
constexpr int kTipLock = 61470;

} // namespace

QString GeneralPageWidget::FormatTenths(int tenths) {
    return pw::gcvt(tenths / 10.0, 5) + u'0';
}

int GeneralPageWidget::ParseTenths(const QString& text) {
    const double tenths = pw::parseDouble(text, nullptr, nullptr, pw::DecimalPoint::PointOrComma) * 10.0;
    // NaN fails both comparisons and becomes 0, while the infinities go to the integer limits.
    if (!std::isfinite(tenths))
        return tenths > 0 ? INT_MAX : tenths < 0 ? INT_MIN : 0;
    // Eight significant digits first, so that 2.3 mm (22.999999...) reads as 23 tenths.
    if (std::fabs(tenths) < 1e8)
        return pw::parseInt(pw::formatG(tenths, 8));
    // The range is checked before the cast because converting an out-of-range double to int is
    // undefined.
    if (tenths >= double(INT_MAX))
        return INT_MAX;
    if (tenths <= double(INT_MIN))
        return INT_MIN;
    return int(tenths);
}

GeneralPageWidget::GeneralPageWidget(C_ObjectsSettingsDlg& page, QWidget* parent)
    : SettingsPageWidget(page, pw::dlg::GeneralPage, pw::help::ObjectGeneral, parent), m_data(page) {
    // Pairs a box with the model members it edits. The handlers copy the two pointers, not the
    // Box, since the array is local; the pointers refer into m_data and stay valid as long as the
    // model does.
    struct Box {
        int id;
        int* value;
        bool* changed;
        int tip;
    };
    const Box boxes[] = {
        {kX, &m_data.m_nX, &m_data.m_bXChanged, kTipX},
        {kY, &m_data.m_nY, &m_data.m_bYChanged, kTipY},
        {kHeight, &m_data.m_nHeight, &m_data.m_bHeightChanged, kTipHeight},
        {kWidth, &m_data.m_nWidth, &m_data.m_bWidthChanged, kTipWidth},
    };
    for (const Box& b : boxes) {
        auto* edit = Control<QLineEdit>(b.id);
        edit->setMaxLength(kMaxTyped);
        edit->setText(m_data.m_bShared ? QString() : FormatTenths(*b.value));
        SetTip(b.id, b.tip);
        // setText() does not emit textEdited, so a box left blank for several objects keeps its
        // flag and value until the user types. Typing 12.5 stores 125.
        connect(edit, &QLineEdit::textEdited, this, [value = b.value, changed = b.changed](const QString& t) {
            *value = ParseTenths(t);
            *changed = true;
        });
    }
    auto* lock = Control<QCheckBox>(kLock);
    lock->setChecked(m_data.m_bLocked);
    lock->setEnabled(m_data.m_bLockEnabled);
    SetTip(kLock, kTipLock);
    connect(lock, &QCheckBox::clicked, this, [this](bool) {
        m_data.m_bLocked = !m_data.m_bLocked;
        m_data.m_bLockChanged = true;
    });
}
