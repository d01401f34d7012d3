#pragma once

#include "app/model/objects/ItemWFill.h"

// An ellipse filling its rectangle; it is hit anywhere in the rectangle.
class C_ItemEllipse : public C_ItemWFill {
public:
    C_ItemEllipse() : C_ItemWFill(KIND_ELLIPSE) {}

    std::unique_ptr<C_Item> Clone() const override { return std::make_unique<C_ItemEllipse>(*this); }
    std::unique_ptr<C_Backup> CreateBackup() override;
    const char* className() const override { return "C_ItemEllipse"; }
    void Serialize(pw::Archive& ar) override;
    void Draw(pw::Dc* dc) override;
    // The middle of the top edge.
    void DrawSelectionMark(pw::Dc* dc) override;
    void DrawOutline(pw::Dc* dc, QPoint& a, QPoint& b, bool move, DocRect* out) override;
    void AddSettingsPages(C_ObjSettPageList& list) override;
};
