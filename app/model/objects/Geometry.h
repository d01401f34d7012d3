#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

// Colour values everywhere in the model: 32-bit, red in the lowest byte.
using COLORREF = std::uint32_t;

// Coordinates read from a file or the clipboard may lie anywhere in the 32-bit range before a
// page clamps them; geometry is computed in 64 bits and saturated back, never overflowing.
inline int Sat(long long v) {
    return static_cast<int>(
        std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
inline QPoint SatAdd(QPoint a, QPoint b) {
    return {Sat(static_cast<long long>(a.x()) + b.x()), Sat(static_cast<long long>(a.y()) + b.y())};
}
inline QPoint SatSub(QPoint a, QPoint b) {
    return {Sat(static_cast<long long>(a.x()) - b.x()), Sat(static_cast<long long>(a.y()) - b.y())};
}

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

    int Width() const { return Sat(static_cast<long long>(right) - left); }
    int Height() const { return Sat(static_cast<long long>(bottom) - top); }
    QPoint TopLeft() const { return {left, top}; }
    QPoint BottomRight() const { return {right, bottom}; }

    DocRect Normalized() const {
        return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    }
    // Left and top edges belong to the rectangle, right and bottom do not.
    bool PtInRect(QPoint p) const { return p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom; }
    DocRect Inflated(int dx, int dy) const {
        return {Sat(static_cast<long long>(left) - dx), Sat(static_cast<long long>(top) - dy),
                Sat(static_cast<long long>(right) + dx), Sat(static_cast<long long>(bottom) + dy)};
    }
    DocRect Offset(QPoint d) const { return {SatAdd(TopLeft(), d), SatAdd(BottomRight(), d)}; }
    bool operator==(const DocRect&) const = default;

    // The drawing layer's rectangle of the same edges. QRect keeps the last unit (left + width - 1)
    // and the drawing layer computes the right edge as left + width, so both must exist as ints:
    // edges at the very ends of the range are pulled in by a unit, and a span wider than an int
    // holds is cut at the right or bottom.
    QRect ToQRect() const {
        const auto [l, r] = QRectEdges(left, right);
        const auto [t, b] = QRectEdges(top, bottom);
        return QRect(l, t, r - l, b - t);
    }

private:
    static std::pair<int, int> QRectEdges(int from, int to) {
        constexpr long long lo = std::numeric_limits<int>::min() + 1LL;
        constexpr long long span = std::numeric_limits<int>::max();
        const long long a = std::max<long long>(from, lo);
        const long long b = std::clamp<long long>(std::max<long long>(to, lo), a - span, a + span);
        return {int(a), int(b)};
    }
};
