/*
 * Looks up one row of colour controls on a page and turns their clicks into the row's own signals.
 * The row stores no chosen colour: the page keeps it and calls ShowColour and CheckPreset to bring
 * the swatch and the radios into line.
 */
#include "app/dialogs/settings/ColourRow.h"

#include "app/dialogs/settings/SettingsPageWidget.h"

#include "imaging/Button.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"

#include <QAbstractButton>

ColourRef ColourRow::Preset(int i) {
    // The low byte is red, so 0x0000FF is red, 0xFF0000 is blue and 0x00FFFF is yellow.
    static constexpr ColourRef kColours[kPresets] = {0x000000, 0xFFFFFF, 0x0000FF,
                                                     0xFF0000, 0x00FF00, 0x00FFFF};
    // An index outside 0 to 5 gives 0, the same value as black.
    return i >= 0 && i < kPresets ? kColours[i] : 0;
}

ColourRow::ColourRow(SettingsPageWidget* page, int swatchId, int pickerId, int firstPreset, ColourRef colour)
    : QObject(page), m_nFirstPreset(firstPreset) {
    m_pSwatchButton = page->Control<QAbstractButton>(swatchId);
    m_pPicker = page->Control<CColourPicker>(pickerId);
    m_pPicker->SetColour(colour);
    const QIcon arrow = pw::Resources::icon(pw::icon::ColorDropDown);
    // When the icon cannot be loaded, the picker keeps the look it had.
    if (!arrow.isNull())
        m_pPicker->setIcon(arrow);
    m_pSwatch = new CKV_Button(page->Template());
    m_pSwatch->Replace(swatchId, page->Template());
    m_pSwatch->SetColor(colour);
    connect(m_pSwatchButton, &QAbstractButton::clicked, this, &ColourRow::swatchClicked);
    connect(m_pPicker, &QAbstractButton::clicked, this, &ColourRow::pickerOpened);
    connect(m_pPicker, &CColourPicker::colourChosen, this, &ColourRow::colourChosen);
    if (firstPreset) {
        // The radios need consecutive ids, and so do their icons: a first preset of 1133 binds
        // 1133 to 1138.
        for (int i = 0; i < kPresets; ++i) {
            m_presets[i] = page->Control<QAbstractButton>(firstPreset + i);
            const QIcon icon = pw::Resources::icon(pw::icon::PresetBlack + i);
            if (!icon.isNull()) {
                m_presets[i]->setIcon(icon);
                m_presets[i]->setIconSize(QSize(12, 12));
            }
            connect(m_presets[i], &QAbstractButton::clicked, this, [this, i] { emit presetClicked(i); });
        }
    }
}

void ColourRow::CheckPreset(ColourRef colour, bool show) {
    // Without presets the m_presets array holds only null pointers, so the loop must not run.
    if (!m_nFirstPreset)
        return;
    for (int i = 0; i < kPresets; ++i)
        m_presets[i]->setChecked(show && Preset(i) == colour);
}

void ColourRow::SetEnabled(bool enabled) {
    m_pSwatchButton->setEnabled(enabled);
    m_pSwatch->setEnabled(enabled);
    m_pPicker->setEnabled(enabled);
    if (m_nFirstPreset)
        for (QAbstractButton* b : m_presets)
            b->setEnabled(enabled);
    m_pSwatch->update();
}

void ColourRow::ShowColour(ColourRef colour) {
    m_pSwatch->SetColor(colour);
}
