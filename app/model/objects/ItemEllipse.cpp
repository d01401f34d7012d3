/*
 * Draws the ellipse with the object's pen and brush, and gives it a rubber band and a selection
 * mark that fit its shape.
 */
#include "app/model/objects/ItemEllipse.h"

#include "app/model/document/FormFile.h"
#include "app/model/objects/BrushSelector.h"
#include "app/model/objects/PenSelector.h"
#include "app/model/settings/LinesSettingsDlg.h"
#include "app/model/settings/ObjSettPageList.h"
#include "app/model/undo/ItemBackup.h"

#include <cstdlib>

std::unique_ptr<C_Backup> C_ItemEllipse::CreateBackup() {
    return std::make_unique<Tbackup<C_ItemEllipse>>(this);
}

void C_ItemEllipse::AddSettingsPages(C_ObjSettPageList& list) {
    C_ItemWFill::AddSettingsPages(list);
    auto page = std::make_unique<C_LinesSettingsDlg>();
    page->m_bShowEllipse = true;
    list.AddPage(std::move(page));
}

void C_ItemEllipse::Draw(pw::Dc* dc) {
    C_PenSelector pen(this);
    C_BrushSelector brush(this);
    pen.Select(dc);
    brush.Select(dc);
    dc->drawEllipse(GetRect().ToQRect());
}

void C_ItemEllipse::DrawSelectionMark(pw::Dc* dc) {
    // Starts from the smaller x, so the order of the points doesn't matter: 300 and 100 give 100 +
    // 200 / 2 = 200. The difference is taken in long long because it can exceed int.
    const int x =
        Sat(std::min(m_p1.x(), m_p2.x()) + std::llabs(static_cast<long long>(m_p2.x()) - m_p1.x()) / 2);
    DrawHandle(dc, x, GetRect().top);
}

void C_ItemEllipse::DrawOutline(pw::Dc* dc, QPoint& a, QPoint& b, bool move, DocRect* out) {
    QPoint p = a;
    QPoint q = b;
    BandPoints(&p, &q, move);
    // Points in one pixel column or row leave the ellipse no width or height to show, so a line
    // stands in.
    if (IsFlatBand(dc, p, q)) {
        dc->moveTo(p);
        dc->lineTo(q);
    } else {
        dc->drawEllipse(DocRect(p, q).Normalized().ToQRect());
    }
    if (out)
        *out = DocRect(p, q);
}

void C_ItemEllipse::Serialize(pw::Archive& ar) {
    C_ItemWFill::Serialize(ar);
    SerializeEndMarker(ar);
}
