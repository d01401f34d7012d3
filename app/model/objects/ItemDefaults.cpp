/*
 * Keeps the attributes that new objects start with and converts them to and from fixed byte
 * layouts. A WriteDefaults and its ReadDefaults must agree byte for byte, since the readers find
 * values by offset alone. The accessor functions hold one process-wide record per settings value;
 * AllItemDefaults gathers them, and loading and storing walk that list. Loading puts a record back
 * to its built-in values first, so it never mixes old values with stored ones.
 */
#include "app/model/objects/ItemDefaults.h"

#include "app/model/fields/ICheckBox.h"
#include "app/model/fields/ITextColumn.h"

#include "platform/Registry.h"

#include "imaging/detail/ByteOrder.h"

bool ShowInvisibleLines = false;

namespace {

using kvconv::detail::Put32;
using kvconv::detail::PutDouble;

// Does no range check of its own; the readers test the length of the record with Fits before they
// come here.
const unsigned char* At(QByteArrayView data, qsizetype at) {
    return reinterpret_cast<const unsigned char*>(data.data()) + at;
}

std::uint32_t DwordAt(QByteArrayView data, qsizetype at) {
    return kvconv::detail::Le32(At(data, at));
}

// True when n bytes remain behind offset.
bool Fits(QByteArrayView data, qsizetype offset, qsizetype n) {
    // Subtracts instead of adding offset and n, so a large n can't overflow the sum. With 30 bytes
    // of data, offset 16 and n 20, 14 bytes remain and the answer is false.
    return offset >= 0 && offset <= data.size() && data.size() - offset >= n;
}

} // namespace

void WriteDefaults(QByteArray& out, const LINE_PARAMS& p) {
    Put32(out, 0);
    Put32(out, p.m_crLine);
    // The cast keeps the bit pattern, so the negative width of a hidden line survives: -6 is
    // written as 0xFFFFFFFA and read back as -6.
    Put32(out, std::uint32_t(p.m_nWidth));
    Put32(out, std::uint32_t(p.m_nStyle));
}

bool ReadDefaults(QByteArrayView data, qsizetype& offset, LINE_PARAMS& p) {
    if (!Fits(data, offset, 16))
        return false;
    p.m_crLine = DwordAt(data, offset + 4);
    p.m_nWidth = std::int32_t(DwordAt(data, offset + 8));
    p.m_nStyle = std::int32_t(DwordAt(data, offset + 12));
    offset += 16;
    return true;
}

void WriteDefaults(QByteArray& out, const FILL_PARAMS& p) {
    Put32(out, 0);
    Put32(out, p.m_crFill);
    Put32(out, std::uint32_t(p.m_nHatch));
    Put32(out, std::uint32_t(p.m_bFilled));
    Put32(out, std::uint32_t(p.m_bHatched));
}

bool ReadDefaults(QByteArrayView data, qsizetype& offset, FILL_PARAMS& p) {
    if (!Fits(data, offset, 20))
        return false;
    p.m_crFill = DwordAt(data, offset + 4);
    p.m_nHatch = std::int32_t(DwordAt(data, offset + 8));
    p.m_bFilled = std::int32_t(DwordAt(data, offset + 12));
    p.m_bHatched = std::int32_t(DwordAt(data, offset + 16));
    offset += 20;
    return true;
}

void WriteDefaults(QByteArray& out, const BOX_PARAMS& p) {
    Put32(out, 0);
    Put32(out, std::uint32_t(p.m_bRounded));
    Put32(out, std::uint32_t(p.m_sizeCorner.width()));
    Put32(out, std::uint32_t(p.m_sizeCorner.height()));
    Put32(out, std::uint32_t(p.m_bSame));
}

bool ReadDefaults(QByteArrayView data, qsizetype& offset, BOX_PARAMS& p) {
    if (!Fits(data, offset, 20))
        return false;
    p.m_bRounded = std::int32_t(DwordAt(data, offset + 4));
    p.m_sizeCorner = QSize(int(DwordAt(data, offset + 8)), int(DwordAt(data, offset + 12)));
    p.m_bSame = std::int32_t(DwordAt(data, offset + 16));
    offset += 20;
    return true;
}

void WriteDefaults(QByteArray& out, const FONT_PARAMS& p) {
    p.WriteToBuffer(out);
}

bool ReadDefaults(QByteArrayView data, qsizetype& offset, FONT_PARAMS& p) {
    // A font record varies in length, so only the offset is checked here; the length is left to
    // ReadFromBuffer.
    if (!Fits(data, offset, 0))
        return false;
    return p.ReadFromBuffer(data, offset);
}

void WriteDefaults(QByteArray& out, const BARCODE_DEFAULTS& p) {
    Put32(out, std::uint32_t(p.m_nType));
    // This reserved word puts the double at byte 8. With the one at the end the record comes to 4
    // + 4 + 8 + 6 * 4 = 40 bytes.
    Put32(out, 0);
    PutDouble(out, p.m_dNarrow);
    Put32(out, p.m_crBar);
    Put32(out, p.m_crBack);
    Put32(out, p.m_crText);
    Put32(out, std::uint32_t(p.m_bTransparent));
    Put32(out, std::uint32_t(p.m_bShowText));
    Put32(out, 0);
}

bool ReadDefaults(QByteArrayView data, qsizetype& offset, BARCODE_DEFAULTS& p) {
    if (!Fits(data, offset, 40))
        return false;
    const qsizetype at = offset;
    p.m_nType = std::int32_t(DwordAt(data, at));
    p.m_dNarrow = kvconv::detail::LeDouble(At(data, at + 8));
    p.m_crBar = DwordAt(data, at + 16);
    p.m_crBack = DwordAt(data, at + 20);
    p.m_crText = DwordAt(data, at + 24);
    p.m_bTransparent = std::int32_t(DwordAt(data, at + 28));
    p.m_bShowText = std::int32_t(DwordAt(data, at + 32));
    // Steps over the trailing reserved word too: the last value ends at byte 36.
    offset += 40;
    return true;
}

void WriteDefaults(QByteArray& out, const FORMATED_DEFAULTS& p) {
    Put32(out, p.m_nStyle);
    // Only the separator's low byte means anything; the upper three are written as 0.
    Put32(out, p.m_nSeparator & 0xFF);
}

bool ReadDefaults(QByteArrayView data, qsizetype& offset, FORMATED_DEFAULTS& p) {
    if (!Fits(data, offset, 8))
        return false;
    p.m_nStyle = DwordAt(data, offset);
    // The low byte comes first in little-endian order, so byte 4 alone gives the separator and the
    // three bytes behind it are ignored.
    p.m_nSeparator = std::uint8_t(data[offset + 4]);
    offset += 8;
    return true;
}

void C_ItemDefaultsBase::Load(const pw::Registry& registry) {
    // Has to come before the early return below, which relies on the built-in values being in
    // place when the settings hold nothing.
    ResetToBuiltIn();
    const auto bytes = registry.readSizedBinary(QString::fromLatin1(m_pszName));
    if (!bytes)
        return;
    if (!FromBytes(*bytes))
        ResetToBuiltIn();
}

void C_ItemDefaultsBase::Store(pw::Registry& registry) const {
    registry.writeSizedBinary(QString::fromLatin1(m_pszName), ToBytes());
}

C_ItemDefaults<LINE_PARAMS>& LineDefaults() {
    // Built on the first call, so a constructor that copies from it finds it ready whatever the
    // order of static initialisation. The name is the key in the settings: under a changed name,
    // values saved earlier would no longer be found.
    static C_ItemDefaults<LINE_PARAMS> d("LineSettings");
    return d;
}

C_ItemDefaults<FILL_PARAMS>& FillDefaults() {
    static C_ItemDefaults<FILL_PARAMS> d("FillSettings");
    return d;
}

C_ItemDefaults<BOX_PARAMS>& BoxDefaults() {
    static C_ItemDefaults<BOX_PARAMS> d("BoxSettings");
    return d;
}

C_ItemDefaults<FONT_PARAMS>& TextDefaults() {
    static C_ItemDefaults<FONT_PARAMS> d("TextSettings");
    return d;
}

C_ItemDefaults<BARCODE_DEFAULTS>& BarcodeDefaults() {
    static C_ItemDefaults<BARCODE_DEFAULTS> d("BarcodeSettings");
    return d;
}

C_ItemDefaults<FORMATED_DEFAULTS>& FormatedTextDefaults() {
    static C_ItemDefaults<FORMATED_DEFAULTS> d("FormatedTextSettings");
    return d;
}

std::vector<C_ItemDefaultsBase*> AllItemDefaults() {
    // A record missing from this list would be neither loaded nor stored by the two functions
    // below.
    return {&BoxedColumnDefaults(), &CheckBoxDefaults(),   &FillDefaults(),
            &LineDefaults(),        &BoxDefaults(),        &TextDefaults(),
            &BarcodeDefaults(),     &TextColumnDefaults(), &FormatedTextDefaults()};
}

void LoadItemDefaults(const pw::Registry& registry) {
    for (C_ItemDefaultsBase* d : AllItemDefaults())
        d->Load(registry);
}

void StoreItemDefaults(pw::Registry& registry) {
    const auto all = AllItemDefaults();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        (*it)->Store(registry);
}
