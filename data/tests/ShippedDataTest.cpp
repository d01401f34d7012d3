/*
 * Checks the data files delivered with the program by finding them through pw::dataFile and
 * reading them with the program's own classes or with Qt. The example form goes through a full
 * open and save and must come back byte for byte, while the tips are checked both as raw bytes and
 * through TipFile. The splash picture and the help pages are tested for the format and markup they
 * need.
 */
#include "app/model/document/FormDoc.h"
#include "app/model/document/Page.h"
#include "app/model/objects/Item.h"
#include "app/shell/dialogs/TipFile.h"
#include "platform/Cp1250.h"
#include "platform/Registry.h"
#include "platform/ui/DataFiles.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/tests/LoadedResources.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <set>

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file; the checks on size
// or content then fail.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class ShippedData : public LoadedResources {};

TEST_F(ShippedData, FoundThroughTheOneLookup) {
    for (const char* name : {"tips.txt", "splsh255.bmp", "example.pww", "help/index.html"}) {
        SCOPED_TRACE(name);
        const QString path = pw::dataFile(QString::fromLatin1(name));
        ASSERT_FALSE(path.isEmpty());
        // Canonical paths resolve links and relative parts, so two spellings of the same file
        // compare equal.
        EXPECT_EQ(QFileInfo(path).canonicalFilePath(),
                  QFileInfo(QStringLiteral(PW_DATA_DIR "/") + QLatin1String(name)).canonicalFilePath());
    }
}

TEST_F(ShippedData, ExampleFormHoldsEveryKindAndSavesUnchanged) {
    const QString path = pw::dataFile(QStringLiteral("example.pww"));
    C_FormDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    // The set drops repeats, and comparing it whole fails for a missing kind as well as for an
    // unexpected one.
    std::set<int> kinds;
    for (int p = 0; p < doc.GetPageCount(); ++p)
        for (int i = 0; i < doc.GetPageAt(p)->GetItemCount(); ++i)
            kinds.insert(doc.GetPageAt(p)->GetItemAt(i)->GetKind());
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 21, 22, 23, 24, 25}));

    QBuffer saved;
    saved.open(QIODevice::WriteOnly);
    ASSERT_TRUE(doc.WriteTo(&saved));
    const QByteArray original = readAll(path);
    EXPECT_EQ(saved.data().size(), original.size());
    // Walks to the first differing byte so that a failure names its position. If the saved form
    // merely has extra bytes at the end, this reaches original.size() and only the size check
    // above notices.
    qsizetype at = 0;
    while (at < original.size() && at < saved.data().size() && original[at] == saved.data()[at])
        ++at;
    EXPECT_EQ(at, original.size()) << "first difference at byte " << at;
}

TEST_F(ShippedData, TipsAreWindows1250WithCrLfAndEveryOneReadable) {
    const QByteArray bytes = readAll(pw::dataFile(QStringLiteral("tips.txt")));
    ASSERT_FALSE(bytes.isEmpty());
    // The counts are equal only if each line feed follows a carriage return; a single bare one
    // makes the first count larger.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    EXPECT_TRUE(pw::fromCp1250(bytes).contains(QStringLiteral("žluťoučký kůň")));

    QTemporaryDir dir;
    pw::Registry profile(dir.path());
    TipFile tips(profile);
    ASSERT_TRUE(tips.isOpen());
    const QString first = tips.tip();
    int count = 0;
    // Goes round until the first tip returns. That last step is not counted, so 11 different tips
    // give a count of 10, the least accepted. The limit of 1000 ends the loop if the first tip
    // never comes back.
    do {
        EXPECT_TRUE(tips.hasTip());
        EXPECT_FALSE(tips.tip().startsWith(QLatin1Char(';')));
        tips.nextTip();
    } while (tips.tip() != first && ++count < 1000);
    EXPECT_GE(count, 10);
}

TEST_F(ShippedData, SplashPictureIsAPaletteBmp) {
    QImage img(pw::dataFile(QStringLiteral("splsh255.bmp")), "BMP");
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.format(), QImage::Format_Indexed8);
    EXPECT_LE(img.colorCount(), 256);
}

TEST_F(ShippedData, EveryHelpContextHasItsPage) {
    const int first = pw::help::NewDocument;
    const int last = pw::help::OptionsToolbars;
    // Tests every number between the two constants, so the help contexts must stay consecutive,
    // and one added outside this range is not covered until the bounds change.
    for (int id = first; id <= last; ++id) {
        SCOPED_TRACE(id);
        const QString page = QString::fromUtf8(readAll(pw::dataFile(QStringLiteral("help/%1.html").arg(id))));
        EXPECT_TRUE(page.contains(QLatin1String("<h1>")));
        EXPECT_TRUE(page.contains(QLatin1String("charset=\"utf-8\"")));
    }
}
