/*
 * Holds the geometry and the stored record that page objects share. Two corners, m_p1 and m_p2,
 * carry the whole shape, and rectangle, position and size are derived from them on demand. Sizing
 * operations end in the virtual SetPoints, which clamps each corner to the page of the attached
 * context, while SetPosition slides the object whole. Serialize reads corners as they stand, so
 * they are brought into the page only once SetContext attaches the object. The settings methods
 * pass position and size through a dialog page and back into SetPosSize.
 */
#include "app/model/objects/Item.h"

#include "app/model/document/FormDoc.h"
#include "app/model/document/Services.h"
#include "app/model/fields/ItemColumn.h"
#include "app/model/settings/ObjSettPageList.h"
#include "app/model/settings/ObjectsSettingsDlg.h"
#include "app/model/undo/Backup.h"
#include "app/model/undo/ItemBackup.h"

#include <algorithm>
#include <cstdlib>

C_Item& C_Item::operator=(const C_Item& other) {
    if (this != &other) {
        m_p1 = other.m_p1;
        m_p2 = other.m_p2;
        m_kind = other.m_kind;
        m_pContext = other.m_pContext;
    }
    return *this;
}

bool C_Item::BeginInPlaceEdit(std::unique_ptr<DEF_SERVICES> services, int start) {
    (void)start;
    services.reset();
    return false;
}

// Corners that share an x or y would give an empty rectangle, so that axis is widened by one unit:
// corners (5,10) and (5,30) give 5..6 by 10..30. The corners themselves stay as they are.
DocRect C_Item::GetRect() const {
    DocRect r = DocRect(m_p1, m_p2).Normalized();
    if (r.top == r.bottom)
        r.bottom = Sat(r.bottom + 1LL);
    if (r.left == r.right)
        r.right = Sat(r.right + 1LL);
    return r;
}

bool C_Item::HitTest(QPoint point) const {
    // The rectangle with its right and bottom edges included.
    const DocRect r = GetRect();
    return point.x() >= r.left && point.x() <= r.right && point.y() >= r.top && point.y() <= r.bottom;
}

bool C_Item::IsBigEnough() const {
    // Subtracted in 64 bits, because corners at opposite ends of the int range lie further apart
    // than an int can hold. One axis of 10 units is enough, so a level or upright line passes.
    return std::llabs(static_cast<long long>(m_p1.x()) - m_p2.x()) >= 10 ||
           std::llabs(static_cast<long long>(m_p1.y()) - m_p2.y()) >= 10;
}

// The CanResize test is made here because DoResize does not ask.
void C_Item::Resize(int cx, int cy) {
    if (CanResize())
        DoResize(cx, cy);
}

// Both corners get the same shift, so extent and orientation survive. Corners (10,20) and (50,80)
// have their lower left at (10,80); moved to (100,200) they shift by (90,120) and become (100,140)
// and (140,200).
void C_Item::SetPosition(QPoint point) {
    const DocRect r = DocRect(m_p1, m_p2).Normalized();
    const long long dx = static_cast<long long>(point.x()) - r.left;
    const long long dy = static_cast<long long>(point.y()) - r.bottom;
    m_p1 = {Sat(m_p1.x() + dx), Sat(m_p1.y() + dy)};
    m_p2 = {Sat(m_p2.x() + dx), Sat(m_p2.y() + dy)};
    KeepInsidePage(&m_p1, &m_p2);
}

QPoint C_Item::GetPosition() const {
    const DocRect r = GetRect();
    return {r.left, r.bottom};
}

QSize C_Item::GetSize() const {
    const DocRect r = GetRect();
    return {r.Width(), r.Height()};
}

// The size grows upward from y: (100,200) with 50 by 30 spans 100..150 by 170..200. A negative
// size is turned round by normalising, so x=100 with cx=-50 puts the left edge at 50.
void C_Item::SetPosSize(int x, int y, int cx, int cy) {
    const DocRect r = DocRect(QPoint(x, y), QPoint(Sat(static_cast<long long>(x) + cx),
                                                   Sat(static_cast<long long>(y) - cy)))
                          .Normalized();
    // An object that cannot be resized takes only the new position and keeps its present size. In
    // both branches cy turns negative, since up is the smaller y.
    if (CanResize()) {
        cx = r.Width();
        cy = Sat(-static_cast<long long>(r.Height()));
    } else {
        const QSize s = GetSize();
        cx = s.width();
        cy = Sat(-static_cast<long long>(s.height()));
    }
    const QPoint p(r.left, r.bottom);
    // Whatever orientation the object had, m_p1 is now its lower left corner and m_p2 its upper
    // right.
    SetPoints(p, SatAdd(p, QPoint(cx, cy)));
}

// Each corner is clamped on its own, so an object that reaches over the page edge is cut there and
// not moved.
void C_Item::SetPoints(QPoint a, QPoint b) {
    m_p1 = ClampToPage(a);
    m_p2 = ClampToPage(b);
}

namespace {

// One axis of an object moved into lo..hi: its extent kept, or cut to the page's when larger; the
// corner that was the smaller stays the smaller.
void SlideAxis(int* a, int* b, int lo, int hi) {
    // Limiting the extent to hi - lo keeps hi - extent from falling below lo, which std::clamp
    // needs. On a page of 0..100, a pair 90 and 130 has extent 40, starts at 60 and ends as
    // 60..100.
    const long long extent =
        std::min(std::llabs(static_cast<long long>(*a) - *b), static_cast<long long>(hi) - lo);
    const long long from = std::clamp<long long>(std::min(*a, *b), lo, hi - extent);
    const int low = Sat(from), high = Sat(from + extent);
    if (*a <= *b) {
        *a = low;
        *b = high;
    } else {
        *a = high;
        *b = low;
    }
}

} // namespace

// Attaching may change the corners; passing null only detaches and leaves them alone. Clamping is
// tried first and kept when it changes nothing or the object is still valid.
void C_Item::SetContext(C_ItemContext* context) {
    m_pContext = context;
    if (!m_pContext)
        return;
    const QPoint a = m_p1, b = m_p2;
    m_p1 = ClampToPage(a);
    m_p2 = ClampToPage(b);
    if ((m_p1 == a && m_p2 == b) || IsValid())
        return;
    // Clamped flat onto an edge, an object that was valid would be dropped the next time the form
    // is read: it slides into the page whole instead.
    m_p1 = a;
    m_p2 = b;
    // IsValid judges the current members, so the original corners had to be put back before
    // asking. An object that was invalid from the start is simply clamped.
    if (!IsValid()) {
        m_p1 = ClampToPage(a);
        m_p2 = ClampToPage(b);
        return;
    }
    // SlideAxis needs lo <= hi on both axes, hence the normalised page.
    const DocRect page = m_pContext->GetPageRect().Normalized();
    int x1 = a.x(), x2 = b.x(), y1 = a.y(), y2 = b.y();
    SlideAxis(&x1, &x2, page.left, page.right);
    SlideAxis(&y1, &y2, page.top, page.bottom);
    m_p1 = {x1, y1};
    m_p2 = {x2, y2};
}

void C_Item::AddSettingsPages(C_ObjSettPageList& list) {
    auto page = std::make_unique<C_ObjectsSettingsDlg>();
    const QPoint pos = GetPosition();
    const QSize size = GetSize();
    page->m_nX = pos.x();
    page->m_nY = pos.y();
    page->m_nWidth = size.width();
    page->m_nHeight = size.height();
    list.AddPage(std::move(page));
}

void C_Item::ApplySettings(C_ObjSettPageList& list, std::unique_ptr<C_Backup>* out) {
    auto* page = list.Find<C_ObjectsSettingsDlg>(IDD_OBJECTS_SETTINGS);
    if (!page)
        return;
    const bool any =
        page->m_bXChanged || page->m_bYChanged || page->m_bWidthChanged || page->m_bHeightChanged;
    if (!any)
        return;
    // The record has to be taken before SetPosSize moves the corners. When no field changed, the
    // method has already returned and *out is untouched.
    if (out)
        *out = CreatePositionBackup();
    const QSize size = GetSize();
    const QPoint pos = GetPosition();
    // Fields the user left alone fall back to the current values, so changing only the width keeps
    // the lower left corner and the height.
    const int cx = page->m_bWidthChanged ? page->m_nWidth : size.width();
    const int cy = page->m_bHeightChanged ? page->m_nHeight : size.height();
    const int y = page->m_bYChanged ? page->m_nY : pos.y();
    const int x = page->m_bXChanged ? page->m_nX : pos.x();
    SetPosSize(x, y, cx, cy);
}

// Right and bottom lie one past the last unit, so the corner tested is one unit back. An object of
// 0..10 is therefore inside a marquee of 0..10, since 9 is still in it.
bool C_Item::IsInside(const DocRect& r) const {
    const DocRect me = GetRect();
    return r.PtInRect(me.TopLeft()) && r.PtInRect(SatSub(me.BottomRight(), QPoint(1, 1)));
}

std::unique_ptr<C_Backup> C_Item::CreatePositionBackup() {
    return std::make_unique<C_Item::backup>(this, nullptr);
}

// A corner may lie exactly on page.right or page.bottom. Without a context there is no page and
// the point comes back unchanged.
QPoint C_Item::ClampToPage(QPoint p) const {
    if (!m_pContext)
        return p;
    const DocRect page = m_pContext->GetPageRect();
    return {std::min(std::max(p.x(), page.left), page.right),
            std::min(std::max(p.y(), page.top), page.bottom)};
}

// The upper left corner is brought in first, then the lower right. On a page of 0..100, a span of
// 90..130 passes the first step and moves back by 30 in the second, to 60..100.
void C_Item::KeepInsidePage(QPoint* a, QPoint* b) const {
    DocRect r = DocRect(*a, *b).Normalized();
    r = r.Offset(SatSub(ClampToPage(r.TopLeft()), r.TopLeft()));
    r = r.Offset(SatSub(ClampToPage(r.BottomRight()), r.BottomRight()));
    const long long L = r.left;
    const long long T = r.top;
    const long long ax = a->x(), bx = b->x(), ay = a->y(), by = b->y();
    // The extent is taken from the original points, and whichever point had the smaller coordinate
    // gets the low edge again, which keeps the orientation.
    if (ax < bx) {
        b->setX(Sat(L + (bx - ax)));
        a->setX(Sat(L));
    } else {
        a->setX(Sat(L + (ax - bx)));
        b->setX(Sat(L));
    }
    if (ay < by) {
        b->setY(Sat(T + (by - ay)));
        a->setY(Sat(T));
    } else {
        a->setY(Sat(T + (ay - by)));
        b->setY(Sat(T));
    }
}

// Works relative to the lower left corner, which stays put. Of each coordinate pair, the one that
// is not 0 belongs to the far side and takes the new size; if both are 0, b takes it. Corners
// (10,20) and (50,80) resized to 100 by 30 become (10,50) and (110,80).
void C_Item::DoResize(int cx, int cy) {
    const DocRect r = DocRect(m_p1, m_p2).Normalized();
    const QPoint c(r.left, r.bottom);
    QPoint a = SatSub(m_p1, c);
    QPoint b = SatSub(m_p2, c);
    if (a.x() != 0)
        a.setX(cx);
    else
        b.setX(cx);
    if (a.y() != 0)
        a.setY(Sat(-static_cast<long long>(cy)));
    else
        b.setY(Sat(-static_cast<long long>(cy)));
    SetPoints(SatAdd(a, c), SatAdd(b, c));
}

// An archive that has no C_FormDoc behind it is read as having the version word.
std::uint32_t C_Item::ReadVersion(pw::Archive& ar) {
    if (auto* doc = ar.documentAs<C_FormDoc>(); doc && doc->GetFileVersion() < 3)
        return 0;
    return ar.readDword();
}

void C_Item::Serialize(pw::Archive& ar) {
    if (ar.isStoring()) {
        ar.writeDword(1);
        ar.writeLong(m_p1.x());
        ar.writeLong(m_p1.y());
        ar.writeLong(m_p2.x());
        ar.writeLong(m_p2.y());
        ar.writeByte(m_kind);
    } else {
        // The value is not needed, but the call must stay: it moves the archive past the version
        // word to the coordinates.
        ReadVersion(ar);
        const int x1 = ar.readLong();
        const int y1 = ar.readLong();
        const int x2 = ar.readLong();
        const int y2 = ar.readLong();
        m_p1 = {x1, y1};
        m_p2 = {x2, y2};
        // The kind the class gives stays: code that trusts the kind to tell the class (printing
        // looks for two-dimensional barcodes by kind) must not be misled by a damaged byte.
        ar.readByte();
    }
}
