#pragma once

#include "app/dialogs/controls/ColourPicker.h"
#include "app/dialogs/controls/LineListBox.h"
#include "app/dialogs/settings/SettingsPageWidget.h"

class C_LineListBox;
class C_LinesSettingsDlg;
class C_SizeListBox;
class ColourRow;
class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QPainter;
class QScrollBar;

// "Ohraničení a výplň": the line, fill and corner groups of the selected shapes, each enabled
// only when some object offered it, with a preview of the selected kinds of shapes.
class LinesPageWidget : public SettingsPageWidget {
    Q_OBJECT
public:
    static constexpr int kMaxRadius = RadiusSpin::kMaxRadius;

    LinesPageWidget(C_LinesSettingsDlg& page, QWidget* parent);

    void UpdateColourRadios();
    // The preview in the frame's pixels.
    void DrawPreview(QPainter& p, const QRect& area) const;

private:
    void EnableGroups();
    void EnableCorners();
    void OnRadiusTyped(bool width, const QString& text);
    void OnRadiusSpun(bool width, int value);
    void SetRadius(bool width, int value);

    C_LinesSettingsDlg& m_data;
    C_LineListBox* m_pStyle = nullptr;
    C_SizeListBox* m_pWidth = nullptr;
    ColourRow* m_pLine = nullptr;
    ColourRow* m_pFill = nullptr;
    QAbstractButton* m_pNoLine = nullptr;
    QAbstractButton* m_pNoFill = nullptr;
    QCheckBox* m_pRounded = nullptr;
    QCheckBox* m_pSame = nullptr;
    QLineEdit* m_pRadiusX = nullptr;
    QLineEdit* m_pRadiusY = nullptr;
    QScrollBar* m_pSpinX = nullptr;
    QScrollBar* m_pSpinY = nullptr;
};
