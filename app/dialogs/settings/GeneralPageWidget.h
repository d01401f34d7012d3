#pragma once

#include "app/dialogs/settings/SettingsPageWidget.h"

#include <QString>

class C_ObjectsSettingsDlg;

// "Obecné": position and size in millimetres and, for fields, the lock. With several objects the
// boxes start empty; only a box the user typed into is applied.
class GeneralPageWidget : public SettingsPageWidget {
    Q_OBJECT
public:
    GeneralPageWidget(C_ObjectsSettingsDlg& page, QWidget* parent);

    // Tenths of a millimetre as the boxes show them: 100 is "10.0", 125 is "12.50".
    static QString FormatTenths(int tenths);
    // Typed millimetres to tenths: "," or "." as the decimal point, text without a number is 0,
    // a fraction of a tenth is dropped, values beyond the integer range are held at its ends.
    static int ParseTenths(const QString& text);

private:
    C_ObjectsSettingsDlg& m_data;
};
