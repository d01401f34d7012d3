/*
 * Edits line style, width and colour, fill colour and corner radii of the selected objects, with a
 * live preview. The constructor fills the controls from m_data and only then connects them; after
 * that the handlers write to m_data, raise the changed flag of the line, fill or box group and
 * refresh the dependent controls and the preview. Radius input from the boxes and the spin bars
 * meets in SetRadius(), which keeps the model, both bars and a coupled box in step. DrawPreview()
 * reads m_data, not the controls, so the model has to be updated before a repaint is requested.
 */
#include "app/dialogs/settings/LinesPageWidget.h"

#include "app/dialogs/controls/LineListBox.h"
#include "app/dialogs/settings/ColourRow.h"
#include "app/model/settings/LinesSettingsDlg.h"

#include "imaging/Button.h"
#include "platform/NumText.h"
#include "platform/ui/ResourceIds.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

namespace {

constexpr int kStyle = 1163;
constexpr int kWidth = 1112;
constexpr int kLineSwatch = 1120;
constexpr int kLinePicker = 1301;
constexpr int kLinePresets = 1133;
constexpr int kNoLine = 1026;
constexpr int kFillSwatch = 1185;
constexpr int kFillPicker = 1302;
constexpr int kFillPresets = 1139;
constexpr int kNoFill = 1025;
constexpr int kRounded = 1212;
constexpr int kSame = 1263;
constexpr int kRadiusX = 1111;
constexpr int kSpinX = 1018;
constexpr int kRadiusY = 1204;
constexpr int kSpinY = 1225;
constexpr int kPreview = 1315;

constexpr int kTipStyle = 61429;
constexpr int kTipWidth = 61430;
constexpr int kTipLinePreset = 61431;
constexpr int kTipLinePicker = 61432;
constexpr int kTipFillPreset = 61433;
constexpr int kTipFillPicker = 61434;
constexpr int kTipTransparent = 61435;
constexpr int kTipRounded = 61436;
constexpr int kTipSame = 61437;
constexpr int kTipRadiusX = 61438;
constexpr int kTipRadiusY = 61439;

} // namespace

LinesPageWidget::LinesPageWidget(C_LinesSettingsDlg& page, QWidget* parent)
    : SettingsPageWidget(page, pw::dlg::LinesPage, pw::help::ObjectLines, parent), m_data(page) {
    m_pStyle = Control<C_LineListBox>(kStyle);
    m_pWidth = Control<C_SizeListBox>(kWidth);
    m_pStyle->AddStyles();
    m_pWidth->AddWidths();
    // currentRowChanged is also emitted for selections made by code. These calls must stay ahead
    // of the connections below, or opening the page would mark the line as changed.
    m_pStyle->SelectStyle(m_data.m_nLineStyle);
    m_pWidth->SelectWidth(m_data.m_nLineWidth);

    m_pNoLine = Control<QAbstractButton>(kNoLine);
    m_pNoFill = Control<QAbstractButton>(kNoFill);
    m_pRounded = Control<QCheckBox>(kRounded);
    m_pSame = Control<QCheckBox>(kSame);
    m_pRadiusX = Control<QLineEdit>(kRadiusX);
    m_pRadiusY = Control<QLineEdit>(kRadiusY);
    m_pSpinX = Control<QScrollBar>(kSpinX);
    m_pSpinY = Control<QScrollBar>(kSpinY);
    m_pNoFill->setChecked(!m_data.m_bFilled);
    m_pRounded->setChecked(m_data.m_bRounded);
    m_pSame->setChecked(m_data.m_bSameRadius);
    m_pNoLine->setChecked(!m_data.m_bLineVisible);
    for (QScrollBar* spin : {m_pSpinX, m_pSpinY})
        RadiusSpin::SetUp(spin);
    RadiusSpin::Show(m_pSpinX, m_data.m_sizeRadius.width());
    RadiusSpin::Show(m_pSpinY, m_data.m_sizeRadius.height());
    // The boxes take their numbers back from the spin bars, so box and bar start out showing the
    // same radius.
    m_pRadiusX->setText(QString::number(RadiusSpin::Radius(m_pSpinX)));
    m_pRadiusY->setText(QString::number(RadiusSpin::Radius(m_pSpinY)));
    SetIcon(kNoLine, pw::icon::Transparent);
    SetIcon(kNoFill, pw::icon::Transparent);

    m_pLine = new ColourRow(this, kLineSwatch, kLinePicker, kLinePresets, m_data.m_crLine);
    m_pFill = new ColourRow(this, kFillSwatch, kFillPicker, kFillPresets, m_data.m_crFill);
    UpdateColourRadios();
    EnableGroups();

    SetTip(kStyle, kTipStyle);
    SetTip(kWidth, kTipWidth);
    SetTip(kLinePicker, kTipLinePicker);
    SetTip(kFillPicker, kTipFillPicker);
    for (int i = 0; i < ColourRow::kPresets; ++i) {
        SetTip(kLinePresets + i, kTipLinePreset);
        SetTip(kFillPresets + i, kTipFillPreset);
    }
    SetTip(kNoFill, kTipTransparent);
    SetTip(kNoLine, kTipTransparent);
    SetTip(kRounded, kTipRounded);
    SetTip(kSame, kTipSame);
    SetTip(kRadiusX, kTipRadiusX);
    SetTip(kRadiusY, kTipRadiusY);

    InstallPreview(kPreview, [this](QPainter& p, const QRect& r) { DrawPreview(p, r); });

    // Line group.
    connect(m_pStyle, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) {
            m_data.m_nLineStyle = row;
            if (row == 0) {
                m_pWidth->setEnabled(true);
            } else {
                // Only a solid line can be wider than one pixel.
                m_pWidth->setEnabled(false);
                m_data.m_nLineWidth = 1;
                // Without the blocker, selecting row 0 would run the width handler below, which
                // would overwrite the width just set and repaint a second time.
                const QSignalBlocker block(m_pWidth);
                m_pWidth->setCurrentRow(0);
            }
        }
        m_data.m_bLineChanged = true;
        UpdatePreview();
    });
    connect(m_pWidth, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            m_data.m_nLineWidth = C_SizeListBox::WidthOfRow(row);
        m_data.m_bLineChanged = true;
        UpdatePreview();
    });
    // Applies the colour the picker already holds and leaves m_bLineVisible as it is, whereas a
    // preset or a newly chosen colour also turns the line on.
    connect(m_pLine, &ColourRow::swatchClicked, this, [this] {
        m_data.m_crLine =
            m_pLine->Picker()->GetColour() == kAutomaticColour ? 0 : m_pLine->Picker()->GetColour();
        m_data.m_bLineChanged = true;
        UpdateColourRadios();
        UpdatePreview();
    });
    // Opening the picker is enough to mark the line group as changed, whether or not a colour is
    // then chosen.
    connect(m_pLine, &ColourRow::pickerOpened, this, [this] { m_data.m_bLineChanged = true; });
    connect(m_pLine, &ColourRow::presetClicked, this, [this](int i) {
        m_data.m_crLine = ColourRow::Preset(i);
        m_data.m_bLineVisible = true;
        m_data.m_bLineChanged = true;
        UpdateColourRadios();
        UpdatePreview();
    });
    connect(m_pLine, &ColourRow::colourChosen, this, [this](ColourRef c) {
        // "Automatická" draws lines black.
        m_data.m_crLine = c == kAutomaticColour ? 0 : c;
        m_data.m_bLineVisible = true;
        m_pLine->ShowColour(m_data.m_crLine);
        m_data.m_bLineChanged = true;
        UpdateColourRadios();
        UpdatePreview();
    });
    // The click flips the model, and UpdateColourRadios() then sets the button from it, so the
    // model decides what the button shows.
    connect(m_pNoLine, &QAbstractButton::clicked, this, [this] {
        m_data.m_bLineVisible = !m_data.m_bLineVisible;
        m_data.m_bLineChanged = true;
        UpdateColourRadios();
        UpdatePreview();
    });

    // Fill group.
    connect(m_pFill, &ColourRow::swatchClicked, this, [this] {
        const ColourRef c = m_pFill->Picker()->GetColour();
        m_data.m_crFill = c == kAutomaticColour ? 0xFFFFFF : c;
        m_data.m_bFillChanged = true;
        UpdateColourRadios();
        UpdatePreview();
    });
    connect(m_pFill, &ColourRow::pickerOpened, this, [this] { m_data.m_bFillChanged = true; });
    connect(m_pFill, &ColourRow::presetClicked, this, [this](int i) {
        m_data.m_crFill = ColourRow::Preset(i);
        m_data.m_bFilled = true;
        m_data.m_bFillChanged = true;
        UpdateColourRadios();
        UpdatePreview();
    });
    connect(m_pFill, &ColourRow::colourChosen, this, [this](ColourRef c) {
        // "Automatická" fills white.
        m_data.m_crFill = c == kAutomaticColour ? 0xFFFFFF : c;
        m_data.m_bFilled = true;
        m_pFill->ShowColour(m_data.m_crFill);
        m_data.m_bFillChanged = true;
        UpdateColourRadios();
        UpdatePreview();
    });
    connect(m_pNoFill, &QAbstractButton::clicked, this, [this] {
        m_data.m_bFilled = !m_data.m_bFilled;
        m_data.m_bFillChanged = true;
        UpdateColourRadios();
        UpdatePreview();
    });

    // Corner group.
    connect(m_pRounded, &QCheckBox::clicked, this, [this] {
        // EnableCorners() must follow the flip, since it reads m_bRounded to decide whether the
        // radius controls are usable.
        m_data.m_bRounded = !m_data.m_bRounded;
        m_data.m_bBoxChanged = true;
        EnableCorners();
        UpdatePreview();
    });
    // Only the flag changes here. Coupling takes effect at the next radius change, when
    // SetRadius() copies the edited value to the other dimension.
    connect(m_pSame, &QCheckBox::clicked, this, [this] {
        m_data.m_bSameRadius = !m_data.m_bSameRadius;
        m_data.m_bBoxChanged = true;
    });
    // While the user types, the model already holds the clamped radius but the box keeps the typed
    // text, so the cursor is not disturbed.
    connect(m_pRadiusX, &QLineEdit::textEdited, this, [this](const QString& t) { OnRadiusTyped(true, t); });
    connect(m_pRadiusY, &QLineEdit::textEdited, this, [this](const QString& t) { OnRadiusTyped(false, t); });
    // A clamped value is shown once the user leaves the box.
    connect(m_pRadiusX, &QLineEdit::editingFinished, this,
            [this] { m_pRadiusX->setText(QString::number(m_data.m_sizeRadius.width())); });
    connect(m_pRadiusY, &QLineEdit::editingFinished, this,
            [this] { m_pRadiusY->setText(QString::number(m_data.m_sizeRadius.height())); });
    // Qt emits actionTriggered for slider actions, not for setValue(), and does so after
    // sliderPosition() has moved but before value() follows. A handler reading value() directly
    // would see the old position.
    connect(m_pSpinX, &QScrollBar::actionTriggered, this,
            [this] { OnRadiusSpun(true, RadiusSpin::Radius(m_pSpinX)); });
    connect(m_pSpinY, &QScrollBar::actionTriggered, this,
            [this] { OnRadiusSpun(false, RadiusSpin::Radius(m_pSpinY)); });
}

// Stores the value as given, so callers clamp it to 0..kMaxRadius first. With m_bSameRadius set, a
// width of 30 also makes the height 30 and writes "30" into the height box; otherwise the height
// stays as it was. The box being edited is left to the caller.
void LinesPageWidget::SetRadius(bool width, int value) {
    QSize& r = m_data.m_sizeRadius;
    if (width)
        r.setWidth(value);
    else
        r.setHeight(value);
    if (m_data.m_bSameRadius) {
        if (width)
            r.setHeight(value);
        else
            r.setWidth(value);
        // The other box shows the coupled value; its text is not read back.
        QLineEdit* other = width ? m_pRadiusY : m_pRadiusX;
        other->setText(QString::number(value));
    }
    // Both bars are refreshed even when one radius changed, which covers the coupled case and
    // moves the bar after typing.
    RadiusSpin::Show(m_pSpinX, r.width());
    RadiusSpin::Show(m_pSpinY, r.height());
    m_data.m_bBoxChanged = true;
    UpdatePreview();
}

void LinesPageWidget::OnRadiusTyped(bool width, const QString& text) {
    SetRadius(width, std::clamp(pw::parseInt(text), 0, kMaxRadius));
}

void LinesPageWidget::OnRadiusSpun(bool width, int value) {
    // Clamped before it is shown, so the box and the model get the same number. The box must be
    // written here because SetRadius() touches just the opposite one.
    value = std::clamp(value, 0, kMaxRadius);
    (width ? m_pRadiusX : m_pRadiusY)->setText(QString::number(value));
    SetRadius(width, value);
}

// Brings the presets and the two "none" buttons in line with the model. It does not repaint, so
// handlers call UpdatePreview() after it.
void LinesPageWidget::UpdateColourRadios() {
    m_pLine->CheckPreset(m_data.m_crLine, m_data.m_bLineVisible);
    m_pFill->CheckPreset(m_data.m_crFill, m_data.m_bFilled);
    m_pNoFill->setChecked(!m_data.m_bFilled);
    m_pNoLine->setChecked(!m_data.m_bLineVisible);
}

void LinesPageWidget::EnableCorners() {
    // The radius controls need both a box among the objects and rounding switched on. The rounding
    // check box itself depends on the box alone, otherwise rounding could not be switched on
    // again.
    const bool on = m_data.m_bRounded && m_data.m_bHasBox;
    // The element type is spelled out because the pointers have different widget types and a plain
    // braced list would not deduce a common one.
    for (QWidget* w : std::initializer_list<QWidget*>{m_pSame, m_pRadiusX, m_pRadiusY, m_pSpinX, m_pSpinY})
        w->setEnabled(on);
    m_pRounded->setEnabled(m_data.m_bHasBox);
}

void LinesPageWidget::EnableGroups() {
    m_pStyle->setEnabled(m_data.m_bHasLine);
    m_pLine->SetEnabled(m_data.m_bHasLine);
    m_pNoLine->setEnabled(m_data.m_bHasLine);
    // Same rule as in the style handler: the width can be chosen only for style 0, and only when
    // there is a line to edit.
    m_pWidth->setEnabled(m_data.m_bHasLine && m_data.m_nLineStyle == 0);
    m_pFill->SetEnabled(m_data.m_bHasFill);
    m_pNoFill->setEnabled(m_data.m_bHasFill);
    EnableCorners();
}

void LinesPageWidget::DrawPreview(QPainter& p, const QRect& r) const {
    p.fillRect(r, Qt::white);
    // Widths and radii are drawn at a third of their stored value in whole pixels. A width of 6
    // gives 2, while 1 or 2 gives 0, which Qt draws as a one-pixel line.
    const int penWidth = m_data.m_nLineWidth / 3;
    const QColor line = CColourPicker::ToQColor(m_data.m_crLine);
    QPen pen(line, penWidth, C_LineListBox::PenStyle(m_data.m_nLineStyle), Qt::FlatCap, Qt::MiterJoin);
    if (m_data.m_nLineStyle != 0)
        pen.setCosmetic(true);
    // An unfilled shape is painted white, which matches the frame's background.
    const QBrush brush(m_data.m_bFilled ? CColourPicker::ToQColor(m_data.m_crFill) : QColor(Qt::white));
    // m_sizeRadius is treated as the full width and height of the corner ellipse, so box() halves
    // it for drawRoundedRect(). A stored 60 becomes 20 here and a radius of 10 pixels there.
    const QSize corner(m_data.m_sizeRadius.width() / 3, m_data.m_sizeRadius.height() / 3);

    constexpr int S = 40;
    const int cx = r.left() + r.width() / 2;
    const int cy = r.top() + r.height() / 2;
    // The base rectangle is 80 by 40 pixels around the centre. In a 300 by 100 frame at the origin
    // it starts at (110, 30).
    const QRect a(cx - S, cy - S / 2, 2 * S, S);

    p.save();
    p.setPen(pen);
    p.setBrush(brush);
    auto box = [&](const QRect& rc) {
        if (m_data.m_bRounded)
            p.drawRoundedRect(rc, corner.width() / 2.0, corner.height() / 2.0);
        else
            p.drawRect(rc);
    };
    auto ellipse = [&](const QRect& rc) { p.drawEllipse(rc); };
    auto diagonal = [&](QPoint from, QPoint to) { p.drawLine(from, to); };

    std::vector<int> shapes; // 0 line, 1 box, 2 ellipse, in this order
    if (m_data.m_bShowLine)
        shapes.push_back(0);
    if (m_data.m_bShowBox)
        shapes.push_back(1);
    if (m_data.m_bShowEllipse)
        shapes.push_back(2);
    // The line's end is built from width and height because QRect::bottomRight() lies one pixel
    // short of the true corner.
    auto draw = [&](int shape, const QRect& rc) {
        if (shape == 0)
            diagonal(rc.topLeft(), rc.topLeft() + QPoint(rc.width(), rc.height()));
        else if (shape == 1)
            box(rc);
        else
            ellipse(rc);
    };
    // The layout depends on how many kinds of object are shown; with none, the frame stays white.
    if (shapes.size() == 1) {
        draw(shapes[0], a);
    } else if (shapes.size() == 2) {
        // Shifting by 60 pixels each way leaves a 40-pixel gap between the two shapes. In the
        // 300-pixel frame they start at x = 50 and x = 170.
        draw(shapes[0], a.translated(-(S + S / 2), 0));
        draw(shapes[1], a.translated(S + S / 2, 0));
    } else if (shapes.size() == 3) {
        box(a);
        // The ellipse is centred between the box's right edge and the frame's. With the box ending
        // at 190 in a 300-pixel frame, the centre is 190 + 110 / 2 = 245.
        const int right = a.left() + a.width() + (r.left() + r.width() - (a.left() + a.width())) / 2;
        ellipse(QRect(right - S, a.top(), 2 * S, a.height()));
        // The line is centred in the space left of the box, here at 55. It rises from left to
        // right, unlike the falling line that draw() makes for one or two shapes.
        const int m = r.left() + (a.left() - r.left()) / 2;
        diagonal(QPoint(m - S, a.top() + a.height()), QPoint(m + S, a.top()));
    }
    p.restore();
}
