/*
 * Ties the barcode controls to the settings object m_data. The constructor loads the controls from
 * it, and from then on each handler writes the user's choice back and sets a changed flag.
 * Handlers that alter a value end in Changed(), which validates first and repaints second, because
 * DrawPreview paints a code only while m_bValid holds. The handlers listen to signals that come
 * from the user, such as activated, textEdited and clicked, so filling a control from code does
 * not mark the settings changed.
 */
#include "app/dialogs/settings/BarcodePageWidget.h"

#include "app/dialogs/settings/ColourRow.h"
#include "app/dialogs/settings/TextControls.h"
#include "app/model/settings/BarcodeSettingsDlg.h"

#include "platform/Dc.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>

namespace {

constexpr int kType = 1271;
constexpr int kText = 1150;
constexpr int kWidth = 1112;
constexpr int kResolution = 1088;
constexpr int kBarSwatch = 1120;
constexpr int kBarPicker = 1301;
constexpr int kBarPresets = 1133;
constexpr int kBackSwatch = 1185;
constexpr int kBackPicker = 1302;
constexpr int kBackPresets = 1139;
constexpr int kTransparent = 1025;
constexpr int kShowText = 1274;
constexpr int kPreview = 1377;
constexpr int kVerdict = 1275;

} // namespace

BarcodePageWidget::BarcodePageWidget(C_BarcodeSettingsDlg& page, QWidget* parent)
    : SettingsPageWidget(page, pw::dlg::BarcodePage, pw::help::ObjectBarcode, parent), m_data(page) {
    m_pType = Control<QComboBox>(kType);
    m_pWidth = Control<QComboBox>(kWidth);
    m_pResolution = Control<QComboBox>(kResolution);
    m_pText = Control<QLineEdit>(kText);
    m_pTransparent = Control<QAbstractButton>(kTransparent);
    m_pShowText = Control<QAbstractButton>(kShowText);
    m_pVerdict = Control<QLabel>(kVerdict);

    // The lists are prepared before the lines below copy them into the combo boxes.
    m_data.InitLists();
    m_pType->addItems(m_data.m_lstTypes);
    // The first entry that matches without regard to case wins; a stored type that is not in the
    // list leaves -1, so the box shows no selection.
    int type = -1;
    for (int i = 0; i < m_data.m_lstTypes.size() && type < 0; ++i)
        if (m_data.m_lstTypes[i].compare(m_data.m_strType, Qt::CaseInsensitive) == 0)
            type = i;
    m_pType->setCurrentIndex(type);
    m_pResolution->addItems(m_data.m_lstResolutions);
    // The index is used directly as a row, so the order of m_lstResolutions has to agree with
    // GetDPIIndex.
    m_pResolution->setCurrentIndex(m_data.GetBarcode().GetDPIIndex());
    FillModuleWidths();
    m_pText->setText(m_data.m_strText);
    m_pShowText->setChecked(m_data.m_bShowText);
    m_pTransparent->setChecked(m_data.m_bTransparent);
    SetIcon(kTransparent, pw::icon::Transparent);
    // Both rows become children of this widget, so Qt deletes them with the page.
    m_pBars = new ColourRow(this, kBarSwatch, kBarPicker, kBarPresets, m_data.m_crBars);
    m_pBack = new ColourRow(this, kBackSwatch, kBackPicker, kBackPresets, m_data.m_crBack);
    UpdateColourRadios();

    connect(m_pType, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            m_data.m_strType = m_pType->itemText(index);
        m_data.m_bTypeChanged = true;
        Changed();
    });
    connect(m_pResolution, &QComboBox::activated, this, [this](int index) {
        if (index >= 0) {
            // The settings take the new resolution first, because FillModuleWidths reads the width
            // list and the points per line back from them.
            m_data.OnResolutionChanged(index);
            FillModuleWidths();
            // Another resolution starts with the automatic module width, the list's last entry.
            const QSignalBlocker block(m_pWidth);
            m_pWidth->setCurrentIndex(m_pWidth->count() - 1);
        }
        m_data.m_bTypeChanged = true;
        Changed();
    });
    connect(m_pWidth, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            m_data.OnModuleWidthChanged(index);
        m_data.m_bTypeChanged = true;
        Changed();
    });
    connect(m_pText, &QLineEdit::textEdited, this, [this] {
        m_data.m_strText = TextControls::KeepCp1250(m_pText);
        m_data.m_bTextChanged = true;
        Changed();
    });
    connect(m_pBars, &ColourRow::swatchClicked, this, [this] {
        const ColourRef c = m_pBars->Picker()->GetColour();
        // The picker may hold kAutomaticColour, which is a marker and not a printable colour, so
        // it is turned into black before it is stored.
        m_data.m_crBars = c == kAutomaticColour ? 0 : c;
        m_data.m_bColoursChanged = true;
        UpdateColourRadios();
        Changed();
    });
    // Opening the picker already counts as a colour change; no value differs yet, so nothing is
    // validated or repainted.
    connect(m_pBars, &ColourRow::pickerOpened, this, [this] { m_data.m_bColoursChanged = true; });
    connect(m_pBars, &ColourRow::presetClicked, this, [this](int i) {
        m_data.m_crBars = ColourRow::Preset(i);
        m_data.m_bColoursChanged = true;
        UpdateColourRadios();
        Changed();
    });
    connect(m_pBars, &ColourRow::colourChosen, this, [this](ColourRef c) {
        // "Automatická" prints black bars.
        m_data.m_crBars = c == kAutomaticColour ? 0 : c;
        m_pBars->ShowColour(m_data.m_crBars);
        m_data.m_bColoursChanged = true;
        UpdateColourRadios();
        Changed();
    });
    connect(m_pBack, &ColourRow::swatchClicked, this, [this] {
        const ColourRef c = m_pBack->Picker()->GetColour();
        // For the background the automatic marker stands for white, where for the bars it stands
        // for black.
        m_data.m_crBack = c == kAutomaticColour ? 0xFFFFFF : c;
        m_data.m_bColoursChanged = true;
        UpdateColourRadios();
        Changed();
    });
    connect(m_pBack, &ColourRow::pickerOpened, this, [this] { m_data.m_bColoursChanged = true; });
    connect(m_pBack, &ColourRow::presetClicked, this, [this](int i) {
        m_data.m_crBack = ColourRow::Preset(i);
        // Picking a background colour ends transparency; with the flag still set,
        // UpdateColourRadios would leave every background preset unchecked.
        m_data.m_bTransparent = false;
        m_data.m_bColoursChanged = true;
        UpdateColourRadios();
        Changed();
    });
    connect(m_pBack, &ColourRow::colourChosen, this, [this](ColourRef c) {
        m_data.m_crBack = c == kAutomaticColour ? 0xFFFFFF : c;
        m_data.m_bTransparent = false;
        m_pBack->ShowColour(m_data.m_crBack);
        m_data.m_bColoursChanged = true;
        UpdateColourRadios();
        Changed();
    });
    connect(m_pTransparent, &QAbstractButton::clicked, this, [this] {
        // The stored flag is flipped instead of reading the button, and UpdateColourRadios then
        // writes the result back to the button.
        m_data.m_bTransparent = !m_data.m_bTransparent;
        m_data.m_bColoursChanged = true;
        UpdateColourRadios();
        Changed();
    });
    connect(m_pShowText, &QAbstractButton::clicked, this, [this] {
        m_data.m_bShowText = !m_data.m_bShowText;
        m_pShowText->setChecked(m_data.m_bShowText);
        m_data.m_bShowTextChanged = true;
        Changed();
    });
    InstallPreview(kPreview, [this](QPainter& p, const QRect& r) { DrawPreview(p, r); });
}

void BarcodePageWidget::FillModuleWidths() {
    // Clearing and refilling move the combo box's current index, and the blocker keeps those steps
    // from reaching listeners.
    const QSignalBlocker block(m_pWidth);
    m_pWidth->clear();
    m_pWidth->addItems(m_data.m_lstModuleWidths);
    // The points per line serve as the row number, so the list has to be ordered to match them.
    m_pWidth->setCurrentIndex(m_data.GetBarcode().GetPointsPerLine());
}

void BarcodePageWidget::UpdateColourRadios() {
    // The bars have a colour in every state, so their preset is shown unconditionally; the
    // background presets are cleared while the background is transparent.
    m_pBars->CheckPreset(m_data.m_crBars, true);
    m_pBack->CheckPreset(m_data.m_crBack, !m_data.m_bTransparent);
    m_pTransparent->setChecked(m_data.m_bTransparent);
}

bool BarcodePageWidget::Validate() {
    // A verdict other than zero is the id of the text to show; zero leaves the earlier text in
    // place. The result comes from m_bValid and not from the verdict number, so a message can
    // accompany a good or a bad outcome.
    if (const int verdict = m_data.Validate())
        m_pVerdict->setText(pw::Resources::string(verdict));
    return m_data.m_bValid;
}

QString BarcodePageWidget::Verdict() const {
    return m_pVerdict->text();
}

void BarcodePageWidget::Changed() {
    Validate();
    UpdatePreview();
}

void BarcodePageWidget::showEvent(QShowEvent* event) {
    SettingsPageWidget::showEvent(event);
    // Judging waits for the first show and happens once; showing the page again keeps the last
    // verdict.
    if (!m_bShown) {
        m_bShown = true;
        Validate();
    }
}

void BarcodePageWidget::DrawPreview(QPainter& p, const QRect& r) {
    // The background is painted before the validity test, so a code drawn earlier disappears when
    // the settings become invalid.
    p.fillRect(r, Qt::white);
    if (!m_data.m_bValid)
        return;
    // The code is drawn in tenths of a millimetre at the screen's resolution, into the frame's
    // lower-left corner.
    pw::Dc dc(&p);
    const int dpi = std::max(1, p.device()->logicalDpiX());
    // An inch has 254 tenths of a millimetre, so the factor is in thousandths of a pixel per
    // logical unit: 96 dpi gives 96000 / 254 = 377, about 0.377 pixels for each tenth.
    dc.setPageMapping(dpi * 1000 / 254, r.topLeft());
    const QRect logical = dc.deviceToLogical(r);
    // The box starts at the bottom edge and has a negative height, so it extends upwards over the
    // whole frame.
    m_data.GetBarcode().PaintCode(&dc, 0, logical.height(), logical.width(), -logical.height());
}
