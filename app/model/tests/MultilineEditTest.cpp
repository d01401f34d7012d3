#include "app/model/editors/MultilineEdit.h"

#include "EditorTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

constexpr int kSize = 100;

// A multi-line or single-line editor with a window, in a monospaced face, so that every
// character advances by the same width a.
struct Editor {
    Editor(const DocRect& field, unsigned flags, const QString& text = {}, int align = 0, int rotation = 0) {
        edit = std::make_unique<C_MultilineEdit>(&PixelDc(), &field, flags);
        FONT_PARAMS p;
        p.SetFaceAndSize("Courier New", kSize);
        p.SetAlignment(align);
        p.SetRotation(rotation);
        edit->SetFontParams(&p);
        edit->SetText(text);
        EXPECT_TRUE(edit->Create(0, &host, C_FillHelperControl::kEditorId));
    }
    RecordingWindow& window() { return *host.window; }
    QPoint pos(int i) const { return edit->GetPosition(i); }
    int h() const { return edit->GetLineHeight(nullptr); }

    RecordingHost host;
    std::unique_ptr<C_MultilineEdit> edit;
};

TEST(MultilineEdit, WrapsAtTheSpaceBeforeAWordThatDoesNotFit) {
    const int a = MonoAdvance(kSize);
    // Room for five and a half characters.
    Editor e(DocRect(0, 0, 20 + 5 * a + a / 2, 1000), C_MultilineEdit::FLAG_MULTILINE, "aaa bbb");
    const int h = e.h();
    EXPECT_EQ(e.pos(0), QPoint(10, 10));
    EXPECT_EQ(e.pos(3), QPoint(10 + 3 * a, 10)); // the space stays on the first line
    EXPECT_EQ(e.pos(4), QPoint(10, 10 + h));     // the second word starts the next
    EXPECT_EQ(e.pos(7), QPoint(10 + 3 * a, 10 + h));

    // End on the first line: before the break space.
    e.edit->SetCaret(1, +1, false);
    e.edit->OnKeyDown(Qt::Key_End, {});
    EXPECT_EQ(e.edit->GetCaret(), 3);
}

TEST(MultilineEdit, BreaksAWordWiderThanTheLine) {
    const int a = MonoAdvance(kSize);
    Editor e(DocRect(0, 0, 20 + 5 * a + a / 2, 1000), C_MultilineEdit::FLAG_MULTILINE, "abcdefghijkl");
    const int h = e.h();
    EXPECT_EQ(e.pos(4).y(), 10);
    EXPECT_EQ(e.pos(5), QPoint(10, 10 + h));
    EXPECT_EQ(e.pos(10), QPoint(10, 10 + 2 * h));
    // A CR breaks the line, and a space right after a break is no break point.
    Editor cr(DocRect(0, 0, 20 + 5 * a + a / 2, 1000), C_MultilineEdit::FLAG_MULTILINE, "ab\r cdefgh");
    EXPECT_EQ(cr.pos(3), QPoint(10, 10 + h));
    EXPECT_EQ(cr.pos(8), QPoint(10, 10 + 2 * h));
}

TEST(MultilineEdit, SingleLineSitsOnTheBottomAndCrTakesNoRoom) {
    const int a = MonoAdvance(kSize);
    Editor e(DocRect(0, 0, 2000, 777), 0, "ab\rcd");
    const int h = e.h();
    for (int i = 0; i <= 5; ++i)
        EXPECT_EQ(e.pos(i).y(), 777 - h) << i;
    EXPECT_EQ(e.pos(2).x(), 10 + 2 * a);
    EXPECT_EQ(e.pos(3).x(), 10 + 2 * a);
    EXPECT_EQ(e.pos(4).x(), 10 + 3 * a);
}

// Typing stops where the line is full: at the right edge for left alignment, at the left edge
// for right and centre alignment; a multi-line field stops when a new line would pass the bottom.
TEST(MultilineEdit, FitTestRefusesTheCharacterThatDoesNotFit) {
    const int a = MonoAdvance(kSize);
    struct Case {
        unsigned flags;
        int align;
        int height; // in line heights, beyond the margins
        const char* typed;
        const char* kept;
    } cases[] = {
        {0, 0, 5, "abcd", "abc"},
        {0, 2, 5, "abcd", "abc"},
        {0, 6, 5, "abcd", "abc"},
        {C_MultilineEdit::FLAG_MULTILINE, 0, 2, "abcdefg", "abcdef"},
        {C_MultilineEdit::FLAG_MULTILINE, 2, 2, "abcdefg", "abcdef"},
    };
    for (const auto& c : cases) {
        const int h = Editor(DocRect(0, 0, 100, 100), 0).h();
        Editor e(DocRect(0, 0, 20 + 3 * a + a / 2, 20 + c.height * h + h / 2), c.flags, {}, c.align);
        e.edit->OnText(QString::fromLatin1(c.typed));
        EXPECT_EQ(e.edit->GetText(), QString::fromLatin1(c.kept)) << c.flags << " " << c.align;
        EXPECT_EQ(e.window().beeps, 1);
        EXPECT_EQ(e.edit->GetCaret(), int(strlen(c.kept)));
    }
}

TEST(MultilineEdit, EnterKey) {
    struct Case {
        unsigned flags;
        Qt::KeyboardModifiers mods;
        bool passedToView;
        bool endsEditing;
        const char* afterCr; // the text after the CR character that follows the key
    } cases[] = {
        {C_MultilineEdit::FLAG_MULTILINE, {}, false, false, "ab\r"},
        {C_MultilineEdit::FLAG_MULTILINE, Qt::ControlModifier, true, false, "ab\r"},
        {0, {}, true, false, "ab"},
        {11, {}, false, true, "ab"},
    };
    for (const auto& c : cases) {
        Editor e(DocRect(0, 0, 3000, 1000), c.flags, "ab");
        RecordingSink sink;
        e.edit->SetNotifySink(&sink);
        e.edit->SetCaret(2, +1, false);
        e.edit->OnKeyDown(Qt::Key_Return, c.mods);
        EXPECT_EQ(!e.window().passed.empty(), c.passedToView) << c.flags;
        EXPECT_EQ(sink.ends, c.endsEditing ? 1 : 0) << c.flags;
        if (!c.endsEditing) {
            e.edit->OnChar(QChar(13));
            EXPECT_EQ(e.edit->GetText(), QString::fromLatin1(c.afterCr)) << c.flags;
        }
    }
}

TEST(MultilineEdit, CaretStaysInsideAfterAPasteThatRunsPastTheEdge) {
    const int a = MonoAdvance(kSize);
    const int h = Editor(DocRect(0, 0, 100, 100), 0).h();
    // Three characters a line; the multi-line field has room for two and a half lines.
    struct Case {
        unsigned flags;
        int height;
        int end; // caret after End and after Ctrl+End
    } cases[] = {
        {0, 400, 3},                                              // past the right edge
        {C_MultilineEdit::FLAG_MULTILINE, 20 + 2 * h + h / 2, 5}, // past the bottom: end of line 2
    };
    for (const auto& c : cases) {
        Editor e(DocRect(0, 0, 20 + 3 * a + a / 2, c.height), c.flags);
        QGuiApplication::clipboard()->setText("abcdefghij");
        e.edit->Paste();
        EXPECT_EQ(e.edit->GetText(), "abcdefghij"); // no fit test on paste
        e.edit->OnKeyDown(Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(e.edit->GetCaret(), c.end) << c.flags;
        if (c.flags == 0) {
            e.edit->SetCaret(0, +1, false);
            e.edit->OnKeyDown(Qt::Key_End, {});
            EXPECT_EQ(e.edit->GetCaret(), c.end);
        }
    }
}

// The caret of a position stands where its character is drawn, in every rotation, and a click
// into the character's cell puts the caret before it.
TEST(MultilineEdit, RotationMapsCaretAndClicksAlike) {
    const int a = MonoAdvance(kSize);
    for (int rotation : {0, 900, 1800, 2700}) {
        const bool turned = rotation == 900 || rotation == 2700;
        const int W = turned ? 400 : 1500, H = turned ? 1500 : 400;
        Editor e(DocRect(200, 300, 200 + W, 300 + H), 0, "abcdef", 0, rotation);
        e.edit->OnSetFocus(false, {});
        e.edit->SetCaret(3, +1, false);
        const QPoint p = e.pos(3);
        QPoint expected;
        auto toWindow = [&](QPoint t) {
            switch (rotation) {
            case 900:
                return QPoint(t.y(), H - t.x());
            case 1800:
                return QPoint(W - t.x(), H - t.y());
            case 2700:
                return QPoint(W - t.y(), t.x());
            default:
                return t;
            }
        };
        expected = toWindow(p);
        QRect caret;
        ASSERT_TRUE(e.edit->GetCaretRect(&caret));
        EXPECT_EQ(caret.topLeft(), expected) << rotation;
        EXPECT_EQ(caret.height(), kSize) << rotation; // upright in every rotation

        e.edit->SetCaret(0, +1, false);
        e.edit->OnLButtonDown(toWindow(p + QPoint(a / 4, e.h() / 2)), {});
        EXPECT_EQ(e.edit->GetCaret(), 3) << rotation;
        e.edit->OnLButtonUp({});
    }
}

// Drawn without a window, a single-line value runs along the field's bottom edge; turned by 90
// degrees it runs upwards along the field's right edge.
TEST(MultilineEdit, DrawsTheValueTurnedWithTheField) {
    struct Case {
        int rotation;
        DocRect field;
    } cases[] = {{0, DocRect(100, 100, 1100, 400)}, {900, DocRect(100, 100, 400, 1100)}};
    for (const auto& c : cases) {
        QImage image(1200, 1200, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            pw::Dc dc(&image);
            C_MultilineEdit edit(nullptr, &c.field, 0);
            FONT_PARAMS p;
            p.SetFaceAndSize("Arial", 100);
            p.SetRotation(c.rotation);
            edit.SetFontParams(&p);
            edit.SetText("WWWW");
            edit.SetOwnerDC(&dc);
            edit.DrawValue(&dc);
            edit.SetOwnerDC(nullptr);
        }
        const QRect ink = InkBox(image);
        ASSERT_FALSE(ink.isEmpty()) << c.rotation;
        EXPECT_TRUE(c.field.ToQRect().contains(ink)) << c.rotation;
        if (c.rotation == 0) {
            EXPECT_GT(ink.width(), ink.height());
            EXPECT_GT(ink.top(), 250); // along the bottom edge
            EXPECT_LT(ink.left(), 150);
        } else {
            EXPECT_GT(ink.height(), ink.width());
            EXPECT_GT(ink.left(), 250);    // along the right edge
            EXPECT_GT(ink.bottom(), 1000); // starting at the bottom
        }
    }
}

} // namespace
