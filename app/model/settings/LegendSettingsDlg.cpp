#include "app/model/settings/LegendSettingsDlg.h"

#include <cmath>

void C_LegendSettingsDlg::MergeWith(C_ObjectSettingsPage& other) {
    C_ObjectSettingsPage::MergeWith(other);
    if (auto* o = dynamic_cast<C_LegendSettingsDlg*>(&other); o && o->m_bCaption)
        m_bCaption = true;
}

int C_LegendSettingsDlg::RotationFromIndex(int index) {
    switch (index) {
    case 1:
        return 1800;
    case 2:
        return 900;
    case 3:
        return 2700;
    default:
        return 0;
    }
}

int C_LegendSettingsDlg::IndexFromRotation(int rotation) {
    switch (rotation) {
    case 1800:
        return 1;
    case 900:
        return 2;
    case 2700:
        return 3;
    default:
        return 0;
    }
}

QStringList C_LegendSettingsDlg::SizeListEntries() {
    QStringList list;
    for (int n = 1; n <= 40; ++n) {
        list << QString::number(n);
        if (n < 10)
            list << QString::number(n + 0.5, 'g', 10);
    }
    return list;
}

int C_LegendSettingsDlg::SizeListIndex(int size) {
    // The size written with ten significant digits loses its last character: "12." of a whole
    // number becomes "12", while "12.3" becomes "12." and matches no entry. The first entry that
    // starts with what is left wins, so 2.5 is found by "2.". That entry is taken only when it is
    // the size itself: "1.1" leaves "1.", which would otherwise show 1.1 mm as "1.5".
    QString text = QString::asprintf("%.10g", size / 10.0);
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += u'.';
    text.chop(1);
    const QStringList list = SizeListEntries();
    for (int i = 0; i < list.size(); ++i)
        if (list[i].startsWith(text, Qt::CaseInsensitive))
            return SizeFromEntry(list[i]) == size ? i : -1;
    return -1;
}

int C_LegendSettingsDlg::SizeFromEntry(const QString& entry) {
    const double mm = entry.toDouble();
    if (!std::isfinite(mm) || std::fabs(mm) > 1e6)
        return 0;
    return int(mm * 10.0);
}
