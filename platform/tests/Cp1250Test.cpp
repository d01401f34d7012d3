/*
 * Checks the Windows-1250 conversion in both directions, against iconv byte by byte, as a round
 * trip over all 256 byte values and on Czech text. Unassigned bytes decode to the code point of
 * the same number, which is what lets any byte string survive the round trip. Text with a
 * character outside the code page encodes to an empty array, with the flag cleared and the
 * positions of the offending characters listed.
 */
#include "platform/Cp1250.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace {

// glibc's own table serves as the independent reference for every assigned byte.
QString iconvDecode(uchar byte) {
    iconv_t cd = iconv_open("UTF-16LE", "CP1250");
    if (cd == iconv_t(-1))
        return {};
    char in[1] = {char(byte)};
    char out[8] = {};
    char* ip = in;
    char* op = out;
    size_t il = 1, ol = sizeof out;
    const size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (r == size_t(-1))
        return {};
    // ol counts the unused bytes of out, so one UTF-16 unit gives (8 - 6) / 2 = 1.
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(out), (sizeof out - ol) / 2);
}

TEST(Cp1250Test, EveryByteMatchesTheReferenceTable) {
    // These are not compared with iconv but with their own number: 0x81 must give U+0081.
    const QList<int> unassigned = {0x81, 0x83, 0x88, 0x90, 0x98};
    for (int b = 0; b < 256; ++b) {
        const QChar ours = pw::cp1250ToChar(uchar(b));
        if (unassigned.contains(b)) {
            EXPECT_EQ(ours.unicode(), b) << "byte " << b;
            continue;
        }
        const QString ref = iconvDecode(uchar(b));
        ASSERT_EQ(ref.size(), 1) << "byte " << b;
        EXPECT_EQ(ours, ref[0]) << "byte " << b;
    }
}

TEST(Cp1250Test, EveryByteStringRoundTrips) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    bool ok = false;
    EXPECT_EQ(pw::toCp1250(pw::fromCp1250(all), &ok), all);
    EXPECT_TRUE(ok);
}

TEST(Cp1250Test, CzechTextEncodes) {
    const QString text = QString::fromUtf8("Příliš žluťoučký kůň úpěl ďábelské ódy – „Č“ €");
    EXPECT_TRUE(pw::canEncodeCp1250(text));
    bool ok = false;
    const QByteArray bytes = pw::toCp1250(text, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(uchar(bytes[1]), 0xF8); // ř
    EXPECT_EQ(pw::fromCp1250(bytes), text);
}

TEST(Cp1250Test, UnencodableCharactersAreReportedNotReplaced) {
    const QString text = QString::fromUtf8("a€b日c") + QChar(0x0391);
    EXPECT_FALSE(pw::canEncodeCp1250(text));
    bool ok = true;
    QList<qsizetype> bad;
    const QByteArray bytes = pw::toCp1250(text, &ok, &bad);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(bytes.isEmpty());
    // Positions count UTF-16 units from 0. The euro sign at 1 can be encoded and is not listed.
    EXPECT_EQ(bad, (QList<qsizetype>{3, 5}));
    EXPECT_EQ(pw::cp1250FromChar(QChar(0x00E5)), -1); // å is not in the code page
}

} // namespace
