/*
 * Checks how text, picture, barcode and 2D barcode objects are stored, copied and restored.
 * FillPage supplies the sample content that the round trip and the mutation test send through
 * WriteForm and ReadForm, while the layout tests compare against, or read from, bytes assembled by
 * hand with RecordBytes. Those hand-built records pin the stored format, which a round trip alone
 * cannot do: a change made alike to reading and writing would still pass it.
 */
#include "ModelTestSupport.h"
#include "ObjectTestSupport.h"

#include "app/model/objects/Item2DBarcode.h"
#include "app/model/objects/ItemBarcode.h"
#include "app/model/objects/ItemBox.h"
#include "app/model/objects/ItemPicture.h"
#include "app/model/objects/ItemText.h"

#include <gtest/gtest.h>

#include <random>

namespace {

class ObjectRecords : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so that class names met in a file can be
    // turned into objects.
    static void SetUpTestSuite() { RegisterFormClasses(); }
};

// One object of every kind of this file, with non-default content.
void FillPage(C_Page* page) {
    auto text = std::make_unique<C_ItemText>();
    FONT_PARAMS f = text->GetFontParams();
    f.SetFaceAndSize("Arial", 50);
    f.SetStyle(true, true, false, true);
    f.SetColor(0x0000FF);
    f.SetRotation(900);
    f.SetAlignment(8); // as every text read from a file has it
    text->SetFontParams(f);
    text->SetText(QString::fromUtf8("Příjmení a jméno"));
    text->SetPosition({200, 400});
    page->AddItem(std::move(text));

    auto picture = std::make_unique<C_ItemPicture>();
    GreyPicture(13, 7, 90)->CloneBitmap(&picture->GetPicture());
    picture->SetPoints({100, 100}, {600, 350});
    page->AddItem(std::move(picture));
    // A picture without a bitmap has to survive storing too; the round trip expects it back with
    // IsValid() equal to 0.
    auto empty = std::make_unique<C_ItemPicture>();
    empty->SetPoints({10, 10}, {60, 60});
    page->AddItem(std::move(empty));

    auto barcode = std::make_unique<C_ItemBarcode>();
    // The eighth digit is the EAN-8 check digit: 3*1 + 2 + 3*3 + 4 + 3*5 + 6 + 3*7 = 60, which
    // leaves 0.
    barcode->GetCode().SetParams("12345670", BT_EAN8);
    barcode->GetCode().SetColors(0xEEEEEE, 0x000080, 0);
    barcode->GetCode().SetDPI(3);
    barcode->SetPoints({700, 900}, {1300, 600});
    page->AddItem(std::move(barcode));

    auto symbol = std::make_unique<C_Item2DBarcode>();
    // A failed ASSERT returns from FillPage only, not from the calling test, and it compiles here
    // because the function returns void.
    ASSERT_TRUE(symbol->EncodeSymbol("Formular;0  \r\n"));
    symbol->SetPoints({100, 1500}, {900, 1100});
    page->AddItem(std::move(symbol));
}

TEST_F(ObjectRecords, EveryKindRoundTripsByteForByte) {
    C_FormDoc doc;
    doc.SetPageSizeRaw(2100, 2970);
    FillPage(doc.AppendPage());
    FillPage(doc.AppendPage()); // the second page refers to the classes by index
    const QByteArray first = WriteForm(doc);
    C_FormDoc back;
    ASSERT_TRUE(ReadForm(back, first));
    const QByteArray second = WriteForm(back);
    // Equal sizes are required first, so that the loop can index both arrays; it then stops at the
    // first differing byte.
    ASSERT_EQ(second.size(), first.size());
    for (qsizetype i = 0; i < first.size(); ++i)
        ASSERT_EQ(second[i], first[i]) << "at byte " << i;

    // Index 1 is the second page, whose objects were read through class references instead of full
    // class records.
    C_Page* p = back.GetPageAt(1);
    ASSERT_EQ(p->GetItemCount(), 5);
    auto* text = dynamic_cast<C_ItemText*>(p->GetItemAt(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), QString::fromUtf8("Příjmení a jméno"));
    EXPECT_EQ(text->GetFace(), "Arial");
    EXPECT_EQ(text->GetRotation(), 900);
    EXPECT_TRUE(text->IsStrikeOut());
    // Text read from a file stands on its bottom edge.
    EXPECT_EQ(text->GetAlignment(), 8);
    auto* picture = dynamic_cast<C_ItemPicture*>(p->GetItemAt(1));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetPictureSize(), QSize(13, 7));
    EXPECT_TRUE(picture->NeedsRendering());
    EXPECT_EQ(dynamic_cast<C_ItemPicture*>(p->GetItemAt(2))->GetPicture().IsValid(), 0);
    auto* barcode = dynamic_cast<C_ItemBarcode*>(p->GetItemAt(3));
    ASSERT_NE(barcode, nullptr);
    EXPECT_STREQ(barcode->GetCode().GetText(), "12345670");
    EXPECT_EQ(barcode->GetCode().GetBarColor(), 0x000080u);
    EXPECT_EQ(barcode->GetCode().GetDPIIndex(), 3);
    auto* symbol = dynamic_cast<C_Item2DBarcode*>(p->GetItemAt(4));
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->GetKind(), KIND_2DBARCODE);
    EXPECT_EQ(symbol->GetPicture().IsValid(), 1);
}

TEST_F(ObjectRecords, TextLevelLayout) {
    C_ItemText text;
    text.SetPoints({1, 2}, {3, 4});
    FONT_PARAMS f;
    f.SetFaceAndSize("Times", 120);
    text.SetFontParams(f);
    text.SetText("Ab");
    const QByteArray bytes = ArchiveBytes([&](pw::Archive& ar) { text.Serialize(ar); });
    // The fitted size is whatever the font measures; the record after the corners is fixed.
    RecordBytes tail;
    // The tail starts at the kind byte: 1 + 6 for the face with its length byte + 4 + 2 for the
    // size + 24 for six dwords makes 37.
    tail.byte(KIND_TEXT).str("Times").dword(0).word(120).dword(0).dword(0).dword(0).dword(0).dword(24).dword(
        0);
    // Another 3 + 12 + 8 bytes bring the tail to 60.
    tail.str("Ab").dword(0).dword(0).dword(0).marker();
    EXPECT_TRUE(bytes.endsWith(tail.b)) << bytes.toHex(' ').constData();
    // The 4 bytes are the leading version and the 16 are the four corner coordinates, so the whole
    // record is 80 bytes. This catches extra bytes in front, which endsWith would let through.
    EXPECT_EQ(bytes.size(), 4 + 16 + tail.b.size());
}

// Builds a version 2 file by hand from schema 1 records and reads it with the present code. Five
// objects are announced and four are expected, because the text with font size 0 is dropped after
// its record has been read to the end.
TEST_F(ObjectRecords, VersionTwoRecordsAreRead) {
    CKV_Barcode code;
    code.SetParams("1234567", BT_EAN8);
    code.SetDPI(4);
    const QByteArray codeRecord = ArchiveBytes([&](pw::Archive& ar) { code.Serialize(ar); });
    // The record is pasted into the file below, so a wrong length would shift everything after it.
    ASSERT_EQ(codeRecord.size(), CKV_Barcode::kRecordSize);
    const QByteArray pictureRecord =
        ArchiveBytes([&](pw::Archive& ar) { GreyPicture(4, 3, 10)->Serialize(ar); });

    RecordBytes file;
    file.formHead(2, 5);
    // A text of schema 1, then one whose font is not valid (size 0), which the page drops.
    for (int size : {80, 0}) {
        if (size == 80)
            file.classRecord("C_ItemText", 1);
        else
            file.word(0x8003); // the class is index 3: document 1, page class 2
        // These older records have no version word before the corners, hence false; the current
        // layout checked above has one.
        file.itemLevel(false, {100, 300}, {400, 200}, KIND_TEXT);
        // The second dword after the size comes back as italic, and the last one, 1800, as the
        // rotation.
        file.str("Courier").dword(0x00FF00).word(size).dword(0).dword(1).dword(0).dword(0).dword(24).dword(
            1800);
        file.str("Hello").dword(0).dword(0).dword(0).marker();
    }
    // A barcode of schema 1: no print settings.
    file.classRecord("C_ItemBarcode", 1).itemLevel(false, {0, 500}, {600, 100}, KIND_BARCODE);
    // The values 1, 2, 3, 4 near the end come back as the drawing rectangle; being distinct, they
    // would show a swapped edge.
    file.raw(codeRecord)
        .dword(1)
        .dword(0)
        .dword(0)
        .dword(0)
        .dword(0)
        .dword(1)
        .dword(2)
        .dword(3)
        .dword(4)
        .marker();
    file.classRecord("C_ItemPicture", 1)
        .itemLevel(false, {10, 10}, {90, 90}, KIND_PICTURE)
        .raw(pictureRecord)
        .marker();
    file.classRecord("C_Item2DBarcode", 1)
        .itemLevel(false, {10, 10}, {90, 90}, KIND_2DBARCODE)
        .raw(pictureRecord);
    // This first marker closes the 2D barcode; formTail then adds those of the page and the file.
    file.marker().formTail();

    C_FormDoc doc;
    ASSERT_TRUE(ReadForm(doc, file.b));
    C_Page* p = doc.GetFirstPage();
    ASSERT_EQ(p->GetItemCount(), 4);
    auto* text = dynamic_cast<C_ItemText*>(p->GetItemAt(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetFace(), "Courier");
    EXPECT_EQ(text->GetRotation(), 1800);
    EXPECT_TRUE(text->IsItalic());
    EXPECT_EQ(text->GetText(), "Hello");
    EXPECT_EQ(text->GetAlignment(), 8);
    auto* barcode = dynamic_cast<C_ItemBarcode*>(p->GetItemAt(1));
    ASSERT_NE(barcode, nullptr);
    EXPECT_STREQ(barcode->GetCode().GetText(), "1234567");
    EXPECT_EQ(barcode->GetDrawingRect(), DocRect(1, 2, 3, 4));
    // The print settings are the library's: resolution index 1, automatic module width.
    CKV_Barcode fresh;
    // The code was given index 4 before it was serialized, so reading 1 here shows that the
    // setting did not travel in its record.
    EXPECT_EQ(barcode->GetCode().GetDPIIndex(), 1);
    EXPECT_EQ(barcode->GetCode().GetPointsPerLine(), fresh.GetPointsPerLine());
    EXPECT_EQ(dynamic_cast<C_ItemPicture*>(p->GetItemAt(2))->GetPictureSize(), QSize(4, 3));
    EXPECT_EQ(p->GetItemAt(3)->GetKind(), KIND_2DBARCODE);
}

TEST_F(ObjectRecords, CopiesAndBackups) {
    auto barcode = std::make_unique<C_ItemBarcode>();
    barcode->GetCode().SetParams("ABC", BT_CODE39);
    barcode->GetCode().SetColors(0x00FFFF, 0x0000FF, 0);
    barcode->GetCode().TextColor(0x00FF00, 0);
    barcode->GetCode().SetDPI(2);
    std::unique_ptr<C_Item> copy = barcode->Clone();
    auto* c = static_cast<C_ItemBarcode*>(copy.get());
    EXPECT_STREQ(c->GetCode().GetText(), "ABC");
    EXPECT_EQ(c->GetCode().GetType(), BT_CODE39);
    EXPECT_EQ(c->GetCode().GetBarColor(), 0x0000FFu);
    EXPECT_EQ(c->GetCode().GetTextColor(), 0x00FF00u);
    EXPECT_EQ(c->GetCode().IsTextShown(), 0);
    EXPECT_EQ(c->GetCode().GetDPIIndex(), 2);
    // No narrow width was set on the source, so the copy must agree with a newly made barcode.
    EXPECT_DOUBLE_EQ(c->GetCode().GetNarrowWidth(), CKV_Barcode().GetNarrowWidth());

    C_ItemPicture picture;
    GreyPicture(5, 5, 1)->CloneBitmap(&picture.GetPicture());
    auto record = picture.CreateBackup();
    // The backup must hold its own bitmap, since the object's is cleared before Restore puts the
    // width of 5 back.
    picture.GetPicture().Clear();
    record->Restore();
    EXPECT_EQ(picture.GetPicture().GetWidth(), 5);

    C_ItemText text;
    text.SetText("one");
    C_ItemText::backup b(&text, nullptr);
    text.SetText("a much longer text");
    const int wide = text.GetSize().width();
    // Restore hands back a record of the state it replaced, so the same mechanism serves undo and
    // redo: "one" returns first, then the longer text.
    auto redo = b.Restore();
    EXPECT_EQ(text.GetText(), "one");
    EXPECT_LT(text.GetSize().width(), wide); // refitted to the restored text
    redo->Restore();
    EXPECT_EQ(text.GetText(), "a much longer text");
}

// Mutated records open or fail cleanly; the sanitizer build checks what they touch.
TEST_F(ObjectRecords, MutatedFilesNeverCrash) {
    C_FormDoc doc;
    doc.SetPageSizeRaw(2100, 2970);
    FillPage(doc.AppendPage());
    const QByteArray original = WriteForm(doc);
    // The fixed seed makes each run produce the same mutations, so a failing round can be
    // repeated.
    std::mt19937 rng(99);
    // Gives 0 to n - 1 and needs n above 0, which is why the loop below stops once the bytes are
    // empty.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = original;
        // One to three edits build on each other: a flipped bit, a run of up to four 0xFF bytes,
        // or a cut. A cut at 0 empties the file, and later edits see the shortened one.
        for (int e = 1 + pick(3); e > 0 && !bytes.isEmpty(); --e) {
            const int at = pick(int(bytes.size()));
            switch (pick(3)) {
            case 0:
                bytes[at] = char(bytes[at] ^ char(1 << pick(8)));
                break;
            case 1:
                // Four 0xFF bytes can turn a whole dword, such as an object count, into its
                // largest value; the bound clips the run at the end of the file.
                for (int k = 0; k < 4 && at + k < bytes.size(); ++k)
                    bytes[at + k] = char(0xFF);
                break;
            default:
                bytes.truncate(at);
            }
        }
        C_FormDoc back;
        // Either result of reading is accepted. A file that opens is written again to exercise the
        // objects it produced, and WriteForm expects that write to succeed.
        if (ReadForm(back, bytes))
            WriteForm(back);
    }
}

} // namespace
