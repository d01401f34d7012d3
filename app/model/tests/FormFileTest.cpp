/*
 * Checks how C_FormDoc writes and reads its binary form format. Bytes builds records by hand,
 * WriteForm serialises a document, and Read feeds bytes back through an in-memory device, so
 * expected layouts and parsed objects can be compared in both directions. Objects and classes in a
 * record stream share one running index: the document is 1, C_Page is 2 and the first page is 3,
 * so the next class is named later as 0x8004. The tests go from exact layouts through older
 * versions, skipped records and settled field ids to truncated and randomly mutated input.
 */
#include "ModelTestSupport.h"
#include "ObjectTestSupport.h"

#include "app/model/document/FormDoc.h"
#include "app/model/document/FormFile.h"
#include "app/model/objects/ItemBox.h"
#include "app/model/objects/ItemEllipse.h"
#include "app/model/objects/ItemLine.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace {

// The shared record bytes, with the frame and box levels these tests vary.
struct Bytes : RecordBytesOf<Bytes> {
    // File header: version, empty description, paper size, page count.
    Bytes& header(quint32 version, int w, int h, quint32 pages) {
        dword(version).dword(1).byte(0).byte(0).byte(0).marker();
        return dword(quint32(w)).dword(quint32(h)).dword(pages);
    }
    // The C_Item level and the line, fill and box levels of a box, with or without version words.
    Bytes& boxLevels(bool versions, QPoint p1, QPoint p2, quint32 lineColor = 0) {
        // Each of the four levels starts with its own version word in version 3 files and has none
        // in version 2. A box therefore takes 61 bytes without them and 77 with them.
        auto v = [&] {
            if (versions)
                dword(1);
        };
        v();
        dword(quint32(p1.x()))
            .dword(quint32(p1.y()))
            .dword(quint32(p2.x()))
            .dword(quint32(p2.y()))
            .byte(KIND_BOX);
        v();
        dword(lineColor).dword(0).dword(0);
        v();
        dword(0xFFFFFF).dword(0).dword(1).dword(0);
        v();
        dword(0).dword(0).dword(0).dword(1);
        return *this;
    }
};

bool Read(C_FormDoc& doc, const QByteArray& bytes, pw::ArchiveException::Cause* cause = nullptr) {
    // QBuffer needs a non-const array to bind to, and that array must outlive the read, so the
    // bytes are copied into a local.
    QByteArray copy = bytes;
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    return doc.ReadFrom(&buf, cause);
}

class FormFile : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestField::Register(); }
};

TEST_F(FormFile, EmptyFormIsByteExact) {
    C_FormDoc doc;
    doc.AppendPage();
    Bytes expected;
    expected.header(3, 1200, 1400, 1).classRecord("C_Page", 3);
    // In order: a reference to the document (index 1), no objects, a zero word and the white
    // background. The first marker ends the page, the second the whole file.
    expected.word(0x0001).dword(0).word(0).dword(0x00FFFFFF).marker().marker();
    EXPECT_EQ(WriteForm(doc).toHex(' '), expected.b.toHex(' '));

    // Reading starts from the hand-built bytes, not the written ones, so writer and reader are
    // each held to the same reference.
    C_FormDoc back;
    ASSERT_TRUE(Read(back, expected.b));
    EXPECT_EQ(back.GetPageCount(), 1);
    EXPECT_EQ(back.GetPageRect(), DocRect(0, 0, 1200, 1400));
    EXPECT_EQ(back.GetFileVersion(), 3u);
}

TEST_F(FormFile, DescriptionAndSecondPage) {
    C_FormDoc doc;
    // The letter Ž does not exist in Latin-1, so the comparison of the description below fails if
    // the text loses characters on the way.
    doc.GetDocInfo().m_strName = QString::fromUtf8("Žádost");
    doc.GetDocInfo().m_strAuthor = "A";
    doc.AppendPage();
    doc.AppendPage()->SetBackgroundColor(0x00FF00);
    const QByteArray bytes = WriteForm(doc);
    Bytes first;
    first.classRecord("C_Page", 3).word(0x0001).dword(0).word(0).dword(0x00FFFFFF).marker();
    // The second page names its class by reference: the document is index 1, the class 2.
    Bytes second;
    second.word(0x8002).word(0x0001).dword(0).word(0).dword(0x0000FF00).marker();
    // Joining the two records also checks that nothing stands between them. Only this stretch is
    // compared, because the description before it is not built by hand.
    EXPECT_TRUE(bytes.contains(first.b + second.b));

    C_FormDoc back;
    ASSERT_TRUE(Read(back, bytes));
    EXPECT_EQ(back.GetDocInfo(), doc.GetDocInfo());
    ASSERT_EQ(back.GetPageCount(), 2);
    EXPECT_EQ(back.GetPageAt(1)->GetBackgroundColor(), 0x00FF00u);
}

TEST_F(FormFile, EveryShapeRoundTripsByteForByte) {
    C_FormDoc doc;
    doc.SetPageSizeRaw(2100, 2970);
    C_Page* page = doc.AppendPage();
    auto line = std::make_unique<C_ItemLine>();
    // The first point lies to the right of the second, and the reader must keep that direction: P1
    // is expected back as (500, 100).
    line->SetPoints({500, 100}, {20, 900});
    // ~7 is -8, so the width must survive being stored with its sign.
    line->m_nWidth = ~7;
    line->m_nStyle = 2;
    line->m_crLine = 0x123456;
    auto ellipse = std::make_unique<C_ItemEllipse>();
    ellipse->SetPoints({10, 20}, {300, 400});
    ellipse->m_crFill = 0xABCDEF;
    ellipse->m_bHatched = 1;
    ellipse->m_nHatch = 3;
    auto box = std::make_unique<C_ItemBox>();
    box->SetPoints({700, 700}, {100, 100});
    box->m_bRounded = 1;
    box->m_sizeCorner = {40, 30};
    box->m_bSame = 0;
    box->m_bFilled = 0;
    page->AddItem(std::move(line));
    page->AddItem(std::move(ellipse));
    page->AddItem(std::move(box));
    page->AddItem(MakeField(-1, 12));
    doc.AppendPage()->AddItem(std::make_unique<C_ItemBox>());

    const QByteArray first = WriteForm(doc);
    C_FormDoc back;
    ASSERT_TRUE(Read(back, first));
    // Writing the reread form again covers stored members that have no expectation of their own; a
    // value lost in reading would change these bytes.
    EXPECT_EQ(WriteForm(back).toHex(' '), first.toHex(' '));

    C_Page* p = back.GetFirstPage();
    ASSERT_EQ(p->GetItemCount(), 4);
    auto* l = dynamic_cast<C_ItemLine*>(p->GetItemAt(0));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->GetP1(), QPoint(500, 100));
    EXPECT_EQ(l->m_nWidth, ~7);
    // Links such as the owning page and the field's observer are pointers, so reading has to set
    // them again for the new document.
    EXPECT_EQ(p->GetItemAt(0)->GetContext(), p);
    auto* f = dynamic_cast<TestField*>(p->GetItemAt(3));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetFieldId(), 12u);
    EXPECT_EQ(f->GetObserver(), back.GetDocumentSink());
    EXPECT_EQ(p->GetFieldCount(), 1);
}

TEST_F(FormFile, VersionTwoHasNoVersionWordsAndNoFillOrder) {
    Bytes file;
    file.header(2, 1000, 1000, 1).classRecord("C_Page", 3).word(0x0001).dword(2);
    file.classRecord("C_ItemBox", 1).boxLevels(false, {10, 20}, {110, 220}, 0x0000FF).marker();
    // The 9 is the field id. The 5 stands where a version 3 record keeps the fill order, yet the
    // field must come out with order -1, because version 2 has no such member.
    file.classRecord("C_TestField", 1).boxLevels(false, {5, 5}, {50, 50}).dword(9).dword(5).marker();
    file.word(0).dword(0x00FFFFFF).marker().marker();
    C_FormDoc doc;
    ASSERT_TRUE(Read(doc, file.b));
    C_Page* p = doc.GetFirstPage();
    ASSERT_EQ(p->GetItemCount(), 2);
    auto* box = dynamic_cast<C_ItemBox*>(p->GetItemAt(0));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetP2(), QPoint(110, 220));
    EXPECT_EQ(box->m_crLine, 0x0000FFu);
    auto* f = dynamic_cast<TestField*>(p->GetItemAt(1));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetOrder(), -1);
    EXPECT_EQ(f->GetFieldId(), 9u);
    EXPECT_EQ(doc.GetFileVersion(), 3u);
}

TEST_F(FormFile, OlderPageSchemas) {
    // Schema 1: no document reference and no colour; schema 2: no colour.
    Bytes file;
    file.header(3, 1000, 1000, 2).classRecord("C_Page", 1).dword(1);
    file.classRecord("C_TestField", 1).boxLevels(true, {5, 5}, {50, 50}).dword(1).dword(4).dword(1).marker();
    file.word(0).marker();
    // The second page's record gives the class again with schema 2 (a writer of that version).
    file.word(0x8002).word(0x0001).dword(0).word(0).marker().marker();
    C_FormDoc doc;
    ASSERT_TRUE(Read(doc, file.b));
    ASSERT_EQ(doc.GetPageCount(), 2);
    C_Page* p = doc.GetFirstPage();
    // Schema 1 stores no link to the document, so the reader has to supply it.
    EXPECT_EQ(p->GetDocument(), &doc);
    ASSERT_EQ(p->GetItemCount(), 1);
    EXPECT_EQ(p->GetFieldCount(), 1);
    EXPECT_EQ(p->GetItemAt(0)->GetContext(), p);
    EXPECT_TRUE(doc.IsFieldIdUsed(4));
    EXPECT_EQ(doc.GetPageAt(1)->GetBackgroundColor(), 0xFFFFFFu);
}

TEST_F(FormFile, UnreadableRecordsAreSkipped) {
    Bytes file;
    // The count of 4 includes the records that will be skipped: box, unknown class, box, line. Two
    // boxes remain.
    file.header(3, 1000, 1000, 1).classRecord("C_Page", 3).word(0x0001).dword(4);
    file.classRecord("C_ItemBox", 1).boxLevels(true, {10, 10}, {20, 20}).marker();
    // A class this program does not know, between two known objects.
    file.classRecord("C_FromTheFuture", 1).raw("\x01\x02\x03 whatever").marker();
    // Extra bytes a newer version wrote before the marker, with BA right before it.
    file.word(0x8004).boxLevels(true, {30, 30}, {40, 40}).raw("\x07\x08\xBA\xBA").marker();
    // A known class with another schema.
    file.classRecord("C_ItemLine", 2).raw("\x01\x02").marker();
    // These page members come after the skipped records; they are read correctly only if each skip
    // stopped exactly behind its marker.
    file.word(0).dword(0x00FFFFFF).marker().marker();
    C_FormDoc doc;
    ASSERT_TRUE(Read(doc, file.b));
    C_Page* p = doc.GetFirstPage();
    ASSERT_EQ(p->GetItemCount(), 2);
    EXPECT_EQ(p->GetItemAt(1)->GetP1(), QPoint(30, 30));
    EXPECT_EQ(p->GetBackgroundColor(), 0xFFFFFFu);
}

TEST_F(FormFile, FieldIdsAreSettledWhileReading) {
    Bytes file;
    file.header(3, 1000, 1000, 1).classRecord("C_Page", 3).word(0x0001).dword(4);
    file.classRecord("C_TestField", 1).boxLevels(true, {1, 1}, {20, 20}).dword(1).dword(4).dword(1).marker();
    file.word(0x8004).boxLevels(true, {1, 1}, {20, 20}).dword(1).dword(4).dword(2).marker();
    file.word(0x8004).boxLevels(true, {1, 1}, {20, 20}).dword(1).dword(4000000000u).dword(3).marker();
    // An order outside -1..65535: the object is dropped; a later reference to it must not reach it.
    file.word(0x8004).boxLevels(true, {1, 1}, {20, 20}).dword(1).dword(7).dword(70000).marker();
    file.word(0).dword(0x00FFFFFF).marker().marker();
    C_FormDoc doc;
    ASSERT_TRUE(Read(doc, file.b));
    C_Page* p = doc.GetFirstPage();
    ASSERT_EQ(p->GetItemCount(), 3);
    EXPECT_EQ(p->GetItemAt(0)->GetColumn()->GetFieldId(), 4u);
    // With 4 taken, the duplicate gets 1, and the oversized id then gets 2.
    EXPECT_EQ(p->GetItemAt(1)->GetColumn()->GetFieldId(), 1u); // the later of two equal ids
    EXPECT_EQ(p->GetItemAt(2)->GetColumn()->GetFieldId(), 2u); // beyond what a formula can name
    EXPECT_FALSE(doc.IsFieldIdUsed(7));
}

TEST_F(FormFile, DamagedFilesFailCleanly) {
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    Bytes v1;
    v1.dword(1).dword(1).byte(0).byte(0).byte(0).marker().marker();
    Bytes noPages;
    noPages.header(3, 1000, 1000, 0).marker();
    Bytes twice;
    twice.header(3, 1000, 1000, 2).classRecord("C_Page", 3).word(0x0001).dword(0).word(0).dword(0).marker();
    // Index 3 is the first page itself, so this record refers to an existing object instead of
    // holding a new page.
    twice.word(0x0003).marker();
    Bytes notAPage;
    notAPage.header(3, 1000, 1000, 1)
        .classRecord("C_ItemBox", 1)
        .boxLevels(true, {1, 1}, {2, 2})
        .marker()
        .marker();
    Bytes pageAsObject; // a page inside a page's object list is refused, so records cannot nest
    pageAsObject.header(3, 1000, 1000, 1).classRecord("C_Page", 3).word(0x0001).dword(1);
    pageAsObject.word(0x8002).word(0x0001).dword(0).word(0).dword(0).marker();
    pageAsObject.word(0).dword(0).marker().marker();
    const Case cases[] = {{"version 1", v1.b},
                          {"no pages", noPages.b},
                          {"a page twice", twice.b},
                          {"not a page", notAPage.b},
                          {"empty", {}}};
    for (const auto& c : cases) {
        C_FormDoc doc;
        // The document already has a page, so a count of 0 afterwards shows that a failed read
        // also drops the earlier content.
        doc.AppendPage();
        EXPECT_FALSE(Read(doc, c.bytes)) << c.what;
        EXPECT_EQ(doc.GetPageCount(), 0) << c.what;
    }
    // The nested page is skipped as an unreadable record; the form itself reads.
    C_FormDoc doc;
    EXPECT_TRUE(Read(doc, pageAsObject.b));
    EXPECT_EQ(doc.GetPageCount(), 1);
    EXPECT_EQ(doc.GetFirstPage()->GetItemCount(), 0);
}

TEST_F(FormFile, TruncatedAtEveryLengthFails) {
    C_FormDoc doc;
    C_Page* page = doc.AppendPage();
    page->AddItem(std::make_unique<C_ItemBox>());
    page->AddItem(MakeField());
    doc.AppendPage()->AddItem(std::make_unique<C_ItemLine>());
    const QByteArray bytes = WriteForm(doc);
    // n runs up to one byte short of the full file, so even losing the last byte of the closing
    // marker must be noticed.
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        C_FormDoc back;
        // Starting from Generic makes sure that EndOfFile was really set by the failed read.
        pw::ArchiveException::Cause cause = pw::ArchiveException::Cause::Generic;
        ASSERT_FALSE(Read(back, bytes.left(n), &cause)) << n;
        EXPECT_EQ(cause, pw::ArchiveException::Cause::EndOfFile) << n;
    }
}

TEST_F(FormFile, FormsWithoutPagesAreNotSaved) {
    C_FormDoc doc;
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    // A file with a page count of 0 would be refused on reading, so writing refuses it as well.
    EXPECT_FALSE(doc.WriteTo(&buf));
}

TEST_F(FormFile, SaveAndOpenThroughFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("model-test-form.pww");
    C_FormDoc doc;
    doc.AppendPage()->AddItem(std::make_unique<C_ItemEllipse>());
    // Set by hand so that the check after saving can only pass if saving clears the flag.
    doc.SetModifiedFlag(true);
    ASSERT_TRUE(doc.OnSaveDocument(path));
    EXPECT_FALSE(doc.IsModified());
    C_FormDoc back;
    ASSERT_TRUE(back.OnOpenDocument(path));
    EXPECT_EQ(back.GetTitle(), "model-test-form.pww");
    EXPECT_EQ(back.GetFirstPage()->GetItemCount(), 1);
    QFile::remove(path);
    EXPECT_FALSE(back.OnOpenDocument(path));
}

// Mutated files open or fail with the archive's exception; the sanitizer build checks that
// nothing is touched that should not be.
TEST_F(FormFile, MutatedFilesNeverCrash) {
    C_FormDoc doc;
    C_Page* page = doc.AppendPage();
    for (int i = 0; i < 6; ++i) {
        page->AddItem(std::make_unique<C_ItemBox>());
        page->AddItem(MakeField());
        page->AddItem(std::make_unique<C_ItemLine>());
    }
    doc.AppendPage()->AddItem(std::make_unique<C_ItemEllipse>());
    doc.GetPageAt(1)->SetBackground(GreyPicture(16, 8, 77));
    const QByteArray original = WriteForm(doc);
    // A fixed seed gives the same mutations on each run, so a failing round can be repeated.
    std::mt19937 rng(1234);
    // Gives 0 to n - 1; n must not be 0, as the remainder would be undefined.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    for (int round = 0; round < 20000; ++round) {
        QByteArray bytes = original;
        const int edits = 1 + pick(4);
        for (int e = 0; e < edits; ++e) {
            const int at = pick(int(bytes.size()));
            switch (pick(4)) {
            case 0: // flip a byte
                // Exactly one bit changes: a pick(8) of 3 gives the mask 8.
                bytes[at] = char(bytes[at] ^ char(1 << pick(8)));
                break;
            case 1: // a large count or length
                // If all four bytes fit, a dword at this place reads as 4294967295; near the end
                // fewer are written.
                for (int k = 0; k < 4 && at + k < bytes.size(); ++k)
                    bytes[at + k] = char(0xFF);
                break;
            case 2: // truncate
                bytes.truncate(at);
                break;
            default: // a random byte
                bytes[at] = char(pick(256));
            }
            // Truncating at 0 leaves nothing to edit, and the next pick would divide by zero.
            if (bytes.isEmpty())
                break;
        }
        C_FormDoc back;
        if (Read(back, bytes)) {
            EXPECT_GE(back.GetPageCount(), 1);
            WriteForm(back); // what was read can be written again
        }
    }
}

} // namespace
