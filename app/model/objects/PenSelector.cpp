#include "app/model/objects/PenSelector.h"

C_PenSelector::C_PenSelector(const LINE_PARAMS* params) {
    const int width = params->m_nWidth;
    const int style = params->m_nStyle;
    if (width < 0) {
        m_pen = ShowInvisibleLines ? pw::Pen{pw::PenStyle::Dot, 0, pw::rgb(255, 0, 0)}
                                   : pw::Pen{pw::PenStyle::Null, 0, 0};
    } else if (style == 0) {
        // Solid lines are geometric pens drawn inside the frame with flat ends, so that a box's
        // outline never grows beyond its rectangle.
        m_pen = {pw::PenStyle::Geometric | pw::PenStyle::EndCapFlat | pw::PenStyle::InsideFrame, width,
                 params->m_crLine};
    } else if (style >= pw::PenStyle::Dash && style <= pw::PenStyle::InsideFrame) {
        m_pen = {style, width, params->m_crLine};
    } else {
        // A style no pen can be made of (a damaged record): a one-pixel black pen.
        m_pen = {pw::PenStyle::Solid, 0, 0};
    }
}

void C_PenSelector::Select(pw::Dc* dc) {
    Restore();
    m_pDC = dc;
    m_previous = dc->pen();
    dc->setPen(m_pen);
}

void C_PenSelector::Restore() {
    if (m_pDC)
        m_pDC->setPen(m_previous);
    m_pDC = nullptr;
}
