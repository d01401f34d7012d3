/*
 * Follows a font record on its way to a font selected into a drawing context. Building a
 * C_FontSelector on a record takes a matching font from the process-wide cache, or adds one, and
 * leaves a reference in the record; setters drop that reference, and the cache holds the font
 * until a sweep finds no other user. The stored forms of a record are pinned down to their bytes,
 * so a change of layout fails here.
 */
#include "app/model/objects/FontCache.h"

#include "platform/Archive.h"
#include "platform/Dc.h"

#include <QBuffer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

FONT_PARAMS Font(const QString& face, int size) {
    FONT_PARAMS p;
    p.SetFaceAndSize(face, std::uint16_t(size));
    return p;
}

TEST(FontParams, Validity) {
    // The rows sit on the edges: sizes 1 and 2499 pass while 0 and 2500 fail, and quarter turns
    // pass while 450 fails. A negative quarter turn is refused, not normalised to 2700.
    struct Case {
        QString face;
        int size;
        int rotation;
        bool valid;
    } cases[] = {
        {"Arial", 120, 0, true},     {"Arial", 1, 900, true},   {"Arial", 2499, 2700, true},
        {"Arial", 0, 0, false},      {"Arial", 2500, 0, false}, {"Arial", 120, 450, false},
        {"Arial", 120, -900, false}, {"", 120, 0, false},       {"Times", 120, 1800, true},
    };
    for (const auto& c : cases) {
        FONT_PARAMS p = Font(c.face, c.size);
        p.SetRotation(c.rotation);
        EXPECT_EQ(p.IsValid(), c.valid) << c.face.toStdString() << " " << c.size << " " << c.rotation;
    }
    const FONT_PARAMS defaults;
    EXPECT_EQ(defaults.GetFace(), "Times");
    EXPECT_EQ(defaults.GetSize(), 120);
    EXPECT_EQ(defaults.GetAlignment(), 24);
    EXPECT_TRUE(defaults.FontReference().IsEmpty());
}

TEST(FontParams, CacheKeyBytes) {
    FONT_PARAMS p = Font("Arial", 125);
    p.SetStyle(true, false, true, true);
    p.SetRotation(2700);
    // The key packs the face's first character, size / 10 (125 gives 12), the style flags as bits
    // 0 to 3 (bold, third flag and strike-out give 1 + 4 + 8 = 0xD) and rotation / 100 (2700 gives
    // 27). It is lossy, so equal keys do not mean equal fonts.
    EXPECT_EQ(p.GetCacheKey(), std::uint32_t('A') | (12u << 8) | (0xDu << 16) | (27u << 24));
    EXPECT_EQ(Font("", 99).GetCacheKey(), 9u << 8);
}

// Setters drop the created font only when the value changes; rotation always drops it.
TEST(FontParams, SettersDropTheFontOnlyOnChange) {
    struct Case {
        const char* what;
        std::function<void(FONT_PARAMS&)> change;
        bool drops;
    } cases[] = {
        {"same colour", [](FONT_PARAMS& p) { p.SetColor(0); }, false},
        {"other colour", [](FONT_PARAMS& p) { p.SetColor(0xFF); }, true},
        {"same alignment", [](FONT_PARAMS& p) { p.SetAlignment(24); }, false},
        {"other alignment", [](FONT_PARAMS& p) { p.SetAlignment(6); }, true},
        {"same face and size", [](FONT_PARAMS& p) { p.SetFaceAndSize("Arial", 120); }, false},
        {"face in other case", [](FONT_PARAMS& p) { p.SetFaceAndSize("arial", 120); }, true},
        {"other size", [](FONT_PARAMS& p) { p.SetFaceAndSize("Arial", 121); }, true},
        {"same style", [](FONT_PARAMS& p) { p.SetStyle(false, false, false, false); }, false},
        {"strike-out", [](FONT_PARAMS& p) { p.SetStyle(false, false, false, true); }, true},
        {"same bold", [](FONT_PARAMS& p) { p.SetBold(false); }, false},
        {"italic", [](FONT_PARAMS& p) { p.SetItalic(true); }, true},
        {"same rotation", [](FONT_PARAMS& p) { p.SetRotation(0); }, true},
    };
    for (const auto& c : cases) {
        FONT_PARAMS p = Font("Arial", 120);
        // The selector makes the font and leaves it in the record. Without it the reference would
        // be empty from the start and the rows that expect a drop would pass for nothing.
        C_FontSelector selector(&p);
        ASSERT_FALSE(p.FontReference().IsEmpty());
        c.change(p);
        EXPECT_EQ(p.FontReference().IsEmpty(), c.drops) << c.what;
    }
}

// Fonts are shared by records that denote the same font, whatever their colour and alignment,
// and a record whose colour changed finds its font again in the cache.
TEST(FontCache, EqualRecordsShareOneFont) {
    FONT_PARAMS black = Font("Liberation Sans", 133);
    // Copied before a font exists, so no reference comes along and the sharing below can only come
    // from the cache.
    FONT_PARAMS red = black;
    red.SetColor(0x0000FF);
    red.SetAlignment(6);
    C_FontSelector a(&black);
    C_FontSelector b(&red);
    EXPECT_EQ(a.GetFont().Get(), b.GetFont().Get());

    // The red record still refers to this font, so it stays alive and comparing its address later
    // is sound.
    pw::Font* before = black.FontReference().Get();
    black.SetColor(0x00FF00);
    EXPECT_TRUE(black.FontReference().IsEmpty());
    C_FontSelector again(&black);
    EXPECT_EQ(again.GetFont().Get(), before);

    // Faces compare with case: two fonts.
    FONT_PARAMS upper = Font("Arial", 134);
    FONT_PARAMS lower = Font("arial", 134);
    C_FontSelector u(&upper);
    C_FontSelector l(&lower);
    EXPECT_NE(u.GetFont().Get(), l.GetFont().Get());
    EXPECT_EQ(u.Font().height, 134);
    EXPECT_EQ(l.Font().face, "arial");
}

TEST(FontCache, SweepFreesOnlyUnusedFonts) {
    fontCache& cache = fontCache::Instance();
    // Other tests leave fonts in the shared cache. Sweeping first gives a stable start count, as
    // later sweeps would otherwise remove those too.
    cache.DeleteUnused();
    const int base = cache.GetEntryCount();

    auto kept = std::make_unique<FONT_PARAMS>(Font("Liberation Serif", 777));
    // Sizes 777 and 778 both give 77 in the cache key, so two entries appear only if the full
    // records are compared. The records are on the heap so that each can be ended at a chosen
    // moment.
    auto dropped = std::make_unique<FONT_PARAMS>(Font("Liberation Serif", 778));
    { C_FontSelector s1(kept.get()); }
    { C_FontSelector s2(dropped.get()); }
    EXPECT_EQ(cache.GetEntryCount(), base + 2);

    // The last user goes: the font stays until the next sweep.
    dropped.reset();
    EXPECT_EQ(cache.GetEntryCount(), base + 2);
    FONT_PARAMS probe = Font("Liberation Serif", 778);
    // The result is a temporary and the probe takes no reference, so this lookup does not save the
    // font from the next sweep.
    EXPECT_FALSE(cache.Find(probe).IsEmpty());

    cache.DeleteUnused();
    EXPECT_EQ(cache.GetEntryCount(), base + 1);
    EXPECT_TRUE(cache.Find(probe).IsEmpty());
    EXPECT_FALSE(cache.Find(*kept).IsEmpty());

    // A copy of a record keeps the font alive as well.
    FONT_PARAMS copy = *kept;
    kept.reset();
    cache.DeleteUnused();
    EXPECT_EQ(cache.GetEntryCount(), base + 1);
    // The colour change drops the copy's reference, which was the last one.
    copy.SetColor(5);
    cache.DeleteUnused();
    EXPECT_EQ(cache.GetEntryCount(), base);

    ASSERT_NE(cache.GetTimer(), nullptr);
    // In milliseconds: one minute.
    EXPECT_EQ(cache.GetTimer()->interval(), 60000);
    EXPECT_TRUE(cache.GetTimer()->isActive());
}

TEST(FontCache, InvalidRecordGetsTheScreenSystemFont) {
    // Size 0 makes the record invalid.
    FONT_PARAMS p = Font("Arial", 0);
    C_FontSelector s(&p);
    EXPECT_EQ(s.Font().face, "System");
    // 12 * 96 / 72 = 16, stored as a negative height; a valid record's size is passed on as a
    // positive one.
    EXPECT_EQ(s.Font().height, -16); // 12 points on a 96 dpi screen
    // The record keeps it until it changes.
    EXPECT_EQ(p.FontReference().Get(), s.GetFont().Get());
}

TEST(FontSelector, SelectAndRestore) {
    pw::Dc dc(600, 600, QSize(100, 100));
    // The starting values all differ from the record's, so both the selection and the restoring
    // show.
    dc.setTextColor(0x123456);
    dc.setTextAlign(8);
    dc.setBackgroundMode(pw::BackgroundMode::Opaque);
    FONT_PARAMS p = Font("Arial", 150);
    p.SetColor(0xFF);
    p.SetAlignment(6);
    p.SetRotation(900);
    p.SetStyle(true, true, false, false);
    {
        // The selector's destructor puts the colour and alignment back, hence the inner scope.
        C_FontSelector s(&p);
        s.Select(&dc);
        EXPECT_EQ(dc.textColor(), 0xFFu);
        EXPECT_EQ(dc.textAlign(), 6);
        EXPECT_EQ(dc.backgroundMode(), pw::BackgroundMode::Transparent);
        EXPECT_EQ(dc.font().escapement, 900);
        EXPECT_EQ(dc.font().weight, 700);
        EXPECT_TRUE(dc.font().italic);
    }
    EXPECT_EQ(dc.textColor(), 0x123456u);
    EXPECT_EQ(dc.textAlign(), 8);
    EXPECT_EQ(dc.font().height, 150); // the font stays selected
}

TEST(FontParams, ArchiveForm) {
    // The two bytes of the size differ so that their order shows in the stored form, where they
    // read 02 01.
    FONT_PARAMS p = Font("Arial", 0x0102);
    p.SetColor(0x00AABBCC);
    p.SetStyle(true, false, true, false);
    p.SetAlignment(8);
    p.SetRotation(900);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        pw::Archive ar(&buffer, pw::Archive::Mode::Store);
        p.Serialize(ar);
    }
    // In order: a length byte and the face without a terminator, the colour, the 16-bit size, four
    // style flags of 4 bytes each, the alignment and the rotation (0x384 = 900). Numbers are
    // little-endian.
    const QByteArray expected = QByteArray::fromHex("05417269616c"
                                                    "ccbbaa00"
                                                    "0201"
                                                    "01000000"
                                                    "00000000"
                                                    "01000000"
                                                    "00000000"
                                                    "08000000"
                                                    "84030000");
    EXPECT_EQ(bytes.toHex(), expected.toHex());

    // Gives the target a font before loading, so that the last check proves loading drops it.
    FONT_PARAMS back;
    { C_FontSelector s(&back); }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    pw::Archive ar(&buffer, pw::Archive::Mode::Load);
    back.Serialize(ar);
    EXPECT_TRUE(back == p);
    EXPECT_TRUE(back.FontReference().IsEmpty());
}

TEST(FontParams, BufferForm) {
    FONT_PARAMS p = Font("Arial", 200);
    p.SetColor(7);
    p.SetStyle(false, true, false, true);
    p.SetAlignment(2);
    p.SetRotation(1800);
    QByteArray bytes;
    p.WriteToBuffer(bytes);
    // A 4-byte length, the face with its terminating zero, the colour, the size, then five 4-byte
    // values. The length counts 5 characters, leaving out the zero.
    ASSERT_EQ(bytes.size(), 36); // 4 + 6 + 4 + 2 + 5 * 4
    EXPECT_EQ(bytes.left(10), QByteArray("\x05\0\0\0Arial\0", 10));

    FONT_PARAMS back;
    // A value other than the default and the stored record's 1800 shows that reading leaves the
    // rotation as it was.
    back.SetRotation(900);
    qsizetype offset = 0;
    ASSERT_TRUE(back.ReadFromBuffer(bytes, offset));
    EXPECT_EQ(offset, 36);
    EXPECT_EQ(back.GetFace(), "Arial");
    EXPECT_EQ(back.GetSize(), 200);
    EXPECT_EQ(back.GetColor(), 7u);
    EXPECT_TRUE(back.IsItalic() && back.IsStrikeOut() && !back.IsBold());
    EXPECT_EQ(back.GetAlignment(), 2);
    EXPECT_EQ(back.GetRotation(), 900); // not part of this form

    // Damaged records leave the record and the offset alone.
    QByteArray noNul = bytes;
    // Byte 9 is the terminator: 4 length bytes and 5 characters come before it.
    noNul[9] = 'x';
    QByteArray huge = bytes;
    // The highest byte of the length, which becomes 0x7F000005 and reaches far beyond the buffer.
    huge[3] = char(0x7F);
    // The cut at 35 lacks just the last byte; the cut at 3 does not even hold the whole length.
    for (const QByteArray& bad : {bytes.left(35), bytes.left(3), noNul, huge}) {
        FONT_PARAMS untouched;
        qsizetype at = 0;
        EXPECT_FALSE(untouched.ReadFromBuffer(bad, at));
        EXPECT_EQ(at, 0);
        EXPECT_EQ(untouched.GetFace(), "Times");
    }
}

} // namespace
