/*
 * Draws, hit-tests and saves a straight line whose two points keep their order. Since the
 * direction counts, the rubber band runs from point to point, and the selection mark sits on p1
 * instead of a corner of the rectangle. Pen values, their settings and their storage come from
 * C_ItemLineBase.
 */
#include "app/model/objects/ItemLine.h"

#include "app/model/document/FormFile.h"
#include "app/model/objects/PenSelector.h"
#include "app/model/settings/LinesSettingsDlg.h"
#include "app/model/settings/ObjSettPageList.h"
#include "app/model/undo/ItemBackup.h"

#include <cmath>

std::unique_ptr<C_Backup> C_ItemLine::CreateBackup() {
    return std::make_unique<Tbackup<C_ItemLine>>(this);
}

bool C_ItemLine::HitTest(QPoint point) const {
    // Limits the hit to the neighbourhood of the segment; the distance computed below is to the
    // endless line.
    if (!GetRect().Inflated(50, 50).PtInRect(point))
        return false;
    // The offsets are folded into absolute values, so a point mirrored across p1 hits as well.
    const long long dx = std::llabs(static_cast<long long>(m_p2.x()) - m_p1.x());
    const long long dy = std::llabs(static_cast<long long>(m_p2.y()) - m_p1.y());
    const long long px = std::llabs(static_cast<long long>(point.x()) - m_p1.x());
    const long long py = std::llabs(static_cast<long long>(point.y()) - m_p1.y());
    if (dx == 0 && dy == 0) // a line of no length is hit near its point
        return std::hypot(static_cast<double>(px), static_cast<double>(py)) < 20.0;
    const float len =
        static_cast<float>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
    // (nx, ny) is the unit normal, so its dot product with the offset from p1 is the signed
    // distance. With dx 300, dy 400 and an offset of (160, 200), len is 500 and d is -128 + 120 =
    // -8, a hit. len can't be 0 here, as the zero-length case has returned.
    const float nx = -static_cast<float>(dy) / len;
    const float ny = static_cast<float>(dx) / len;
    const double d = static_cast<double>(px) * nx + static_cast<double>(py) * ny;
    return std::fabs(d) < 20.0;
}

void C_ItemLine::AddSettingsPages(C_ObjSettPageList& list) {
    C_ItemLineBase::AddSettingsPages(list);
    auto page = std::make_unique<C_LinesSettingsDlg>();
    page->m_bShowLine = true;
    list.AddPage(std::move(page));
}

void C_ItemLine::Draw(pw::Dc* dc) {
    C_PenSelector pen(this);
    pen.Select(dc);
    dc->moveTo(m_p1);
    dc->lineTo(m_p2);
}

void C_ItemLine::DrawSelectionMark(pw::Dc* dc) {
    DrawHandle(dc, m_p1.x(), m_p1.y());
}

void C_ItemLine::DrawOutline(pw::Dc* dc, QPoint& a, QPoint& b, bool move, DocRect* out) {
    QPoint p = a;
    QPoint q = b;
    BandPoints(&p, &q, move);
    // Needs no flat test: a level or upright line still shows.
    dc->moveTo(p);
    dc->lineTo(q);
    if (out)
        *out = DocRect(p, q);
}

void C_ItemLine::DrawOutlineBySize(pw::Dc* dc, QPoint origin, const QSize* size, bool move, DocRect* out) {
    QPoint end = SatAdd(origin, QPoint(size->width(), size->height()));
    DrawOutline(dc, origin, end, move, out);
}

void C_ItemLine::Serialize(pw::Archive& ar) {
    C_ItemLineBase::Serialize(ar);
    SerializeEndMarker(ar);
}
