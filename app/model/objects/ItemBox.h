/*
 * Supplies the plain box: it hands KIND_BOX to the base and overrides only cloning, backup, class
 * name and serialization.
 */
#pragma once

#include "app/model/objects/ItemWBox.h"

// A rectangle, square or with rounded corners.
class C_ItemBox : public C_ItemWBox {
public:
    C_ItemBox() : C_ItemWBox(KIND_BOX) {}

    std::unique_ptr<C_Item> Clone() const override { return std::make_unique<C_ItemBox>(*this); }
    std::unique_ptr<C_Backup> CreateBackup() override;
    const char* className() const override { return "C_ItemBox"; }
    void Serialize(pw::Archive& ar) override;
};
