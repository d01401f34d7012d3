#pragma once

#include "app/model/objects/Geometry.h"

#include <QSize>

#include <cstdint>

// The outline pen of a shape. A line the user hides keeps its width as the one's complement
// (~w = -w - 1): a hidden width 0 is stored as -1, a hidden width 5 as -6.
class LINE_PARAMS {
public:
    virtual ~LINE_PARAMS() = default;
    LINE_PARAMS() = default;
    LINE_PARAMS(const LINE_PARAMS&) = default;
    LINE_PARAMS& operator=(const LINE_PARAMS&) = default;
    bool operator==(const LINE_PARAMS& o) const {
        return m_crLine == o.m_crLine && m_nWidth == o.m_nWidth && m_nStyle == o.m_nStyle;
    }

    bool IsVisible() const { return m_nWidth >= 0; }
    // The width the user sees, whether the line is hidden or not.
    int GetShownWidth() const { return m_nWidth < 0 ? ~m_nWidth : m_nWidth; }

    COLORREF m_crLine = 0;
    int32_t m_nWidth = 0; // tenths of a millimetre
    int32_t m_nStyle = 0; // pen style: 0 solid (geometric), 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot
};

// The interior brush of a shape.
class FILL_PARAMS {
public:
    virtual ~FILL_PARAMS() = default;
    FILL_PARAMS() = default;
    FILL_PARAMS(const FILL_PARAMS&) = default;
    FILL_PARAMS& operator=(const FILL_PARAMS&) = default;
    bool operator==(const FILL_PARAMS& o) const {
        return m_crFill == o.m_crFill && m_nHatch == o.m_nHatch && m_bFilled == o.m_bFilled &&
               m_bHatched == o.m_bHatched;
    }

    COLORREF m_crFill = 0xFFFFFF;
    int32_t m_nHatch = 0; // hatch style used when hatched
    int32_t m_bFilled = 1;
    int32_t m_bHatched = 0;
};

// Rounded corners of a box.
struct BOX_PARAMS {
    virtual ~BOX_PARAMS() = default;
    BOX_PARAMS() = default;
    BOX_PARAMS(const BOX_PARAMS&) = default;
    BOX_PARAMS& operator=(const BOX_PARAMS&) = default;
    bool operator==(const BOX_PARAMS& o) const {
        return m_bRounded == o.m_bRounded && m_sizeCorner == o.m_sizeCorner && m_bSame == o.m_bSame;
    }

    int32_t m_bRounded = 0;
    QSize m_sizeCorner{0, 0}; // width and height of the corner ellipse, tenths of a millimetre
    int32_t m_bSame = 1;      // the settings page keeps the corner height equal to the width
};

// While on, hidden lines are drawn red and dotted; toggled by the definition view (Ctrl+T).
extern bool ShowInvisibleLines;
