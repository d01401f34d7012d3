// Forms of the previous major version: import, draw, save as a form file and reopen it.

#include "FuzzSupport.h"

#include "app/model/document/FormDoc.h"
#include "app/model/document/Version1File.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pwfuzz::Init();
    QByteArray bytes = pwfuzz::Bytes(data, size);
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    C_FormDoc doc;
    if (!ImportV1(doc, &in)) {
        if (doc.GetPageCount() != 0)
            pwfuzz::Fail("a failed import leaves pages behind");
        return 0;
    }
    if (doc.GetPageCount() < 1)
        pwfuzz::Fail("an imported form has no page");
    doc.RebuildFieldTable();
    doc.RecomputeAll();
    pwfuzz::DrawForm(doc);

    QByteArray saved;
    {
        QBuffer out(&saved);
        out.open(QIODevice::WriteOnly);
        if (!doc.WriteTo(&out))
            return 0;
    }
    QBuffer back(&saved);
    back.open(QIODevice::ReadOnly);
    C_FormDoc reopened;
    if (!reopened.ReadFrom(&back))
        pwfuzz::Fail("an imported form, saved, does not open");
    // And out again in the old format, which may refuse what does not fit it.
    QByteArray old;
    QBuffer oldOut(&old);
    oldOut.open(QIODevice::WriteOnly);
    ExportV1(reopened, &oldOut, QStringLiteral("x"));
    return 0;
}
