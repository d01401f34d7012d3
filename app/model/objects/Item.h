#pragma once

#include "app/model/objects/Geometry.h"
#include "app/model/objects/ItemContext.h"

#include "platform/Archive.h"

#include <cstdint>
#include <memory>

namespace pw {
class Dc;
}
class C_Backup;
class C_ItemColumn;
class C_ObjSettPageList;
class DEF_SERVICES;

// The kind byte of an object.
enum ITEM_KIND : std::uint8_t {
    KIND_LINE = 1,
    KIND_ELLIPSE = 2,
    KIND_BOX = 3,
    KIND_TEXT = 4,
    KIND_PICTURE = 5,
    KIND_BARCODE = 6,
    KIND_2DBARCODE = 7,
    KIND_SINGLETEXT = 21,
    KIND_MULTITEXT = 22,
    KIND_FORMATEDTEXT = 23,
    KIND_CHECKBOX = 24,
    KIND_COMBO = 25,
};

// The base of every object on a page. Coordinates are tenths of a millimetre, y down. The two
// defining corners keep the orientation they were given; the object's position is the lower left
// corner of its rectangle (smaller x, larger y) and a new size keeps that corner, so objects grow
// to the right and upward. Once attached to a page, every corner an operation sets is clamped into
// the page.
class C_Item : public pw::ArchiveObject {
public:
    template <class T>
    class Tbackup;
    template <class T, class PARAMS>
    class Sbackup;
    class backup;

    explicit C_Item(std::uint8_t kind) : m_kind(kind) {}
    C_Item(const C_Item&) = default;
    C_Item& operator=(const C_Item& other);
    ~C_Item() override = default;

    // The object's stored record; every concrete class writes its levels from the base down and
    // ends with the end marker.
    void serialize(pw::Archive& ar) override { Serialize(ar); }
    virtual void Serialize(pw::Archive& ar);
    // A class level's version word; files of version 2 have none (0 without reading).
    static std::uint32_t ReadVersion(pw::Archive& ar);

    virtual std::unique_ptr<C_Item> Clone() const = 0;
    // A whole-object record of the object.
    virtual std::unique_ptr<C_Backup> CreateBackup() = 0;
    virtual bool IsValid() const { return true; }

    // Draws the object as definition mode shows and prints it.
    virtual void Draw(pw::Dc* dc) = 0;
    // Fields draw their filled-in value.
    virtual void DrawValue(pw::Dc* dc) { (void)dc; }
    virtual void DrawSelectionMark(pw::Dc* dc);
    // The rubber band between two points in the DC's current pen, brush and raster operation:
    // slid along the page edge when moving, clamped into the page otherwise. out receives the
    // band's two points as a rectangle (not normalised).
    virtual void DrawOutline(pw::Dc* dc, QPoint& a, QPoint& b, bool move, DocRect* out);
    // The same band from a position and a size (the size grows upward).
    virtual void DrawOutlineBySize(pw::Dc* dc, QPoint origin, const QSize* size, bool move, DocRect* out);

    virtual void PlaceAt(int x, int y) { SetPosSize(x, y, 0, 0); }
    // Called once after a new object was placed: a dialog id to open at once, or 0.
    virtual unsigned OnPlaced() { return 0; }
    // The object owns the services from here on; the default refuses and drops them.
    virtual bool BeginInPlaceEdit(std::unique_ptr<DEF_SERVICES> services, int start);
    virtual bool EndInPlaceEdit() { return false; }
    // Takes what has been typed in place so far into the object, which is then written as the
    // end of the edit would leave it; the edit goes on with its editor, caret and selection.
    virtual void CommitInPlaceEdit() {}

    // The normalised rectangle, at least one unit wide and high.
    virtual DocRect GetRect() const;
    // The area that drawing may touch.
    virtual DocRect GetBoundRect() const { return GetRect(); }
    virtual bool HitTest(QPoint point) const;
    // A new object is kept only when its corners lie 10 units (1 mm) apart in x or y.
    virtual bool IsBigEnough() const;
    // The object as a field: a class that is a field answers itself; any other object is none.
    virtual C_ItemColumn* GetColumn() { return nullptr; }
    virtual void SaveAsDefault() {}
    virtual bool CanResize() const { return true; }
    virtual void Resize(int cx, int cy);
    virtual void SetPosition(QPoint point);
    virtual QPoint GetPosition() const;
    virtual QSize GetSize() const;
    virtual void SetPosSize(int x, int y, int cx, int cy);
    virtual void SetPoints(QPoint a, QPoint b);
    virtual void SetContext(C_ItemContext* context);
    virtual void BeginValueOutput() {}
    virtual void EndValueOutput() {}
    virtual void AddSettingsPages(C_ObjSettPageList& list);
    // Reads the pages back; when out is given and something changed, *out receives a record of the
    // state before the change (a chain, most derived level first).
    virtual void ApplySettings(C_ObjSettPageList& list, std::unique_ptr<C_Backup>* out);

    std::uint8_t GetKind() const { return m_kind; }
    C_ItemContext* GetContext() const { return m_pContext; }
    QPoint GetP1() const { return m_p1; }
    QPoint GetP2() const { return m_p2; }
    DocRect ItemRect() const { return GetRect(); }
    DocRect BoundRect() const { return GetBoundRect(); }
    // Marquee selection: the rectangle lies wholly inside r.
    bool IsInside(const DocRect& r) const;
    // A position-and-size record, taken before a move or resize.
    std::unique_ptr<C_Backup> CreatePositionBackup();
    QPoint ClampToPage(QPoint p) const;
    // Moves the rectangle of a and b into the page, keeping its size and orientation.
    void KeepInsidePage(QPoint* a, QPoint* b) const;
    void DoResize(int cx, int cy);
    // A resize handle (8 device pixels, inverted) and a selection marker (6 pixels, outlined),
    // centred on the point.
    static void DrawTrackHandle(pw::Dc* dc, int x, int y);
    static void DrawHandle(pw::Dc* dc, int x, int y);

protected:
    QPoint m_p1;
    QPoint m_p2;

    // The two points of a rubber band: slid along the page edge when moving, clamped otherwise.
    void BandPoints(QPoint* p, QPoint* q, bool move) const;
    // True when the band shares a device x or y, so that only a line would show.
    static bool IsFlatBand(pw::Dc* dc, QPoint p, QPoint q);

private:
    std::uint8_t m_kind;
    C_ItemContext* m_pContext = nullptr;
};
