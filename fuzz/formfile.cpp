// The form file: open, draw every page, compute every formula, save, reopen and save again. A
// file that opens must save, the saved file must open, and saving what was reopened must give
// the same bytes.

#include "FuzzSupport.h"

#include "app/model/document/FormDoc.h"

#include <QBuffer>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pwfuzz::Init();
    C_FormDoc doc;
    if (!Read(doc, pwfuzz::Bytes(data, size)))
        return 0;
    const auto paper = [](int v) { return v >= C_FormDoc::kMinPaperSize && v <= C_FormDoc::kMaxPaperSize; };
    if (!paper(doc.GetPageWidth()) || !paper(doc.GetPageHeight()))
        pwfuzz::Fail("a form with a paper size outside 1 mm to 10 m opened");
    doc.RebuildFieldTable();
    doc.RecomputeAll();
    pwfuzz::DrawForm(doc);

    QByteArray saved;
    if (!Write(doc, saved))
        return 0; // a text the code page cannot hold is refused, not written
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
