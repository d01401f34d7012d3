// The per-kind defaults records of the settings and the font record inside them: read one record
// (the first byte chooses which, the second where it starts), write it back, and the written
// bytes must read as the same record and write as the same bytes.

#include "FuzzSupport.h"

#include "app/model/objects/FontParams.h"
#include "app/model/objects/ItemDefaults.h"

namespace {

template <class PARAMS>
void RoundTrip(QByteArrayView data, qsizetype offset) {
    PARAMS p;
    const qsizetype start = offset;
    if (!ReadDefaults(data, offset, p)) {
        if (offset != start)
            pwfuzz::Fail("a refused record moved the offset");
        return;
    }
    if (offset <= start || offset > data.size())
        pwfuzz::Fail("a record read moved the offset outside the data");
    QByteArray written;
    WriteDefaults(written, p);
    PARAMS back;
    qsizetype at = 0;
    if (!ReadDefaults(QByteArrayView(written), at, back) || at != written.size())
        pwfuzz::Fail("a written record does not read back whole");
    QByteArray again;
    WriteDefaults(again, back);
    if (again != written) // bytes: a stored NaN equals nothing, not even itself
        pwfuzz::Fail("a written record reads back as another");
}

void FontBuffer(QByteArrayView data, qsizetype offset) {
    FONT_PARAMS font;
    const qsizetype start = offset;
    if (!font.ReadFromBuffer(data, offset)) {
        if (offset != start)
            pwfuzz::Fail("a refused font record moved the offset");
        return;
    }
    (void)font.IsValid();
    (void)font.GetCacheKey();
    QByteArray written;
    font.WriteToBuffer(written);
    FONT_PARAMS back;
    qsizetype at = 0;
    if (!back.ReadFromBuffer(QByteArrayView(written), at) || at != written.size() || !(back == font))
        pwfuzz::Fail("a written font record reads back as another");
    QByteArray again;
    back.WriteToBuffer(again);
    if (again != written)
        pwfuzz::Fail("a font record read back writes other bytes");
}

// The records as the settings hold them: a whole value, through the process-wide instances.
void Instance(C_ItemDefaultsBase& record, QByteArrayView data) {
    const QByteArray before = record.ToBytes();
    if (!record.FromBytes(data)) {
        if (record.ToBytes() != before)
            pwfuzz::Fail("a refused value changed the record");
        return;
    }
    const QByteArray written = record.ToBytes();
    if (!record.FromBytes(QByteArrayView(written)) || record.ToBytes() != written)
        pwfuzz::Fail("a stored value reads back as another");
    record.ResetToBuiltIn();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pwfuzz::Init();
    pwfuzz::Input in(data, size);
    const std::uint8_t kind = in.Byte();
    const qsizetype offset = in.Byte() % 8;
    const QByteArray rest = in.Rest();
    const QByteArrayView bytes(rest);
    switch (kind % 8) {
    case 0:
        RoundTrip<LINE_PARAMS>(bytes, offset);
        break;
    case 1:
        RoundTrip<FILL_PARAMS>(bytes, offset);
        break;
    case 2:
        RoundTrip<BOX_PARAMS>(bytes, offset);
        break;
    case 3:
        RoundTrip<FONT_PARAMS>(bytes, offset);
        break;
    case 4:
        RoundTrip<BARCODE_DEFAULTS>(bytes, offset);
        break;
    case 5:
        RoundTrip<FORMATED_DEFAULTS>(bytes, offset);
        break;
    case 6:
        FontBuffer(bytes, offset);
        break;
    default:
        for (C_ItemDefaultsBase* record : AllItemDefaults())
            Instance(*record, bytes);
        break;
    }
    return 0;
}
