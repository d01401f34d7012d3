/*
 * Helpers that let end-to-end tests prepare a form file, read it back and look up field values in
 * it, with ValueOf building on FindField.
 */
#include "app/shell/e2e/E2eForms.h"

#include "app/model/document/Page.h"
#include "app/model/fields/ITextColumn.h"
#include "app/model/fields/ItemColumn.h"
#include "app/model/objects/Item.h"

namespace pw::e2e {

bool WriteForm(C_FormDoc& doc, const QString& path) {
    doc.RebuildFieldTable();
    return doc.OnSaveDocument(path);
}

std::unique_ptr<C_FormDoc> ReadForm(const QString& path) {
    auto doc = std::make_unique<C_FormDoc>();
    if (!doc->OnOpenDocument(path))
        return nullptr;
    return doc;
}

// The first match in page order wins. The item still belongs to the document and must not outlive
// it.
C_Item* FindField(const C_FormDoc& doc, unsigned fieldId) {
    for (int p = 0; p < doc.GetPageCount(); ++p)
        for (const auto& item : doc.GetPageAt(p)->GetItemList())
            if (C_ItemColumn* column = item->GetColumn(); column && column->GetFieldId() == fieldId)
                return item.get();
    return nullptr;
}

// A missing field, a column that is not text and an empty text all give an empty string.
QString ValueOf(const C_FormDoc& doc, unsigned fieldId) {
    C_Item* item = FindField(doc, fieldId);
    auto* text = item ? dynamic_cast<C_ITextColumn*>(item->GetColumn()) : nullptr;
    return text ? text->GetText() : QString();
}

} // namespace pw::e2e
