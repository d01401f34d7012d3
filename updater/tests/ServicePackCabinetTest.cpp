/*
 * Feeds cabinets built in memory to readServicePack and checks the error, the offending name and
 * the extracted files. The fixture's read writes the bytes to a file, provides an extraction
 * folder and asks for SP1_Readme.txt as the readme. servicePack adds that readme to the given
 * entries, so cases about a missing or differently written readme list their entries directly. A
 * refused cabinet must give no files at all, whatever the reason. The last test covers the name
 * rule, isSingleFileName, on its own.
 */
#include "updater/ServicePackCabinet.h"
#include "updater/tests/CabinetWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pwupdate {
namespace {

using test::CabEntry;
using test::CabOptions;
using test::servicePack;
using test::writeCabinet;
using Error = CabinetContents::Error;

class ServicePackCabinetTest : public ::testing::Test {
protected:
    // Each call overwrites the same cabinet file, so a test may read many cabinets in turn. The
    // result of mkdir is ignored because the folder already exists from the second call on.
    CabinetContents read(const QByteArray& cabinet) {
        const QString path = dir_.filePath(QStringLiteral("pw2sp1velto.cab"));
        EXPECT_TRUE(test::writeFile(path, cabinet));
        QDir(dir_.path()).mkdir(QStringLiteral("x"));
        return readServicePack(path, dir_.filePath(QStringLiteral("x")), QStringLiteral("SP1_Readme.txt"));
    }

    QTemporaryDir dir_;
};

// The marker sets a missing or unreadable file apart from an extracted file that is empty.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

TEST_F(ServicePackCabinetTest, ExtractsEveryEntryOfAGoodCabinet) {
    // Over two blocks: the second entry starts in the first block and ends in the second.
    QByteArray big(50000, '\0');
    // The term i * 7 alone repeats every 256 bytes, so two blocks 32768 bytes apart would look
    // alike. i / 251 shifts the pattern: byte 0 is 0 and byte 32768 is 130, so swapped or repeated
    // blocks are noticed.
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 + i / 251);
    const QList<CabEntry> entries =
        servicePack({{"pw", "#!/bin/sh\necho 2.12\n"}, {"data.bin", big}, {"three", "3"}});
    const CabinetContents contents = read(writeCabinet(entries));

    ASSERT_EQ(contents.error, Error::None) << contents.detail.toStdString();
    // The sizes must agree before the loop uses one index for both lists.
    ASSERT_EQ(contents.files.size(), entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(contents.files[i].name, QString::fromLatin1(entries[i].name));
        EXPECT_EQ(readAll(contents.files[i].extractedPath), entries[i].data) << entries[i].name.constData();
    }
    EXPECT_EQ(contents.files[contents.readmeIndex].name, QStringLiteral("SP1_Readme.txt"));
}

TEST_F(ServicePackCabinetTest, NamesWithoutTheUtf8FlagAreWindows1250AndTheReadmeMatchesInAnyCase) {
    // In Windows-1250 the bytes f8, ed and e8 are ř, í and č. The attribute 0xa0 of the third
    // entry includes the bit 0x80, which marks a name as UTF-8, so its bytes c3 a1 are read as the
    // single letter á.
    const CabinetContents contents = read(writeCabinet(
        {{"p\xf8\xedru\xe8ka.txt", "x"}, {"sp1_readme.TXT", "r"}, {"n\xc3\xa1vod.txt", "u", 0xa0}}));
    ASSERT_EQ(contents.error, Error::None);
    EXPECT_EQ(contents.files[0].name, QStringLiteral(u"příručka.txt"));
    EXPECT_EQ(contents.readmeIndex, 1);
    EXPECT_EQ(contents.files[2].name, QStringLiteral(u"návod.txt"));
}

// One cabinet that must be refused, with the expected error. detail is the name the error should
// report; nullptr leaves it unchecked.
struct Refused {
    const char* what;
    QList<CabEntry> entries;
    CabOptions options;
    Error error;
    const char16_t* detail;
};

TEST_F(ServicePackCabinetTest, RefusesWhatCouldHarmTheInstallationOrIsIncomplete) {
    // servicePack adds the readme to these kMaxCabinetEntries files, so the cabinet is exactly one
    // entry over the limit.
    QList<CabEntry> tooMany;
    for (int i = 0; i < kMaxCabinetEntries; ++i)
        tooMany.append({QByteArray("f") + QByteArray::number(i), "x"});
    // Where names differ only in case, the later entry is reported: pw.EXE after PW.exe. The
    // readme counts too and comes after the given entries, so sp1_readme.txt clashes with the
    // added SP1_Readme.txt. The bad checksum is in block 1, which exists because 40000 bytes do
    // not fit in one block of 32768. For the size limit, the first entry claims the whole
    // allowance and the next byte goes over it, so no huge file is needed.
    const QList<Refused> cases = {
        {"parent folder", servicePack({{"..", "x"}}), {}, Error::BadName, u".."},
        {"up and out", servicePack({{"..\\pw", "x"}}), {}, Error::BadName, u"..\\pw"},
        {"slash", servicePack({{"bin/pw", "x"}}), {}, Error::BadName, u"bin/pw"},
        {"absolute", servicePack({{"/etc/passwd", "x"}}), {}, Error::BadName, u"/etc/passwd"},
        {"drive", servicePack({{"c:pw", "x"}}), {}, Error::BadName, u"c:pw"},
        {"stream", servicePack({{"pw:x", "x"}}), {}, Error::BadName, u"pw:x"},
        {"control character", servicePack({{"pw\n", "x"}}), {}, Error::BadName, u"pw\n"},
        {"dot", servicePack({{".", "x"}}), {}, Error::BadName, u"."},
        {"bad UTF-8", servicePack({{"\xc3(", "x", 0xa0}}), {}, Error::BadName, nullptr},
        {"duplicate in other case",
         servicePack({{"PW.exe", "1"}, {"pw.EXE", "2"}}),
         {},
         Error::DuplicateName,
         u"pw.EXE"},
        {"second readme",
         servicePack({{"sp1_readme.txt", "1"}}),
         {},
         Error::DuplicateName,
         u"SP1_Readme.txt"},
        {"no readme", {{"pw", "x"}}, {}, Error::NoReadme, nullptr},
        {"bad checksum",
         servicePack({{"pw", QByteArray(40000, 'a')}}),
         {.badChecksumBlock = 1},
         Error::Damaged,
         nullptr},
        {"too many entries", servicePack(tooMany), {}, Error::TooLarge, nullptr},
        {"more than 1 GiB",
         servicePack({{"a", "x"}, {"b", "y"}}),
         {.firstLength = kMaxCabinetBytes},
         Error::TooLarge,
         nullptr},
        {"longer than its data", servicePack({{"a", "x"}}), {.firstLength = 5000}, Error::Damaged, nullptr},
        {"continued in a next cabinet", servicePack({{"pw", "x"}}), {.flags = 2}, Error::MultiPart, nullptr},
        {"continued from a previous one",
         servicePack({{"pw", "x"}}),
         {.flags = 1},
         Error::MultiPart,
         nullptr},
        // A cabinet that says nothing of a set in its flags may still be a part of one.
        {"second of its set", servicePack({{"pw", "x"}}), {.setIndex = 1}, Error::MultiPart, nullptr},
        {"entry continued in the next cabinet",
         servicePack({{"pw", "x", 0x20, 0xfffd}}),
         {},
         Error::MultiPart,
         nullptr},
        {"entry continued from the previous cabinet",
         servicePack({{"pw", "x", 0x20, 0xfffe}}),
         {},
         Error::MultiPart,
         nullptr},
        {"entry continued both ways",
         servicePack({{"pw", "x", 0x20, 0xffff}}),
         {},
         Error::MultiPart,
         nullptr},
        {"readme continued in the next cabinet",
         {{"pw", "x"}, {"SP1_Readme.txt", "r", 0x20, 0xfffd}},
         {},
         Error::MultiPart,
         nullptr},
        {"entry in a folder the cabinet lacks",
         servicePack({{"pw", "x", 0x20, 1}}),
         {},
         Error::Damaged,
         nullptr},
    };
    for (const Refused& c : cases) {
        const CabinetContents contents = read(writeCabinet(c.entries, c.options));
        EXPECT_EQ(contents.error, c.error) << c.what;
        if (c.detail) {
            EXPECT_EQ(contents.detail, QString::fromUtf16(c.detail)) << c.what;
        }
        // Files extracted before the fault was found must not be offered to the caller.
        EXPECT_TRUE(contents.files.isEmpty()) << c.what;
    }
}

TEST_F(ServicePackCabinetTest, ExactlyTheEntryLimitIsAccepted) {
    QList<CabEntry> entries;
    // One fewer than the limit leaves room for the readme, so the total is exactly
    // kMaxCabinetEntries. Together with the case of one too many, this fixes the limit as
    // inclusive.
    for (int i = 0; i < kMaxCabinetEntries - 1; ++i)
        entries.append({QByteArray("f") + QByteArray::number(i), "x"});
    const CabinetContents contents = read(writeCabinet(servicePack(entries)));
    EXPECT_EQ(contents.error, Error::None);
    EXPECT_EQ(contents.files.size(), kMaxCabinetEntries);
}

TEST_F(ServicePackCabinetTest, ACabinetCutAtAnyLengthIsRefused) {
    const QByteArray cabinet =
        writeCabinet(servicePack({{"pw", "#!/bin/sh\n"}, {"lib", QByteArray(300, 'L')}}));
    // Tries every proper prefix, from the empty file at length 0 to the cabinet without its last
    // byte. Which error comes is left open here; it only must not be None.
    for (qsizetype length = 0; length < cabinet.size(); ++length) {
        const CabinetContents contents = read(cabinet.left(length));
        EXPECT_NE(contents.error, Error::None) << "cut at " << length;
        EXPECT_TRUE(contents.files.isEmpty());
    }
    // The whole cabinet reads well, so the refusals above come from the cut alone.
    EXPECT_EQ(read(cabinet).error, Error::None);
}

TEST_F(ServicePackCabinetTest, AFileThatIsNoCabinetIsDamaged) {
    EXPECT_EQ(read("This is not a cabinet at all, just text.").error, Error::Damaged);
    // A cabinet that cannot be opened gives the same error as one with the wrong content.
    EXPECT_EQ(
        readServicePack(dir_.filePath(QStringLiteral("missing.cab")), dir_.path(), QStringLiteral("r")).error,
        Error::Damaged);
}

// The cabinet is good and only the target folder is missing, so the error must be ExtractFailed;
// Damaged would send the user looking for a new cabinet.
TEST_F(ServicePackCabinetTest, AnExtractionFolderThatIsGoneIsNotBlamedOnTheCabinet) {
    const QString path = dir_.filePath(QStringLiteral("sp.cab"));
    ASSERT_TRUE(test::writeFile(path, writeCabinet(servicePack({{"pw", "x"}}))));
    EXPECT_EQ(
        readServicePack(path, dir_.filePath(QStringLiteral("gone")), QStringLiteral("SP1_Readme.txt")).error,
        Error::ExtractFailed);
}

TEST(SingleFileName, AcceptsPlainNamesOnly) {
    // Two dots are refused only as the whole name, so a..b passes, and so do a leading dot, spaces
    // and accented letters.
    for (const char16_t* good : {u"pw", u"SP1_Readme.txt", u"a..b", u".hidden", u"příliš žluťoučký kůň"})
        EXPECT_TRUE(isSingleFileName(QString::fromUtf16(good))) << QString::fromUtf16(good).toStdString();
    // Besides the empty name, the dot names and the separators, control characters are refused:
    // the tab, 7f and also 85, which lies above the ASCII range.
    for (const char16_t* bad : {u"", u".", u"..", u"a/b", u"a\\b", u"a:b", u"a\tb", u"a\x7f", u"a\x85"})
        EXPECT_FALSE(isSingleFileName(QString::fromUtf16(bad))) << QString::fromUtf16(bad).toStdString();
}

} // namespace
} // namespace pwupdate
