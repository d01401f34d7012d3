#pragma once

#include "app/dialogs/controls/ColourPicker.h"
#include "app/dialogs/toolbox/Toolbox.h"

class CKV_Button;
class QAbstractButton;

// "Barvy": the colour of one part of the single selected object: its border, its fill, its text
// (a text object's font or a field's caption) or a text field's fill-mode text. With more or
// fewer than one object selected it shows nothing and checks no target, and then changes nothing.
class C_ToolboxColors : public C_Toolbox {
    Q_OBJECT
public:
    enum Target { None = 0, Border = 1382, Fill = 1383, Text = 1384, FillModeText = 1385 };

    C_ToolboxColors(QRect* place, QWidget* parent);

    ColourRef m_crColour = 0; // the colour last taken from the picker
    ColourRef m_crPick = 0;   // the picker's colour

    // The checked target radio, None when none is.
    int CheckedTarget() const;
    // The colour a change writes: the checked preset's, else the picker's.
    ColourRef ChosenColour() const;
    bool IsTransparent() const;
    CKV_Button* Swatch() const { return m_pSwatch; }
    CColourPicker* Picker() const { return m_pPicker; }

    void ApplyToSelection();

protected:
    void UpdateFromSelection() override;

private:
    void ClearDisplay();
    void CheckTarget(int id);
    void CheckPreset(int index);
    void ShowColour(ColourRef colour);

    CKV_Button* m_pSwatch = nullptr;
    CColourPicker* m_pPicker = nullptr;
    QAbstractButton* m_presets[6] = {};
    QAbstractButton* m_pTransparent = nullptr;
};
