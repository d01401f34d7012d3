#pragma once

#include "app/model/fields/ITextColumn.h"

// The single-line field: its text stands on the bottom edge of the box like handwriting on a
// printed line.
class C_ISingleText : public C_ITextColumn {
public:
    C_ISingleText();

    const char* className() const override { return "C_ISingleText"; }
    std::unique_ptr<C_Item> Clone() const override { return std::make_unique<C_ISingleText>(*this); }
    std::unique_ptr<C_Backup> CreateBackup() override {
        return std::make_unique<Tbackup<C_ISingleText>>(this);
    }
    void Serialize(pw::Archive& ar) override;
    // The band also shows the text's base line: bottom - descent - half the line width.
    void DrawOutline(pw::Dc* dc, QPoint& a, QPoint& b, bool move, DocRect* out) override;
    std::unique_ptr<C_FillHelperControl> CreateEditor(pw::Dc* dc, const DocRect* rect) override;
    void SetTextParams(const FONT_PARAMS& params) override;

    // The descent of the text font, tenths of a millimetre, as the printer lays it out.
    int GetDescent() const { return m_nDescent; }

private:
    void MeasureDescent();

    int m_nDescent = 0;
};
