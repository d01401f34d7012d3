#pragma once

#include "app/model/fields/ITextColumn.h"

// The multi-line field: its text flows from the top of the box down and wraps at spaces.
class C_IMultiText : public C_ITextColumn {
public:
    C_IMultiText() : C_ITextColumn(KIND_MULTITEXT) {}

    const char* className() const override { return "C_IMultiText"; }
    std::unique_ptr<C_Item> Clone() const override { return std::make_unique<C_IMultiText>(*this); }
    std::unique_ptr<C_Backup> CreateBackup() override {
        return std::make_unique<Tbackup<C_IMultiText>>(this);
    }
    void Serialize(pw::Archive& ar) override;
    std::unique_ptr<C_FillHelperControl> CreateEditor(pw::Dc* dc, const DocRect* rect) override;
};
