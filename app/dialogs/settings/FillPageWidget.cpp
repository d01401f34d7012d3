/*
 * Ties the controls of the text-filling page to a C_FillSettingsDlg. The constructor shows the
 * model's values, and the handlers write the user's choices straight into m_data, raising a
 * changed flag for alignment and for colour. The colour handlers end in UpdateColourRadios(),
 * which also requests a repaint, and DrawPreview() takes its font and colour from m_data. The page
 * holds a reference, so the model must outlive it.
 */
#include "app/dialogs/settings/FillPageWidget.h"

#include "app/dialogs/settings/ColourRow.h"
#include "app/dialogs/settings/TextControls.h"
#include "app/model/settings/FillSettingsDlg.h"

#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPainter>

namespace {

constexpr int kSwatch = 1120;
constexpr int kPicker = 1301;
constexpr int kPresets = 1133;
constexpr int kText = 1312;
constexpr int kPreview = 1315;

constexpr int kTipPicker = 61432;
constexpr int kTipPreset = 61431;
constexpr int kTipText = 61447;

// Alignment radios and the text-alignment flags they stand for.
struct Align {
    int id;
    int value;
    int tip;
};
constexpr Align kAligns[] = {{1183, 0, 61479}, {1184, 6, 61480}, {1311, 2, 61481}};

constexpr int kSizeFirst = 3;
constexpr int kSizeLast = 100;

} // namespace

FillPageWidget::FillPageWidget(C_FillSettingsDlg& page, QWidget* parent)
    : SettingsPageWidget(page, pw::dlg::FillModePage, pw::help::ObjectFillMode, parent), m_data(page) {
    m_pText = Control<QLineEdit>(kText);

    BindFontControls({m_data.m_strFace, m_data.m_nSize, m_data.m_bBold, m_data.m_bItalic, m_data.m_bUnderline,
                      m_data.m_bFontChanged},
                     TextControls::SizeEntries(kSizeFirst, kSizeLast));

    // Derives the checked state from m_nAlign, so the buttons follow the model after a click too.
    // The click handlers copy this lambda and the table entry because both locals are gone once
    // the constructor returns.
    auto checkAligns = [this] {
        for (const Align& a : kAligns)
            Control<QAbstractButton>(a.id)->setChecked(a.value == m_data.m_nAlign);
    };
    checkAligns();
    for (const Align& a : kAligns) {
        SetTip(a.id, a.tip);
        connect(Control<QAbstractButton>(a.id), &QAbstractButton::clicked, this, [this, a, checkAligns] {
            m_data.m_nAlign = a.value;
            m_data.m_bAlignChanged = true;
            checkAligns();
        });
    }

    m_pText->setText(m_data.m_strText);
    SetTip(kText, kTipText);
    // textEdited reports typing but not setText(), so the initial fill above does not write back
    // to the model.
    connect(m_pText, &QLineEdit::textEdited, this,
            [this] { m_data.m_strText = TextControls::KeepCp1250(m_pText); });

    m_pColour = new ColourRow(this, kSwatch, kPicker, kPresets, m_data.m_crColor);
    SetTip(kPicker, kTipPicker);
    for (int i = 0; i < ColourRow::kPresets; ++i)
        SetTip(kPresets + i, kTipPreset);
    // The swatch applies the colour the picker already holds; the automatic colour is stored as 0,
    // as in the colourChosen handler.
    connect(m_pColour, &ColourRow::swatchClicked, this, [this] {
        const ColourRef c = m_pColour->Picker()->GetColour();
        m_data.m_crColor = c == kAutomaticColour ? 0 : c;
        m_data.m_bColorChanged = true;
        UpdateColourRadios();
    });
    connect(m_pColour, &ColourRow::presetClicked, this, [this](int i) {
        m_data.m_crColor = ColourRow::Preset(i);
        m_data.m_bColorChanged = true;
        UpdateColourRadios();
    });
    connect(m_pColour, &ColourRow::colourChosen, this, [this](ColourRef c) {
        // "Automatická" writes black.
        m_data.m_crColor = c == kAutomaticColour ? 0 : c;
        // The picker gets the stored colour, so after an automatic choice it holds 0 and no longer
        // kAutomaticColour.
        m_pColour->Picker()->SetColour(m_data.m_crColor);
        m_pColour->ShowColour(m_data.m_crColor);
        m_data.m_bColorChanged = true;
        UpdateColourRadios();
    });
    UpdateColourRadios();

    InstallPreview(kPreview, [this](QPainter& p, const QRect& r) { DrawPreview(p, r); });
}

void FillPageWidget::UpdateColourRadios() {
    m_pColour->CheckPreset(m_data.m_crColor, true);
    UpdatePreview();
}

void FillPageWidget::DrawPreview(QPainter& p, const QRect& r) const {
    p.fillRect(r, Qt::white);
    // The preview uses a third of the stored size in whole pixels: 30 gives 10, while 2 gives 0.
    // QFont::setPixelSize() needs a positive value, so such sizes leave the frame white.
    const int height = m_data.m_nSize / 3;
    if (height <= 0)
        return;
    QFont font(m_data.m_strFace);
    font.setPixelSize(height);
    font.setBold(m_data.m_bBold);
    font.setItalic(m_data.m_bItalic);
    font.setUnderline(m_data.m_bUnderline);
    const QString word = pw::Resources::string(pw::str::PreviewField);
    const QFontMetrics fm(font);
    // Centred whatever the alignment.
    const QPoint start(r.left() + r.width() / 2 - fm.horizontalAdvance(word) / 2,
                       r.top() + r.height() / 2 - fm.height() / 2);
    p.save();
    p.setClipRect(r);
    p.setFont(font);
    p.setPen(CColourPicker::ToQColor(m_data.m_crColor));
    // drawText() takes the baseline, not the top of the text, so the ascent is added to the
    // top-left corner computed above.
    p.drawText(start + QPoint(0, fm.ascent()), word);
    p.restore();
}
