#include "app/model/document/FormFile.h"

#include "app/model/document/FormDoc.h"
#include "app/model/document/Page.h"
#include "app/model/fields/ICheckBox.h"
#include "app/model/fields/ICombo.h"
#include "app/model/fields/IFormatedText.h"
#include "app/model/fields/IMultiText.h"
#include "app/model/fields/ISingleText.h"
#include "app/model/objects/Item.h"
#include "app/model/objects/Item2DBarcode.h"
#include "app/model/objects/ItemBarcode.h"
#include "app/model/objects/ItemBox.h"
#include "app/model/objects/ItemEllipse.h"
#include "app/model/objects/ItemLine.h"
#include "app/model/objects/ItemPicture.h"
#include "app/model/objects/ItemText.h"

#include <memory>

void WriteEndMarker(pw::Archive& ar) {
    ar.writeBytes(
        QByteArrayView(reinterpret_cast<const char*>(OBJECT_END_MARKER.data()), OBJECT_END_MARKER.size()));
}

int SkipToEndMarker(pw::Archive& ar) {
    // Usually the marker is right there.
    if (ar.skipIf(QByteArrayView(reinterpret_cast<const char*>(OBJECT_END_MARKER.data()),
                                 OBJECT_END_MARKER.size())))
        return 1;
    size_t matched = 0;
    try {
        while (matched < OBJECT_END_MARKER.size()) {
            const std::uint8_t b = ar.readByte();
            if (b == OBJECT_END_MARKER[matched])
                ++matched;
            else // no byte of the marker repeats, so a mismatch can only restart at its first byte
                matched = b == OBJECT_END_MARKER[0] ? 1 : 0;
        }
    } catch (const pw::ArchiveException& e) {
        if (e.cause() == pw::ArchiveException::Cause::Device)
            return 0;
        throw;
    }
    return 1;
}

int SerializeEndMarker(pw::Archive& ar) {
    if (ar.isStoring()) {
        WriteEndMarker(ar);
        return 1;
    }
    return SkipToEndMarker(ar);
}

pw::Archive& operator>>(pw::Archive& ar, C_Item*& item) {
    item = nullptr;
    try {
        // Only objects may come here: a page or any other class is refused before its data is
        // read, so records cannot nest.
        bool created = false;
        C_Item* object = ar.readObjectOf<C_Item>(&created);
        if (created)
            item = object;
        // Otherwise nothing, or a reference to an object that has an owner already.
    } catch (const pw::ArchiveException&) {
        // Also a length that runs past the end: the scan decides whether the data goes on.
        SkipToEndMarker(ar);
    }
    return ar;
}

void RegisterFormClasses(pw::ArchiveClassRegistry& r) {
    r.add("C_Page", 3, true, [] { return std::make_unique<C_Page>(); });
    r.add("C_ItemLine", 1, false, [] { return std::make_unique<C_ItemLine>(); });
    r.add("C_ItemEllipse", 1, false, [] { return std::make_unique<C_ItemEllipse>(); });
    r.add("C_ItemBox", 1, false, [] { return std::make_unique<C_ItemBox>(); });
    r.add("C_ItemText", 2, true, [] { return std::make_unique<C_ItemText>(); });
    r.add("C_ItemPicture", 1, false, [] { return std::make_unique<C_ItemPicture>(); });
    r.add("C_ItemBarcode", 2, true, [] { return std::make_unique<C_ItemBarcode>(); });
    r.add("C_Item2DBarcode", 1, false, [] { return std::make_unique<C_Item2DBarcode>(); });
    r.add("C_ICheckBox", 1, false, [] { return std::make_unique<C_ICheckBox>(); });
    r.add("C_ISingleText", 1, false, [] { return std::make_unique<C_ISingleText>(); });
    r.add("C_IMultiText", 1, false, [] { return std::make_unique<C_IMultiText>(); });
    r.add("C_IFormatedText", 1, false, [] { return std::make_unique<C_IFormatedText>(); });
    r.add("C_ICombo", 1, false, [] { return std::make_unique<C_ICombo>(); });
}
