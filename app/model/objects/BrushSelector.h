#pragma once

#include "app/model/objects/DrawParams.h"

#include "platform/Dc.h"

// The brush of a fill record, selected into a device context for one drawing call.
class C_BrushSelector {
public:
    explicit C_BrushSelector(const FILL_PARAMS* params);
    ~C_BrushSelector() { Restore(); }
    C_BrushSelector(const C_BrushSelector&) = delete;
    C_BrushSelector& operator=(const C_BrushSelector&) = delete;

    void Select(pw::Dc* dc);
    void Restore();
    const pw::Brush& GetBrush() const { return m_brush; }

private:
    pw::Brush m_brush;
    pw::Brush m_previous;
    pw::Dc* m_pDC = nullptr;
};
