#pragma once

#include "app/model/objects/ItemWFill.h"

// Filled shapes with optional rounded corners: the box and every field.
class C_ItemWBox : public C_ItemWFill, public BOX_PARAMS {
public:
    explicit C_ItemWBox(std::uint8_t kind);

    // A rounded rectangle when rounded (square corners for a corner of 0 x 0), else a rectangle.
    void Draw(pw::Dc* dc) override;
    void Serialize(pw::Archive& ar) override;
    void SaveAsDefault() override;
    void AddSettingsPages(C_ObjSettPageList& list) override;
    void ApplySettings(C_ObjSettPageList& list, std::unique_ptr<C_Backup>* out) override;
};
