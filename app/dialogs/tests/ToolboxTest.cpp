/*
 * Drives the colour, line, position and text toolboxes over a fake selection on the test page. A
 * test adds objects, makes a toolbox, sets the selection and refreshes, then works the controls by
 * their numeric ids and reads the objects back. The undo count is the common measure: showing a
 * selection must leave it alone, while an action that changes objects adds a step. Objects are
 * prepared by writing to them directly, which the counts do not include, so they measure the
 * toolbox alone.
 */
#include "SheetTestSupport.h"

#include "app/dialogs/controls/LineListBox.h"
#include "app/dialogs/toolbox/ToolboxColors.h"
#include "app/dialogs/toolbox/ToolboxLines.h"
#include "app/dialogs/toolbox/ToolboxPosition.h"
#include "app/dialogs/toolbox/ToolboxTarget.h"
#include "app/dialogs/toolbox/ToolboxText.h"

#include "app/model/fields/ISingleText.h"
#include "app/model/objects/ItemBox.h"
#include "app/model/objects/ItemEllipse.h"
#include "app/model/objects/ItemLine.h"
#include "app/model/objects/ItemText.h"

#include "imaging/Button.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ResourceIds.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// The selection of a definition view as the toolboxes see it, over the test's page.
class FakeTarget : public C_ToolboxTarget {
public:
    C_Page* page = nullptr;
    // The order counts: the line and text tests expect the controls to show the first object of
    // several.
    std::vector<C_Item*> selection;
    int begun = 0;
    int ended = 0;

    C_Page* GetPage() const override { return page; }
    std::vector<C_Item*> GetSelection() const override { return selection; }
    // Joins the normalized rectangles of the selected objects. For (200,100,400,300) and
    // (300,400,700,500) the result is (200,100,700,500). An empty selection gives a default
    // DocRect.
    DocRect GetSelectionRect() const override {
        DocRect r;
        bool first = true;
        for (C_Item* item : selection) {
            const DocRect i = item->GetRect().Normalized();
            // The first rectangle is taken whole, because joining it with the default one would
            // let the edges of that default into the result.
            r = first ? i
                      : DocRect(std::min(r.left, i.left), std::min(r.top, i.top), std::max(r.right, i.right),
                                std::max(r.bottom, i.bottom));
            first = false;
        }
        return r;
    }
    void BeginChange() override { ++begun; }
    void EndChange() override { ++ended; }
};

// Integer halving drops half a unit when a sum is odd, so two centres that should agree can differ
// by 1; the turning test allows for that.
QPoint centre(const DocRect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

} // namespace

// The fixture's members outlive the toolboxes, which are locals of a test. That order is needed: a
// toolbox keeps pointers to target and place, and one that is still visible writes its place from
// its destructor.
class Toolbox : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        target.page = page;
        // Starting from an unmodified form, a flag found set later comes from the test's own
        // actions.
        doc.SetModifiedFlag(false);
        // Recording the text and answering OK at once keeps a refused value from holding up the
        // run with a real message box, and lets a test count the refusals.
        pw::setMessageBoxHandler([this](const pw::MessageBoxRequest& r) {
            messages.push_back(r.text);
            return pw::mb::IdOk;
        });
    }
    void TearDown() override {
        // The handler captures this, so it has to be taken out before the fixture is destroyed.
        pw::setMessageBoxHandler({});
        SheetTest::TearDown();
    }

    // A toolbox over the fake selection, shown as the program shows it.
    // A box with a white fill and a black border, whatever the defaults of new boxes are.
    C_ItemBox* AddBox(QPoint a, QPoint b) {
        auto* box = Add<C_ItemBox>(a, b);
        box->m_crFill = 0xFFFFFF;
        box->m_bFilled = 1;
        box->m_crLine = 0;
        return box;
    }

    template <class T>
    std::unique_ptr<T> Make() {
        auto box = std::make_unique<T>(&place, nullptr);
        // The target has to be set before the window is shown, because ShowToolbox() refreshes and
        // would otherwise find no selection to read.
        box->SetTarget(&target);
        box->ShowToolbox();
        return box;
    }
    // Stands for a new selection in the view. Replacing the list alone tells the toolbox nothing;
    // its controls follow only when Refresh() runs.
    void Select(std::vector<C_Item*> items, C_Toolbox& box) {
        target.selection = std::move(items);
        box.Refresh();
    }
    // Counts the recorded steps of the page. Keys typed in one go that merge into a single step
    // count once.
    int Steps() const { return page->GetUndoManager()->GetUndoCount(); }
    // click() emits clicked as a mouse would, and has no effect on a disabled button, so a test
    // cannot get past a control that is switched off.
    static void Click(C_Toolbox& box, int id) { box.Control<QAbstractButton>(id)->click(); }
    static bool Checked(C_Toolbox& box, int id) { return box.Control<QAbstractButton>(id)->isChecked(); }
    // Types into a line edit and finishes it with Enter.
    static void Enter(C_Toolbox& box, int id, const QString& text) {
        auto* edit = box.Control<QLineEdit>(id);
        box.activateWindow();
        edit->setFocus();
        // The typed keys must replace the old text; without the selection, 30 typed into an edit
        // showing 20.0 would be added to it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    FakeTarget target;
    // Only the left and top are read, since the size of the window comes from its template. A
    // toolbox writes its frame back here, so a second one made in the same test opens where the
    // first was left.
    QRect place{150, 120, 0, 0};
    QStringList messages;
};

// ---------------------------------------------------------------------------------------------
// Colours

TEST_F(Toolbox, ColoursFallBackToAPartTheObjectHas) {
    auto* line = Add<C_ItemLine>({100, 100}, {500, 300});
    line->m_crLine = 0x0000FF; // red
    auto* box = AddBox({100, 400}, {500, 600});
    box->m_crLine = 0x00FF00;
    box->m_crFill = 0xFF0000; // blue
    auto* field = Add<C_ISingleText>({100, 700}, {900, 800});
    FONT_PARAMS caption = field->m_fpCaption;
    caption.SetColor(0x00FFFF);
    field->SetCaptionParams(caption);
    FONT_PARAMS fill = *field->GetTextParams();
    fill.SetColor(0x123456);
    field->SetTextParams(fill);
    // The setters above may have marked the form, and the check at the end must see only what the
    // toolbox did.
    doc.SetModifiedFlag(false);
    auto tb = Make<C_ToolboxColors>();

    struct Case {
        C_Item* item;
        int asked;
        int shown;
        ColourRef colour;
    } cases[] = {
        {line, C_ToolboxColors::FillModeText, C_ToolboxColors::Border, 0x0000FF},
        {box, C_ToolboxColors::FillModeText, C_ToolboxColors::Fill, 0xFF0000},
        {box, C_ToolboxColors::Text, C_ToolboxColors::Fill, 0xFF0000},
        {field, C_ToolboxColors::Text, C_ToolboxColors::Text, 0x00FFFF},
        {field, C_ToolboxColors::FillModeText, C_ToolboxColors::FillModeText, 0x123456},
        {field, C_ToolboxColors::Border, C_ToolboxColors::Border, 0},
    };
    for (const Case& c : cases) {
        // Emptying the selection unchecks the targets, so no case starts from the part the
        // previous one left checked.
        Select({}, *tb);
        ASSERT_EQ(tb->CheckedTarget(), C_ToolboxColors::None);
        // Assigned without Select(), whose refresh would check Border before the click. Here the
        // click alone has to read the new object.
        target.selection = {c.item};
        Click(*tb, c.asked);
        EXPECT_EQ(tb->CheckedTarget(), c.shown) << c.asked;
        EXPECT_EQ(tb->Swatch()->GetColor(), c.colour) << c.asked;
    }
    // The line's red is a preset: its radio shows it.
    Select({line}, *tb);
    // The line falls back to Border again. Preset ids count up from 1133, so 1135 is the preset
    // with index 2.
    Click(*tb, C_ToolboxColors::FillModeText);
    EXPECT_TRUE(Checked(*tb, 1135));
    // Reading colours, even through several fallbacks, must neither record a step nor mark the
    // form.
    EXPECT_EQ(Steps(), 0);
    EXPECT_FALSE(doc.IsModified());
}

// Two selected boxes clear the target although both have a fill. A preset clicked then finds no
// part to write, BeginChange() gets an empty list and returns false, and both boxes stay white.
TEST_F(Toolbox, ColoursWorkOnOneObjectOnly) {
    auto* a = AddBox({100, 100}, {500, 300});
    auto* b = AddBox({100, 400}, {500, 600});
    auto tb = Make<C_ToolboxColors>();
    Select({a}, *tb);
    Click(*tb, C_ToolboxColors::Fill);
    Select({a, b}, *tb);
    EXPECT_EQ(tb->CheckedTarget(), C_ToolboxColors::None);
    Click(*tb, 1135); // red: no target, nothing changes
    EXPECT_EQ(a->m_crFill, 0xFFFFFFu);
    EXPECT_EQ(b->m_crFill, 0xFFFFFFu);
    EXPECT_EQ(Steps(), 0);
}

// The blue preset and the transparent button make one step each. The second step changes only
// m_bFilled and keeps the blue, since the preset is still checked. Undoing goes back the same way:
// first the box is filled again, then it is white.
TEST_F(Toolbox, TransparentFillTakesTheChosenColourInOneStep) {
    auto* box = AddBox({100, 100}, {500, 300});
    auto tb = Make<C_ToolboxColors>();
    Select({box}, *tb);
    Click(*tb, C_ToolboxColors::Fill);
    Click(*tb, 1136); // blue
    EXPECT_EQ(box->m_crFill, 0xFF0000u);
    EXPECT_EQ(tb->Swatch()->GetColor(), 0xFF0000u);
    EXPECT_TRUE(box->m_bFilled);
    Click(*tb, 1025); // "P"
    EXPECT_EQ(box->m_crFill, 0xFF0000u);
    EXPECT_FALSE(box->m_bFilled);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(Steps(), 2);
    EXPECT_EQ(box->m_crLine, 0u); // the border is another part
    page->GetUndoManager()->Undo();
    EXPECT_TRUE(box->m_bFilled);
    page->GetUndoManager()->Undo();
    EXPECT_EQ(box->m_crFill, 0xFFFFFFu);
}

// Lines must get black and fills white in place of the automatic value. The border starts green,
// so finding 0 proves that a colour was written; the fill starts white and would show a marker
// stored by mistake.
TEST_F(Toolbox, AutomaticColourIsNeverStored) {
    auto* box = AddBox({100, 100}, {500, 300});
    box->m_crLine = 0x00FF00;
    auto tb = Make<C_ToolboxColors>();
    Select({box}, *tb);
    Click(*tb, C_ToolboxColors::Border);
    // Emitted directly, so the picker's popup need not be opened to choose the automatic entry.
    emit tb->Picker()->colourChosen(kAutomaticColour);
    EXPECT_EQ(box->m_crLine, 0u);
    Click(*tb, C_ToolboxColors::Fill);
    emit tb->Picker()->colourChosen(kAutomaticColour);
    EXPECT_EQ(box->m_crFill, 0xFFFFFFu);
}

// With no page, the base class reports an empty selection even though the fake target still lists
// the box. Both toolboxes then have to ignore input: neither the red preset nor a typed left edge
// of 50 mm may reach the box.
TEST_F(Toolbox, NothingChangesWithoutADefinitionView) {
    auto* box = AddBox({100, 100}, {500, 300});
    auto colours = Make<C_ToolboxColors>();
    auto position = Make<C_ToolboxPosition>();
    Select({box}, *colours);
    Click(*colours, C_ToolboxColors::Fill);
    target.page = nullptr; // the active window shows its fill view
    // Only the colours toolbox is refreshed. The position toolbox still has to notice the missing
    // page when the value is entered.
    colours->Refresh();
    EXPECT_EQ(colours->CheckedTarget(), C_ToolboxColors::None);
    Click(*colours, 1135);
    Enter(*position, 1113, QStringLiteral("50"));
    EXPECT_EQ(box->m_crFill, 0xFFFFFFu);
    EXPECT_EQ(box->GetRect().Normalized().left, 100);
    EXPECT_EQ(Steps(), 0);
}

// ---------------------------------------------------------------------------------------------
// Lines

TEST_F(Toolbox, DashedStyleGivesEveryBoxWidthOneAndTheCornersShown) {
    std::vector<C_ItemBox*> boxes;
    for (int i = 0; i < 3; ++i)
        boxes.push_back(AddBox({100, 100 + 300 * i}, {500, 300 + 300 * i}));
    boxes[0]->m_nWidth = 10;
    boxes[0]->m_bRounded = 1;
    boxes[0]->m_sizeCorner = QSize(40, 60);
    boxes[2]->m_nWidth = 25;
    // The first box has corners of 40 by 60 and a width of 10, which appear as 60 in edit 1204 and
    // as row 2 of the size list. The width 25 of the third box must not show.
    auto tb = Make<C_ToolboxLines>();
    Select({boxes.begin(), boxes.end()}, *tb);
    EXPECT_TRUE(tb->Control<QCheckBox>(1212)->isChecked());
    EXPECT_EQ(tb->Control<QLineEdit>(1204)->text(), QStringLiteral("60"));
    EXPECT_EQ(tb->Control<C_SizeListBox>(1112)->currentRow(), 2);
    EXPECT_EQ(Steps(), 0); // showing the first box changes none

    // Unlike clicking, setting the row from code also emits the list's change signal, so this
    // stands for a user's choice.
    tb->Control<C_LineListBox>(1163)->setCurrentRow(1);
    for (C_ItemBox* b : boxes) {
        EXPECT_EQ(b->m_nStyle, 1);
        EXPECT_EQ(b->m_nWidth, 1);
        EXPECT_TRUE(b->m_bRounded);
        EXPECT_EQ(b->m_sizeCorner, QSize(40, 60));
    }
    // Width 1 goes with this style, so the list of widths is switched off.
    EXPECT_FALSE(tb->Control<C_SizeListBox>(1112)->isEnabled());
    EXPECT_EQ(Steps(), 1);
    EXPECT_TRUE(doc.IsModified());
}

// Filling the edits from code changes their text just as typing does. The toolbox has to tell the
// two apart, or showing b after a would write 80 by 30 over the 20 by 20 of the box shown before,
// or the other way round.
TEST_F(Toolbox, ShowingBoxesWithOtherRadiiChangesNeither) {
    auto* a = AddBox({100, 100}, {500, 300});
    auto* b = AddBox({100, 400}, {500, 600});
    a->m_bRounded = b->m_bRounded = 1;
    a->m_sizeCorner = QSize(20, 20);
    b->m_sizeCorner = QSize(80, 30);
    auto tb = Make<C_ToolboxLines>();
    Select({a}, *tb);
    Select({b}, *tb);
    Select({a, b}, *tb);
    EXPECT_EQ(a->m_sizeCorner, QSize(20, 20));
    EXPECT_EQ(b->m_sizeCorner, QSize(80, 30));
    EXPECT_EQ(Steps(), 0);
}

// The radius is applied while typing, before Enter. With the coupling on, the one edit sets both
// corner sizes, and 1234 is held to 300 in each. The four keys make one step, so a single undo
// returns to 10 by 10.
TEST_F(Toolbox, TypedRadiusIsOneStepClampedAndCoupled) {
    auto* box = AddBox({100, 100}, {500, 300});
    box->m_bRounded = 1;
    box->m_sizeCorner = QSize(10, 10);
    auto tb = Make<C_ToolboxLines>();
    Select({box}, *tb);
    tb->Control<QCheckBox>(1263)->click(); // "Společně"
    EXPECT_EQ(Steps(), 0);
    auto* edit = tb->Control<QLineEdit>(1111);
    tb->activateWindow();
    edit->setFocus();
    edit->selectAll();
    // Text that is no number changes nothing and records nothing, so it cannot take up the step
    // that the digits make later.
    QTest::keyClicks(edit, QStringLiteral("ab"));
    EXPECT_EQ(box->m_sizeCorner, QSize(10, 10));
    EXPECT_EQ(Steps(), 0);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("1234"));
    EXPECT_EQ(box->m_sizeCorner, QSize(300, 300));
    EXPECT_EQ(tb->Control<QLineEdit>(1204)->text(), QStringLiteral("300"));
    // The object already holds 300 while the edit may still read 1234. Enter brings the edit in
    // line with the stored value without adding a step.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->text(), QStringLiteral("300"));
    EXPECT_TRUE(tb->isVisible()); // Enter reaches the edit, not the window
    EXPECT_EQ(Steps(), 1);
    page->GetUndoManager()->Undo();
    EXPECT_EQ(box->m_sizeCorner, QSize(10, 10));
}

// ---------------------------------------------------------------------------------------------
// Position

TEST_F(Toolbox, PositionShowsMillimetres) {
    EXPECT_EQ(C_ToolboxPosition::FormatValue(120), QStringLiteral("12.0"));
    EXPECT_EQ(C_ToolboxPosition::FormatValue(125), QStringLiteral("12.50"));
    EXPECT_EQ(C_ToolboxPosition::FormatValue(0), QStringLiteral("0.0"));
    EXPECT_EQ(C_ToolboxPosition::FormatValue(-35), QStringLiteral("-3.50"));
}

// The edits show the joined rectangle: the left edge 200 reads 20.0, and the width 700 - 200 reads
// 50.0. A new left edge shifts both objects alike, so the ellipse stays 100 units to the right of
// the box.
TEST_F(Toolbox, TypedLeftEdgeMovesTheSelection) {
    auto* a = AddBox({200, 100}, {400, 300});
    auto* b = Add<C_ItemEllipse>({300, 400}, {700, 500});
    auto tb = Make<C_ToolboxPosition>();
    Select({a, b}, *tb);
    EXPECT_EQ(tb->Control<QLineEdit>(1113)->text(), QStringLiteral("20.0"));
    EXPECT_EQ(tb->Control<QLineEdit>(1112)->text(), QStringLiteral("50.0"));
    // A comma and a point must both work as the decimal sign. 12.34 mm is 123.4 units, stored as
    // 123, so the edit then reads 12.30 and not what was typed.
    for (const QString& typed : {QStringLiteral("12,34"), QStringLiteral("12.34")}) {
        Select({a, b}, *tb);
        // Moving to 30 first makes the next entry a real move in the second round too, where the
        // box already stands at 123. Two entries in each of two rounds give the 4 steps counted
        // below.
        Enter(*tb, 1113, QStringLiteral("30"));
        Enter(*tb, 1113, typed);
        EXPECT_EQ(a->GetRect().Normalized().left, 123) << typed.toStdString();
        EXPECT_EQ(b->GetRect().Normalized().left, 223) << typed.toStdString();
        EXPECT_EQ(tb->Control<QLineEdit>(1113)->text(), QStringLiteral("12.30"));
    }
    EXPECT_EQ(a->GetRect().Normalized().Width(), 200);
    EXPECT_EQ(Steps(), 4);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(tb->isVisible());
}

// The joined width is 500 - 100 = 400, and 80 mm is 800, a factor of 2 about the left edge. Box a
// grows from 100 to 200 wide. Box b starts 200 from the edge, so it moves to 100 + 400 = 500 and
// its width of 200 becomes 400. Tops and heights stay.
TEST_F(Toolbox, DoubledWidthDoublesSizesAndDistances) {
    auto* a = AddBox({100, 100}, {200, 300});
    auto* b = AddBox({300, 400}, {500, 500});
    auto tb = Make<C_ToolboxPosition>();
    Select({a, b}, *tb);
    Enter(*tb, 1112, QStringLiteral("80"));
    const DocRect ra = a->GetRect().Normalized();
    const DocRect rb = b->GetRect().Normalized();
    EXPECT_EQ(ra, DocRect(100, 100, 300, 300));
    EXPECT_EQ(rb, DocRect(500, 400, 900, 500));
    EXPECT_EQ(Steps(), 1);
    // One undo must bring back both boxes, since they were recorded in the same step.
    page->GetUndoManager()->Undo();
    EXPECT_EQ(a->GetRect().Normalized(), DocRect(100, 100, 200, 300));
    EXPECT_EQ(b->GetRect().Normalized(), DocRect(300, 400, 500, 500));
}

// A refused entry gives exactly one message, leaves the object and the history alone and puts the
// old value back into the edit. Widths of 0 and less are refused, and so is 0,01: that is a tenth
// of one unit, too small to leave any width.
TEST_F(Toolbox, UnusableValuesAreRefusedWithAMessage) {
    auto* a = AddBox({100, 100}, {200, 300});
    auto* line = Add<C_ItemLine>({300, 100}, {300, 500}); // no width to scale
    auto tb = Make<C_ToolboxPosition>();
    Select({a}, *tb);
    struct Case {
        int edit;
        const char* text;
        const char* shown; // the value the objects still have
    } cases[] = {{1113, "abc", "10.0"},
                 {1114, "x5", "30.0"},
                 {1112, "0", "10.0"},
                 {1111, "-5", "20.0"},
                 {1112, "0,01", "10.0"}};
    for (const Case& c : cases) {
        // Emptied for each case so that a second message for the same entry, for instance on
        // losing the focus, would be noticed.
        messages.clear();
        Enter(*tb, c.edit, QString::fromUtf8(c.text));
        EXPECT_EQ(messages.size(), 1) << c.text;
        EXPECT_EQ(a->GetRect().Normalized(), DocRect(100, 100, 200, 300)) << c.text;
        EXPECT_EQ(tb->Control<QLineEdit>(c.edit)->text(), QString::fromUtf8(c.shown)) << c.text;
    }
    EXPECT_EQ(Steps(), 0);
    // A straight line's zero width is never divided by: it keeps its offset and shape.
    Select({line}, *tb);
    // Moving needs no scaling, so the vertical line goes from 300 to 400 and keeps its height of
    // 500 - 100 = 400.
    Enter(*tb, 1113, QStringLiteral("40"));
    EXPECT_EQ(line->GetRect().Normalized().left, 400);
    EXPECT_EQ(line->GetRect().Normalized().Height(), 400);
}

// ---------------------------------------------------------------------------------------------
// Text

TEST_F(Toolbox, TurningATextKeepsItsCentre) {
    // Far enough from the page's edges to turn without being pushed back inside.
    auto* text = Add<C_ItemText>({800, 1500}, {800, 1500});
    text->SetText(QStringLiteral("Příjmení a jméno"));
    text->SetPosition({800, 1500});
    auto tb = Make<C_ToolboxText>();
    Select({text}, *tb);
    const QPoint before = centre(text->GetRect().Normalized());
    const QSize size = text->GetSize();
    for (int id : {1157, 1106, 1159, 1104}) {
        Click(*tb, id);
        const QPoint now = centre(text->GetRect().Normalized());
        EXPECT_LE(std::abs(now.x() - before.x()), 1) << id;
        EXPECT_LE(std::abs(now.y() - before.y()), 1) << id;
    }
    EXPECT_EQ(text->GetSize(), size);
    EXPECT_EQ(Steps(), 4);
    // Undoing the fourth turn shows the state after the third, a rotation of 2700 tenths of a
    // degree.
    page->GetUndoManager()->Undo();
    EXPECT_EQ(text->GetRotation(), 2700);
}

// A quarter turn swaps width and height. About its centre this text would reach above the page, so
// it has to be moved down until its top is exactly 0, and neither shortened nor left sticking out.
TEST_F(Toolbox, TextTurnedNearTheEdgeStaysWholeOnThePage) {
    auto* text = Add<C_ItemText>({150, 260}, {150, 260});
    text->SetText(QStringLiteral("Objednávka zboží"));
    text->SetPosition({150, 260});
    const QSize size = text->GetSize();
    ASSERT_GT(size.width(), 2 * 260); // too long to turn about its centre so near the top
    auto tb = Make<C_ToolboxText>();
    Select({text}, *tb);
    Click(*tb, 1157);
    EXPECT_EQ(text->GetSize(), size.transposed());
    EXPECT_EQ(text->GetRect().Normalized().top, 0);
}

// A plain text object has no use for some of the controls, which are off, while turning stays
// possible. Setting bold writes the font back without strikeout, but must leave the wording and
// the alignment as they were.
TEST_F(Toolbox, BoldTextKeepsItsTextAndAlignment) {
    auto* text = Add<C_ItemText>({300, 600}, {300, 600});
    text->SetText(QStringLiteral("Podpis"));
    FONT_PARAMS f = text->GetFontParams();
    f.SetStyle(false, false, false, true);
    text->SetFontParams(f);
    const int align = text->GetAlignment();
    auto tb = Make<C_ToolboxText>();
    Select({text}, *tb);
    EXPECT_FALSE(tb->Control(1183)->isEnabled());
    EXPECT_FALSE(tb->Control(1121)->isEnabled());
    EXPECT_FALSE(tb->Control(1111)->isEnabled());
    EXPECT_TRUE(tb->Control(1104)->isEnabled());
    Click(*tb, 1177);
    EXPECT_TRUE(text->IsBold());
    EXPECT_FALSE(text->IsStrikeOut());
    EXPECT_EQ(text->GetText(), QStringLiteral("Podpis"));
    EXPECT_EQ(text->GetAlignment(), align);
    EXPECT_EQ(Steps(), 1);
}

// A field has two texts with fonts of their own, and the toolbox shows the caption first. Sizes
// are tenths of a point, so 95 reads 9.5 and 120 reads 12. Button 1383 switches to the preset
// text, for which the caption place and the turns are off. Switching only shows values and records
// nothing.
TEST_F(Toolbox, FieldShowsCaptionOrPresetText) {
    auto* field = Add<C_ISingleText>({100, 700}, {900, 800});
    field->SetCaption(QStringLiteral("Jméno"));
    field->SetCaptionPosition(1, 2);
    FONT_PARAMS caption = field->m_fpCaption;
    caption.SetFaceAndSize(QStringLiteral("Courier New"), 95);
    caption.SetStyle(false, true, false, false);
    field->SetCaptionParams(caption);
    FONT_PARAMS fill = *field->GetTextParams();
    fill.SetFaceAndSize(QStringLiteral("Liberation Serif"), 120);
    fill.SetAlignment(6);
    field->SetTextParams(fill);
    // The model separates lines with CR. The edit below shows the same break as LF, so the text is
    // converted in both directions.
    field->SetText(QStringLiteral("Praha\rBrno"));
    auto tb = Make<C_ToolboxText>();
    Select({field}, *tb);
    EXPECT_EQ(tb->Control<QComboBox>(1000)->currentText(), QStringLiteral("Courier New"));
    EXPECT_EQ(tb->Control<QComboBox>(1026)->currentText(), QStringLiteral("9.5"));
    EXPECT_TRUE(Checked(*tb, 1178));
    EXPECT_EQ(tb->Control<QPlainTextEdit>(1111)->toPlainText(), QStringLiteral("Jméno"));
    EXPECT_TRUE(Checked(*tb, 1132));
    EXPECT_TRUE(tb->Control(1132)->isEnabled());
    EXPECT_FALSE(tb->Control(1184)->isEnabled());

    Click(*tb, 1383);
    EXPECT_EQ(tb->Control<QComboBox>(1000)->currentText(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(tb->Control<QComboBox>(1026)->currentText(), QStringLiteral("12"));
    EXPECT_FALSE(Checked(*tb, 1178));
    EXPECT_TRUE(Checked(*tb, 1184));
    EXPECT_EQ(tb->Control<QPlainTextEdit>(1111)->toPlainText(), QStringLiteral("Praha\nBrno"));
    EXPECT_FALSE(tb->Control(1132)->isEnabled());
    EXPECT_FALSE(tb->Control(1157)->isEnabled());
    EXPECT_TRUE(tb->Control(1111)->isEnabled());
    EXPECT_EQ(Steps(), 0);

    // Typing is one step, stored with CR line breaks.
    auto* edit = tb->Control<QPlainTextEdit>(1111);
    tb->activateWindow();
    edit->setFocus();
    // The cursor goes behind the last line, so the break and the word are added after Brno.
    edit->moveCursor(QTextCursor::End);
    // Enter has to make a new line here and neither close the toolbox nor end the typing. Together
    // with the five letters after it this is still one step.
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, QStringLiteral("Plzen"));
    EXPECT_EQ(field->GetText(), QStringLiteral("Praha\rBrno\rPlzen"));
    EXPECT_EQ(Steps(), 1);
    EXPECT_TRUE(tb->isVisible());
    page->GetUndoManager()->Undo();
    EXPECT_EQ(field->GetText(), QStringLiteral("Praha\rBrno"));
}

// Choosing a face for two fields writes the font and the caption place shown, both taken from the
// first field, but never the wording, or both would be called Jméno.
TEST_F(Toolbox, TwoFieldsShareFontAndPlaceButKeepTheirTexts) {
    auto* a = Add<C_ISingleText>({100, 700}, {900, 800});
    auto* b = Add<C_ISingleText>({100, 1000}, {900, 1100});
    a->SetCaption(QStringLiteral("Jméno"));
    b->SetCaption(QStringLiteral("Příjmení"));
    a->SetCaptionPosition(2, 1);
    b->SetCaptionPosition(1, 0);
    auto tb = Make<C_ToolboxText>();
    Select({a, b}, *tb);
    auto* faces = tb->Control<QComboBox>(1000);
    const int courier = faces->findText(QStringLiteral("Courier New"));
    // findText() returns -1 for a missing entry, and selecting that would make the checks below
    // meaningless.
    ASSERT_GE(courier, 0);
    faces->setCurrentIndex(courier);
    // Setting the index from code does not emit activated, which Qt sends only for a user's
    // choice, so the test sends it.
    emit faces->activated(courier);
    EXPECT_EQ(a->m_fpCaption.GetFace(), QStringLiteral("Courier New"));
    EXPECT_EQ(b->m_fpCaption.GetFace(), QStringLiteral("Courier New"));
    EXPECT_EQ(a->GetCaption(), QStringLiteral("Jméno"));
    EXPECT_EQ(b->GetCaption(), QStringLiteral("Příjmení"));
    // The place read from the first field goes to both; the cross keeps each side.
    EXPECT_EQ(b->GetCaptionPosition(), D_POSITION(2, 1));
    // Moves b away again, so the next check can only pass if the click writes the place to both
    // fields. Being a direct write it adds no step, and the total stays 2.
    b->SetCaptionPosition(1, 0);
    Click(*tb, 1446);
    EXPECT_EQ(a->GetCaptionPosition(), D_POSITION(2, 3));
    EXPECT_EQ(b->GetCaptionPosition(), D_POSITION(2, 3));
    EXPECT_EQ(Steps(), 2);
}

// Bold goes to both objects, but the text object in front gave the toolbox no caption place. The
// field must keep its own (3, 2) and not receive whatever the place buttons happen to stand at.
TEST_F(Toolbox, CaptionPlaceIsWrittenOnlyWhenItWasRead) {
    auto* text = Add<C_ItemText>({300, 600}, {300, 600});
    auto* field = Add<C_ISingleText>({100, 700}, {900, 800});
    field->SetCaptionPosition(3, 2);
    field->SetCaption(QStringLiteral("Jméno"));
    auto tb = Make<C_ToolboxText>();
    // A text object first: the toolbox shows its font and knows no caption place.
    Select({text, field}, *tb);
    Click(*tb, 1177);
    EXPECT_TRUE(field->m_fpCaption.IsBold());
    EXPECT_EQ(field->GetCaptionPosition(), D_POSITION(3, 2));
    EXPECT_EQ(field->GetCaption(), QStringLiteral("Jméno"));
}

// Underlining has to change that one attribute. Neither the unknown face nor the size 77, for
// which no entry is selected, may be replaced by a listed one, even though the boxes have no
// matching entry to read back.
TEST_F(Toolbox, TextWithoutSelectionOrWithAFaceNotInstalledChangesNothing) {
    auto* text = Add<C_ItemText>({300, 600}, {300, 600});
    FONT_PARAMS f = text->GetFontParams();
    f.SetFaceAndSize(QStringLiteral("Neznámé písmo"), 77);
    text->SetFontParams(f);
    auto tb = Make<C_ToolboxText>();
    Select({}, *tb);
    EXPECT_FALSE(tb->Control(1000)->isEnabled());
    Select({text}, *tb);
    // The face the form names is shown although no family of that name is installed.
    EXPECT_EQ(tb->Control<QComboBox>(1000)->currentText(), QStringLiteral("Neznámé písmo"));
    EXPECT_EQ(tb->Control<QComboBox>(1026)->currentIndex(), -1);
    Click(*tb, 1179);
    EXPECT_EQ(text->GetFace(), QStringLiteral("Neznámé písmo"));
    EXPECT_EQ(text->GetFontParams().GetSize(), 77);
    EXPECT_TRUE(text->IsUnderline());
}

// Face names are matched without regard to case, so the stored "arial ce" selects the entry "Arial
// CE". A face chosen afterwards goes to the selected object alone; the other text keeps its own.
TEST_F(Toolbox, TheFacesDrawingSubstitutesAreListedSelectedAndStored) {
    auto* times = Add<C_ItemText>({300, 600}, {300, 600});
    auto* arial = Add<C_ItemText>({300, 900}, {300, 900});
    for (auto [item, face] : {std::pair{times, "Times New Roman CE"}, {arial, "arial ce"}}) {
        FONT_PARAMS f = item->GetFontParams();
        f.SetFaceAndSize(QString::fromLatin1(face), 120);
        item->SetFontParams(f);
    }
    auto tb = Make<C_ToolboxText>();
    auto* faces = tb->Control<QComboBox>(1000);
    for (const char* listed : {"Arial CE", "Times New Roman", "Times New Roman CE", "Times", "Courier New"})
        EXPECT_GE(faces->findText(listed, Qt::MatchExactly), 0) << listed;
    Select({times}, *tb);
    EXPECT_EQ(faces->currentText(), QStringLiteral("Times New Roman CE"));
    Select({arial}, *tb);
    EXPECT_EQ(faces->currentText(), QStringLiteral("Arial CE"));
    const int entry = faces->findText("Courier New", Qt::MatchExactly);
    faces->setCurrentIndex(entry);
    emit faces->activated(entry);
    EXPECT_EQ(arial->GetFace(), QStringLiteral("Courier New"));
    EXPECT_EQ(times->GetFace(), QStringLiteral("Times New Roman CE"));
}

// ---------------------------------------------------------------------------------------------
// Windows

TEST_F(Toolbox, ClosedToolboxReopensWhereItWas) {
    {
        auto tb = Make<C_ToolboxLines>();
        EXPECT_EQ(tb->pos(), QPoint(150, 120));
        tb->move(320, 240);
        tb->close();
        EXPECT_FALSE(tb->isVisible());
        EXPECT_EQ(place.topLeft(), QPoint(320, 240));
        // The window has been placed once, so it keeps its own position and the rectangle is not
        // read again.
        tb->ShowToolbox();
        EXPECT_EQ(tb->pos(), QPoint(320, 240));
        QTest::keyClick(tb.get(), Qt::Key_Escape);
        EXPECT_TRUE(tb->isVisible());
    }
    // The next run makes a new window from the stored place.
    auto again = Make<C_ToolboxLines>();
    EXPECT_EQ(again->pos(), QPoint(320, 240));
    auto colours = Make<C_ToolboxColors>();
    QTest::keyClick(colours.get(), Qt::Key_Escape);
    EXPECT_FALSE(colours->isVisible());
}
