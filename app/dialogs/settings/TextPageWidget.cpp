/*
 * Builds the controls of a text settings page over a settings object held by reference, and writes
 * the user's changes straight into that object. The constructor loads each control from the object
 * and connects handlers that store a value and raise the matching changed flags. The turn and
 * colour handlers then ask for a repaint, and DrawPreview reads the same fields, so a handler has
 * to store its value before it calls UpdatePreview. Whether the page edits a caption is read once,
 * in the constructor, so m_bCaption must be right before the page is built.
 */
#include "app/dialogs/settings/TextPageWidget.h"

#include "app/dialogs/controls/ColourPicker.h"
#include "app/dialogs/settings/TextControls.h"
#include "app/model/settings/LegendSettingsDlg.h"

#include "imaging/Button.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalBlocker>

namespace {

constexpr int kSwatch = 1108;
constexpr int kPicker = 1314;
constexpr int kText = 1111;
constexpr int kPlaceGroup = 1202;
constexpr int kPreview = 1203;
constexpr int kNoCaption = 1137;

constexpr int kTipTurn = 61446;
constexpr int kTipPicker = 61445;
constexpr int kTipText = 61447;
constexpr int kTipNoCaption = 61460;

// The turn radios with the page's turn index (0 = 0°, 1 = 180°, 2 = 90°, 3 = 270°) and icon.
struct Turn {
    int id;
    int index;
    int icon;
};
// Rows run by rising angle, so the index column reads 0, 2, 1, 3. Code compares the index field; a
// row's position in the table is not its turn index.
constexpr Turn kTurns[] = {{1104, 0, 326}, {1157, 2, 327}, {1106, 1, 328}, {1159, 3, 329}};

// The caption places: radio, side (0 above, 1 left, 2 right, 3 below), place along the side
// (0 start, 1 end, 2 centre) and tooltip.
struct Place {
    int id;
    int side;
    int align;
    int tip;
};
// No row has align 3. That value in m_nCaptionAlign means no caption, so it can't match a place
// here.
constexpr Place kPlaces[] = {
    {1121, 0, 0, 61448}, {1122, 0, 2, 61449}, {1123, 0, 1, 61450}, {1130, 1, 1, 61451},
    {1132, 1, 2, 61452}, {1131, 1, 0, 61453}, {1124, 2, 0, 61454}, {1125, 2, 2, 61455},
    {1126, 2, 1, 61456}, {1127, 3, 0, 61552}, {1128, 3, 2, 61458}, {1129, 3, 1, 61459},
};

constexpr int kSizeFirst = 1;
constexpr int kSizeLast = 40;

} // namespace

TextPageWidget::TextPageWidget(C_LegendSettingsDlg& page, QWidget* parent)
    : SettingsPageWidget(page, pw::dlg::TextPage, pw::help::ObjectText, parent), m_data(page) {
    m_crBackground = palette().color(QPalette::Window);
    m_pText = Control<QPlainTextEdit>(kText);
    m_pPicker = Control<CColourPicker>(kPicker);

    // Turn and style.
    auto checkTurns = [this] {
        // Rewrites all four buttons from the stored index, so the row shows the object's state
        // whatever the click did to the button. setChecked does not send clicked, so this cannot
        // call the handler again.
        for (const Turn& t : kTurns)
            Control<QAbstractButton>(t.id)->setChecked(t.index == m_data.m_nRotation);
    };
    checkTurns();
    for (const Turn& t : kTurns) {
        SetIcon(t.id, t.icon);
        SetTip(t.id, kTipTurn);
        // The handler outlives the constructor, so it copies t and checkTurns; a reference to the
        // local lambda would dangle.
        connect(Control<QAbstractButton>(t.id), &QAbstractButton::clicked, this, [this, t, checkTurns] {
            m_data.m_nRotation = t.index;
            m_data.m_bPlaceChanged = true;
            m_data.m_bTurnChanged = true;
            checkTurns();
            UpdatePreview();
        });
    }
    // Caption places, or a preview of plain text.
    auto* group = Control<QGroupBox>(kPlaceGroup);
    // Plain text has no caption place, so the radios are deleted, not hidden. Code after this must
    // not look up those ids unless m_bCaption is set.
    if (!m_data.m_bCaption) {
        for (const Place& pl : kPlaces)
            delete Control(pl.id);
        delete Control(kNoCaption);
        group->setTitle(pw::Resources::string(pw::str::PreviewGroup));
    } else {
        // Side and align must both match: side 1 with align 2 checks 1132. Align 3 checks
        // kNoCaption and clears the places, even though the side still names one.
        auto checkPlaces = [this] {
            for (const Place& pl : kPlaces)
                Control<QAbstractButton>(pl.id)->setChecked(m_data.m_nCaptionAlign != 3 &&
                                                            pl.side == m_data.m_nCaptionSide &&
                                                            pl.align == m_data.m_nCaptionAlign);
            Control<QAbstractButton>(kNoCaption)->setChecked(m_data.m_nCaptionAlign == 3);
        };
        checkPlaces();
        for (const Place& pl : kPlaces) {
            // The icons of the places have the same numbers as their controls.
            SetIcon(pl.id, pl.id);
            SetTip(pl.id, pl.tip);
            connect(Control<QAbstractButton>(pl.id), &QAbstractButton::clicked, this,
                    [this, pl, checkPlaces] {
                        m_data.m_nCaptionSide = pl.side;
                        m_data.m_nCaptionAlign = pl.align;
                        m_data.m_bPlaceChanged = true;
                        m_data.m_bCaptionPlaceChanged = true;
                        checkPlaces();
                    });
        }
        SetIcon(kNoCaption, pw::icon::NoCaption);
        SetTip(kNoCaption, kTipNoCaption);
        connect(Control<QAbstractButton>(kNoCaption), &QAbstractButton::clicked, this, [this, checkPlaces] {
            // The side stays: a caption switched on again returns to it.
            m_data.m_nCaptionAlign = 3;
            m_data.m_bPlaceChanged = true;
            m_data.m_bCaptionPlaceChanged = true;
            checkPlaces();
        });
    }

    // Font face, size and style.
    BindFontControls({m_data.m_strFace, m_data.m_nSize, m_data.m_bBold, m_data.m_bItalic, m_data.m_bUnderline,
                      m_data.m_bFontChanged},
                     TextControls::SizeEntries(kSizeFirst, kSizeLast));

    // Text: changed only by what the user types or pastes.
    {
        const QSignalBlocker block(m_pText);
        m_pText->setPlainText(m_data.m_strText);
    }
    SetTip(kText, kTipText);
    // Connected after the edit is filled, so loading the text does not raise m_bTextChanged.
    connect(m_pText, &QPlainTextEdit::textChanged, this, [this] {
        m_data.m_strText = TextControls::KeepCp1250(m_pText);
        m_data.m_bTextChanged = true;
    });

    // Colour.
    m_pPicker->SetColour(m_data.m_crColor);
    SetIcon(kPicker, pw::icon::ColorDropDown);
    SetTip(kPicker, kTipPicker);
    m_pSwatch = new CKV_Button(Template());
    m_pSwatch->Replace(kSwatch, Template());
    m_pSwatch->SetColor(m_data.m_crColor);
    connect(m_pPicker, &CColourPicker::colourChosen, this, [this](ColourRef c) {
        // "Automatická" writes black.
        m_data.m_crColor = c == kAutomaticColour ? 0 : c;
        // Takes the stored value, not c: after the automatic entry the swatch shows black instead
        // of the marker value.
        m_pSwatch->SetColor(m_data.m_crColor);
        m_data.m_bColorChanged = true;
        UpdatePreview();
    });

    InstallPreview(kPreview, [this](QPainter& p, const QRect& r) { DrawPreview(p, r); });
}

// Draws the sample word centred in the area. The word is measured unturned, and the start point is
// then chosen so that the turned box has its middle at the area's centre.
void TextPageWidget::DrawPreview(QPainter& p, const QRect& r) const {
    p.fillRect(r, m_crBackground);
    // Size 120 (12 mm) gives 40 pixels. Sizes under 3 divide to 0 and leave just the background,
    // as a font's pixel size must be above 0.
    const int height = m_data.m_nSize / 3;
    if (height <= 0)
        return;
    QFont font(m_data.m_strFace);
    font.setPixelSize(height);
    font.setBold(m_data.m_bBold);
    font.setItalic(m_data.m_bItalic);
    font.setUnderline(m_data.m_bUnderline);
    const QString word = pw::Resources::string(pw::str::PreviewCaption);
    const QFontMetrics fm(font);
    const int cx = fm.horizontalAdvance(word), cy = fm.height();
    const int x0 = r.left() + r.width() / 2, y0 = r.top() + r.height() / 2;
    // The start point is the text's upper-left corner before the turn; turns go anticlockwise.
    int angle = 0;
    QPoint start;
    switch (m_data.m_nRotation) {
    case 2: // 90°
        angle = 90;
        // With cx 60, cy 20 and the centre at (100, 100) the start is (90, 130): the word runs up
        // to y 70 and its height extends right to x 110.
        start = QPoint(x0 - cy / 2, y0 + cx / 2);
        break;
    case 1: // 180°
        angle = 180;
        start = QPoint(x0 + cx / 2, y0 + cy / 2);
        break;
    case 3: // 270°
        angle = 270;
        start = QPoint(x0 + cy / 2, y0 - cx / 2);
        break;
    default:
        start = QPoint(x0 - cx / 2, y0 - cy / 2);
        break;
    }
    p.save();
    // Clipped before the transform, while r still means the area's own coordinates. The save and
    // restore keep clip, pen, font and transform from reaching the caller's painter.
    p.setClipRect(r);
    p.setFont(font);
    p.setPen(CColourPicker::ToQColor(m_data.m_crColor));
    // Translating first makes the start point the pivot of the turn. QPainter counts angles
    // clockwise, hence the minus.
    p.translate(start);
    p.rotate(-angle);
    // drawText places the baseline, so the ascent moves the top of the text onto the start point.
    p.drawText(QPoint(0, fm.ascent()), word);
    p.restore();
}
