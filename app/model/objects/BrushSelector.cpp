/*
 * Builds a brush from a fill record, puts it into a device context, and gives the context its
 * earlier brush back on Restore or destruction.
 */
#include "app/model/objects/BrushSelector.h"

C_BrushSelector::C_BrushSelector(const FILL_PARAMS* params) {
    m_brush.color = params->m_crFill;
    if (!params->m_bFilled) {
        m_brush.kind = pw::Brush::Hollow;
    } else if (params->m_bHatched) {
        if (params->m_nHatch >= pw::Hatch::Horizontal && params->m_nHatch <= pw::Hatch::DiagonalCross) {
            m_brush.kind = pw::Brush::Hatched;
            m_brush.hatch = params->m_nHatch;
        } else {
            // No brush can be made of this hatch (a damaged record): solid black.
            m_brush = {pw::Brush::Solid, 0, pw::Hatch::Horizontal};
        }
    } else {
        m_brush.kind = pw::Brush::Solid;
    }
}

void C_BrushSelector::Select(pw::Dc* dc) {
    // Must come first: selecting the same context twice would otherwise keep this selector's own
    // brush as the previous one.
    Restore();
    m_pDC = dc;
    m_previous = dc->brush();
    dc->setBrush(m_brush);
}

void C_BrushSelector::Restore() {
    if (m_pDC)
        m_pDC->setBrush(m_previous);
    m_pDC = nullptr;
}
