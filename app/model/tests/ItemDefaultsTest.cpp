/*
 * Checks how the default properties for new objects are laid out in bytes, stored in settings and
 * loaded again. WriteDefaults and ReadDefaults turn one parameter struct into a byte record and
 * back, while Load, LoadItemDefaults and StoreItemDefaults move such records between the settings
 * and the shared default objects. Those objects outlive a single test, so the fixture resets them
 * before and after each one. A record that is too short or damaged has to give the built-in values
 * as a whole, and extra trailing bytes are ignored.
 */
#include "ObjectTestSupport.h"

#include "app/model/objects/ItemDefaults.h"
#include "app/model/objects/ItemText.h"

#include "platform/Registry.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace {

class ItemDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        for (C_ItemDefaultsBase* d : AllItemDefaults())
            d->ResetToBuiltIn();
    }
    void TearDown() override {
        for (C_ItemDefaultsBase* d : AllItemDefaults())
            d->ResetToBuiltIn();
    }
    // The fixture is built anew for each test, so each starts with an empty settings folder,
    // deleted again with the object.
    QTemporaryDir dir;
};

TEST_F(ItemDefaultsTest, ValueLayoutsAreByteExact) {
    LINE_PARAMS line;
    line.m_crLine = 0x112233;
    line.m_nWidth = -6;
    line.m_nStyle = 2;
    FILL_PARAMS fill;
    fill.m_crFill = 0x445566;
    fill.m_nHatch = 3;
    fill.m_bFilled = 0;
    fill.m_bHatched = 1;
    BOX_PARAMS box;
    box.m_bRounded = 1;
    box.m_sizeCorner = {40, 30};
    box.m_bSame = 0;
    BARCODE_DEFAULTS bar;
    bar.m_nType = 1;
    // 0.25 has an exact double form, 0x3FD0000000000000, so it can be compared bit by bit; its low
    // dword, 0, is written first.
    bar.m_dNarrow = 0.25;
    bar.m_crBar = 0xFF;
    bar.m_crBack = 0xFFFF00;
    bar.m_crText = 0x10;
    bar.m_bTransparent = 0;
    FORMATED_DEFAULTS fmt;
    fmt.m_nStyle = 2;
    fmt.m_nSeparator = 0x12345678; // only the low byte is stored
    FONT_PARAMS font;
    font.SetFaceAndSize("Arial", 35);
    font.SetStyle(true, false, true, false);
    font.SetColor(0xABCDEF);

    // The bytes member starts empty and is filled by the WriteDefaults calls below, whose indexes
    // must follow the order of this table.
    struct Case {
        const char* what;
        QByteArray bytes;
        RecordBytes expected;
    } cases[] = {
        {"line", {}, RecordBytes().dword(0).dword(0x112233).dword(quint32(-6)).dword(2)},
        {"fill", {}, RecordBytes().dword(0).dword(0x445566).dword(3).dword(0).dword(1)},
        {"box", {}, RecordBytes().dword(0).dword(1).dword(40).dword(30).dword(0)},
        {"barcode",
         {},
         RecordBytes()
             .dword(1)
             .dword(0)
             .dword(0x00000000)
             .dword(0x3FD00000) // 0.25
             .dword(0xFF)
             .dword(0xFFFF00)
             .dword(0x10)
             .dword(0)
             .dword(1)
             .dword(0)},
        {"formatted", {}, RecordBytes().dword(2).dword(0x78)},
        {"font",
         {},
         RecordBytes()
             .dword(5)
             .raw("Arial")
             .byte(0)
             .dword(0xABCDEF)
             .word(35)
             .dword(1)
             .dword(0)
             .dword(1)
             .dword(0)
             .dword(24)},
    };
    WriteDefaults(cases[0].bytes, line);
    WriteDefaults(cases[1].bytes, fill);
    WriteDefaults(cases[2].bytes, box);
    WriteDefaults(cases[3].bytes, bar);
    WriteDefaults(cases[4].bytes, fmt);
    WriteDefaults(cases[5].bytes, font);
    for (const auto& c : cases)
        EXPECT_EQ(c.bytes.toHex(' '), c.expected.b.toHex(' ')) << c.what;
    // 4 for the length, 5 for the letters, 1 for the NUL, 4 for the colour, 2 for the size, 16 for
    // the four style flags and 4 for the last dword make 36.
    EXPECT_EQ(cases[5].bytes.size(), 36);

    // And back: every record reads what it wrote.
    LINE_PARAMS l;
    FILL_PARAMS f;
    BOX_PARAMS b;
    BARCODE_DEFAULTS r;
    FORMATED_DEFAULTS m;
    FONT_PARAMS t;
    // ReadDefaults advances this offset past what it read, so it is set back to 0 for each
    // separate array.
    qsizetype o = 0;
    EXPECT_TRUE(ReadDefaults(cases[0].bytes, o, l));
    EXPECT_EQ(l, line);
    o = 0;
    EXPECT_TRUE(ReadDefaults(cases[1].bytes, o, f));
    EXPECT_EQ(f, fill);
    o = 0;
    EXPECT_TRUE(ReadDefaults(cases[2].bytes, o, b));
    EXPECT_EQ(b, box);
    o = 0;
    EXPECT_TRUE(ReadDefaults(cases[3].bytes, o, r));
    EXPECT_EQ(r, bar);
    o = 0;
    EXPECT_TRUE(ReadDefaults(cases[4].bytes, o, m));
    // Only the separator's low byte was stored, 0x78 of 0x12345678, so the whole struct would not
    // compare equal.
    EXPECT_EQ(m.m_nSeparator, 0x78u);
    o = 0;
    EXPECT_TRUE(ReadDefaults(cases[5].bytes, o, t));
    EXPECT_EQ(t, font);
    EXPECT_EQ(o, 36);
}

TEST_F(ItemDefaultsTest, SettingsRoundTripAndEmptySettingsGiveBuiltIns) {
    {
        pw::Registry reg(dir.path());
        LoadItemDefaults(reg);
        EXPECT_EQ(static_cast<const LINE_PARAMS&>(LineDefaults()), LINE_PARAMS());
        EXPECT_EQ(static_cast<const BARCODE_DEFAULTS&>(BarcodeDefaults()), BARCODE_DEFAULTS());
        EXPECT_EQ(static_cast<const FONT_PARAMS&>(TextDefaults()), FONT_PARAMS());
        // A new box with nothing saved: black outline of width 0, white solid fill.
        EXPECT_EQ(LineDefaults().m_nWidth, 0);
        EXPECT_EQ(FillDefaults().m_crFill, 0xFFFFFFu);
        EXPECT_EQ(BoxDefaults().m_bRounded, 0);
        EXPECT_EQ(BarcodeDefaults().m_nType, 13);
    }
    LineDefaults().m_nWidth = 7;
    BoxDefaults().m_sizeCorner = {5, 9};
    BarcodeDefaults().m_crBar = 0x0000FF;
    FormatedTextDefaults().m_nSeparator = 3;
    FONT_PARAMS f;
    f.SetFaceAndSize(QString::fromUtf8("Arial CE"), 55);
    TextDefaults() = f;
    {
        pw::Registry reg(dir.path());
        StoreItemDefaults(reg);
        ASSERT_TRUE(reg.sync());
        // The size value is itself four bytes, low byte first: hex 10 is 16, the length of the
        // line record's four dwords.
        EXPECT_EQ(reg.readBinary(u"", u"LineSettings_Size")->toHex(), QByteArray("10000000"));
    }
    // Without this reset the values set above would still be in memory and the load would prove
    // nothing.
    for (C_ItemDefaultsBase* d : AllItemDefaults())
        d->ResetToBuiltIn();
    pw::Registry reg(dir.path());
    LoadItemDefaults(reg);
    EXPECT_EQ(LineDefaults().m_nWidth, 7);
    EXPECT_EQ(BoxDefaults().m_sizeCorner, QSize(5, 9));
    EXPECT_EQ(BarcodeDefaults().m_crBar, 0x0000FFu);
    EXPECT_EQ(FormatedTextDefaults().m_nSeparator, 3u);
    EXPECT_EQ(TextDefaults().GetFace(), QString::fromUtf8("Arial CE"));
    // A new text object takes the font but stands upright on its baseline.
    C_ItemText text;
    EXPECT_EQ(text.FONT_PARAMS::GetSize(), 55);
    EXPECT_EQ(text.GetAlignment(), 24);
    EXPECT_EQ(text.GetRotation(), 0);
}

// Whatever the settings hold, a record either reads whole or keeps its built-in defaults.
TEST_F(ItemDefaultsTest, ShortOrDamagedValuesGiveBuiltIns) {
    pw::Registry reg(dir.path());
    QByteArray goodLine;
    LINE_PARAMS changed;
    changed.m_nWidth = 9;
    WriteDefaults(goodLine, changed);
    QByteArray size4(4, '\0');
    size4[0] = 16;

    struct Case {
        const char* what;
        // nullopt means the value is not written at all, which differs from an empty array that is
        // written.
        std::optional<QByteArray> data;
        std::optional<QByteArray> size;
    } cases[] = {
        {"no data value", std::nullopt, size4},
        {"no size value", goodLine, std::nullopt},
        {"size smaller than the data", goodLine, QByteArray("\x08\0\0\0", 4)},
        {"size of 2 bytes", goodLine, QByteArray("\x10\0", 2)},
        {"short data", goodLine.left(10), QByteArray("\x0A\0\0\0", 4)},
        {"empty data", QByteArray(), QByteArray(4, '\0')},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A settings folder of its own, so that a missing value is really missing.
        pw::Registry own(dir.filePath(QString::number(++n)));
        if (c.data)
            own.writeBinary(u"", u"LineSettings", *c.data);
        if (c.size)
            own.writeBinary(u"", u"LineSettings_Size", *c.size);
        LineDefaults().m_nWidth = 55; // the previous value must not survive a failed read
        LineDefaults().Load(own);
        EXPECT_EQ(static_cast<const LINE_PARAMS&>(LineDefaults()), LINE_PARAMS()) << c.what;
    }

    // A font whose face length runs past the value, or has no NUL after it.
    const QByteArray faces[] = {
        RecordBytes().dword(0xFFFFFFF0).raw("Arial").b,
        RecordBytes().dword(5).raw("ArialX").dword(0).word(120).zeros(20).b,
        RecordBytes().dword(5).raw("Arial").byte(0).dword(0).b,
    };
    // The first value claims 4294967280 letters, the second has an X where the NUL belongs, and
    // the third stops after 14 of the 36 bytes a font with this face needs.
    for (const QByteArray& v : faces) {
        reg.writeSizedBinary(u"TextSettings", v);
        // A different face is set first, so the comparison passes only if the failed load puts the
        // built-in values back.
        TextDefaults().SetFaceAndSize("Courier", 10);
        TextDefaults().Load(reg);
        EXPECT_EQ(static_cast<const FONT_PARAMS&>(TextDefaults()), FONT_PARAMS()) << v.toHex().constData();
    }

    // Random values never crash and read whole or not at all.
    std::mt19937 rng(7);
    for (int i = 0; i < 3000; ++i) {
        // Lengths run from 0 to 59, so some values are too short for a record and others longer
        // than it needs.
        QByteArray v(int(rng() % 60), '\0');
        for (auto& ch : v)
            ch = char(rng());
        // Purely random length dwords would mostly be far too large, so the upper three bytes are
        // cleared here, and lengths of 0 to 39 give the reader a chance to get past the face.
        if (i % 3 == 0 && v.size() >= 4) // plausible face lengths
            v[0] = char(rng() % 40), v[1] = v[2] = v[3] = 0;
        for (C_ItemDefaultsBase* d : AllItemDefaults()) {
            reg.writeSizedBinary(QString::fromLatin1(d->GetName()), v);
            d->Load(reg);
        }
    }
}

// Longer values than a record needs (a newer version's) keep their leading record.
TEST_F(ItemDefaultsTest, LongerValuesReadTheirLeadingRecord) {
    pw::Registry reg(dir.path());
    QByteArray v;
    BOX_PARAMS box;
    box.m_bRounded = 1;
    WriteDefaults(v, box);
    // The box record takes 20 bytes, so the value is now 31 long and the last 11 must not disturb
    // the read.
    v.append("extra bytes");
    reg.writeSizedBinary(u"BoxSettings", v);
    BoxDefaults().Load(reg);
    EXPECT_EQ(BoxDefaults().m_bRounded, 1);
}

} // namespace
