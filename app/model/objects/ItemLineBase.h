#pragma once

#include "app/model/objects/DrawParams.h"
#include "app/model/objects/Item.h"

// Objects drawn with an outline pen: the line, and through the fill and box levels the ellipse, the
// box and every field.
class C_ItemLineBase : public C_Item, public LINE_PARAMS {
public:
    explicit C_ItemLineBase(std::uint8_t kind);

    // The rectangle grown by half the pen width and one unit on every side. A hidden line's
    // negative width makes the margin 1 or less (width -6 gives -2).
    DocRect GetBoundRect() const override;
    void Serialize(pw::Archive& ar) override;
    void SaveAsDefault() override;
    void AddSettingsPages(C_ObjSettPageList& list) override;
    void ApplySettings(C_ObjSettPageList& list, std::unique_ptr<C_Backup>* out) override;
};
