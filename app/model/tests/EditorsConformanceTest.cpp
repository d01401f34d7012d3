// Exact numeric rules of the font records and the in-place editors: boundaries of the layout,
// the fit test, the hit test, the comb and the drop-down list, checked against figures worked out
// by hand from the rules rather than from the code.

#include "app/model/editors/CheckBox.h"
#include "app/model/editors/ComboEdit.h"
#include "app/model/editors/FormatedEdit.h"
#include "app/model/editors/MultilineEdit.h"
#include "app/model/objects/FontCache.h"

#include "EditorTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

constexpr int kSize = 100;

// ---------------------------------------------------------------------------------------------
// Font records

TEST(FontRecordRules, DefaultsOfANewRecord) {
    const FONT_PARAMS p;
    EXPECT_EQ(p.GetWidth(), 0);
    EXPECT_FALSE(p.IsBold() || p.IsItalic() || p.IsUnderline() || p.IsStrikeOut());
    EXPECT_EQ(p.GetColor(), 0u);
    EXPECT_EQ(p.GetRotation(), 0);
    EXPECT_TRUE(p.IsValid());
    // Times, 12 mm, no style, no turn.
    EXPECT_EQ(p.GetCacheKey(), std::uint32_t('T') | (12u << 8));
}

// The binary form behind the face: colour, size as a word, then five double words.
TEST(FontRecordRules, BufferLayoutBehindTheFace) {
    FONT_PARAMS p;
    p.SetFaceAndSize("Ab", 0x0304);
    p.SetColor(0x00112233);
    p.SetStyle(true, false, true, false);
    p.SetAlignment(0x0506);
    QByteArray bytes;
    p.WriteToBuffer(bytes);
    const QByteArray expected = QByteArray::fromHex("02000000"
                                                    "416200"
                                                    "33221100"
                                                    "0403"
                                                    "01000000"
                                                    "00000000"
                                                    "01000000"
                                                    "00000000"
                                                    "06050000");
    EXPECT_EQ(bytes.toHex(), expected.toHex());

    // Written behind other bytes, read from an offset.
    QByteArray framed("xyz");
    p.WriteToBuffer(framed);
    FONT_PARAMS back;
    qsizetype offset = 3;
    ASSERT_TRUE(back.ReadFromBuffer(framed, offset));
    EXPECT_EQ(offset, framed.size());
    EXPECT_TRUE(back == p);
}

// The key only narrows the search: records under one key are still compared in full.
TEST(FontRecordRules, CacheComparesMoreThanTheKey) {
    FONT_PARAMS twelve;
    twelve.SetFaceAndSize("Arial", 120);
    FONT_PARAMS twelveAndAHalf;
    twelveAndAHalf.SetFaceAndSize("Arial", 125);
    FONT_PARAMS otherFace;
    otherFace.SetFaceAndSize("Arimo", 120);
    ASSERT_EQ(twelve.GetCacheKey(), twelveAndAHalf.GetCacheKey());
    ASSERT_EQ(twelve.GetCacheKey(), otherFace.GetCacheKey());

    C_FontSelector a(&twelve);
    C_FontSelector b(&twelveAndAHalf);
    C_FontSelector c(&otherFace);
    EXPECT_FALSE(a.GetFont().SharesWith(b.GetFont()));
    EXPECT_FALSE(a.GetFont().SharesWith(c.GetFont()));
    EXPECT_EQ(b.Font().height, 125);

    // Width, colour and alignment are no part of the comparison.
    FONT_PARAMS same;
    same.SetFaceAndSize("Arial", 120);
    same.SetWidth(40);
    same.SetColor(0xFF);
    same.SetAlignment(6);
    EXPECT_TRUE(same.IsSameFont(twelve));
    EXPECT_TRUE(fontCache::Instance().Find(same).SharesWith(a.GetFont()));
}

// ---------------------------------------------------------------------------------------------
// Text space, rotation and text rectangles

TEST(WysiwygRules, RotationMappingOfAPoint) {
    // R spans x 100..500 and y 200..800 (right and bottom as the edges, GDI style).
    const QRect r(QPoint(100, 200), QPoint(499, 799));
    struct Case {
        int rotation;
        QPoint origin;
        QPoint point; // where text-space (30, 40) lands
    } cases[] = {
        {0, {100, 200}, {130, 240}},
        {900, {100, 800}, {140, 770}},
        {1800, {500, 800}, {470, 760}},
        {2700, {500, 200}, {460, 230}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(C_WysiwygEdit::TextOrigin(r, c.rotation), c.origin) << c.rotation;
        EXPECT_EQ(C_WysiwygEdit::MapToDc(r, c.rotation, {30, 40}), c.point) << c.rotation;
        EXPECT_EQ(C_WysiwygEdit::MapFromDc(r, c.rotation, c.point), QPoint(30, 40)) << c.rotation;
    }
}

struct RectCase {
    int rotation;
    DocRect expected;
};

TEST(WysiwygRules, TextRectangles) {
    const DocRect field(500, 700, 1500, 1000); // 1000 wide, 300 high
    FONT_PARAMS p;
    p.SetFaceAndSize("Courier New", kSize);
    for (int rotation : {0, 900, 1800, 2700}) {
        p.SetRotation(rotation);
        const bool turned = rotation % 1800 != 0;
        const int w = turned ? 300 : 1000;
        const int h = turned ? 1000 : 300;

        C_MultilineEdit multi(nullptr, &field, C_MultilineEdit::FLAG_MULTILINE);
        multi.SetFontParams(&p);
        EXPECT_EQ(multi.GetTextRect(), DocRect(10, 10, w - 10, h - 10)) << rotation;

        // One line: the font's descent instead of the margin at the bottom.
        C_MultilineEdit single(nullptr, &field, 0);
        single.SetFontParams(&p);
        ASSERT_GT(single.GetDescent(), 0);
        EXPECT_EQ(single.GetTextRect(), DocRect(10, 10, w - 10, h - single.GetDescent())) << rotation;

        // The comb uses the whole field.
        C_FormatedEdit comb(nullptr, &field, 0);
        comb.SetFontParams(&p);
        EXPECT_EQ(comb.GetTextRect(), DocRect(0, 0, w, h)) << rotation;
    }
}

// ---------------------------------------------------------------------------------------------
// Multi-line and single-line layout, fit test and hit test

// A multi-line or single-line editor with a window in a monospaced face: every character
// advances by a, each line is h high.
struct Mono {
    Mono(int width, int height, unsigned flags, const QString& text = {}, int align = 0) {
        const DocRect field(0, 0, width, height);
        edit = std::make_unique<C_MultilineEdit>(&PixelDc(), &field, flags);
        FONT_PARAMS p;
        p.SetFaceAndSize("Courier New", kSize);
        p.SetAlignment(align);
        edit->SetFontParams(&p);
        edit->SetText(text);
        EXPECT_TRUE(edit->Create(0, &host, C_FillHelperControl::kEditorId));
    }
    QPoint pos(int i) const { return edit->GetPosition(i); }
    int beeps() const { return host.window->beeps; }

    RecordingHost host;
    std::unique_ptr<C_MultilineEdit> edit;
};

int LineHeight() {
    return Mono(1000, 1000, 0).edit->GetLineHeight(nullptr);
}

// A line breaks when the next character, or the end width of one unit behind the last one,
// would pass the right edge; exactly at the edge is still inside.
TEST(MultilineRules, BreakAtTheRightEdge) {
    const int a = MonoAdvance(kSize);
    const int h = LineHeight();
    struct Case {
        int room; // width of the text rectangle
        const char* text;
        QPoint end;
        int firstOfLine2; // index of the first character on the second line, -1 for none
    } cases[] = {
        {3 * a + 1, "abc", {10 + 3 * a, 10}, -1}, // the end width fits exactly
        {3 * a, "abc", {10, 10 + h}, -1},         // the end width does not: the end wraps
        {4 * a, "abcde", {10 + a, 10 + h}, 4},    // the fifth character meets the edge
        {4 * a - 1, "abcd", {10 + a, 10 + h}, 3},
        {5 * a + 1, "ab cd ef", {10 + 5 * a, 10 + h}, 3}, // back to the latest space
    };
    for (const auto& c : cases) {
        Mono m(20 + c.room, 2000, C_MultilineEdit::FLAG_MULTILINE, c.text);
        const int n = int(strlen(c.text));
        EXPECT_EQ(m.pos(n), c.end) << c.text << " in " << c.room;
        for (int i = 0; i < n; ++i) {
            const int line = c.firstOfLine2 >= 0 && i >= c.firstOfLine2 ? 1 : 0;
            EXPECT_EQ(m.pos(i).y(), 10 + line * h) << c.text << " at " << i;
        }
        if (c.firstOfLine2 >= 0) {
            EXPECT_EQ(m.pos(c.firstOfLine2).x(), 10) << c.text;
        }
    }
}

// Up and Down count characters from the line start and stop only at a CR: a soft line end does
// not stop them.
TEST(MultilineRules, UpAndDownCountCharactersPastSoftLineEnds) {
    const int a = MonoAdvance(kSize);
    // "ab " on the first line (broken at the space), "cdefg" on the second.
    Mono m(20 + 5 * a + a / 2, 2000, C_MultilineEdit::FLAG_MULTILINE, "ab cdefg");
    ASSERT_EQ(m.pos(3), QPoint(10, 10 + m.edit->GetLineHeight(nullptr)));
    m.edit->SetCaret(7, +1, false); // column 4 of the second line
    m.edit->OnKeyDown(Qt::Key_Up, {});
    EXPECT_EQ(m.edit->GetCaret(), 4); // four characters from the text start, past the break
    m.edit->SetCaret(1, +1, false);
    m.edit->OnKeyDown(Qt::Key_Down, {});
    EXPECT_EQ(m.edit->GetCaret(), 4);
}

// A line is full when its end lies on the right edge; a multi-line field is full when the bottom
// of the last line lies on the bottom edge of the text rectangle. Both edges count as inside.
TEST(MultilineRules, FitTestEdgesCountAsInside) {
    const int a = MonoAdvance(kSize);
    const int h = LineHeight();
    struct Case {
        unsigned flags;
        int align;
        int width;
        int height;
        const char* typed;
        const char* kept;
    } cases[] = {
        {0, 0, 20 + 3 * a, 400, "abcd", "abc"},
        {0, 0, 20 + 3 * a - 1, 400, "abcd", "ab"},
        {0, 2, 20 + 3 * a, 400, "abcd", "abc"},
        {0, 2, 20 + 3 * a - 1, 400, "abcd", "ab"},
        {0, 6, 20 + 3 * a, 400, "abcd", "abc"},
        // Three characters a line (the end of a full line wraps), two lines.
        {C_MultilineEdit::FLAG_MULTILINE, 0, 20 + 3 * a + a / 2, 20 + 2 * h, "abcdefg", "abcdef"},
        {C_MultilineEdit::FLAG_MULTILINE, 0, 20 + 3 * a + a / 2, 20 + 2 * h - 1, "abcdefg", "abc"},
    };
    for (const auto& c : cases) {
        Mono m(c.width, c.height, c.flags, {}, c.align);
        m.edit->OnText(QString::fromLatin1(c.typed));
        EXPECT_EQ(m.edit->GetText(), QString::fromLatin1(c.kept))
            << c.flags << " align " << c.align << " " << c.width << "x" << c.height;
        EXPECT_EQ(m.edit->GetCaret(), int(strlen(c.kept)));
    }
}

// Right alignment puts the last position of every line on the right edge; centring moves a
// line by half the free width, truncated.
TEST(MultilineRules, AlignmentOfEachLine) {
    const int a = MonoAdvance(kSize);
    const int h = LineHeight();
    const int width = 20 + 6 * a + 7; // text rectangle 10 .. 10 + 6a + 7
    const int right = width - 10;
    Mono r(width, 2000, C_MultilineEdit::FLAG_MULTILINE, "abc\rde", 2);
    EXPECT_EQ(r.pos(3), QPoint(right, 10)); // the line's CR
    EXPECT_EQ(r.pos(0).x(), right - 3 * a);
    EXPECT_EQ(r.pos(6), QPoint(right, 10 + h)); // the end position
    EXPECT_EQ(r.pos(4).x(), right - 2 * a);

    Mono c(width, 2000, C_MultilineEdit::FLAG_MULTILINE, "abc\rde", 6);
    EXPECT_EQ(c.pos(0).x(), 10 + (3 * a + 7) / 2);
    EXPECT_EQ(c.pos(4).x(), 10 + (4 * a + 7) / 2);
    // Any of the baseline or bottom bits do not change the horizontal alignment.
    Mono c24(width, 2000, C_MultilineEdit::FLAG_MULTILINE, "abc\rde", 6 | 24);
    EXPECT_EQ(c24.pos(4).x(), c.pos(4).x());
}

// The hit test at the edges of cells and lines: a point on a character's left edge still belongs
// to the character before it, a point on a line's bottom edge to that line.
TEST(MultilineRules, HitTestAtCellEdges) {
    const int a = MonoAdvance(kSize);
    Mono m(3000, 2000, C_MultilineEdit::FLAG_MULTILINE, "abc\rdef");
    const int h = m.edit->GetLineHeight(nullptr);
    struct Case {
        QPoint pt; // text space
        int index;
    } cases[] = {
        {{10 + a, 10 + 5}, 0},      // on the left edge of 'b'
        {{10 + a + 1, 10 + 5}, 1},  // just inside 'b'
        {{10, 10 + 5}, -1},         // on the first character's left edge
        {{10 + a + 1, 10 + h}, 1},  // on the first line's bottom edge
        {{10 + a + 1, 11 + h}, 5},  // just below it: 'e'
        {{10 + a + 1, -500}, 1},    // above the text: the first line
        {{10 + a + 1, 5000}, 7},    // below the text: the end position
        {{10 + 10 * a, 10 + 5}, 3}, // right of the first line: its CR
    };
    for (const auto& c : cases)
        EXPECT_EQ(m.edit->CharFromPoint(c.pt), c.index) << c.pt.x() << "," << c.pt.y();

    // One line: any height hits the line.
    Mono single(3000, 600, 0, "abc");
    EXPECT_EQ(single.edit->CharFromPoint({10 + a + 1, 0}), 1);
    EXPECT_EQ(single.edit->CharFromPoint({10 + a + 1, 5000}), 1);
}

// The caret is as high as the font's cell and a twenty-fourth of it wide, at least one device
// pixel plus one unit.
TEST(WysiwygRules, CaretSize) {
    struct Case {
        int size;
        int width;
    } cases[] = {{240, 10}, {100, 4}, {30, 2}};
    for (const auto& c : cases) {
        RecordingHost host;
        const DocRect field(0, 0, 3000, 1000);
        C_MultilineEdit edit(&PixelDc(), &field, 0);
        FONT_PARAMS p;
        p.SetFaceAndSize("Courier New", std::uint16_t(c.size));
        edit.SetFontParams(&p);
        edit.SetText("ab");
        ASSERT_TRUE(edit.Create(0, &host, 1));
        edit.OnSetFocus(true, {});
        QRect caret;
        ASSERT_TRUE(edit.GetCaretRect(&caret));
        EXPECT_EQ(caret.size(), QSize(c.width, c.size)) << c.size;
        EXPECT_EQ(caret.topLeft(), edit.GetPosition(0)) << c.size;
    }
}

TEST(WysiwygRules, KeysAtTheEdgesAndBackwardSelections) {
    Mono m(3000, 2000, C_MultilineEdit::FLAG_MULTILINE, "abcdef");
    // Backspace at the start changes nothing.
    m.edit->SetCaret(0, +1, false);
    m.edit->OnKeyDown(Qt::Key_Backspace, {});
    EXPECT_EQ(m.edit->GetText(), "abcdef");
    EXPECT_EQ(m.edit->GetCaret(), 0);

    // A selection made leftwards is deleted the same as one made rightwards.
    m.edit->SetCaret(5, +1, false);
    m.edit->OnKeyDown(Qt::Key_Left, Qt::ShiftModifier);
    m.edit->OnKeyDown(Qt::Key_Left, Qt::ShiftModifier);
    m.edit->OnKeyDown(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(m.edit->GetSelectionAnchor(), 5);
    EXPECT_EQ(m.edit->GetSelectionEnd(), 2);
    m.edit->OnKeyDown(Qt::Key_Delete, {});
    EXPECT_EQ(m.edit->GetText(), "abf");
    EXPECT_EQ(m.edit->GetCaret(), 2);
    EXPECT_FALSE(m.edit->HasSelection());

    // Cutting a leftward selection puts its characters in text order.
    m.edit->SetCaret(3, +1, false);
    m.edit->SetSelection(3, 0);
    m.edit->Cut();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "abf");
    EXPECT_EQ(m.edit->GetText(), "");
    EXPECT_EQ(m.edit->GetCaret(), 0);

    // A CR typed into a multi-line field is a line break, in a single-line field nothing.
    m.edit->OnText("x\ry");
    EXPECT_EQ(m.edit->GetText(), "x\ry");
    Mono single(3000, 600, 0);
    single.edit->OnText("x\ry");
    EXPECT_EQ(single.edit->GetText(), "xy");
    // No other control character is ever inserted, neither C0 nor DEL nor C1, whichever handler
    // it reaches.
    for (char16_t code : {0x01, 0x08, 0x09, 0x1B, 0x7F, 0x80, 0x85, 0x9F}) {
        single.edit->OnChar(QChar(code));
        single.edit->OnText(QString(QChar(code)));
    }
    EXPECT_EQ(single.edit->GetText(), "xy");
}

// A selected piece is drawn inverted: the background brush's colour on the text colour.
TEST(WysiwygRules, SelectionIsDrawnInverted) {
    const int a = MonoAdvance(kSize);
    const DocRect field(0, 0, 1000, 300);
    C_MultilineEdit edit(nullptr, &field, 0);
    FONT_PARAMS p;
    p.SetFaceAndSize("Courier New", kSize);
    p.SetColor(0x0000FF); // red
    edit.SetFontParams(&p);
    edit.SetBackground(QBrush(QColor(0, 255, 0)));
    edit.SetText("abc");
    edit.SetSelection(1, 2);
    QImage image(1000, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        pw::Dc dc(&image);
        edit.DrawValue(&dc);
    }
    // The top row of each cell holds no glyph ink.
    const int y = edit.GetPosition(0).y() + 1;
    EXPECT_EQ(image.pixel(10 + a + a / 2, y) & 0xFFFFFF, 0xFF0000u); // 'b': on the text colour
    EXPECT_EQ(image.pixel(10 + a / 2, y) & 0xFFFFFF, 0xFFFFFFu);     // 'a': transparent
    EXPECT_EQ(image.pixel(10 + 2 * a + a / 2, y) & 0xFFFFFF, 0xFFFFFFu);
    // The inside of the selected cell shows the brush colour where the glyph is.
    bool brushInk = false;
    for (int yy = y; yy < 300; ++yy)
        for (int x = 10 + a; x < 10 + 2 * a; ++x)
            brushInk |= (image.pixel(x, yy) & 0xFFFFFF) == 0x00FF00u;
    EXPECT_TRUE(brushInk);
}

// Deleting re-measures the new neighbours as inserting does: the widths after any edits are
// those of measuring the whole text (a face with kerning pairs).
TEST(WysiwygRules, DeletingKeepsTheKernedWidths) {
    RecordingHost host;
    const DocRect field(0, 0, 100000, 300);
    C_MultilineEdit edit(&PixelDc(), &field, 0);
    FONT_PARAMS p;
    p.SetFaceAndSize("Arial", 80);
    edit.SetFontParams(&p);
    edit.SetText("LTAVAWAYTo.yTAVWLT'AV");
    ASSERT_TRUE(edit.Create(0, &host, 1));
    edit.DeleteCharAt(0);
    edit.DeleteCharAt(1);
    edit.DeleteCharAt(edit.GetLength() - 1);
    edit.DeleteRange(9, 4);
    edit.DeleteRange(edit.GetLength() - 2, edit.GetLength());
    edit.DeleteCharAt(edit.GetLength()); // the end position: nothing
    ASSERT_EQ(edit.GetText(), "TVAWyTAVWLT");
    const QList<int> incremental = edit.GetWidths();
    edit.SetText(QString(edit.GetText()));
    edit.DrawValue(&PixelDc());
    EXPECT_EQ(edit.GetWidths(), incremental);
}

// A value longer than its field (pasted or stored) is drawn clipped to the field.
TEST(WysiwygRules, DrawnValueIsClippedToTheField) {
    for (unsigned flags : {0u, unsigned(C_MultilineEdit::FLAG_MULTILINE)}) {
        const DocRect field(100, 100, 400, 250);
        C_MultilineEdit edit(nullptr, &field, flags);
        FONT_PARAMS p;
        p.SetFaceAndSize("Courier New", kSize);
        edit.SetFontParams(&p);
        edit.SetText("WWWWWWWWWWWWWWWW\rWWWW\rWWWW\rWWWW");
        QImage image(800, 800, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            pw::Dc dc(&image);
            edit.DrawValue(&dc);
        }
        const QRect ink = InkBox(image);
        ASSERT_FALSE(ink.isEmpty()) << flags;
        EXPECT_TRUE(QRect(100, 100, 300, 150).contains(ink)) << flags;
    }
}

// ---------------------------------------------------------------------------------------------
// The comb of a formatted field

// A new mask fits the text again: cut to the new length, literals put in.
TEST(CombRules, NewMaskRefitsTheText) {
    const DocRect field(0, 0, 1000, 300);
    C_FormatedEdit edit(nullptr, &field, 0);
    FONT_PARAMS p;
    edit.SetFontParams(&p);
    edit.SetText("123456");
    edit.SetMask(QByteArray(6, char(1)), QString(6, QChar(0)), 6);
    EXPECT_EQ(edit.GetText(), "123456");
    QString literals(4, QChar(0));
    literals[1] = QChar(':');
    edit.SetMask(QByteArray(4, char(1)), literals, 4);
    EXPECT_EQ(edit.GetText(), "1:34");
    edit.SetMask(QByteArray(8, char(1)), QString(8, QChar(0)), 8);
    EXPECT_EQ(edit.GetText(), "1:34    ");
}

// Seven cells across 1003 units: cell edges at i * 1003 / 7, each character centred by its own
// width, the comb on the field's bottom, the end position 7 units left of the right edge.
TEST(CombRules, CellArithmeticWithUnevenWidths) {
    RecordingHost host;
    const DocRect field(0, 0, 1003, 400);
    C_FormatedEdit edit(&PixelDc(), &field, 0);
    FONT_PARAMS p;
    p.SetFaceAndSize("Arial", kSize);
    p.SetAlignment(0);
    edit.SetFontParams(&p);
    edit.SetText("Wi.M");
    edit.SetMask(QByteArray(7, char(C_FormatedEdit::SEP_FULL)), QString(7, QChar(0)), 7);
    ASSERT_TRUE(edit.Create(0, &host, 1));

    const QString text = edit.GetText();
    ASSERT_EQ(text, "Wi.M   ");
    const int h = edit.GetLineHeight(nullptr);
    for (int i = 0; i < 7; ++i) {
        QList<int> w;
        pw::GetRefCharacterPlacement(edit.GetFontSelector()->Font(), QString(text[i]), w);
        const int x = (i * 1003 / 7 + (i + 1) * 1003 / 7 - w[0]) / 2;
        EXPECT_EQ(edit.GetPosition(i), QPoint(x, 400 - h)) << i;
    }
    EXPECT_EQ(edit.GetPosition(7), QPoint(1003 - 7, 400 - h));
    // The widths carry each character to the next cell; the end width is 1.
    const QList<int>& widths = edit.GetWidths();
    ASSERT_EQ(widths.size(), 8);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(widths[i], edit.GetPosition(i + 1).x() - edit.GetPosition(i).x()) << i;
    EXPECT_EQ(widths[7], 1);
}

// Only the value 2 alone moves the comb right (by 7 units); every other value centres by whole
// cells, which moves a full mask not at all.
TEST(CombRules, AlignmentValues) {
    struct Case {
        int align;
        int shift;
    } cases[] = {{0, 0}, {2, 7}, {6, 0}, {24, 0}, {2 | 24, 0}, {8, 0}};
    for (const auto& c : cases) {
        RecordingHost host;
        const DocRect field(0, 0, 1000, 300);
        C_FormatedEdit edit(&PixelDc(), &field, 0);
        FONT_PARAMS p;
        p.SetFaceAndSize("Courier New", kSize);
        p.SetAlignment(c.align);
        edit.SetFontParams(&p);
        edit.SetText("1234");
        edit.SetMask(QByteArray(4, char(1)), QString(4, QChar(0)), 4);
        ASSERT_TRUE(edit.Create(0, &host, 1));
        const int a = MonoAdvance(kSize);
        EXPECT_EQ(edit.GetPosition(0).x(), (250 - a) / 2 + c.shift) << c.align;
        EXPECT_EQ(edit.GetPosition(4).x(), 993 + c.shift) << c.align;
    }
}

// Until a mask is set the comb has one cell per character, and an empty text has none.
TEST(CombRules, WithoutAMask) {
    RecordingHost host;
    const DocRect field(0, 0, 1000, 300);
    C_FormatedEdit edit(&PixelDc(), &field, 0);
    FONT_PARAMS p;
    p.SetFaceAndSize("Courier New", kSize);
    edit.SetFontParams(&p);
    edit.SetText("");
    QImage image(1000, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        pw::Dc dc(&image);
        edit.DrawValue(&dc);
    }
    EXPECT_TRUE(InkBox(image).isEmpty());
    EXPECT_EQ(edit.GetPosition(0).x(), 993);

    edit.SetText("ab");
    const int a = MonoAdvance(kSize);
    ASSERT_TRUE(edit.Create(0, &host, 1));
    EXPECT_EQ(edit.GetPosition(0).x(), (500 - a) / 2);
    EXPECT_EQ(edit.GetPosition(1).x(), (500 + 1000 - a) / 2);
}

// A click hits the cell whose character lies left of the point; the caret then moves on past
// literals. Any height of the point hits the comb.
TEST(CombRules, ClicksSkipLiterals) {
    RecordingHost host;
    const DocRect field(0, 0, 1000, 300);
    C_FormatedEdit edit(&PixelDc(), &field, 0);
    FONT_PARAMS p;
    p.SetFaceAndSize("Courier New", kSize);
    edit.SetFontParams(&p);
    QString literals(5, QChar(0));
    literals[2] = QChar('-');
    edit.SetText("");
    edit.SetMask(QByteArray(5, char(1)), literals, 5);
    ASSERT_TRUE(edit.Create(0, &host, 1));
    struct Case {
        int x;
        int caret;
    } cases[] = {
        {100, 0},            // centre of cell 0
        {300, 1},  {500, 3}, // the literal: on to the next input cell
        {700, 3},  {850, 3}, // left of the last character
        {990, 5},            // on the last character of the last line: the end position
        {1500, 5},
    };
    for (const auto& c : cases)
        for (int y : {-100, 5, 150, 290, 900}) {
            edit.OnLButtonDown({c.x, y}, {});
            edit.OnLButtonUp({c.x, y});
            EXPECT_EQ(edit.GetCaret(), c.caret) << c.x << "," << y;
        }
}

// A field read from a damaged file may be as wide as the coordinates go: the cells still lie in
// order inside it.
TEST(CombRules, CellsOfAHugeField) {
    const int width = 2000000000;
    const DocRect field(0, 0, width, 3000);
    C_FormatedEdit edit(nullptr, &field, 0);
    FONT_PARAMS p;
    p.SetAlignment(0);
    edit.SetFontParams(&p);
    edit.SetText("0123456789");
    edit.SetMask(QByteArray(10, char(C_FormatedEdit::SEP_FULL)), QString(10, QChar(0)), 10);
    pw::Dc measuring(600, 600, QSize(100, 100));
    edit.DrawValue(&measuring);
    for (int i = 0; i < 10; ++i) {
        const int cellLeft = i * (width / 10);
        EXPECT_GT(edit.GetPosition(i).x(), cellLeft) << i;
        EXPECT_LT(edit.GetPosition(i).x(), cellLeft + width / 10) << i;
    }
    EXPECT_EQ(edit.GetPosition(10).x(), width - 7);
    // The separators of such a comb: drawn without arithmetic faults.
    C_FormatedEdit::DrawCellLines(&measuring, QRect(0, 0, width, 3000), 10, QByteArray(10, char(1)));
}

// Boundaries at rect.left + i * W / n, truncated; the middle quarter of an odd height.
TEST(CombRules, SeparatorPlacesWithUnevenWidths) {
    QImage image(1200, 500, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray kinds(3, char(C_FormatedEdit::SEP_FULL));
    QByteArray middle(2, char(C_FormatedEdit::SEP_MIDDLE));
    {
        pw::Dc dc(&image);
        C_FormatedEdit::DrawCellLines(&dc, QRect(100, 50, 1003, 401), 3, kinds);
    }
    auto ink = [&](int x, int y) { return (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF; };
    EXPECT_TRUE(ink(100 + 334, 250));
    EXPECT_TRUE(ink(100 + 668, 250));
    EXPECT_FALSE(ink(100 + 333, 250));
    EXPECT_FALSE(ink(100 + 335, 250));
    EXPECT_FALSE(ink(100 + 669, 250));
    EXPECT_FALSE(ink(100, 250)); // no line at the first boundary

    // |h| = 401: from top + 200 - 50 to bottom - 200 + 50, that is y 150 .. 251 relative.
    image.fill(Qt::white);
    {
        pw::Dc dc(&image);
        C_FormatedEdit::DrawCellLines(&dc, QRect(0, 0, 400, 401), 2, middle);
    }
    EXPECT_FALSE(ink(200, 148));
    EXPECT_TRUE(ink(200, 151));
    EXPECT_TRUE(ink(200, 249));
    EXPECT_FALSE(ink(200, 253));
}

// ---------------------------------------------------------------------------------------------
// Check marks

QImage DrawMark(int mark, QRect rect, QSize canvas) {
    QImage image(canvas, QImage::Format_RGB32);
    image.fill(Qt::white);
    pw::Dc dc(&image);
    C_CheckBox::DrawMark(&dc, mark, 1, rect);
    return image;
}

// Margins are divisions truncated towards zero, taken from the rectangle's own corner.
TEST(CheckMarkRules, FiguresOnAnOddRectangleAwayFromTheOrigin) {
    const QRect rect(200, 100, 99, 57); // w/8 = 12, h/2 = 28, h/8 = 7, w/5 = 19, h/5 = 11
    auto ink = [](const QImage& image, int x, int y) { return (image.pixel(x, y) & 0xFFFFFF) == 0; };
    // The tick: (212, 128) -> (249, 150) -> (287, 107); pen m / 2 = 2.
    const QImage tick = DrawMark(C_CheckBox::MARK_TICK, rect, {400, 300});
    EXPECT_TRUE(ink(tick, 212, 128));
    EXPECT_TRUE(ink(tick, 249, 150));
    EXPECT_TRUE(ink(tick, 268, 128));
    EXPECT_FALSE(ink(tick, 249, 154));

    // The square spans (219, 111) to (280, 146).
    const QImage square = DrawMark(C_CheckBox::MARK_SQUARE, rect, {400, 300});
    EXPECT_TRUE(ink(square, 221, 113));
    EXPECT_TRUE(ink(square, 278, 144));
    EXPECT_FALSE(ink(square, 216, 128));
    EXPECT_FALSE(ink(square, 283, 128));
    EXPECT_FALSE(ink(square, 250, 108));
    EXPECT_FALSE(ink(square, 250, 149));

    // A box smaller than ten units still shows its mark (with the thinnest pen).
    const QImage tiny = DrawMark(C_CheckBox::MARK_CROSS, QRect(10, 10, 16, 16), {40, 40});
    EXPECT_FALSE(InkBox(tiny).isEmpty());
}

// ---------------------------------------------------------------------------------------------
// The drop-down list of a choice field

struct ListCase {
    DocRect field;
    int choices;
    int itemHeight;
    QRect list;
};

TEST(ChoiceListRules, HeightAndPlacementAtTheEdges) {
    const ListCase cases[] = {
        // 3 entries of 16 pixels and 5: 53. Ending exactly on the client bottom: still below.
        {{100, 500, 400, 547}, 3, 16, {100, 547, 300, 53}},
        // One pixel more: above, ending on the editor's top.
        {{100, 500, 400, 548}, 3, 16, {100, 447, 300, 53}},
        // Above, starting exactly on the client top.
        {{100, 53, 400, 560}, 3, 16, {100, 0, 300, 53}},
        // Neither side: below anyway.
        {{100, 52, 400, 560}, 3, 16, {100, 560, 300, 53}},
        // Ten entries at most.
        {{100, 100, 400, 150}, 11, 16, {100, 150, 300, 160}},
        {{100, 100, 400, 150}, 10, 16, {100, 150, 300, 160}},
        {{100, 100, 400, 150}, 9, 16, {100, 150, 300, 149}},
        // Entries of no height: half the editor's height.
        {{100, 100, 400, 151}, 3, 0, {100, 151, 300, 25}},
    };
    for (const auto& c : cases) {
        RecordingHost host;
        host.itemHeight = c.itemHeight;
        C_ComboEdit edit(&PixelDc(), &c.field);
        FONT_PARAMS p;
        edit.SetFontParams(&p);
        for (int i = 0; i < c.choices; ++i)
            edit.AddString(QString::number(i));
        ASSERT_TRUE(edit.Create(0, &host, C_FillHelperControl::kEditorId));
        edit.OnKeyDown(Qt::Key_Space, {});
        ASSERT_TRUE(edit.GetList().IsOpen());
        EXPECT_EQ(edit.GetList().GetRect(), c.list)
            << c.field.top << ".." << c.field.bottom << " " << c.choices << " x " << c.itemHeight;
    }
}

// Picking with no entry under the mouse keeps the text; a later pick stores index and text.
TEST(ChoiceListRules, PickingWithoutASelectionKeepsTheText) {
    RecordingHost host;
    const DocRect field(100, 100, 400, 150);
    C_ComboEdit edit(&PixelDc(), &field);
    FONT_PARAMS p;
    edit.SetFontParams(&p);
    edit.SetText("kept");
    edit.AddString("one");
    edit.AddString("two");
    ASSERT_TRUE(edit.Create(0, &host, C_FillHelperControl::kEditorId));
    edit.DropDown();
    edit.GetList().OnLButtonDown(-1);
    EXPECT_EQ(edit.GetText(), "kept");
    EXPECT_EQ(edit.GetCurSel(), -1);
    EXPECT_FALSE(edit.GetList().IsOpen());
    // Choices added while the list is open join it.
    edit.DropDown();
    edit.AddString("three");
    EXPECT_EQ(edit.GetList().GetEntries().size(), 3);
    edit.GetList().OnLButtonDown(2);
    EXPECT_EQ(edit.GetText(), "three");
    EXPECT_EQ(edit.GetCurSel(), 2);
}

} // namespace
