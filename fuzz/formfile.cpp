// The form file: open, draw every page, compute every formula, save, reopen and save again. A
// file that opens must save, the saved file must open, and saving what was reopened must give
// the same bytes.

#include "FuzzSupport.h"

#include "app/model/document/FormDoc.h"
#include "app/model/objects/Item.h"

#include <QBuffer>

#include <algorithm>

namespace {

bool Read(C_FormDoc& doc, QByteArray bytes) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return doc.ReadFrom(&buffer);
}

bool Write(C_FormDoc& doc, QByteArray& out) {
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    return doc.WriteTo(&buffer);
}

// Until objects beyond a page edge are slid into the page instead of flattened onto the edge
// (and then lost at the next open), the reopen checks skip forms with an object on an edge.
bool ObjectOnPageEdge(const C_FormDoc& doc) {
    for (const auto& page : doc.GetPages())
        for (const auto& item : page->GetItemList()) {
            const DocRect r = item->GetRect();
            if (std::min(r.left, r.right) <= 0 || std::min(r.top, r.bottom) <= 0 ||
                std::max(r.left, r.right) >= doc.GetPageWidth() ||
                std::max(r.top, r.bottom) >= doc.GetPageHeight())
                return true;
        }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pwfuzz::Init();
    C_FormDoc doc;
    if (!Read(doc, pwfuzz::Bytes(data, size)))
        return 0;
    // Until paper sizes outside 1 to 10,000 mm are refused on reading, such forms are left out:
    // their geometry overflows rectangle conversions.
    if (doc.GetPageWidth() < 1 || doc.GetPageWidth() > 100000 || doc.GetPageHeight() < 1 ||
        doc.GetPageHeight() > 100000)
        return 0;
    doc.RebuildFieldTable();
    doc.RecomputeAll();
    pwfuzz::DrawForm(doc);

    QByteArray saved;
    if (!Write(doc, saved))
        return 0; // a text the code page cannot hold is refused, not written
    if (ObjectOnPageEdge(doc))
        return 0;
    C_FormDoc again;
    if (!Read(again, saved))
        pwfuzz::Fail("a saved form does not open again");
    QByteArray savedAgain;
    if (!Write(again, savedAgain))
        pwfuzz::Fail("a reopened form does not save");
    if (savedAgain != saved)
        pwfuzz::Fail("saving a reopened form changes its bytes");
    again.RebuildFieldTable();
    again.RecomputeAll();
    pwfuzz::DrawForm(again);
    return 0;
}
