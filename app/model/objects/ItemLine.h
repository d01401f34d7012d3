#pragma once

#include "app/model/objects/ItemLineBase.h"

// A straight line from p1 to p2. Its size is the signed vector from p1 to p2, so a line points in
// any direction and keeps it when it is moved or resized.
class C_ItemLine : public C_ItemLineBase {
public:
    C_ItemLine() : C_ItemLineBase(KIND_LINE) {}

    std::unique_ptr<C_Item> Clone() const override { return std::make_unique<C_ItemLine>(*this); }
    std::unique_ptr<C_Backup> CreateBackup() override;
    const char* className() const override { return "C_ItemLine"; }
    void Serialize(pw::Archive& ar) override;
    // Within 2 mm of the line through p1 and p2, inside the rectangle grown by 5 mm.
    bool HitTest(QPoint point) const override;
    void Draw(pw::Dc* dc) override;
    void DrawSelectionMark(pw::Dc* dc) override;
    void DrawOutline(pw::Dc* dc, QPoint& a, QPoint& b, bool move, DocRect* out) override;
    // The size is added as it is: a line's size is the vector from p1 to p2.
    void DrawOutlineBySize(pw::Dc* dc, QPoint origin, const QSize* size, bool move, DocRect* out) override;
    QPoint GetPosition() const override { return m_p1; }
    QSize GetSize() const override {
        const QPoint d = SatSub(m_p2, m_p1);
        return {d.x(), d.y()};
    }
    void SetPosSize(int x, int y, int cx, int cy) override { SetPoints({x, y}, SatAdd({x, y}, {cx, cy})); }
    void AddSettingsPages(C_ObjSettPageList& list) override;
};
