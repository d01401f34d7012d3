/*
 * Checks the reader and writer of the binary "PWF1" form format. V1Bytes assembles files field by
 * field, which serve as input for imports and as the expected output of exports. Import and Export
 * run the conversion through memory buffers, and a few cases go through real files to see what a
 * refused or failed export leaves behind. The remaining tests send a document out and back, cut
 * and damage a file, and try the limits of paper size, page count, word range and text encoding.
 */
#include "ObjectTestSupport.h"

#include "app/model/document/FormDoc.h"
#include "app/model/document/Version1File.h"
#include "app/model/fields/ICheckBox.h"
#include "app/model/fields/IFormatedText.h"
#include "app/model/fields/IMultiText.h"
#include "app/model/fields/ISingleText.h"
#include "app/model/objects/ItemBox.h"
#include "app/model/objects/ItemLine.h"
#include "app/model/objects/ItemText.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace {

// Calls append to the bytes in file order: head, then the records, then tail. The count given to
// head is written as it is, so it must match the number of record calls.
struct V1Bytes : RecordBytes {
    V1Bytes& head(int w, int h, int count) {
        // The word before the title counts its closing NUL: "abc" gives 4, as "Popis" gives 6 in
        // the export tests.
        raw("PWF1").word(4).raw("abc").byte(0).word(200);
        // The paper is stored as a rectangle starting at 100, 100, so a page of 2100 by 2970 ends
        // at 2200, 3070.
        word(100).word(100).word(100 + w).word(100 + h);
        word(count);
        return *this;
    }
    // One object record; caption and long text only when given.
    V1Bytes& record(int x, int y, int w, int h, int page, int type, int size, int style, int align,
                    int caption, const QByteArray& face, const QByteArray& text,
                    const QByteArray& captionText, int order, const QByteArray& longText = {}) {
        word(x).word(y).word(w).word(h).byte(page).byte(type).word(size).byte(style).byte(align).byte(
            caption);
        word(int(face.size())).raw(face);
        word(int(text.size())).raw(text);
        // The caption's length leaves out the NUL that follows it, and an empty caption has no NUL
        // at all.
        word(int(captionText.size()));
        if (!captionText.isEmpty())
            raw(captionText).byte(0);
        // The long text's length is written even when its bytes are not: up to 250 bytes only the
        // number appears, from 251 the text and a NUL follow.
        zeros(11).word(order).word(int(longText.size()));
        if (longText.size() > 250)
            raw(longText).byte(0);
        return *this;
    }
    // The last page is counted from 0, so a single-page file has 0 here.
    V1Bytes& tail(int lastPage) {
        byte(lastPage);
        zeros(100);
        return *this;
    }
};

bool Import(C_FormDoc& doc, const QByteArray& bytes) {
    // QBuffer takes a pointer to a non-const array, so the constant input is copied first.
    QByteArray copy = bytes;
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    return ImportV1(doc, &buf);
}

QByteArray Export(const C_FormDoc& doc, V1_EXPORT_RESULT expect = V1_EXPORTED) {
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    // A mismatch is reported without stopping, so the bytes written so far are still returned to
    // the caller.
    EXPECT_EQ(ExportV1(doc, &buf, "Popis"), expect);
    return buf.data();
}

class Version1 : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, so the form classes are registered by the
    // time an import creates objects.
    static void SetUpTestSuite() { RegisterFormClasses(); }
};

TEST_F(Version1, ImportsEveryRecordType) {
    const QByteArray longText(300, 'L');
    V1Bytes file;
    // Seven records are announced and six become objects: five on page 0 and one on page 3. The
    // one of unknown type is skipped without upsetting the record after it.
    file.head(2100, 2970, 7);
    // Style bits: 1 is bold, 2 italic and 4 underline, so this text is bold and underlined.
    file.record(100, 300, 500, 80, 0, 0, 50, 1 | 4, 0, 0, "Arial", "Nadpis", {}, 0);
    file.record(200, 600, 800, 60, 0, 1, 40, 2, 1, 0, "Times", "Novak", "Jmeno:", 2);
    // The field gets six cells, and not from the length of its text: the round trip below keeps 8
    // cells for "1234".
    file.record(200, 900, 400, 60, 0, 2, 40, 0, 6, 1, "Courier", "123456", "PSC:", 1);
    // A text of the single byte 1 means checked; the empty text in the last record means
    // unchecked.
    file.record(200, 1200, 50, 50, 0, 3, 0, 0, 2, 2, {}, QByteArray(1, '\1'), "Ano", 3);
    file.record(200, 1500, 900, 300, 3, 4, 35, 0, 2, 3, "Arial", {}, "Poznamka", 1, longText);
    file.record(1, 1, 1, 1, 0, 9, 0, 0, 0, 0, {}, {}, {}, 0);        // a type this version does not know
    file.record(200, 1800, 50, 50, 0, 3, 0, 0, 0, 7, {}, {}, {}, 4); // unchecked, odd caption byte
    file.tail(3);

    C_FormDoc doc;
    ASSERT_TRUE(Import(doc, file.b));
    EXPECT_EQ(doc.GetPageRect(), DocRect(0, 0, 2100, 2970));
    ASSERT_EQ(doc.GetPageCount(), 4); // page 3 made pages 1 to 3
    EXPECT_TRUE(doc.GetPathName().isEmpty());
    EXPECT_EQ(doc.GetPageAt(1)->GetItemCount(), 0);

    C_Page* p = doc.GetPageAt(0);
    ASSERT_EQ(p->GetItemCount(), 5);
    auto* text = dynamic_cast<C_ItemText*>(p->GetItemAt(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "Nadpis");
    EXPECT_EQ(text->GetFace(), "Arial");
    EXPECT_EQ(text->FONT_PARAMS::GetSize(), 50);
    EXPECT_TRUE(text->IsBold());
    EXPECT_FALSE(text->IsItalic());
    EXPECT_TRUE(text->IsUnderline());
    EXPECT_EQ(text->GetPosition(), QPoint(100, 300));

    auto* single = dynamic_cast<C_ISingleText*>(p->GetItemAt(1));
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->GetText(), "Novak");
    // Alignment is translated on the way in: the file's 1 becomes 2 here.
    EXPECT_EQ(single->GetTextParams()->GetAlignment(), 2);
    EXPECT_TRUE(single->GetTextParams()->IsItalic());
    EXPECT_EQ(single->GetCaption(), "Jmeno:");
    EXPECT_EQ(single->GetCaptionPosition(), D_POSITION(1, 0));
    // The record's one font, Times at 40, belongs to the text; the caption gets its own.
    EXPECT_EQ(single->GetCaptionParams()->m_fpCaption.GetFace(), "Arial CE");
    EXPECT_EQ(single->GetCaptionParams()->m_fpCaption.GetSize(), 35);
    EXPECT_EQ(single->m_nWidth, 0);
    EXPECT_EQ(single->GetPosition(), QPoint(200, 600));
    EXPECT_EQ(single->GetSize(), QSize(800, 60));
    // The record is built without an id, so the import has to give the field one.
    EXPECT_NE(single->GetFieldId(), 0u);

    auto* formatted = dynamic_cast<C_IFormatedText*>(p->GetItemAt(2));
    ASSERT_NE(formatted, nullptr);
    EXPECT_EQ(formatted->GetCellCount(), 6);
    EXPECT_EQ(formatted->GetTextParams()->GetAlignment(), 0);
    // Caption bytes are not side numbers: 1, 2 and 3 come out as sides 2, 0 and 3. The unknown 7
    // falls back to side 0.
    EXPECT_EQ(formatted->GetCaptionPosition().GetSide(), 2);

    auto* check = dynamic_cast<C_ICheckBox*>(p->GetItemAt(3));
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->m_bChecked, 1);
    EXPECT_EQ(check->m_nMark, 4u);
    EXPECT_EQ(check->GetCaptionPosition().GetSide(), 0);
    auto* unchecked = dynamic_cast<C_ICheckBox*>(p->GetItemAt(4));
    ASSERT_NE(unchecked, nullptr);
    EXPECT_EQ(unchecked->m_bChecked, 0);
    EXPECT_EQ(unchecked->GetCaptionPosition().GetSide(), 0);

    auto* multi = dynamic_cast<C_IMultiText*>(doc.GetPageAt(3)->GetItemAt(0));
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(multi->GetText(), QString(longText));
    EXPECT_EQ(multi->GetCaptionPosition().GetSide(), 3);
}

TEST_F(Version1, EmptyFileGivesOnePage) {
    V1Bytes file;
    // No records and last page 0 still mean one page, as the last page number counts from 0.
    file.head(1500, 1000, 0).tail(0);
    C_FormDoc doc;
    ASSERT_TRUE(Import(doc, file.b));
    EXPECT_EQ(doc.GetPageCount(), 1);
    EXPECT_EQ(doc.GetPageRect(), DocRect(0, 0, 1500, 1000));
}

TEST_F(Version1, ExportLayout) {
    struct Case {
        int w, h, code;
    } papers[] = {{2100, 2970, 1}, {2970, 2100, 101}, {2970, 4200, 2},   {4200, 2970, 102},
                  {1480, 2100, 3}, {2100, 1480, 103}, {1500, 1500, 200}, {2570, 1820, 200}};
    for (const auto& c : papers) {
        C_FormDoc doc;
        doc.SetPageSizeRaw(c.w, c.h);
        C_Page* page = doc.AppendPage();
        page->AddItem(std::make_unique<C_ItemLine>());
        page->AddItem(std::make_unique<C_ItemBox>());
        // The second page stays empty, yet it must show in the file as last page 1.
        doc.AppendPage();
        // Graphics have no place in the format: header, no records, the last page, the trailer.
        V1Bytes expected;
        expected.raw("PWF1").word(6).raw("Popis").byte(0).word(c.code);
        expected.word(100).word(100).word(c.w + 100).word(c.h + 100).word(0);
        expected.tail(1);
        // Hex text makes a failing comparison readable byte by byte.
        EXPECT_EQ(Export(doc).toHex(' '), expected.b.toHex(' ')) << c.w << "x" << c.h;
    }

    C_FormDoc doc;
    doc.SetPageSizeRaw(2100, 2970);
    auto text = std::make_unique<C_ItemText>();
    FONT_PARAMS f;
    f.SetFaceAndSize("Arial", 50);
    f.SetStyle(true, true, false, false);
    text->SetFontParams(f);
    text->SetText("Ab");
    text->SetPosition({100, 400});
    C_ItemText* placed = static_cast<C_ItemText*>(doc.AppendPage()->AddItem(std::move(text)));
    // The rectangle is read back from the placed text, so the expected record does not depend on
    // font measurements. Its bottom edge is what goes out as y.
    const DocRect r = placed->GetRect();
    V1Bytes expected;
    expected.raw("PWF1").word(6).raw("Popis").byte(0).word(1).word(100).word(100).word(2200).word(3070).word(
        1);
    expected.record(r.left, r.bottom, r.Width(), r.Height(), 0, 0, 50, 3, 0, 0, "Arial", "Ab", {}, 0).tail(0);
    EXPECT_EQ(Export(doc).toHex(' '), expected.b.toHex(' '));
}

TEST_F(Version1, ExportThenImportKeepsTheObjects) {
    C_FormDoc doc;
    doc.SetPageSizeRaw(2100, 2970);
    C_Page* page = doc.AppendPage();
    for (int side = 0; side < 4; ++side) {
        auto single = std::make_unique<C_ISingleText>();
        single->SetPoints({100, 100 + side * 200}, {900, 160 + side * 200});
        single->SetCaptionPosition(side, 2);
        single->SetCaption(QString::fromUtf8("Pole č. %1").arg(side));
        single->SetText(QString::fromUtf8("Hodnota ž"));
        page->AddItem(std::move(single));
    }
    // One length on each side of the 250-byte limit, so both text slots are used.
    for (int length : {20, 300}) {
        auto multi = std::make_unique<C_IMultiText>();
        multi->SetPoints({100, 1000}, {900, 1400});
        multi->SetText(QString(length, u'm'));
        page->AddItem(std::move(multi));
    }
    for (int checked : {0, 1}) {
        auto check = std::make_unique<C_ICheckBox>();
        check->SetPoints({1000, 1000}, {1050, 1050});
        check->m_bChecked = std::uint8_t(checked);
        check->m_nMark = 1;
        page->AddItem(std::move(check));
    }
    auto formatted = std::make_unique<C_IFormatedText>();
    formatted->SetPoints({100, 2000}, {600, 2060});
    formatted->SetCells(1, 8);
    formatted->SetText("1234");
    // Placed on a second page, so the page number of a record has to survive the trip as well.
    doc.AppendPage()->AddItem(std::move(formatted));

    const QByteArray bytes = Export(doc);
    // The 300-byte text sits in the long-text slot with its NUL; the 20-byte one in the text slot.
    EXPECT_TRUE(bytes.contains(QByteArray(300, 'm') + '\0'));
    // Words are two bytes, low byte first, so the length 20 is 14 00 in hex. The explicit size of
    // 2 keeps the NUL in the array.
    EXPECT_TRUE(bytes.contains(QByteArray("\x14\0", 2) + QByteArray(20, 'm')));

    C_FormDoc back;
    ASSERT_TRUE(Import(back, bytes));
    ASSERT_EQ(back.GetPageCount(), 2);
    C_Page* p = back.GetPageAt(0);
    // Four single-line fields, two multi-line ones and two check boxes, in the order they were
    // added; the indexes below rely on it.
    ASSERT_EQ(p->GetItemCount(), 8);
    for (int side = 0; side < 4; ++side) {
        auto* f = dynamic_cast<C_ISingleText*>(p->GetItemAt(side));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->GetCaptionPosition().GetSide(), side);
        EXPECT_EQ(f->GetCaption(), QString::fromUtf8("Pole č. %1").arg(side));
        EXPECT_EQ(f->GetText(), QString::fromUtf8("Hodnota ž"));
        EXPECT_EQ(f->GetRect(), page->GetItemAt(side)->GetRect());
    }
    EXPECT_EQ(dynamic_cast<C_IMultiText*>(p->GetItemAt(4))->GetText(), QString(20, u'm'));
    EXPECT_EQ(dynamic_cast<C_IMultiText*>(p->GetItemAt(5))->GetText(), QString(300, u'm'));
    EXPECT_EQ(dynamic_cast<C_ICheckBox*>(p->GetItemAt(6))->m_bChecked, 0);
    EXPECT_EQ(dynamic_cast<C_ICheckBox*>(p->GetItemAt(7))->m_bChecked, 1);
    EXPECT_EQ(dynamic_cast<C_ICheckBox*>(p->GetItemAt(7))->m_nMark, 1u);
    auto* cells = dynamic_cast<C_IFormatedText*>(back.GetPageAt(1)->GetItemAt(0));
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->GetCellCount(), 8);
    EXPECT_EQ(cells->GetText(), "1234");
}

TEST_F(Version1, ExportRefusesWhatTheFormatCannotHold) {
    C_FormDoc many;
    for (int i = 0; i < 256; ++i)
        many.AppendPage();
    Export(many, V1_TOO_MANY_PAGES);

    C_FormDoc huge;
    // Words are signed 16-bit numbers, at most 32767, so a width of 40000 does not fit.
    huge.SetPageSizeRaw(40000, 2970);
    huge.AppendPage();
    Export(huge, V1_VALUE_TOO_LARGE);

    // A text the format's code page cannot hold is refused, never written with '?' in it.
    C_FormDoc plain;
    plain.AppendPage();
    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    EXPECT_EQ(ExportV1(plain, &buffer, QString::fromUtf8("Faktura 日本")), V1_TEXT_NOT_ENCODABLE);
    // Nothing has been written, so the encoding is checked before the first byte goes out. The
    // same buffer serves the next export, which must leave it empty too.
    EXPECT_TRUE(buffer.data().isEmpty());
    auto field = std::make_unique<C_ISingleText>();
    field->SetPoints({100, 100}, {900, 160});
    field->SetText(QString::fromUtf8("Ωmega"));
    // This time the title is fine and a field's text holds the character that cannot be encoded.
    plain.GetPageAt(0)->AddItem(std::move(field));
    EXPECT_EQ(ExportV1(plain, &buffer, "x"), V1_TEXT_NOT_ENCODABLE);
    EXPECT_TRUE(buffer.data().isEmpty());

    // Through a file: a refused export leaves the old file as it was.
    QTemporaryDir dir;
    const QString path = dir.filePath("old.pww");
    {
        // The inner block closes the file, so "old" is on disk before the export is tried.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    EXPECT_EQ(ExportV1(many, path, "x"), V1_TOO_MANY_PAGES);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "old");
    // The document is checked before the path: the page count is reported although the directory
    // does not exist. With a document that fits, the same path gives V1_WRITE_FAILED.
    EXPECT_EQ(ExportV1(many, dir.filePath("missing/dir/x.pww"), "x"), V1_TOO_MANY_PAGES);
    C_FormDoc one;
    one.AppendPage();
    EXPECT_EQ(ExportV1(one, dir.filePath("missing/dir/x.pww"), "x"), V1_WRITE_FAILED);
    EXPECT_EQ(ExportV1(one, path, "x"), V1_EXPORTED);
    C_FormDoc back;
    EXPECT_TRUE(ImportV1(back, path));
    EXPECT_FALSE(ImportV1(back, dir.filePath("none.pww")));
}

TEST_F(Version1, DamagedFilesFailCleanly) {
    V1Bytes file;
    file.head(2100, 2970, 2);
    file.record(100, 300, 500, 80, 0, 0, 50, 0, 0, 0, "Arial", "Nadpis", {}, 0);
    file.record(200, 1500, 900, 300, 2, 4, 35, 0, 2, 3, "Arial", {}, "Poznamka", 1, QByteArray(400, 'x'));
    file.tail(2);
    // Every cut before the last-page byte fails; the trailer is not needed.
    const qsizetype needed = file.b.size() - 100;
    for (qsizetype n = 0; n < file.b.size(); ++n) {
        C_FormDoc doc;
        EXPECT_EQ(Import(doc, file.b.left(n)), n >= needed) << n;
        if (n < needed) {
            // A failed import must not leave pages from the records it had already read.
            EXPECT_EQ(doc.GetPageCount(), 0);
        }
    }
    QByteArray wrongMagic = file.b;
    wrongMagic[3] = '2';
    C_FormDoc doc;
    EXPECT_FALSE(Import(doc, wrongMagic));

    // Random damage either imports into at least one page or fails; the sanitizer build watches.
    std::mt19937 rng(5);
    for (int round = 0; round < 4000; ++round) {
        QByteArray bytes = file.b;
        for (int e = 1 + int(rng() % 4); e > 0; --e) {
            // Damage starts at offset 4, leaving the magic intact; otherwise many rounds would end
            // at the first check. One to four bytes are hit, about half of them set to 0xFF to
            // produce extreme lengths and counts.
            const int at = 4 + int(rng() % unsigned(bytes.size() - 4));
            bytes[at] = (rng() % 2) ? char(0xFF) : char(rng());
        }
        C_FormDoc d;
        if (Import(d, bytes)) {
            EXPECT_GE(d.GetPageCount(), 1);
            // What was read is written again, or refused for a value the format cannot hold.
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            // A memory buffer accepts every write, so a write failure here would be a wrong result
            // and not a full disk.
            EXPECT_NE(ExportV1(d, &out, "x"), V1_WRITE_FAILED);
        }
    }
}

// The paper comes from the page rectangle; one a form file would refuse fails the import.
TEST_F(Version1, PaperOutsideTheFormLimitsIsRefused) {
    struct Case {
        int w, h;
        bool ok;
    };
    // Sizes count by their absolute value: -2100 puts the right edge at -2000 and still gives a
    // width of 2100. A side of 10 is accepted and 9, either way round, is not; 32000 puts the edge
    // at 32100, still within a signed word.
    for (const Case c :
         {Case{0, 2970, false}, Case{2100, 0, false}, Case{9, 2970, false}, Case{-9, 2970, false},
          Case{10, 10, true}, Case{-2100, -2970, true}, Case{32000, 32000, true}}) {
        V1Bytes file;
        file.head(c.w, c.h, 1);
        // The record is valid, so the paper alone decides the outcome.
        file.record(100, 300, 5, 5, 0, 0, 50, 0, 0, 0, "Arial", "Nadpis", {}, 0);
        file.tail(0);
        C_FormDoc doc;
        EXPECT_EQ(Import(doc, file.b), c.ok) << c.w << " x " << c.h;
        if (c.ok) {
            EXPECT_EQ(doc.GetPageWidth(), std::abs(c.w));
            EXPECT_EQ(doc.GetPageHeight(), std::abs(c.h));
        } else {
            EXPECT_EQ(doc.GetPageCount(), 0);
        }
    }
}

} // namespace
