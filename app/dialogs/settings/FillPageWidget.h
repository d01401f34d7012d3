#pragma once

#include "app/dialogs/settings/SettingsPageWidget.h"

class C_FillSettingsDlg;
class ColourRow;
class QComboBox;
class QLineEdit;
class QPainter;

// "Vyplňovací mód": the font, alignment and colour a text field writes its value in, and its
// prepared text (applied only when one field is selected). A preview shows "Kolonka".
class FillPageWidget : public SettingsPageWidget {
    Q_OBJECT
public:
    FillPageWidget(C_FillSettingsDlg& page, QWidget* parent);

    void UpdateColourRadios();
    void DrawPreview(QPainter& p, const QRect& area) const;

private:
    C_FillSettingsDlg& m_data;
    QLineEdit* m_pText = nullptr;
    ColourRow* m_pColour = nullptr;
};
