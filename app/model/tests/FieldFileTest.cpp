/*
 * Pins down how fields are stored in a form file and how the reader treats files that are old,
 * damaged or made for another paper size. Some tests write a document, read it back and write it
 * again; others assemble records by hand with FieldBytes and compare them with the writer's output
 * or feed them to the reader. Damage is expected to cost a single object or the whole opening,
 * never a crash, and whatever does open must still be drawable and writable. The rectangle test
 * near the end needs no file and checks the conversion that drawing uses at the limits of the
 * integer range.
 */
#include "FieldTestSupport.h"

#include "app/model/objects/ItemBox.h"

#include <gtest/gtest.h>

#include <QImage>

#include <limits>
#include <random>

namespace {

// The files name their objects by class, so the classes have to be registered before a test reads
// one; once for the whole suite is enough.
class FieldFile : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterFormClasses(); }
};

// One page with a field of every kind, each with attributes away from the defaults.
void BuildEveryKind(C_FormDoc& doc) {
    // The order in which the fields are added matters: the round-trip test fetches them by index,
    // check box at 0 to combo at 4.
    doc.SetPageSizeRaw(2100, 2970);
    C_Page* page = doc.AppendPage();

    auto* check = AddTo<C_ICheckBox>(page, {100, 300}, {160, 240});
    check->m_bChecked = 0;
    check->m_nMark = 3;
    check->SetCaption(QString::fromUtf8("Souhlasím"));
    check->SetCaptionPosition(2, 1);
    check->SetLocked(true);

    auto* single = AddTo<C_ISingleText>(page, {100, 500}, {900, 420});
    // Some of these letters lie outside Latin-1, so a wrong text encoding in the file cannot pass
    // unnoticed.
    single->SetText(QString::fromUtf8("Žluťoučký kůň"));
    single->SetValueType(VT_INT);
    // The font is changed on a copy and handed back as a whole, which lets the field take in the
    // new size and rotation in one step.
    FONT_PARAMS f = *single->GetTextParams();
    f.SetFaceAndSize("Courier New", 55);
    f.SetRotation(900);
    single->SetTextParams(f);

    auto* multi = AddTo<C_IMultiText>(page, {100, 900}, {900, 600});
    // The line break within the text is a lone carriage return, and it has to survive storage as
    // such.
    multi->SetText(QString("line one") + QChar(13) + "line two");
    multi->SetCaptionPosition(3, 3);

    auto* formatted = AddTo<C_IFormatedText>(page, {100, 1100}, {900, 1000});
    formatted->SetCells(4, 12);
    // The formula is only stored and compared as text here; no field table is built and no result
    // is expected.
    formatted->SetFormula("#2+1");

    auto* combo = AddTo<C_ICombo>(page, {100, 1300}, {900, 1200});
    combo->AddChoice("jedna");
    combo->AddChoice(QString::fromUtf8("dvě"));
    combo->SetText("jedna");
}

// Equal bytes alone would not reveal an attribute that is left out of both writes, so the
// attributes are also checked one by one on the fields that were read.
TEST_F(FieldFile, EveryKindWritesReadsAndWritesTheSameBytes) {
    C_FormDoc doc;
    BuildEveryKind(doc);
    const QByteArray first = WriteForm(doc);

    C_FormDoc back;
    ASSERT_TRUE(ReadForm(back, first));
    ASSERT_EQ(back.GetPageCount(), 1);
    C_Page* page = back.GetPageAt(0);
    ASSERT_EQ(page->GetItemCount(), 5);
    // Compared as hex text so that a mismatch prints readably and its position can be found.
    EXPECT_EQ(WriteForm(back).toHex(' '), first.toHex(' '));

    auto* check = dynamic_cast<C_ICheckBox*>(page->GetItemAt(0));
    ASSERT_TRUE(check);
    EXPECT_EQ(check->m_bChecked, 0);
    EXPECT_EQ(check->m_nMark, 3u);
    EXPECT_TRUE(check->IsLocked());
    EXPECT_EQ(check->GetCaption(), QString::fromUtf8("Souhlasím"));
    EXPECT_EQ(check->GetCaptionPosition(), D_POSITION(2, 1));

    auto* single = dynamic_cast<C_ISingleText*>(page->GetItemAt(1));
    ASSERT_TRUE(single);
    EXPECT_EQ(single->GetText(), QString::fromUtf8("Žluťoučký kůň"));
    EXPECT_EQ(single->GetValueType(), unsigned(VT_INT));
    EXPECT_EQ(single->GetTextParams()->GetFace(), "Courier New");
    EXPECT_EQ(single->GetTextParams()->GetRotation(), 900);
    EXPECT_GT(single->GetDescent(), 0); // measured again after reading

    auto* formatted = dynamic_cast<C_IFormatedText*>(page->GetItemAt(3));
    ASSERT_TRUE(formatted);
    EXPECT_EQ(formatted->GetCellCount(), 12);
    // Index 10 is the first cell past the default ten. The space there and the separator 4 in the
    // last cell show that the tables are stored over the full twelve cells.
    EXPECT_EQ(formatted->GetMask()[10], ' ');
    EXPECT_EQ(formatted->GetSeparators()[11], 4);
    EXPECT_TRUE(formatted->HasFormula());
    EXPECT_EQ(formatted->GetFormulaText(), "#2+1");

    auto* combo = dynamic_cast<C_ICombo*>(page->GetItemAt(4));
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->GetChoices(), QStringList({"jedna", QString::fromUtf8("dvě")}));
    // Ids and orders are those the first form gave.
    for (int i = 0; i < 5; ++i) {
        // Formulas refer to fields by id, so reading must not renumber a form whose ids are
        // already unique.
        EXPECT_EQ(page->GetItemAt(i)->GetColumn()->GetFieldId(),
                  doc.GetPageAt(0)->GetItemAt(i)->GetColumn()->GetFieldId());
        EXPECT_EQ(page->GetItemAt(i)->GetColumn()->GetOrder(),
                  doc.GetPageAt(0)->GetItemAt(i)->GetColumn()->GetOrder());
    }
}

// Builds the expected file by hand and compares every byte, which catches a layout change that a
// round trip would hide because reader and writer changed together.
TEST_F(FieldFile, CheckBoxRecordLayout) {
    C_FormDoc doc;
    doc.SetPageSizeRaw(2100, 2970);
    C_Page* page = doc.AppendPage();
    auto* check = AddTo<C_ICheckBox>(page, {100, 300}, {500, 200});
    // Assigning through the base reference replaces just that group of attributes. This and the
    // similar lines below make the record independent of whatever defaults the new box started
    // with.
    static_cast<LINE_PARAMS&>(*check) = LINE_PARAMS();
    check->m_nWidth = 2;
    static_cast<FILL_PARAMS&>(*check) = FILL_PARAMS();
    static_cast<BOX_PARAMS&>(*check) = BOX_PARAMS();
    check->m_fpCaption = FONT_PARAMS("Arial");
    check->m_fpCaption.SetFaceAndSize("Arial", 40);
    // Above and centred is the placement that fieldLevels writes into the expected record.
    check->SetCaptionPosition(0, 2);
    check->SetCaption("A:");
    check->m_nMark = 4;
    // The document hands out the id and the order, so they are read back and put into the expected
    // bytes instead of being assumed.
    const unsigned id = check->GetFieldId();
    const int order = check->GetOrder();
    ASSERT_NE(id, 0u);

    FieldBytes expected;
    expected.formHead(3, 1).classRecord("C_ICheckBox", 1);
    expected.fieldLevels(true, KIND_CHECKBOX, "A:", "", id, VT_STRING, order);
    // The check box's own level: the checked state 1 of a new box, a fixed byte, the mark as a
    // 32-bit value, and the closing marker.
    expected.byte(1).byte(2).dword(4).marker();
    expected.formTail();
    EXPECT_EQ(WriteForm(doc).toHex(' '), expected.b.toHex(' '));
}

// Hand-made version 2 file, since the false passed to fieldLevels leaves out what only version 3
// records carry. Both fields claim id 7; the first one read keeps it and the second is given
// another.
TEST_F(FieldFile, VersionTwoRecordsCarryNoVersionWordsAndNoOrder) {
    FieldBytes file;
    file.formHead(2, 2).classRecord("C_ISingleText", 1);
    file.fieldLevels(false, KIND_SINGLETEXT, "Jmeno:", "", 7, VT_STRING, 0);
    // The name is stored with one byte per letter: 0xE1 is the accented a in Windows-1250.
    file.font("Times New Roman", 50).str("Nov\xE1k").marker();
    file.classRecord("C_ICheckBox", 1);
    file.fieldLevels(false, KIND_CHECKBOX, "", "", 7, VT_STRING, 0); // the same id: renumbered
    file.byte(0).byte(2).dword(1).marker();
    file.formTail();

    C_FormDoc doc;
    ASSERT_TRUE(ReadForm(doc, file.b));
    C_Page* page = doc.GetPageAt(0);
    ASSERT_EQ(page->GetItemCount(), 2);
    auto* single = dynamic_cast<C_ISingleText*>(page->GetItemAt(0));
    auto* check = dynamic_cast<C_ICheckBox*>(page->GetItemAt(1));
    ASSERT_TRUE(single && check);
    EXPECT_EQ(single->GetText(), QString::fromUtf8("Novák")); // Windows-1250 in the file
    EXPECT_EQ(single->GetTextParams()->GetFace(), "Times New Roman");
    EXPECT_EQ(single->GetFieldId(), 7u);
    EXPECT_NE(check->GetFieldId(), 7u);
    EXPECT_EQ(check->m_bChecked, 0);
    EXPECT_EQ(check->m_nMark, 1u);
    EXPECT_EQ(check->GetCaptionPosition(), D_POSITION(0, 2));
}

// The formatted level after the text-field record of a v3 file.
FieldBytes FormattedRecord(int count, quint32 maskLength, const QByteArray& mask,
                           const QList<int>& separators) {
    // The mask length is written as given and not taken from the mask itself, so a caller can make
    // the two disagree. The separators have no length of their own in the record; the cell count
    // in front governs them.
    FieldBytes r;
    r.classRecord("C_IFormatedText", 1);
    r.fieldLevels(true, KIND_FORMATEDTEXT, "", "", 3, VT_STRING, -1);
    r.dword(1).font("Arial", 40, 6).str("");
    r.word(count).dword(1).dword(maskLength);
    r.b.append(mask);
    for (int s : separators)
        r.word(s);
    r.marker();
    return r;
}

// The mask holds three bytes for four cells, so cell 3 falls back to 0, an input cell. The
// separator word 0xFF09 is read as 9.
TEST_F(FieldFile, FormattedMaskAndSeparatorsAsStored) {
    FieldBytes file;
    file.formHead(3, 1);
    // A short mask: the cells behind it are input cells. Separator words keep their low byte.
    file.b.append(FormattedRecord(4, 3, QByteArray("\0\0/", 3), {1, 0xFF09, 3, 4}).b);
    file.formTail();
    C_FormDoc doc;
    ASSERT_TRUE(ReadForm(doc, file.b));
    auto* f = dynamic_cast<C_IFormatedText*>(doc.GetPageAt(0)->GetItemAt(0));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GetCellCount(), 4);
    EXPECT_EQ(f->GetMask()[2], '/');
    EXPECT_EQ(f->GetMask()[3], 0);
    EXPECT_EQ(f->GetSeparators()[1], 9);
    EXPECT_EQ(f->MaskLiterals(), QString(QChar(0)) + QChar(0) + "/" + QChar(0));

    // Written back: the mask has the cell count's length, and a separator byte of 128 or more is
    // sign-extended into its word.
    f->SetCells(0xC8, 4);
    // Expected end of the record: the cell count, the version word, the mask length and bytes,
    // then one word per separator. The slash is still the third mask byte, because SetCells with
    // an unchanged count keeps the mask. The separator 0xC8 is 200, above 127, and so becomes
    // 0xFFC8.
    FieldBytes tail;
    tail.word(4)
        .dword(1)
        .dword(4)
        .byte(0)
        .byte(0)
        .byte('/')
        .byte(0)
        .word(0xFFC8)
        .word(0xFFC8)
        .word(0xFFC8)
        .word(0xFFC8);
    tail.marker();
    // Searching for the tail is enough, as the levels in front of it are not the subject here.
    EXPECT_TRUE(WriteForm(doc).contains(tail.b));
}

TEST_F(FieldFile, DamagedFormattedRecordsAreSkipped) {
    const QByteArray mask(255, 'x');
    const QList<int> seps(255, 1);
    struct Case {
        const char* what;
        int count;
        quint32 length;
        bool kept;
    };
    // The tables hold 255 entries, so 255 is the last value accepted and 256 the first refused,
    // for the mask length and the cell count separately.
    const Case cases[] = {
        {"full tables", 255, 255, true},
        {"mask longer than the tables", 10, 256, false},
        {"count beyond the tables", 256, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FieldBytes file;
        file.formHead(3, 2);
        // At most 255 bytes and 255 words are written even where the record announces 256, so the
        // announced number alone has to make the reader give up on the object.
        file.b.append(FormattedRecord(c.count, c.length, mask.left(int(std::min<quint32>(c.length, 255))),
                                      seps.mid(0, std::min(c.count, 255)))
                          .b);
        // A second object of the same class: document 1, page class 2, page 3, field class 4.
        file.word(0x8000 | 4);
        // The second object refers back to the class by number, so its own class record is cut
        // off: 6 bytes of header and the 15 letters of C_IFormatedText.
        file.b.append(FormattedRecord(2, 2, QByteArray("ab"), {1, 1}).b.mid(6 + 15));
        file.formTail();
        C_FormDoc doc;
        ASSERT_TRUE(ReadForm(doc, file.b));
        ASSERT_EQ(doc.GetPageAt(0)->GetItemCount(), c.kept ? 2 : 1);
        // The last item is the second object in each case, alone or behind the first. Its two
        // cells and the mask byte b prove that reading resumed at the right place after the
        // damaged record.
        auto* last =
            dynamic_cast<C_IFormatedText*>(doc.GetPageAt(0)->GetItemAt(doc.GetPageAt(0)->GetItemCount() - 1));
        ASSERT_TRUE(last);
        EXPECT_EQ(last->GetCellCount(), 2);
        EXPECT_EQ(last->GetMask()[1], 'b');
    }
}

// The file opens in each case; only the field that breaks a rule is missing afterwards. The order
// may run from -1 to 65535. A second corner at y 300 equals the first corner's y and leaves no
// height.
TEST_F(FieldFile, InvalidFieldsAreDroppedWhenRead) {
    struct Case {
        const char* what;
        int order;
        QPoint p2;
        bool kept;
    };
    const Case cases[] = {
        {"order at the top of its range", 65535, {500, 200}, true},
        {"order beyond its range", 65536, {500, 200}, false},
        {"order below -1", -2, {500, 200}, false},
        {"no height", 0, {500, 300}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FieldBytes file;
        file.formHead(3, 1).classRecord("C_IMultiText", 1);
        // Built apart from the head and the class record, so that the offset 12 used below counts
        // from the start of the object.
        FieldBytes record;
        record.fieldLevels(true, KIND_MULTITEXT, "", "", 1, VT_STRING, c.order);
        // The second corner of the C_Item level.
        record.b.replace(12, 8, FieldBytes().dword(quint32(c.p2.x())).dword(quint32(c.p2.y())).b);
        file.b.append(record.b);
        file.dword(1).font("Arial", 40).str("x").marker();
        file.formTail();
        C_FormDoc doc;
        ASSERT_TRUE(ReadForm(doc, file.b));
        EXPECT_EQ(doc.GetPageAt(0)->GetItemCount(), c.kept ? 1 : 0);
    }
}

// There is no expected result for a single round: a file may open or be refused, and the test
// fails by crashing or by a sanitizer report.
TEST_F(FieldFile, MutatedFilesOpenOrFailCleanly) {
    C_FormDoc doc;
    BuildEveryKind(doc);
    const QByteArray good = WriteForm(doc);
    // The fixed seed repeats the same sequence of damage on each run, so a failing round can be
    // reproduced.
    std::mt19937 rng(20261218);
    for (int round = 0; round < 400; ++round) {
        QByteArray bad = good;
        const int edits = 1 + int(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            // The remainder needs a non-empty array. Cutting at position 0 empties it, which is
            // why the loop stops below before the next draw.
            const int at = int(rng() % quint32(bad.size()));
            switch (rng() % 3) {
            case 0:
                bad[at] = char(rng());
                break;
            case 1:
                bad[at] = char(0xFF); // long lengths and counts
                break;
            default:
                bad.truncate(at);
            }
            if (bad.isEmpty())
                break;
        }
        C_FormDoc back;
        if (ReadForm(back, bad)) {
            // Whatever was read can be drawn and written again.
            QImage image(200, 280, QImage::Format_RGB32);
            pw::Dc dc(&image);
            dc.setPageMapping(100, {0, 0});
            for (int i = 0; i < back.GetPageAt(0)->GetItemCount(); ++i) {
                C_Item* item = back.GetPageAt(0)->GetItemAt(i);
                item->Draw(&dc);
                item->DrawValue(&dc);
                (void)item->GetBoundRect();
            }
            (void)WriteForm(back);
        }
    }
}

} // namespace

namespace {

// The paper size follows the description record: version, description version, three empty
// texts and the marker.
constexpr int kPaperSizeOffset = 4 + 4 + 3 + 8;

// Overwrites eight bytes at offset 19, width first and then height, and keeps the length, so
// everything behind stays in place. Negative sizes keep their bit pattern through the unsigned
// conversion.
QByteArray WithPaperSize(QByteArray bytes, qint32 width, qint32 height) {
    RecordBytes size;
    size.dword(quint32(width)).dword(quint32(height));
    return bytes.replace(kPaperSizeOffset, 8, size.b);
}

// Checks nothing itself; it only sends each object through both drawing calls. A document without
// pages is fine, which matters because it is also called after a refused file.
void DrawEveryObject(C_FormDoc& doc) {
    QImage image(200, 280, QImage::Format_RGB32);
    pw::Dc dc(&image);
    dc.setPageMapping(100, {0, 0});
    for (int p = 0; p < doc.GetPageCount(); ++p) {
        for (const auto& item : doc.GetPageAt(p)->GetItemList()) {
            item->Draw(&dc);
            item->DrawValue(&dc);
        }
    }
}

// Paper from 1 mm to 10 m a side opens; any other size is a damaged file. A page of absurd size
// would clamp objects to the far ends of the integer range, where drawing overflows (the
// sanitizer build shows it).
TEST_F(FieldFile, PaperSizesOutsideOneMillimetreToTenMetresAreRefused) {
    const int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    struct Case {
        qint32 width, height;
        bool opens;
    };
    // Sizes are in tenths of a millimetre, so 10 is 1 mm and 100000 is 10 m. Both limits are
    // accepted, while 9 and 100001 lie one step outside. Each side is checked on its own.
    const Case cases[] = {
        {2100, 2970, true},         {10, 10, true},   {100000, 100000, true}, {-2000000000, 2970, false},
        {2100, -2000000000, false}, {9, 2970, false}, {2100, 0, false},       {100001, 2970, false},
        {2100, hi, false},          {lo, lo, false},
    };
    C_FormDoc doc;
    BuildEveryKind(doc);
    const QByteArray good = WriteForm(doc);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const QByteArray bytes = WithPaperSize(good, c.width, c.height);
        C_FormDoc back;
        QByteArray copy = bytes;
        QBuffer buf(&copy);
        buf.open(QIODevice::ReadOnly);
        pw::ArchiveException::Cause cause = pw::ArchiveException::Cause::None;
        // Read directly from a buffer, because the test also needs the cause of the failure.
        const bool opened = back.ReadFrom(&buf, &cause);
        // Drawn before the result is looked at, so that a refused file which left objects behind
        // would be drawn as well.
        DrawEveryObject(back);
        EXPECT_EQ(opened, c.opens);
        if (opened) {
            EXPECT_EQ(back.GetPageRect(), DocRect(0, 0, c.width, c.height));
            EXPECT_EQ(back.GetPageAt(0)->GetItemCount(), 5);
        } else {
            EXPECT_EQ(cause, pw::ArchiveException::Cause::Generic);
            // A refused file must leave an empty document, not the pages read up to that point.
            EXPECT_EQ(back.GetPageCount(), 0);
        }
    }
}

} // namespace

namespace {

// Rectangles anywhere in the integer range (an object off any page keeps the corners it was given)
// convert to the drawing layer's rectangles whose edges and sizes can be computed.
TEST(DocRectConversion, EveryRectangleConvertsWithoutOverflow) {
    const int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    // The full span from lo to hi is 4294967295 units wide, about twice what an int can hold, so
    // the size cannot simply be right minus left.
    const DocRect extremes[] = {{lo, lo, hi, hi}, {hi, hi, lo, lo},     {lo, lo, lo, lo},
                                {hi, hi, hi, hi}, {lo, 0, lo + 1, 100}, {0, lo, 100, hi}};
    for (const DocRect& r : extremes) {
        const QRect q = r.ToQRect();
        EXPECT_EQ(pw::rectRight(q) - q.x(), q.width());
        EXPECT_EQ(q.right() - q.left() + 1, q.width());
        EXPECT_EQ(q.bottom() - q.top() + 1, q.height());
        // The absolute value is defined only because the conversion never yields the smallest int
        // as a width; its negation would not fit.
        EXPECT_EQ(pw::normalizedRect(q).width(), std::abs(q.width()));
    }
    EXPECT_EQ(DocRect(-5, 7, 20, 30).ToQRect(), QRect(-5, 7, 25, 23));
    // A reversed rectangle keeps its direction as negative sizes: -5 - 20 = -25 and 7 - 30 = -23.
    EXPECT_EQ(DocRect(20, 30, -5, 7).ToQRect(), QRect(20, 30, -25, -23));
    // The left edge moves up by one and the width is limited to the largest int, which puts the
    // right edge at lo + 1 + hi = 0.
    EXPECT_EQ(DocRect(lo, 0, hi, 10).ToQRect(), QRect(lo + 1, 0, hi, 10));
}

} // namespace

namespace {

// A form saved on large paper and opened on a 1000 x 1000 page (its paper size changed in the
// file): each object lies beyond the edge. A text field clamped flat onto the edge would no longer
// be valid and would vanish at the next open, so it slides into the page keeping its size (or
// fits the page when it is larger); whatever clamping leaves valid is clamped as always.
TEST_F(FieldFile, ObjectsBeyondThePageEdgeAreKeptThroughSaveAndOpen) {
    struct Case {
        const char* what;
        bool field;
        QPoint p1, p2;       // as stored
        QPoint want1, want2; // once the page has taken it
    };
    // On the 1000-unit page the first field, 400 wide, slides from 1500-1900 to 600-1000. The
    // third is 1500 wide and shrinks to the page with its corners still reversed. In the fourth,
    // being beyond one edge makes both axes slide, so y becomes 1000-800 and the height of 200
    // survives. The fifth still touches the page and is just clamped. The plain box may end up
    // with no width.
    const Case cases[] = {
        {"field beyond the right edge", true, {1500, 500}, {1900, 420}, {600, 500}, {1000, 420}},
        {"field left of and below the page", true, {-700, 1600}, {-300, 1520}, {0, 1000}, {400, 920}},
        {"field wider than the page beyond it", true, {3500, 500}, {2000, 420}, {1000, 500}, {0, 420}},
        {"field beyond one edge, across another", true, {1500, 1100}, {1900, 900}, {600, 1000}, {1000, 800}},
        {"field partly beyond the edge", true, {800, 500}, {1300, 420}, {800, 500}, {1000, 420}},
        {"box beyond the edge", false, {1500, 500}, {1900, 420}, {1000, 500}, {1000, 420}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        C_FormDoc doc;
        // The page starts out large enough for the positive coordinates in the table; the smaller
        // size is patched into the written bytes afterwards.
        doc.SetPageSizeRaw(5000, 5000);
        C_Page* page = doc.AppendPage();
        if (c.field)
            ASSERT_TRUE(AddTo<C_ISingleText>(page, c.p1, c.p2));
        else
            ASSERT_TRUE(AddTo<C_ItemBox>(page, c.p1, c.p2));
        const QByteArray stored = WithPaperSize(WriteForm(doc), 1000, 1000);

        C_FormDoc opened;
        ASSERT_TRUE(ReadForm(opened, stored));
        ASSERT_EQ(opened.GetPageAt(0)->GetItemCount(), 1);
        const C_Item* item = opened.GetPageAt(0)->GetItemAt(0);
        EXPECT_EQ(item->GetP1(), c.want1);
        EXPECT_EQ(item->GetP2(), c.want2);

        // The second pass uses the bytes unpatched. The corners must come out the same again, so
        // fitting an object to the page settles after one step and does not move it at each
        // opening.
        C_FormDoc again;
        ASSERT_TRUE(ReadForm(again, WriteForm(opened)));
        ASSERT_EQ(again.GetPageAt(0)->GetItemCount(), 1);
        EXPECT_EQ(again.GetPageAt(0)->GetItemAt(0)->GetP1(), c.want1);
        EXPECT_EQ(again.GetPageAt(0)->GetItemAt(0)->GetP2(), c.want2);
    }
}

} // namespace
