/*
 * Gives model tests a small form field, a view that logs document notifications and a maker of
 * one-tone bitmaps. TestField joins the box and the field interface, so it can be cloned, backed
 * up and archived like other document objects. Register ties its class name to a factory and
 * belongs before any reading of a file that holds such a field. RecordingView keeps hints in order
 * of arrival for a test to compare.
 */
#pragma once

#include "app/model/document/DocumentBase.h"
#include "app/model/document/FormFile.h"
#include "app/model/document/Page.h"
#include "app/model/fields/ItemColumn.h"
#include "app/model/objects/ItemWBox.h"
#include "app/model/undo/ItemBackup.h"

#include <vector>

// A field for the model's own tests: a box with the field interface and a value of its own, which
// a formula replaces when the field has one.
class TestField : public C_ItemWBox, public C_ItemColumn {
public:
    TestField() : C_ItemWBox(KIND_SINGLETEXT) {}

    std::unique_ptr<C_Item> Clone() const override { return std::make_unique<TestField>(*this); }
    std::unique_ptr<C_Backup> CreateBackup() override { return std::make_unique<Tbackup<TestField>>(this); }
    bool IsValid() const override { return IsOrderValid(); }
    C_ItemColumn* GetColumn() override { return this; }
    const char* className() const override { return "C_TestField"; }
    // The box levels, then a level of its own (v): id and order.
    void Serialize(pw::Archive& ar) override {
        // The base levels come first, and reading mirrors storing: version, id, order, then the
        // end marker in both directions. m_value is not stored, so a field read back starts with a
        // default value.
        C_ItemWBox::Serialize(ar);
        if (ar.isStoring()) {
            ar.writeDword(1);
            ar.writeDword(GetFieldId());
            ar.writeLong(GetOrder());
        } else {
            ReadVersion(ar);
            SetIdForTest(ar.readDword());
            SetOrder(ar.readLong());
        }
        SerializeEndMarker(ar);
    }
    static void Register() {
        RegisterFormClasses();
        pw::ArchiveClassRegistry::global().add("C_TestField", 1, false,
                                               [] { return std::make_unique<TestField>(); });
    }
    void GetValue(_1stck* out) const override {
        // A formula that is present but not ready leaves the field's own value in force.
        if (GetFormulaObject() && GetFormulaObject()->IsReady())
            GetFormulaObject()->GetResult(out);
        else
            *out = m_value;
    }

    void SetInt(long long v) {
        m_value.type = VT_INT;
        m_value.integer = v;
    }
    void SetIdForTest(unsigned id) { SetFieldIdFromFile(id); }

    _1stck m_value;
};

// The corners span 200 by 100, and the first one has the larger y.
inline std::unique_ptr<TestField> MakeField(int order = -1, unsigned id = 0) {
    auto f = std::make_unique<TestField>();
    f->SetOrder(order);
    f->SetIdForTest(id);
    f->SetPoints({100, 200}, {300, 100});
    return f;
}

// Records every hint a document sends.
struct RecordingView : C_DocumentView {
    struct Entry {
        int hint;
        C_Page* page;
        C_Item* item;
        C_Page* removedPage;
        C_Item* removedItem;
        DocRect removedRect;
    };
    void OnUpdate(int hint, const C_UpdateHint& o) override {
        Entry e{hint, o.page, o.item, nullptr, nullptr, {}};
        if (o.removed) {
            e.removedPage = o.removed->page;
            e.removedItem = o.removed->item;
            // The rectangle is copied, while page and item stay plain pointers the entry does not
            // own: compare them, but do not follow them once the object is gone. A hint with
            // removed set must also set rect.
            e.removedRect = *o.removed->rect;
        }
        entries.push_back(e);
    }
    std::vector<int> Hints() const {
        std::vector<int> h;
        for (const auto& e : entries)
            h.push_back(e.hint);
        return h;
    }
    std::vector<Entry> entries;
};

// A picture of one grey level (256-colour store with a grey palette).
inline std::unique_ptr<CKV_Bitmap> GreyPicture(int w, int h, BYTE level) {
    BITMAP header;
    header.bmWidth = w;
    header.bmHeight = h;
    header.bmBitsPixel = 8;
    // Rows are padded to 16 bits: for w = 13, (104 + 15) / 16 = 7 words, so 14 bytes a row.
    header.bmWidthBytes = ((w * 8 + 15) / 16) * 2;
    std::vector<BYTE> pixels(size_t(header.bmWidthBytes) * h, level);
    header.bmBits = pixels.data();
    DWORD palette[256];
    // Entry i repeats i in three colour bytes, so level 90 stands for 0x5A5A5A.
    for (int i = 0; i < 256; ++i)
        palette[i] = DWORD(i) * 0x010101;
    auto picture = std::make_unique<CKV_Bitmap>();
    picture->Recreate(&header, int(pixels.size()), CD_256COLORS, nullptr, 0, palette, 100.0, 100.0);
    return picture;
}
