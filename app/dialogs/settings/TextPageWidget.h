#pragma once

#include "app/dialogs/settings/SettingsPageWidget.h"

#include <QColor>

class C_LegendSettingsDlg;
class CKV_Button;
class CColourPicker;
class QAbstractButton;
class QComboBox;
class QPainter;
class QPlainTextEdit;

// "Text": face, size, bold, italic, underline, turn, colour and text of a text object or of a
// field's caption, and for captions the caption's place around the box. A preview shows "Popis"
// in the chosen font, turn and colour.
class TextPageWidget : public SettingsPageWidget {
    Q_OBJECT
public:
    TextPageWidget(C_LegendSettingsDlg& page, QWidget* parent);

    void DrawPreview(QPainter& p, const QRect& area) const;

private:
    C_LegendSettingsDlg& m_data;
    QPlainTextEdit* m_pText = nullptr;
    CColourPicker* m_pPicker = nullptr;
    CKV_Button* m_pSwatch = nullptr;
    QColor m_crBackground;
};
