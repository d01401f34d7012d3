#pragma once

#include "app/model/objects/ItemLineBase.h"

// Pen shapes with an interior brush: the ellipse, and through the box level the box and the fields.
class C_ItemWFill : public C_ItemLineBase, public FILL_PARAMS {
public:
    explicit C_ItemWFill(std::uint8_t kind);

    void Serialize(pw::Archive& ar) override;
    void SaveAsDefault() override;
    void AddSettingsPages(C_ObjSettPageList& list) override;
    void ApplySettings(C_ObjSettPageList& list, std::unique_ptr<C_Backup>* out) override;
};
