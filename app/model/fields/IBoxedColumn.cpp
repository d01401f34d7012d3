/*
 * Gives a framed field a caption outside its frame, described by a side, a place along that side
 * and a font of its own. GetCaptionLayout finds the point and alignment for drawing, while
 * UpdateCaptionRect measures the area the caption takes and caches it, and GetBoundRect joins that
 * area to the frame's. The caption setters call LayoutCaption after a change. ApplySettings takes
 * over the values of the dialog page and links its undo records with those of the base classes.
 */
#include "app/model/fields/IBoxedColumn.h"

#include "app/model/objects/BrushSelector.h"
#include "app/model/objects/FontCache.h"
#include "app/model/settings/ObjSettPageList.h"
#include "app/model/undo/ItemBackup.h"

#include "platform/ReferenceDevice.h"

#include "app/model/settings/LegendSettingsDlg.h"

#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

void D_POSITION::Serialize(pw::Archive& ar) {
    if (ar.isStoring()) {
        ar.writeByte(m_nSide);
        ar.writeByte(m_nPlace);
    } else {
        // Two bits each keep both values in 0 to 3, so a stored 6 reads as 2 and the side always
        // fits the four rows of kCaptionAlign. Place 3 means that no caption is drawn.
        m_nSide = ar.readByte() & 3;
        m_nPlace = ar.readByte() & 3;
    }
}

void BOXEDCOL_PARAMS::Serialize(pw::Archive& ar) {
    m_posCaption.Serialize(ar);
    m_fpCaption.Serialize(ar);
}

void WriteDefaults(QByteArray& out, const BOXEDCOL_PARAMS& p) {
    WriteDefaults(out, p.m_fpCaption);
    char b[8] = {};
    // The position fills the last four of the eight bytes, with zeros before it that ReadDefaults
    // skips. The font comes first here, whereas Serialize starts with the position.
    qToLittleEndian(p.m_posCaption.GetBits(), b + 4);
    out.append(b, 8);
}

bool ReadDefaults(QByteArrayView data, qsizetype& offset, BOXEDCOL_PARAMS& p) {
    qsizetype at = offset;
    // Works on copies, so p and offset change only when everything could be read. If the font ends
    // at 70, the data must hold 78 bytes, and offset becomes 78.
    FONT_PARAMS font = p.m_fpCaption;
    if (!ReadDefaults(data, at, font) || data.size() - at < 8)
        return false;
    p.m_fpCaption = font;
    p.m_posCaption = D_POSITION::FromBits(qFromLittleEndian<std::uint32_t>(data.data() + at + 4));
    offset = at + 8;
    return true;
}

C_ItemDefaults<BOXEDCOL_PARAMS>& BoxedColumnDefaults() {
    // Created on first use, so the order in which source files initialise their statics does not
    // matter.
    static C_ItemDefaults<BOXEDCOL_PARAMS> d("BoxedColumnSettings");
    return d;
}

namespace {

// Text alignment flags of the caption by side, place and quarter turn (0, 900, 1800, 2700): the
// reference point is the corner or edge of the text that faces the box.
constexpr int kCaptionAlign[4][3][4] = {
    {{8, 0, 2, 10}, {10, 8, 0, 2}, {14, 24, 6, 26}}, // above
    {{10, 8, 0, 2}, {2, 10, 8, 0}, {26, 14, 24, 6}}, // left
    {{0, 2, 10, 8}, {8, 0, 2, 10}, {24, 6, 26, 14}}, // right
    {{0, 2, 10, 8}, {2, 10, 8, 0}, {6, 26, 14, 24}}, // below
};

int QuarterTurn(int rotation) {
    switch (rotation) {
    case 0:
        return 0;
    case 900:
        return 1;
    case 1800:
        return 2;
    case 2700:
        return 3;
    default:
        return -1;
    }
}

} // namespace

C_IBoxedColumn::C_IBoxedColumn(std::uint8_t kind) : C_ItemWBox(kind) {
    BOXEDCOL_PARAMS::operator=(BoxedColumnDefaults());
}

void C_IBoxedColumn::Serialize(pw::Archive& ar) {
    C_ItemWBox::Serialize(ar);
    C_IColumnWHelper::Serialize(ar);
    if (ar.isStoring())
        ar.writeDword(1);
    else
        ReadVersion(ar);
    BOXEDCOL_PARAMS::Serialize(ar);
    if (ar.isLoading())
        LayoutCaption();
}

bool C_IBoxedColumn::IsValid() const {
    return IsOrderValid() && C_ItemWBox::IsValid();
}

void C_IBoxedColumn::SaveAsDefault() {
    C_ItemWBox::SaveAsDefault();
    // The cast keeps only the caption parameters of this object; the base class has saved its own
    // defaults just before.
    BoxedColumnDefaults() = static_cast<const BOXEDCOL_PARAMS&>(*this);
}

void C_IBoxedColumn::SetCaption(const QString& text) {
    C_ItemColumn::SetCaption(text);
    LayoutCaption();
}

void C_IBoxedColumn::SetCaptionParams(const FONT_PARAMS& font) {
    m_fpCaption = font;
    LayoutCaption();
}

void C_IBoxedColumn::SetCaptionPosition(int side, int place) {
    m_posCaption = D_POSITION(side, place);
    LayoutCaption();
}

void C_IBoxedColumn::GetEditRect(DocRect* rect) const {
    const DocRect r = GetRect();
    // Half the frame line lies inside the field. A stored line wider than the field moves the
    // edges by at most half the field's smaller side, so that the rectangle collapses onto its
    // middle instead of turning inside out and reaching the integer limits.
    const long long side = std::min(std::llabs(static_cast<long long>(r.right) - r.left),
                                    std::llabs(static_cast<long long>(r.bottom) - r.top));
    const long long h = std::clamp<long long>(m_nWidth / 2, -side / 2, side / 2);
    *rect = {Sat(r.left + h), Sat(r.top + h), Sat(r.right - h), Sat(r.bottom - h)};
}

QBrush C_IBoxedColumn::GetFillBrush() const {
    const C_BrushSelector selector(this);
    const pw::Brush& b = selector.GetBrush();
    const QColor color = pw::toQColor(b.color);
    switch (b.kind) {
    case pw::Brush::Hollow:
        return QBrush(Qt::NoBrush);
    case pw::Brush::Hatched: {
        static constexpr Qt::BrushStyle kStyles[] = {Qt::HorPattern,   Qt::VerPattern,
                                                     Qt::FDiagPattern, Qt::BDiagPattern,
                                                     Qt::CrossPattern, Qt::DiagCrossPattern};
        // kStyles is indexed by the hatch number, so its order must not change; a number outside 0
        // to 5 fills solidly.
        return QBrush(color, b.hatch >= 0 && b.hatch < 6 ? kStyles[b.hatch] : Qt::SolidPattern);
    }
    default:
        return QBrush(color);
    }
}

void C_IBoxedColumn::GetCaptionLayout(int* x, int* y, int* alignment) const {
    const DocRect r = GetRect();
    const int side = m_posCaption.GetSide();
    const int place = m_posCaption.GetPlace();
    const int turn = QuarterTurn(m_fpCaption.GetRotation());
    const long long mid = r.bottom - (static_cast<long long>(r.bottom) - r.top) / 2;
    const long long centre = r.left + (static_cast<long long>(r.right) - r.left) / 2;
    const long long q = (turn == 0 || turn == 2) ? m_fpCaption.GetSize() / 4 : 0;
    long long px = 0;
    long long py = 0;
    switch (side) {
    case 0:
    case 3:
        px = place == 0 ? r.left : place == 1 ? r.right : centre;
        py = side == 0 ? static_cast<long long>(r.top) - kCaptionGap
                       : static_cast<long long>(r.bottom) + kCaptionGap;
        break;
    case 1:
    case 2:
        px = side == 1 ? static_cast<long long>(r.left) - kCaptionGap
                       : static_cast<long long>(r.right) + kCaptionGap;
        // Place 0 is the bottom end on the left side but the top end on the right, and place 1 the
        // reverse; UpdateCaptionRect follows the same rule and must stay in step. Place 2 is the
        // middle, where upright and upside-down text moves by a quarter of the font size: size 100
        // adds 25 to y.
        if (place == 2)
            py = mid + q;
        else if ((side == 1) == (place == 0))
            py = r.bottom;
        else
            py = r.top;
        break;
    }
    *x = Sat(px);
    *y = Sat(py);
    // Place 3 has no entry in the table and an angle other than the four turns no column;
    // *alignment then keeps what the caller put in, which in Draw is the font's own alignment.
    if (turn >= 0 && place < 3)
        *alignment = kCaptionAlign[side][place][turn];
}

void C_IBoxedColumn::Draw(pw::Dc* dc) {
    if (!IsEditorShown())
        C_ItemWBox::Draw(dc);
    if (m_posCaption.GetPlace() == 3)
        return;
    int x = 0;
    int y = 0;
    int alignment = m_fpCaption.GetAlignment();
    GetCaptionLayout(&x, &y, &alignment);
    // Goes into the font parameters before the selector is built on them, because drawText gets no
    // alignment of its own.
    m_fpCaption.SetAlignment(alignment);
    C_FontSelector selector(&m_fpCaption);
    // The characters stand where the reference device put them when the caption's area was
    // measured (each its own width, without kerning), so the caption ends at the same place on
    // the screen at any zoom and on paper.
    const QString caption = GetCaption();
    std::vector<int> advances(size_t(caption.size()));
    pw::Dc& ref = pw::ReferenceDevice::shared().dc();
    const pw::Font previous = ref.font();
    ref.setFont(selector.Font());
    if (!caption.isEmpty() && !ref.characterAdvances(caption, false, advances.data()))
        advances.clear();
    ref.setFont(previous);
    selector.Select(dc);
    dc->drawText({x, y}, caption, advances);
    selector.Restore();
}

void C_IBoxedColumn::UpdateCaptionRect() const {
    const DocRect b = C_ItemWBox::GetBoundRect();
    const QSize boxSize(b.Width(), b.Height());
    // These are the inputs of the calculation below. A new value it comes to depend on must be
    // compared here and stored at the end, or GetCaptionRect would return an outdated area.
    if (m_bCaptionRectValid && m_sizeCaptionBox == boxSize && m_strCaptionMeasured == GetCaption() &&
        m_fpCaptionMeasured == m_fpCaption &&
        m_fpCaptionMeasured.GetRotation() == m_fpCaption.GetRotation() &&
        m_posCaptionMeasured == m_posCaption)
        return;

    pw::Dc& ref = pw::ReferenceDevice::shared().dc();
    const pw::Font previous = ref.font();
    C_FontSelector selector(&m_fpCaption);
    selector.Select(&ref);
    QSize extent = ref.textExtent(GetCaption());
    selector.Restore();
    ref.setFont(previous);
    const int turn = QuarterTurn(m_fpCaption.GetRotation());
    // A quarter turn stands the text on end: 200 by 40 takes up 40 by 200.
    if (turn == 1 || turn == 3)
        extent.transpose();

    // With 12 units added each way, a text of 200 by 40 takes 212 by 52; above a box whose top is
    // 300 it runs from 248 to 300.
    const long long w = static_cast<long long>(extent.width()) + 12;
    const long long h = static_cast<long long>(extent.height()) + 12;
    long long dx = 0;
    long long dy = 0;
    const int side = m_posCaption.GetSide();
    const int place = m_posCaption.GetPlace();
    switch (side) {
    case 0:
        dy = b.top - h;
        break;
    case 1:
        dx = b.left - w;
        break;
    case 2:
        dx = b.right;
        break;
    case 3:
        dy = b.bottom;
        break;
    }
    // Box edges 100 and 500 with w = 212 put the caption's left edge at 100 for place 0, at 288
    // for place 1 and at 194 when centred.
    if (side == 0 || side == 3) {
        dx = place == 0   ? b.left
             : place == 1 ? b.right - w
                          : (static_cast<long long>(b.left) + b.right - w) / 2;
    } else if (side == 1) {
        dy = place == 0   ? b.bottom - h
             : place == 1 ? b.top
                          : (static_cast<long long>(b.top) + b.bottom - h) / 2;
    } else {
        dy = place == 0   ? b.top
             : place == 1 ? b.bottom - h
                          : (static_cast<long long>(b.top) + b.bottom - h) / 2;
    }
    // Kept relative to the bounding box's corner, so a move alone does not invalidate it.
    m_rcCaption = {Sat(dx - b.left), Sat(dy - b.top), Sat(dx - b.left + w), Sat(dy - b.top + h)};
    m_bCaptionRectValid = true;
    m_sizeCaptionBox = boxSize;
    m_strCaptionMeasured = GetCaption();
    m_fpCaptionMeasured = m_fpCaption;
    m_posCaptionMeasured = m_posCaption;
}

DocRect C_IBoxedColumn::GetCaptionRect() const {
    UpdateCaptionRect();
    // Must be the base class's rectangle, here and in UpdateCaptionRect: this class's own
    // GetBoundRect calls GetCaptionRect, and the two would recurse without end.
    const DocRect b = C_ItemWBox::GetBoundRect();
    return m_rcCaption.Offset(b.TopLeft());
}

DocRect C_IBoxedColumn::GetBoundRect() const {
    const DocRect b = C_ItemWBox::GetBoundRect();
    const DocRect c = GetCaptionRect();
    return {std::min(b.left, c.left), std::min(b.top, c.top), std::max(b.right, c.right),
            std::max(b.bottom, c.bottom)};
}

void C_IBoxedColumn::AddSettingsPages(C_ObjSettPageList& list) {
    C_ItemWBox::AddSettingsPages(list);
    C_ItemColumn::AddSettingsPages(list);
    auto page = std::make_unique<C_LegendSettingsDlg>();
    page->m_strFace = m_fpCaption.GetFace();
    page->m_nSize = m_fpCaption.GetSize();
    page->m_bBold = m_fpCaption.IsBold();
    page->m_bItalic = m_fpCaption.IsItalic();
    page->m_bUnderline = m_fpCaption.IsUnderline();
    page->m_crColor = m_fpCaption.GetColor();
    page->m_nRotation = C_LegendSettingsDlg::IndexFromRotation(m_fpCaption.GetRotation());
    page->m_nCaptionSide = m_posCaption.GetSide();
    page->m_nCaptionAlign = m_posCaption.GetPlace();
    page->m_strText = GetCaption();
    // ApplySettings takes values from the page only when this is set.
    page->m_bCaption = true;
    list.AddPage(std::move(page));
}

void C_IBoxedColumn::ApplySettings(C_ObjSettPageList& list, std::unique_ptr<C_Backup>* out) {
    std::unique_ptr<C_Backup> rA;
    std::unique_ptr<C_Backup> rB;
    // Without out the base classes are not asked for undo records; the settings are applied all
    // the same.
    C_ItemWBox::ApplySettings(list, out ? &rA : nullptr);
    C_ItemColumn::ApplySettings(list, out ? &rB : nullptr);

    std::unique_ptr<C_Backup> own;
    auto* page = list.Find<C_LegendSettingsDlg>(IDD_LEGEND_SETTINGS);
    if (page && page->m_bCaption) {
        std::unique_ptr<C_Backup> r1;
        std::unique_ptr<C_Backup> r2;
        // Has to be built before the first setter below, while this object still has its old
        // parameters. The same holds for r2 and SetCaption.
        if (page->m_bTextChanged || page->m_bFontChanged || page->m_bColorChanged || page->m_bPlaceChanged)
            r1 = std::make_unique<Sbackup<C_IBoxedColumn, BOXEDCOL_PARAMS>>(this, nullptr);
        if (page->m_bFontChanged) {
            FONT_PARAMS font = m_fpCaption;
            // The size narrows to 16 bits; without the limit, 70000 would wrap to 4464 instead of
            // becoming 65535.
            font.SetFaceAndSize(page->m_strFace, std::uint16_t(std::clamp(page->m_nSize, 0, 0xFFFF)));
            font.SetStyle(page->m_bBold, page->m_bItalic, page->m_bUnderline, false);
            SetCaptionParams(font);
        }
        if (page->m_bColorChanged)
            m_fpCaption.SetColor(page->m_crColor);
        // Set directly, without LayoutCaption; UpdateCaptionRect compares the rotation and
        // measures again at its next call.
        if (page->TurnChanged())
            m_fpCaption.SetRotation(C_LegendSettingsDlg::RotationFromIndex(page->m_nRotation));
        if (page->CaptionPlaceChanged())
            SetCaptionPosition(page->m_nCaptionSide, page->m_nCaptionAlign);
        if (page->m_bTextChanged) {
            r2 = std::make_unique<descr_backup>(this, nullptr);
            SetCaption(page->m_strText);
        }
        // Parameters and text changed together give one fork around both records, chained with r1
        // in front; a single record needs no fork.
        if (r1 && r2) {
            r1->SetNext(std::move(r2));
            own = std::make_unique<C_BackupFork>(nullptr, std::move(r1));
        } else {
            own = r1 ? std::move(r1) : std::move(r2);
        }
    }
    if (!out)
        return;
    std::unique_ptr<C_Backup> rAB;
    if (rA && rB)
        rAB = std::make_unique<C_BackupFork>(std::move(rA), std::move(rB));
    else
        rAB = rA ? std::move(rA) : std::move(rB);
    if (own) {
        // Behind the last record of the chain, so nothing already chained is lost.
        C_Backup* last = own.get();
        while (last->GetNext())
            last = last->GetNext();
        if (rAB)
            last->SetNext(std::move(rAB));
        *out = std::move(own);
    } else {
        *out = std::move(rAB);
    }
}
