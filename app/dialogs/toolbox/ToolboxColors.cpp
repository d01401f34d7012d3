/*
 * Shows and sets the colour of one part of the selected object: border, fill, text or preset text.
 * Clicking a part reads its colour into the presets and the swatch, falling back to another part
 * if the object lacks it. Choosing a colour goes the other way, through ApplyToSelection(), which
 * writes only to objects that have the checked part. The handlers listen to clicked, which
 * setChecked() does not emit, so showing a colour never applies it.
 */
#include "app/dialogs/toolbox/ToolboxColors.h"

#include "app/dialogs/settings/ColourRow.h"
#include "app/dialogs/toolbox/ToolboxTarget.h"
#include "app/model/fields/IBoxedColumn.h"
#include "app/model/fields/ITextColumn.h"
#include "app/model/objects/DrawParams.h"
#include "app/model/objects/ItemText.h"

#include "imaging/Button.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"

#include <QAbstractButton>

namespace {

constexpr int kSwatch = 1387;
constexpr int kPicker = 1381;
// The preset buttons have consecutive ids from here, in the order of ColourRow's presets and of
// their icons.
constexpr int kFirstPreset = 1133;
constexpr int kTransparent = 1025;
// The target values double as the ids of their buttons.
constexpr int kTargets[] = {C_ToolboxColors::Border, C_ToolboxColors::Fill, C_ToolboxColors::Text,
                            C_ToolboxColors::FillModeText};

// "Automatická" is never stored: lines and texts take black, fills white.
ColourRef resolved(ColourRef colour, bool fill) {
    return colour == kAutomaticColour ? (fill ? 0xFFFFFF : 0x000000) : colour;
}

} // namespace

C_ToolboxColors::C_ToolboxColors(QRect* place, QWidget* parent)
    : C_Toolbox(pw::dlg::ToolboxColors, place, false, parent) {
    m_pSwatch = new CKV_Button(Control(kSwatch)->parentWidget());
    m_pSwatch->Replace(kSwatch, Control(kSwatch)->parentWidget());
    m_pSwatch->SetColor(m_crPick);
    m_pPicker = Control<CColourPicker>(kPicker);
    m_pPicker->SetColour(m_crPick);
    m_pPicker->SetDefaultText(pw::Resources::string(pw::str::ColourAutomatic));
    m_pPicker->SetCustomText(pw::Resources::string(pw::str::ColourMore));
    SetIcon(kPicker, pw::icon::ColorDropDown);
    for (int i = 0; i < ColourRow::kPresets; ++i) {
        m_presets[i] = Control<QAbstractButton>(kFirstPreset + i);
        SetIcon(kFirstPreset + i, pw::icon::PresetBlack + i);
        connect(m_presets[i], &QAbstractButton::clicked, this, [this, i] {
            CheckPreset(i);
            ApplyToSelection();
        });
    }
    m_pTransparent = Control<QAbstractButton>(kTransparent);
    SetIcon(kTransparent, pw::icon::Transparent);
    connect(m_pTransparent, &QAbstractButton::clicked, this, [this] { ApplyToSelection(); });
    for (int id : kTargets)
        connect(Control<QAbstractButton>(id), &QAbstractButton::clicked, this, [this, id] {
            CheckTarget(id);
            UpdateFromSelection();
        });
    connect(Control<QAbstractButton>(kSwatch), &QAbstractButton::clicked, this, [this] {
        // A checked preset would win in ChosenColour(); with none checked the colour last picked
        // is applied.
        CheckPreset(-1);
        ApplyToSelection();
    });
    connect(m_pPicker, &CColourPicker::colourChosen, this, [this](ColourRef colour) {
        m_crColour = m_crPick = colour;
        // The swatch cannot show the automatic value itself, so it gets the black or white that
        // would be stored.
        m_pSwatch->SetColor(resolved(colour, CheckedTarget() == Fill));
        m_pSwatch->update();
        CheckPreset(-1);
        ApplyToSelection();
    });
}

int C_ToolboxColors::CheckedTarget() const {
    for (int id : kTargets)
        if (Control<QAbstractButton>(id)->isChecked())
            return id;
    return None;
}

// A checked preset goes before the picked colour, so whoever wants the picked one has to clear the
// presets first.
ColourRef C_ToolboxColors::ChosenColour() const {
    for (int i = 0; i < ColourRow::kPresets; ++i)
        if (m_presets[i]->isChecked())
            return ColourRow::Preset(i);
    return m_crPick;
}

bool C_ToolboxColors::IsTransparent() const {
    return m_pTransparent->isChecked();
}

// None matches no button and so unchecks them all.
void C_ToolboxColors::CheckTarget(int id) {
    for (int t : kTargets)
        Control<QAbstractButton>(t)->setChecked(t == id);
}

void C_ToolboxColors::CheckPreset(int index) {
    for (int i = 0; i < ColourRow::kPresets; ++i)
        m_presets[i]->setChecked(i == index);
}

// The swatch keeps its last colour. With no target checked, a click on a colour changes nothing.
void C_ToolboxColors::ClearDisplay() {
    CheckTarget(None);
    CheckPreset(-1);
}

void C_ToolboxColors::ShowColour(ColourRef colour) {
    int preset = -1;
    for (int i = 0; i < ColourRow::kPresets; ++i)
        if (ColourRow::Preset(i) == colour)
            preset = i;
    CheckPreset(preset);
    m_pSwatch->SetColor(colour);
    m_pSwatch->update();
    // Cleared for unfilled objects too, so the next colour chosen for the fill also turns the fill
    // on.
    m_pTransparent->setChecked(false);
}

// Moves the checked target along until the object has the part. A line asked for the preset text
// passes Text and Fill and stops at Border. The loop always ends there, either showing the line
// colour or clearing the display.
void C_ToolboxColors::UpdateFromSelection() {
    const std::vector<C_Item*> items = Selection();
    if (items.size() != 1) {
        ClearDisplay();
        return;
    }
    C_Item* item = items.front();
    // With nothing checked, as after an empty or multiple selection, reading starts at the border.
    int target = CheckedTarget() == None ? Border : CheckedTarget();
    // Each target falls back to the one before it when the object has no such part.
    for (;;) {
        CheckTarget(target);
        if (target == Border) {
            // The parameter classes are bases that only some objects have, so a null cast means
            // that the object lacks this part.
            if (auto* line = dynamic_cast<LINE_PARAMS*>(item))
                ShowColour(line->m_crLine);
            else
                ClearDisplay();
            return;
        }
        if (target == Fill) {
            if (auto* fill = dynamic_cast<FILL_PARAMS*>(item)) {
                ShowColour(fill->m_crFill);
                return;
            }
            target = Border;
        } else if (target == Text) {
            if (auto* text = dynamic_cast<C_ItemText*>(item)) {
                ShowColour(text->GetColor());
                return;
            }
            if (auto* field = dynamic_cast<C_IBoxedColumn*>(item)) {
                ShowColour(field->m_fpCaption.GetColor());
                return;
            }
            target = Fill;
        } else {
            if (auto* field = dynamic_cast<C_ITextColumn*>(item)) {
                ShowColour(field->GetTextParams()->GetColor());
                return;
            }
            target = Text;
        }
    }
}

// Collects the objects that have the checked part before anything is recorded. Without a target
// none fits, BeginChange() refuses the empty list and no empty step is made.
void C_ToolboxColors::ApplyToSelection() {
    const int target = CheckedTarget();
    std::vector<C_Item*> items;
    for (C_Item* item : Selection()) {
        const bool fits =
            (target == Border && dynamic_cast<LINE_PARAMS*>(item)) ||
            (target == Fill && dynamic_cast<FILL_PARAMS*>(item)) ||
            (target == Text && (dynamic_cast<C_ItemText*>(item) || dynamic_cast<C_IBoxedColumn*>(item))) ||
            (target == FillModeText && dynamic_cast<C_ITextColumn*>(item));
        if (fits)
            items.push_back(item);
    }
    if (!BeginChange(items))
        return;
    const ColourRef colour = resolved(ChosenColour(), target == Fill);
    for (C_Item* item : items) {
        if (target == Border) {
            dynamic_cast<LINE_PARAMS*>(item)->m_crLine = colour;
        } else if (target == Fill) {
            auto* fill = dynamic_cast<FILL_PARAMS*>(item);
            fill->m_crFill = colour;
            // The colour is stored even when the fill is transparent, so it is still there when
            // the fill is turned on again.
            fill->m_bFilled = !IsTransparent();
        } else if (target == Text) {
            if (auto* text = dynamic_cast<C_ItemText*>(item)) {
                // The font is copied, changed in its colour only and handed back whole, so face,
                // size and style survive.
                FONT_PARAMS font = text->GetFontParams();
                font.SetColor(colour);
                text->SetFontParams(font);
            } else if (auto* field = dynamic_cast<C_IBoxedColumn*>(item)) {
                FONT_PARAMS font = field->m_fpCaption;
                font.SetColor(colour);
                field->SetCaptionParams(font);
            }
        } else if (auto* field = dynamic_cast<C_ITextColumn*>(item)) {
            FONT_PARAMS font = *field->GetTextParams();
            font.SetColor(colour);
            field->SetTextParams(font);
        }
    }
    // The swatch shows what the object now has.
    m_pSwatch->SetColor(colour);
    m_pSwatch->update();
    EndChange(items);
}
