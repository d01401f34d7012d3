#include "app/model/editors/MultilineEdit.h"

#include "EditorTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {

constexpr int kSize = 100;

// Three lines of a multi-line editor, wide enough that nothing wraps:
// "abc" CR (0..3), "defgh" CR (4..9), "ij" (10, 11), end position 12.
struct ThreeLines : ::testing::Test {
    void SetUp() override {
        const DocRect field(0, 0, 3000, 2000);
        edit = std::make_unique<C_MultilineEdit>(&PixelDc(), &field, C_MultilineEdit::FLAG_MULTILINE);
        FONT_PARAMS p;
        p.SetFaceAndSize("Courier New", kSize);
        edit->SetFontParams(&p);
        edit->SetText(QString("abc\rdefgh\rij"));
        ASSERT_TRUE(edit->Create(0, &host, C_FillHelperControl::kEditorId));
        a = MonoAdvance(kSize);
        h = edit->GetLineHeight(nullptr);
    }
    // A window point inside the text space (no rotation: the same).
    void Click(QPoint p) {
        edit->OnLButtonDown(p, {});
        edit->OnLButtonUp(p);
    }

    RecordingHost host;
    std::unique_ptr<C_MultilineEdit> edit;
    int a = 0;
    int h = 0;
};

TEST_F(ThreeLines, CaretKeys) {
    struct Case {
        int from;
        int key;
        Qt::KeyboardModifiers mods;
        int caret;
        int anchor; // selection anchor afterwards (equal to caret: no selection)
    } cases[] = {
        {5, Qt::Key_Left, {}, 4, 4},
        {0, Qt::Key_Left, {}, 0, 0},
        {5, Qt::Key_Right, Qt::ShiftModifier, 6, 5},
        {12, Qt::Key_Right, {}, 12, 12},
        {7, Qt::Key_Up, {}, 3, 3}, // column 3 on a shorter line ending in a CR: before the CR
        {6, Qt::Key_Up, {}, 2, 2},
        {1, Qt::Key_Up, {}, 1, 1},     // first line: nothing
        {7, Qt::Key_Down, {}, 12, 12}, // shorter last line: its end
        {1, Qt::Key_Down, Qt::ShiftModifier, 5, 1},
        {11, Qt::Key_Down, {}, 11, 11}, // last line: nothing
        {7, Qt::Key_Home, {}, 4, 4},
        {7, Qt::Key_Home, Qt::ControlModifier, 0, 0},
        {5, Qt::Key_End, {}, 9, 9}, // before the line's CR
        {10, Qt::Key_End, {}, 12, 12},
        {1, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier, 12, 1},
    };
    for (const auto& c : cases) {
        edit->SetCaret(c.from, +1, false);
        edit->OnKeyDown(c.key, c.mods);
        EXPECT_EQ(edit->GetCaret(), c.caret) << c.from << " key " << c.key;
        EXPECT_EQ(edit->GetSelectionAnchor(), c.anchor) << c.from << " key " << c.key;
        EXPECT_EQ(edit->GetSelectionEnd(), c.caret) << c.from << " key " << c.key;
    }
}

TEST_F(ThreeLines, DeletingWithASelection) {
    // Backspace deletes only the character before the caret; the selection is merely emptied.
    edit->SetCaret(1, +1, false);
    edit->SetCaret(3, +1, true);
    edit->OnKeyDown(Qt::Key_Backspace, {});
    EXPECT_EQ(edit->GetText(), "ab\rdefgh\rij");
    EXPECT_FALSE(edit->HasSelection());
    EXPECT_EQ(edit->GetCaret(), 2);

    // Delete takes the selection; Shift+Right then selects from the text start.
    edit->SetCaret(3, +1, false);
    edit->SetCaret(5, +1, true);
    edit->OnKeyDown(Qt::Key_Delete, {});
    EXPECT_EQ(edit->GetText(), "ab\rfgh\rij");
    EXPECT_EQ(edit->GetCaret(), 3);
    edit->OnKeyDown(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(edit->GetSelectionAnchor(), 0);
    EXPECT_EQ(edit->GetSelectionEnd(), 4);

    // A typed character replaces the selection.
    edit->OnChar(QChar('X'));
    EXPECT_EQ(edit->GetText(), "Xgh\rij");
    EXPECT_EQ(edit->GetCaret(), 1);

    // Delete without a selection takes the character at the caret, none at the end.
    edit->OnKeyDown(Qt::Key_Delete, {});
    EXPECT_EQ(edit->GetText(), "Xh\rij");
    edit->OnKeyDown(Qt::Key_End, Qt::ControlModifier);
    edit->OnKeyDown(Qt::Key_Delete, {});
    EXPECT_EQ(edit->GetText(), "Xh\rij");
}

TEST_F(ThreeLines, Mouse) {
    struct Case {
        QPoint at;
        int caret;
    } cases[] = {
        {{10 + a / 4, 10 + h / 2}, 0},         // in the first character's cell
        {{10 + 2 * a + a / 2, 10 + h + 5}, 6}, // in 'f'
        {{2900, 10 + h / 2}, 3},               // right of the first line: before its CR
        {{2900, 10 + 2 * h + 5}, 12},          // right of the last line: the end
        {{5, 10 + h + 5}, 3},                  // left of the second line: before the first line's CR
        {{5, 10}, 0},                          // left of the first line: the text start
        {{50, 1900}, 12},                      // below the last line
    };
    for (const auto& c : cases) {
        Click(c.at);
        EXPECT_EQ(edit->GetCaret(), c.caret) << c.at.x() << "," << c.at.y();
        EXPECT_FALSE(edit->HasSelection());
    }
    // Dragging over a character selects it; dragging left of a line's start ends at that start.
    edit->OnLButtonDown({10 + a + a / 4, 10 + h + 5}, {}); // on 'e'
    edit->OnMouseMove({10 + 2 * a + a / 4, 10 + h + 5});   // on 'f'
    EXPECT_EQ(edit->GetSelectionAnchor(), 5);
    EXPECT_EQ(edit->GetSelectionEnd(), 7);
    edit->OnMouseMove({2, 10 + h + 5});
    EXPECT_EQ(edit->GetSelectionEnd(), 4);
    edit->OnLButtonUp({2, 10 + h + 5});
    edit->OnMouseMove({10 + 2 * a, 10 + h + 5}); // no longer dragging
    EXPECT_EQ(edit->GetSelectionEnd(), 4);
}

TEST_F(ThreeLines, FocusSelectsAllAndLosingItClears) {
    edit->SetCaret(7, +1, false);
    edit->OnSetFocus(true, {});
    EXPECT_EQ(edit->GetCaret(), 0);
    EXPECT_EQ(edit->GetSelectionAnchor(), 0);
    EXPECT_EQ(edit->GetSelectionEnd(), 12);
    QRect caret;
    EXPECT_TRUE(edit->GetCaretRect(&caret));
    EXPECT_EQ(caret.topLeft(), QPoint(10, 10));
    EXPECT_EQ(caret.height(), kSize);
    EXPECT_GE(caret.width(), 2);
    edit->OnKillFocus();
    EXPECT_FALSE(edit->HasSelection());
    EXPECT_FALSE(edit->GetCaretRect(&caret));
    // Focus given back by the program's own window keeps caret and selection.
    edit->SetCaret(5, +1, false);
    edit->OnSetFocus(false, {});
    EXPECT_EQ(edit->GetCaret(), 5);
}

TEST_F(ThreeLines, Clipboard) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText("untouched");
    edit->SetCaret(2, +1, false);
    edit->Copy(); // empty selection
    EXPECT_EQ(clipboard->text(), "untouched");

    edit->SetCaret(4, +1, false);
    edit->SetCaret(7, +1, true);
    ASSERT_TRUE(edit->ClaimsShortcut(Qt::Key_C, Qt::ControlModifier));
    EXPECT_FALSE(edit->ClaimsShortcut(Qt::Key_C, {}));
    edit->OnKeyDown(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), "def");
    EXPECT_TRUE(host.window->passed.empty());
    edit->Cut();
    EXPECT_EQ(edit->GetText(), "abc\rgh\rij");

    // TAB becomes four spaces, LF of CR LF goes, other controls and characters no form can keep go.
    clipboard->setText(QString("x\ty\r\nz\x01") + QChar(0x4E00));
    edit->SetCaret(1, +1, false);
    edit->OnKeyDown(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->GetText(), "ax    y\rzbc\rgh\rij");
    EXPECT_EQ(edit->GetCaret(), 1); // before the pasted text

    // Paste takes the selection first, even when there is nothing to paste.
    clipboard->clear();
    edit->SetCaret(0, +1, false);
    edit->SetCaret(3, +1, true);
    edit->Paste();
    EXPECT_EQ(edit->GetText(), "   y\rzbc\rgh\rij");
}

TEST_F(ThreeLines, RefusesCharactersWindows1250CannotHold) {
    edit->SetCaret(3, +1, false);
    edit->OnText(QString(QChar(0x20AC)) + QChar(0x0441) + QChar(0x010D)); // euro, Cyrillic es, c caron
    EXPECT_EQ(edit->GetText(), QString("abc") + QChar(0x20AC) + QChar(0x010D) + "\rdefgh\rij");
    EXPECT_EQ(host.window->beeps, 1);
    edit->OnChar(QChar(7)); // a control character: not inserted, no sound
    EXPECT_EQ(edit->GetLength(), 14);
    EXPECT_EQ(host.window->beeps, 1);
}

TEST_F(ThreeLines, TabAndEnterGoToTheView) {
    edit->OnKeyDown(Qt::Key_Tab, {});
    edit->OnKeyDown(Qt::Key_Backtab, Qt::ShiftModifier);
    edit->OnKeyDown(Qt::Key_Return, Qt::ControlModifier);
    edit->OnKeyDown(Qt::Key_A, {});
    ASSERT_EQ(host.window->passed.size(), 3u);
    EXPECT_EQ(host.window->passed[1].first, Qt::Key_Backtab);
}

// An empty text's caret stands at the left edge, the right edge or in the middle of the text
// rectangle; a text keeps its characters through any growth.
TEST(WysiwygEdit, EmptyTextCaretFollowsTheAlignment) {
    struct Case {
        int align;
        int x;
    } cases[] = {{0, 10}, {24, 10}, {2, 990}, {6, 500}};
    for (const auto& c : cases) {
        RecordingHost host;
        const DocRect field(0, 0, 1000, 300);
        C_MultilineEdit edit(&PixelDc(), &field, 0);
        FONT_PARAMS p;
        p.SetAlignment(c.align);
        edit.SetFontParams(&p);
        ASSERT_TRUE(edit.Create(0, &host, 1));
        EXPECT_EQ(edit.GetPosition(0).x(), c.x) << c.align;
    }
}

TEST(WysiwygEdit, LongTextKeepsCaretAndSelectionWhileGrowing) {
    RecordingHost host;
    const DocRect field(0, 0, 100000, 300);
    C_MultilineEdit edit(&PixelDc(), &field, 0);
    FONT_PARAMS p;
    p.SetFaceAndSize("Arial", 50); // a face with kerning pairs
    edit.SetFontParams(&p);
    ASSERT_TRUE(edit.Create(0, &host, 1));
    edit.OnText("0123456789");
    edit.SetCaret(2, +1, false);
    edit.SetCaret(5, +1, true);
    // Characters inserted all over the text grow it past any fixed buffer; caret and selection
    // keep their place.
    const QString pairs = "AVWATo.yLT'";
    for (int i = 0; i < 200; ++i)
        edit.InsertCharAt(i * 7 % (edit.GetLength() + 1), pairs[i % pairs.size()]);
    EXPECT_EQ(edit.GetLength(), 210);
    EXPECT_EQ(edit.GetCaret(), 5);
    EXPECT_EQ(edit.GetSelectionAnchor(), 2);
    // Re-measuring around each edit gives the widths of measuring the whole text.
    const QList<int> incremental = edit.GetWidths();
    edit.SetText(QString(edit.GetText()));
    edit.DrawValue(&PixelDc());
    EXPECT_EQ(edit.GetWidths(), incremental);
}

} // namespace
