#pragma once

#include "app/dialogs/controls/ColourPicker.h"

#include <QObject>

#include <functional>

class CKV_Button;
class QAbstractButton;
class SettingsPageWidget;

// The colour controls that several pages share: a swatch button (a CKV_Button over the template's
// push button), a colour picker and six preset radios of the colours black, white, red, blue,
// green and yellow. The row only binds the controls; the page decides what each one does.
class ColourRow : public QObject {
    Q_OBJECT
public:
    static constexpr int kPresets = 6;
    static ColourRef Preset(int i);

    // firstPreset is the id of the first preset radio; 0 when the row has none.
    ColourRow(SettingsPageWidget* page, int swatchId, int pickerId, int firstPreset, ColourRef colour);

    CColourPicker* Picker() const { return m_pPicker; }
    CKV_Button* Swatch() const { return m_pSwatch; }
    QAbstractButton* PresetButton(int i) const { return m_presets[i]; }
    // Checks the preset equal to colour (none when show is false or no preset matches).
    void CheckPreset(ColourRef colour, bool show);
    void SetEnabled(bool enabled);
    void ShowColour(ColourRef colour);

signals:
    void swatchClicked();
    void presetClicked(int index);
    void pickerOpened();
    void colourChosen(ColourRef colour);

private:
    CKV_Button* m_pSwatch = nullptr;
    QAbstractButton* m_pSwatchButton = nullptr;
    CColourPicker* m_pPicker = nullptr;
    QAbstractButton* m_presets[kPresets] = {};
    int m_nFirstPreset = 0;
};
