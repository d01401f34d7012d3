#pragma once

#include "app/model/objects/DrawParams.h"

#include "platform/Dc.h"

// The pen of a line record, selected into a device context for one drawing call. A hidden line
// draws nothing, or red and dotted while ShowInvisibleLines is on.
class C_PenSelector {
public:
    explicit C_PenSelector(const LINE_PARAMS* params);
    ~C_PenSelector() { Restore(); }
    C_PenSelector(const C_PenSelector&) = delete;
    C_PenSelector& operator=(const C_PenSelector&) = delete;

    void Select(pw::Dc* dc);
    void Restore();
    const pw::Pen& GetPen() const { return m_pen; }

private:
    pw::Pen m_pen;
    pw::Pen m_previous;
    pw::Dc* m_pDC = nullptr;
};
