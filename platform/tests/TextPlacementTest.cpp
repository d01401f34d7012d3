/*
 * Checks text replacement and the measuring of character widths. The splitting of long texts is
 * tested with a Recorder in place of a device, whose made-up widths reveal which piece supplied
 * them. The later test uses real fonts and compares the result with a direct measurement of the
 * whole text.
 */
#include "platform/TextPlacement.h"
#include "platform/Dc.h"
#include "platform/ReferenceDevice.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// The search goes on behind the inserted text, so replacing "a" by "aa" in "aba" ends after two
// matches. Matches do not overlap, which leaves "ba" from "aaa". An empty search text matches
// nothing and changes nothing.
TEST(ReplaceAllTest, ReplacesLeftToRightWithoutRescanning) {
    const struct {
        const char* text;
        const char* search;
        const char* replacement;
        const char* result;
        int count;
    } cases[] = {
        {"abab", "ab", "x", "xx", 2},      {"aaa", "aa", "b", "ba", 1},       {"aba", "a", "aa", "aabaa", 2},
        {"hello", "xyz", "q", "hello", 0}, {"Abc abc", "abc", "", "Abc ", 1}, {"", "a", "b", "", 0},
        {"abc", "", "x", "abc", 0},        {"ač č", "č", "c", "ac c", 2},
    };
    for (const auto& c : cases) {
        QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(pw::ReplaceAll(text, QString::fromUtf8(c.search), QString::fromUtf8(c.replacement)),
                  c.count)
            << c.text;
        EXPECT_EQ(text, QString::fromUtf8(c.result)) << c.text;
    }
}

TEST(ReplaceAllTest, VeryManyOccurrences) {
    // Each match makes the text one character longer. Moving the tail at every match would shift
    // some 200000 × 100000 characters.
    QString text(200000, u'a');
    EXPECT_EQ(pw::ReplaceAll(text, "a", "bc"), 200000);
    EXPECT_EQ(text.size(), 400000);
}

// Records the pieces asked for; every advance is 1000 + the character's index, so that the test
// sees which piece each width came from (a piece adds 100000 × its number).
struct Recorder {
    std::vector<std::pair<int, int>> pieces;
    int failAt = -1; // number of the piece that fails
    bool operator()(int start, int count, int* out) {
        // Taken before the piece is added, so numbering starts at 0. A failing piece is still
        // recorded but writes no widths.
        const int number = int(pieces.size());
        pieces.emplace_back(start, count);
        if (number == failAt)
            return false;
        for (int i = 0; i < count; ++i)
            out[i] = 1000 + start + i + 100000 * number;
        return true;
    }
};

TEST(CharacterPlacementTest, LongTextsAreMeasuredInOverlappingPieces) {
    // A piece has at most 512 characters, and each later one starts three characters before the
    // first width it supplies: 506 for 509, and 1015 for 1018. Those three give the measurement
    // its context and keep the widths of the piece before. A text of 511 is measured at once, one
    // of 512 is already split.
    const struct {
        int n;
        std::vector<std::pair<int, int>> pieces;
        std::vector<std::pair<int, int>> contributed; // first index from each piece
    } cases[] = {
        {1, {{0, 1}}, {{0, 0}}},
        {511, {{0, 511}}, {{0, 0}}},
        {512, {{0, 512}, {506, 6}}, {{0, 0}, {509, 1}}},
        {1018, {{0, 512}, {506, 512}}, {{0, 0}, {509, 1}}},
        {1021, {{0, 512}, {506, 512}, {1015, 6}}, {{0, 0}, {509, 1}, {1018, 2}}},
    };
    for (const auto& c : cases) {
        Recorder rec;
        // One slot more than there are characters, because the function puts a 1 behind the last
        // width. The -7 marks slots that were never written.
        std::vector<int> widths(size_t(c.n) + 1, -7);
        EXPECT_TRUE(pw::detail::placeInPieces(c.n, std::ref(rec), widths.data())) << c.n;
        EXPECT_EQ(rec.pieces, c.pieces) << c.n;
        EXPECT_EQ(widths[size_t(c.n)], 1) << c.n;
        // Every width is that of its own character, from the last piece that covers it with context.
        for (size_t k = 0; k < c.contributed.size(); ++k) {
            const int from = c.contributed[k].first;
            const int to = k + 1 < c.contributed.size() ? c.contributed[k + 1].first : c.n;
            for (int i = from; i < to; ++i)
                ASSERT_EQ(widths[size_t(i)], 1000 + i + 100000 * c.contributed[k].second)
                    << c.n << " at " << i;
        }
    }
}

TEST(CharacterPlacementTest, FailingPieceStopsAndKeepsWhatWasWritten) {
    Recorder rec;
    // The second of three pieces fails, so the third is never asked for. Index 511 keeps 1511 from
    // the first piece, where the second would have put 101511, and the closing 1 is written all
    // the same.
    rec.failAt = 1;
    std::vector<int> widths(1022, -7);
    EXPECT_FALSE(pw::detail::placeInPieces(1021, std::ref(rec), widths.data()));
    EXPECT_EQ(rec.pieces.size(), 2u);
    EXPECT_EQ(widths[511], 1511);
    EXPECT_EQ(widths[512], -7);
    EXPECT_EQ(widths[1021], 1);

    // A short text's single measurement is not looked at.
    Recorder shortRec;
    shortRec.failAt = 0;
    std::vector<int> w(11, -7);
    EXPECT_TRUE(pw::detail::placeInPieces(10, std::ref(shortRec), w.data()));
    EXPECT_EQ(w[10], 1);
}

TEST(CharacterPlacementTest, MeasuresWithKerningAndPutsTheFontBack) {
    pw::ReferenceDevice device;
    pw::Dc& dc = device.dc();
    const pw::Font previous("Courier New", 50);
    dc.setFont(previous);
    const pw::Font arial("Arial", 600);

    QList<int> widths;
    EXPECT_FALSE(pw::GetTextCharacterPlacement(dc, arial, QString(), widths));
    EXPECT_TRUE(widths.isEmpty());
    EXPECT_EQ(dc.font(), previous);

    ASSERT_TRUE(pw::GetTextCharacterPlacement(dc, arial, "AVA", widths));
    ASSERT_EQ(widths.size(), 4);
    EXPECT_EQ(dc.font(), previous);
    // Needed because the placement call has put Courier New back; the plain widths must come from
    // the same font.
    dc.setFont(arial);
    std::vector<int> plain(3);
    dc.characterAdvances("AVA", false, plain.data());
    // Kerning draws the V towards the A and narrows the first advance. The last character has no
    // neighbour after it, so its width is the plain one.
    EXPECT_LT(widths[0], plain[0]);
    EXPECT_EQ(widths[2], plain[2]);
    EXPECT_EQ(widths[3], 1);

    // A long text gives the same widths as its pieces' joins would without splitting.
    const QString text = QString("AVATAR WAVE ").repeated(100);
    QList<int> whole;
    ASSERT_TRUE(pw::GetTextCharacterPlacement(dc, arial, text, whole));
    ASSERT_EQ(whole.size(), text.size() + 1);
    std::vector<int> direct(size_t(text.size()));
    dc.characterAdvances(text, true, direct.data());
    for (qsizetype i = 0; i < text.size(); ++i)
        ASSERT_EQ(whole[i], direct[size_t(i)]) << i;
    EXPECT_EQ(whole.last(), 1);

    // A larger array keeps its size; the reference device answers the same.
    QList<int> big(10, 0);
    ASSERT_TRUE(pw::GetRefCharacterPlacement(arial, "AVA", big));
    EXPECT_EQ(big.size(), 10);
    EXPECT_EQ(big.mid(0, 4), widths);
}

} // namespace
