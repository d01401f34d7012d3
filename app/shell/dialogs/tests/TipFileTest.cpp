/*
 * Checks TipFile against tips files that the tests write: which lines count as tips, where reading
 * resumes, and what happens when a file holds no tip or cannot be opened. What links one TipFile
 * to the next is kept in the profile's Tip section, under FilePos, TimeStamp and StartUp. The
 * tests therefore set those values, or let an earlier TipFile leave them, before they construct
 * the next one. Construction already reads a tip, and nextTip moves on from there.
 */
#include "ShellDialogTestSupport.h"

#include "app/shell/dialogs/TipFile.h"
#include "platform/Cp1250.h"
#include "platform/ui/ResourceIds.h"

#include <QFileInfo>

#include <sys/stat.h>

namespace {

// Text of the tips file as the program ships it: Windows-1250 with CR LF.
QByteArray tipsBytes(const QString& text) {
    // The text must come with bare LF, since a CR LF already in it would turn into CR CR LF.
    QString crlf = text;
    crlf.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return pw::toCp1250(crlf);
}

// Only the fifth and seventh lines are tips, so a wrong skip or a missed wrap shows up as a
// different text.
const QString kTips = QStringLiteral("; komentář na začátku\n"
                                     "\n"
                                     " odsazený řádek není tip\n"
                                     "\todsazený tabulátorem také ne\n"
                                     "Příliš žluťoučký kůň úpěl ďábelské ódy.\n"
                                     "; další komentář\n"
                                     "Druhý tip: F10 přepne do definičního módu.\n");

} // namespace

class TipFileTest : public ShellDialogTest {};

TEST_F(TipFileTest, SkipsCommentsAndBlankLinesDecodesCzechAndWrapsAround) {
    const QString path = writeFile(QStringLiteral("tips.txt"), tipsBytes(kTips));
    TipFile tips(*profile, path);
    ASSERT_TRUE(tips.isOpen());
    EXPECT_TRUE(tips.hasTip());
    EXPECT_EQ(tips.tip(), QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy."));
    tips.nextTip();
    EXPECT_EQ(tips.tip(), QStringLiteral("Druhý tip: F10 přepne do definičního módu."));
    tips.nextTip();
    EXPECT_EQ(tips.tip(), QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy."));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(TipFileTest, EachConstructionMovesOnByOneTipAndANewFileStartsAtTheTop) {
    const QString path = writeFile(QStringLiteral("tips.txt"), tipsBytes(kTips));
    { TipFile first(*profile, path); }
    const int afterFirst = profile->profileInt(u"Tip", u"FilePos", -1);
    // FilePos is a byte offset just past the first tip's CR LF. The search runs on the encoded
    // bytes because kTips itself has one character less per line end and would give a smaller
    // number.
    EXPECT_EQ(afterFirst, tipsBytes(kTips).indexOf(pw::toCp1250(QStringLiteral("; další"))));
    {
        TipFile second(*profile, path);
        EXPECT_EQ(second.tip(), QStringLiteral("Druhý tip: F10 přepne do definičního módu."));
    }
    EXPECT_EQ(profile->profileInt(u"Tip", u"FilePos", -1), tipsBytes(kTips).size());

    // Another modification time: the stored position belongs to an older file.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The file has to be open for setFileTime. An hour is well above the one-second resolution of
    // the stored time text.
    ASSERT_TRUE(
        f.setFileTime(QFileInfo(path).lastModified().addSecs(-3600), QFileDevice::FileModificationTime));
    f.close();
    // From this position an unchanged file would give the second tip. The end position left by the
    // second object would not do here, as wrapping from it gives the first tip too.
    profile->writeProfileInt(u"Tip", u"FilePos", afterFirst);
    TipFile third(*profile, path);
    EXPECT_EQ(third.tip(), QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy."));
    EXPECT_EQ(profile->profileString(u"Tip", u"TimeStamp"),
              TipFile::ctimeText(QFileInfo(path).lastModified()));
}

TEST_F(TipFileTest, PositionOutsideTheFileIsClampedToIt) {
    const QString path = writeFile(QStringLiteral("tips.txt"), tipsBytes(kTips));
    { TipFile stamp(*profile, path); }
    // Clamped to the file's size, 1 << 30 leaves nothing to read and wraps to the first tip; -5
    // clamped to 0 starts there directly.
    for (int pos : {1 << 30, -5}) {
        SCOPED_TRACE(pos);
        profile->writeProfileInt(u"Tip", u"FilePos", pos);
        TipFile tips(*profile, path);
        EXPECT_EQ(tips.tip(), QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy."));
        EXPECT_TRUE(boxes.empty());
    }
}

TEST_F(TipFileTest, FileWithoutTipGivesNoTipAndNeverLoops) {
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"comments", tipsBytes(QStringLiteral("; jen komentář\n\n   \n\t\n;\n"))},
        {"no line end", QByteArray(";bez konce řádku")},
        {"blank lines only", QByteArray("\r\n\r\n\n\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(QStringLiteral("notip.txt"), c.bytes);
        // All cases reuse one file name, so position and time stamp are overwritten to keep a case
        // from resuming where the previous one stopped.
        profile->writeProfileInt(u"Tip", u"FilePos", 0);
        profile->writeProfileString(u"Tip", u"TimeStamp", QString());
        TipFile tips(*profile, path);
        EXPECT_TRUE(tips.isOpen());
        EXPECT_FALSE(tips.hasTip());
        EXPECT_EQ(tips.tip(), pw::Resources::string(pw::str::TipsFileNoTip));
        // With no tip to find, the wrap to the top must happen a limited number of times;
        // otherwise this call would hang instead of failing.
        tips.nextTip();
        EXPECT_FALSE(tips.hasTip());
    }
}

TEST_F(TipFileTest, DamagedFileReadsInPiecesWithoutFailing) {
    // Binary junk, a NUL byte and a line longer than the 999-byte read buffer.
    QByteArray bytes("\x00\x01\xff garbage\r\n", 13);
    // The 2500 characters come back as pieces of 999, 999 and 502, the last without its CR LF.
    bytes += QByteArray(2500, 'x') + "\r\n";
    bytes += "\x81\x83 konec";
    const QString path = writeFile(QStringLiteral("tips.txt"), bytes);
    TipFile tips(*profile, path);
    // A line that starts with a control character still counts as a tip, as the original read it.
    EXPECT_TRUE(tips.hasTip());
    tips.nextTip();
    EXPECT_EQ(tips.tip(), QString(999, QLatin1Char('x')));
    tips.nextTip();
    EXPECT_EQ(tips.tip(), QString(999, QLatin1Char('x')));
    tips.nextTip();
    EXPECT_EQ(tips.tip(), QString(502, QLatin1Char('x')));
    tips.nextTip();
    // Windows-1250 assigns no character to 0x81 and 0x83, so the expected text comes from the same
    // conversion. The line also has no line end and must still be read.
    EXPECT_EQ(tips.tip(), pw::fromCp1250("\x81\x83 konec"));
}

TEST_F(TipFileTest, MissingFileOrFifoShowsTheMissingTextAndKeepsThePosition) {
    // A plain blocking open of a FIFO for reading waits for a writer, and none ever comes here.
    const QString fifo = dir.filePath(QStringLiteral("fifo.txt"));
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    for (const QString& path : {dir.filePath(QStringLiteral("none.txt")), fifo, dir.path()}) {
        SCOPED_TRACE(path.toStdString());
        profile->writeProfileInt(u"Tip", u"FilePos", 7);
        {
            TipFile tips(*profile, path);
            EXPECT_FALSE(tips.isOpen());
            EXPECT_EQ(tips.tip(), QStringLiteral("Tips file does not exist in the prescribed directory"));
            tips.nextTip();
        }
        // Checked after the object is gone, so a write from its destructor would be noticed as
        // well.
        EXPECT_EQ(profile->profileInt(u"Tip", u"FilePos", -1), 7);
    }
}

TEST_F(TipFileTest, StartUpOptionReadsZeroAsShownAndWritesWhatIsSet) {
    const QString path = writeFile(QStringLiteral("tips.txt"), tipsBytes(kTips));
    {
        TipFile tips(*profile, path);
        EXPECT_TRUE(tips.showAtStartup()); // missing value
        tips.setShowAtStartup(false);
        tips.storeStartupOption();
    }
    // The stored value is inverted: 1 means hidden, 0 or a missing value means shown. The default
    // of -1 tells a missing entry from a stored 0.
    EXPECT_EQ(profile->profileInt(u"Tip", u"StartUp", -1), 1);
    TipFile again(*profile, path);
    EXPECT_FALSE(again.showAtStartup());
}

TEST(TipFileCtime, FormatsAsTheCLibrary) {
    const QDateTime t(QDate(1993, 6, 3), QTime(9, 4, 8));
    // The day is padded with a space to two places, the time with zeros, and the newline that
    // ctime appends is left out.
    EXPECT_EQ(TipFile::ctimeText(t), QStringLiteral("Thu Jun  3 09:04:08 1993"));
    EXPECT_EQ(TipFile::ctimeText(QDateTime(QDate(2026, 12, 19), QTime(21, 49, 0))),
              QStringLiteral("Sat Dec 19 21:49:00 2026"));
}
