#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <algorithm>
#include <cstdint>

// Colour values everywhere in the model: 32-bit, red in the lowest byte.
using COLORREF = std::uint32_t;

// A rectangle of document coordinates (tenths of a millimetre, y down) with the edge rules of the
// drawing layer: right and bottom are one past the last unit, so width = right - left. QRect keeps
// the last unit inside instead, which does not fit the hit tests and the stored geometry.
struct DocRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    DocRect() = default;
    DocRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    DocRect(QPoint a, QPoint b) : left(a.x()), top(a.y()), right(b.x()), bottom(b.y()) {}

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    QPoint TopLeft() const { return {left, top}; }
    QPoint BottomRight() const { return {right, bottom}; }

    DocRect Normalized() const {
        return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    }
    // Left and top edges belong to the rectangle, right and bottom do not.
    bool PtInRect(QPoint p) const { return p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom; }
    DocRect Inflated(int dx, int dy) const { return {left - dx, top - dy, right + dx, bottom + dy}; }
    DocRect Offset(QPoint d) const { return {left + d.x(), top + d.y(), right + d.x(), bottom + d.y()}; }
    bool operator==(const DocRect&) const = default;

    // The drawing layer's rectangle of the same edges.
    QRect ToQRect() const { return QRect(left, top, right - left, bottom - top); }
};
