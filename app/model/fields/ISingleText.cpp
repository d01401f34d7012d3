/*
 * Adds to the text field the descent of its font, so that the outline can show the line the text
 * stands on. The descent is measured again whenever the text params change; drawing only reads it.
 */
#include "app/model/fields/ISingleText.h"

#include "app/model/document/FormFile.h"
#include "app/model/editors/MultilineEdit.h"
#include "app/model/objects/FontCache.h"

#include "platform/ReferenceDevice.h"

#include <climits>

C_ISingleText::C_ISingleText() : C_ITextColumn(KIND_SINGLETEXT) {
    MeasureDescent();
}

void C_ISingleText::Serialize(pw::Archive& ar) {
    C_ITextColumn::Serialize(ar);
    // Loading fills the text params directly, so without this call the descent would still be that
    // of the earlier font.
    if (ar.isLoading())
        SetTextParams(m_fpText);
    SerializeEndMarker(ar);
}

void C_ISingleText::SetTextParams(const FONT_PARAMS& params) {
    C_ITextColumn::SetTextParams(params);
    MeasureDescent();
}

void C_ISingleText::MeasureDescent() {
    // The reference device measures in the page's own units (tenths of a millimetre).
    pw::Dc& ref = pw::ReferenceDevice::shared().dc();
    // The device is shared, so its font is put back afterwards.
    const pw::Font previous = ref.font();
    C_FontSelector selector(&m_fpText);
    selector.Select(&ref);
    m_nDescent = ref.textMetrics().descent;
    selector.Restore();
    ref.setFont(previous);
}

void C_ISingleText::DrawOutline(pw::Dc* dc, QPoint& a, QPoint& b, bool move, DocRect* out) {
    DocRect band;
    C_ITextColumn::DrawOutline(dc, a, b, move, &band);
    if (out)
        *out = band;
    const DocRect r = band.Normalized();
    // With bottom 500, descent 12 and line width 3 the line lies at 500 - 12 - 1 = 487. The sum is
    // 64-bit so that extreme corners clamp instead of overflowing.
    const long long y = static_cast<long long>(r.bottom) - m_nDescent - m_nWidth / 2;
    const int yi = static_cast<int>(std::clamp<long long>(y, INT_MIN, INT_MAX));
    dc->moveTo({r.left, yi});
    dc->lineTo({r.right, yi});
}

std::unique_ptr<C_FillHelperControl> C_ISingleText::CreateEditor(pw::Dc* dc, const DocRect* rect) {
    return std::make_unique<C_MultilineEdit>(dc, rect, 0);
}
