#include "app/model/editors/FormatedEdit.h"

#include "EditorTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

// Ten cells 100 units wide; a slash at 2 and a dot at 5 are literals.
struct DateMask : ::testing::Test {
    void SetUp() override { Make(0); }
    void Make(int align, const QString& face = "Courier New") {
        const DocRect field(0, 0, 1000, 300);
        edit = std::make_unique<C_FormatedEdit>(&PixelDc(), &field, 0);
        FONT_PARAMS p;
        p.SetFaceAndSize(face, 100);
        p.SetAlignment(align);
        edit->SetFontParams(&p);
        edit->SetText("12");
        edit->SetMask(QByteArray(10, char(C_FormatedEdit::SEP_FULL)), Literals("  /  .    "), 10);
        ASSERT_TRUE(edit->Create(0, &host, C_FillHelperControl::kEditorId));
    }
    // Spaces stand for input positions.
    static QString Literals(const QString& pattern) {
        QString out = pattern;
        for (QChar& c : out)
            if (c == QChar(' '))
                c = QChar(0);
        return out;
    }
    int Width(QChar c) const {
        QList<int> w;
        pw::GetRefCharacterPlacement(edit->GetFontSelector()->Font(), QString(c), w);
        return w[0];
    }

    RecordingHost host;
    std::unique_ptr<C_FormatedEdit> edit;
};

TEST_F(DateMask, TextAlwaysHasTheMaskLength) {
    EXPECT_EQ(edit->GetText(), "12/  .    ");
    edit->SetText("1234567890123");
    EXPECT_EQ(edit->GetText(), "12/45.7890");
    edit->SetText("");
    EXPECT_EQ(edit->GetText(), "  /  .    ");
}

TEST_F(DateMask, TypingOverwritesAndSkipsLiterals) {
    edit->SetCaret(0, +1, false);
    edit->OnText("abc");
    EXPECT_EQ(edit->GetText(), "ab/c .    ");
    EXPECT_EQ(edit->GetCaret(), 4);

    // The last input cell, then the end: refused with a beep.
    edit->SetCaret(9, +1, false);
    edit->OnChar(QChar('z'));
    EXPECT_EQ(edit->GetCaret(), 10);
    edit->OnChar(QChar('y'));
    EXPECT_EQ(edit->GetText(), "ab/c .   z");
    EXPECT_EQ(edit->GetCaret(), 10);
    EXPECT_EQ(host.window->beeps, 1);

    // Backspace right after a literal blanks the input cell before it; Delete blanks at the caret.
    edit->SetCaret(3, +1, false);
    edit->OnKeyDown(Qt::Key_Backspace, {});
    EXPECT_EQ(edit->GetText(), "a /c .   z");
    EXPECT_EQ(edit->GetCaret(), 1);
    edit->SetCaret(3, +1, false);
    edit->OnKeyDown(Qt::Key_Delete, {});
    EXPECT_EQ(edit->GetText(), "a /  .   z");

    // A selection's input cells are blanked, its literals stay.
    edit->SetText("9876543210");
    edit->SetCaret(0, +1, false);
    edit->SetCaret(7, +1, true);
    edit->OnKeyDown(Qt::Key_Delete, {});
    EXPECT_EQ(edit->GetText(), "  /  . 210");
    // Arrow keys step over literals in both directions.
    edit->SetCaret(4, +1, false);
    edit->OnKeyDown(Qt::Key_Right, {});
    EXPECT_EQ(edit->GetCaret(), 6);
    edit->OnKeyDown(Qt::Key_Left, {});
    EXPECT_EQ(edit->GetCaret(), 4);
}

TEST_F(DateMask, MaskThatBeginsWithLiterals) {
    edit->SetMask(QByteArray(10, char(C_FormatedEdit::SEP_FULL)), Literals("()        "), 10);
    EXPECT_EQ(edit->GetText().left(2), "()");
    edit->OnKeyDown(Qt::Key_Home, {});
    EXPECT_EQ(edit->GetCaret(), 2);
    edit->OnKeyDown(Qt::Key_Left, {});
    EXPECT_EQ(edit->GetCaret(), 0); // nothing before the literals: the caret stays on one
    const QString before = edit->GetText();
    edit->OnChar(QChar('x'));
    EXPECT_EQ(edit->GetText(), before);
    EXPECT_EQ(host.window->beeps, 1);
    EXPECT_EQ(edit->GetCaret(), 2); // moved on to the first input cell
}

TEST_F(DateMask, PasteIsCutAtTheMaskEnd) {
    QGuiApplication::clipboard()->setText("abcdefghijk");
    edit->SetCaret(3, +1, false);
    edit->Paste();
    EXPECT_EQ(edit->GetText(), "12/ab.defg");
}

// Characters stand centred in their cells, on the field's bottom; right alignment moves the
// comb by 7 units, centring a full mask moves nothing.
TEST_F(DateMask, LayoutCentresCharactersInTheirCells) {
    struct Case {
        int align;
        int shift;
    } cases[] = {{0, 0}, {24, 0}, {6, 0}, {2, 7}};
    for (const auto& c : cases) {
        Make(c.align);
        const int h = edit->GetLineHeight(nullptr);
        for (int i = 0; i < 10; ++i) {
            const int w = Width(edit->GetText()[i]);
            EXPECT_EQ(edit->GetPosition(i), QPoint((200 * i + 100 - w) / 2 + c.shift, 300 - h))
                << c.align << " " << i;
        }
        EXPECT_EQ(edit->GetPosition(10).x(), 993 + c.shift);
    }
    // An accented letter is centred like any other, by its own width.
    Make(0, "Arial");
    edit->SetText(QString("W") + QChar(0x010C) + "/i");
    for (int i : {0, 1, 3}) {
        const int w = Width(edit->GetText()[i]);
        EXPECT_EQ(edit->GetPosition(i).x(), (200 * i + 100 - w) / 2) << i;
    }
}

TEST(FormatedEdit, SeparatorShapes) {
    QImage image(1000, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        pw::Dc dc(&image);
        C_FormatedEdit::DrawCellLines(&dc, QRect(0, 0, 1000, 400), 5, QByteArray("\x01\x01\x02\x03\x04", 5));
        // No line for "none" and for unknown kinds.
        C_FormatedEdit::DrawCellLines(&dc, QRect(0, 0, 1000, 400), 10,
                                      QByteArray("\x01\x01\x09\x07\x09\x00\x09\x09\x09\x09", 10));
    }
    auto black = [&](int x, int y) { return (image.pixel(x, y) & 0xFFFFFF) == 0; };
    struct Case {
        int x;
        int y;
        bool ink;
    } cases[] = {
        {200, 5, true},    {200, 200, true},  {200, 395, true},                     // full
        {400, 5, true},    {400, 95, true},   {400, 105, false}, {400, 300, false}, // upper quarter
        {600, 145, false}, {600, 155, true},  {600, 245, true},  {600, 255, false}, // middle quarter
        {800, 295, false}, {800, 305, true},  {800, 395, true},  {800, 100, false}, // lower quarter
        {100, 200, true}, // the second comb's full line at its first boundary
        {300, 200, false}, {500, 200, false}, {700, 200, false}, {900, 200, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(black(c.x, c.y), c.ink) << c.x << "," << c.y;
}

// The definition drawing shows the literals only: the input cell's character is not drawn.
TEST(FormatedEdit, DrawCellsDrawsOnlyLiterals) {
    QImage image(1000, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        pw::Dc dc(&image);
        const DocRect field(0, 0, 1000, 400);
        C_FormatedEdit edit(&dc, &field, 0);
        FONT_PARAMS p;
        p.SetFaceAndSize("Arial", 150);
        edit.SetFontParams(&p);
        edit.SetText("WM");
        edit.SetMask(QByteArray(2, char(C_FormatedEdit::SEP_FULL)), QString("W") + QChar(0), 2);
        edit.DrawCells(&dc);
    }
    const QRect ink = InkBox(image);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LT(ink.right(), 500);
    EXPECT_GT(ink.bottom(), 300); // on the field's bottom
}

} // namespace
