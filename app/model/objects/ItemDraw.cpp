// Drawing of the object base: selection marks, handles and rubber bands.
#include "app/model/objects/Item.h"

#include "platform/Dc.h"

namespace {

// One side of the handle square in logical units: the logical width of size device pixels.
int LogicalPixels(pw::Dc* dc, int size) {
    return dc->deviceToLogicalSize(QSize(size, size)).width();
}

// Draws in Not mode, which inverts what lies beneath, so drawing the same handle again takes it
// away. Pen, brush and raster operation are put back at the end, so the caller's drawing state
// stays as it was.
void DrawHandleSquare(pw::Dc* dc, int x, int y, int devicePixels, bool filled) {
    const pw::Pen oldPen = dc->pen();
    const pw::Brush oldBrush = dc->brush();
    const pw::RasterOp oldOp = dc->rasterOp();
    dc->setRasterOp(pw::RasterOp::Not);
    dc->setPen({pw::PenStyle::Solid, 1, 0});
    pw::Brush brush;
    brush.kind = filled ? pw::Brush::Solid : pw::Brush::Hollow;
    brush.color = 0;
    dc->setBrush(brush);
    const int s = LogicalPixels(dc, devicePixels);
    // Integer halves keep the square centred on the point: an s of 7 reaches 3 units to each side
    // and spans 6.
    dc->drawRectangle(pw::rectFromEdges(x - s / 2, y - s / 2, x + s / 2, y + s / 2));
    dc->setPen(oldPen);
    dc->setBrush(oldBrush);
    dc->setRasterOp(oldOp);
}

} // namespace

void C_Item::DrawHandle(pw::Dc* dc, int x, int y) {
    DrawHandleSquare(dc, x, y, 6, false);
}

void C_Item::DrawTrackHandle(pw::Dc* dc, int x, int y) {
    DrawHandleSquare(dc, x, y, 8, true);
}

void C_Item::DrawSelectionMark(pw::Dc* dc) {
    const DocRect r = GetRect();
    DrawHandle(dc, r.left, r.top);
}

// A move hands both points to KeepInsidePage together, since clamping each alone could change the
// object's size. Otherwise each point is clamped by itself.
void C_Item::BandPoints(QPoint* p, QPoint* q, bool move) const {
    if (move) {
        KeepInsidePage(p, q);
    } else {
        *p = ClampToPage(*p);
        *q = ClampToPage(*q);
    }
}

// Compares device pixels, because points some logical units apart can still fall on the same pixel
// column or row.
bool C_Item::IsFlatBand(pw::Dc* dc, QPoint p, QPoint q) {
    const QPoint dp = dc->logicalToDevice(p);
    const QPoint dq = dc->logicalToDevice(q);
    return dp.x() == dq.x() || dp.y() == dq.y();
}

// Works on copies, so a and b keep their unclamped positions. The clamped band goes back through
// out, not normalized and without the extra pixel.
void C_Item::DrawOutline(pw::Dc* dc, QPoint& a, QPoint& b, bool move, DocRect* out) {
    QPoint p = a;
    QPoint q = b;
    BandPoints(&p, &q, move);
    if (IsFlatBand(dc, p, q)) {
        // Flat on the screen: a rectangle would vanish, a line shows.
        dc->moveTo(p);
        dc->lineTo(q);
    } else {
        DocRect r = DocRect(p, q).Normalized();
        const QSize pixel = dc->deviceToLogicalSize(QSize(1, 1));
        r.right = Sat(static_cast<long long>(r.right) + pixel.width());
        r.bottom = Sat(static_cast<long long>(r.bottom) + pixel.height());
        dc->drawRectangle(r.ToQRect());
    }
    if (out)
        *out = DocRect(p, q);
}

void C_Item::DrawOutlineBySize(pw::Dc* dc, QPoint origin, const QSize* size, bool move, DocRect* out) {
    // The height is subtracted: origin (100, 500) with size 200 by 50 ends at (300, 450). Negating
    // in long long avoids overflow for INT_MIN.
    QPoint end = SatAdd(origin, QPoint(size->width(), Sat(-static_cast<long long>(size->height()))));
    DrawOutline(dc, origin, end, move, out);
}
