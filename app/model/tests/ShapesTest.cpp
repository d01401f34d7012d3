/*
 * Tests the geometry and the attributes of boxes, lines and ellipses without drawing them. The
 * settings tests follow one path: a shape adds its pages to a list, the test edits values and sets
 * the matching changed flags, and ApplySettings writes those groups back, optionally leaving a
 * chain of undo records. Restoring a record returns another one for redo. New shapes start from
 * shared default records, which one test changes through SaveAsDefault.
 */
#include "app/model/objects/ItemBox.h"
#include "app/model/objects/ItemDefaults.h"
#include "app/model/objects/ItemEllipse.h"
#include "app/model/objects/ItemLine.h"
#include "app/model/settings/LinesSettingsDlg.h"
#include "app/model/settings/ObjSettPageList.h"
#include "app/model/settings/ObjectsSettingsDlg.h"
#include "app/model/undo/ItemBackup.h"

#include <gtest/gtest.h>

namespace {

// The defaults are process-wide; every test here starts from the built-in ones.
class Shapes : public ::testing::Test {
protected:
    // Must run before a shape is constructed, since shapes take their attributes from these
    // records at that moment. TearDown repeats it so that changed defaults do not reach other
    // tests in the process.
    void SetUp() override {
        LineDefaults() = LINE_PARAMS();
        FillDefaults() = FILL_PARAMS();
        BoxDefaults() = BOX_PARAMS();
    }
    void TearDown() override { SetUp(); }
};

// Two conditions decide a hit: the point must lie in the line's rectangle grown by a margin, and
// it must be close to the line itself. The cases put the limit of the second somewhere between 19
// and 42 units. For example, (60, 40) is 20 / 1.41, about 14, from the diagonal and hits, while
// (80, 20) is 60 / 1.41, about 42, and misses.
TEST_F(Shapes, LineHitTest) {
    struct Case {
        QPoint a, b, p;
        bool hit;
    } cases[] = {
        {{0, 0}, {100, 100}, {50, 50}, true},
        {{0, 0}, {100, 100}, {60, 40}, true},  // about 14 away
        {{0, 0}, {100, 100}, {80, 20}, false}, // about 42 away
        {{0, 0}, {100, 100}, {50, -50}, true}, // mirrored across p1 by the folded offsets
        {{0, 0}, {1000, 0}, {500, 50}, false}, // in the grown rectangle, but 50 away
        {{0, 0}, {1000, 0}, {500, 19}, true},
        {{0, 0}, {1000, 0}, {500, 51}, false},       // outside the grown rectangle
        {{500, 500}, {500, 500}, {510, 510}, true},  // no length: near its point
        {{500, 500}, {500, 500}, {530, 530}, false}, // no length: inside the rectangle, but far
    };
    for (const auto& c : cases) {
        C_ItemLine line;
        line.SetPoints(c.a, c.b);
        EXPECT_EQ(line.HitTest(c.p), c.hit) << c.p.x() << "," << c.p.y();
    }
}

TEST_F(Shapes, BoundRectGrowsByHalfThePenWidth) {
    C_ItemBox box;
    box.SetPoints({100, 100}, {200, 200});
    // The growth matches width / 2 + 1 in whole numbers, taken from the stored width with its
    // sign: 10 gives 6, so 100 becomes 94; -1 gives 1, as width 0 does; -6 gives -2, so the
    // rectangle shrinks to 102.
    struct Case {
        int width;
        DocRect bound;
    } cases[] = {{0, {99, 99, 201, 201}},
                 {10, {94, 94, 206, 206}},
                 {-1, {99, 99, 201, 201}},
                 {-6, {102, 102, 198, 198}}};
    for (const auto& c : cases) {
        box.m_nWidth = c.width;
        EXPECT_EQ(box.GetBoundRect(), c.bound) << c.width;
    }
}

TEST_F(Shapes, LinesPageMergesTheLevelsOfOneShape) {
    C_ItemBox box;
    box.m_nWidth = ~5; // hidden, width 5
    box.m_crLine = 0x0000FF;
    box.m_crFill = 0x00FF00;
    box.m_bRounded = 1;
    box.m_sizeCorner = {30, 40};
    C_ObjSettPageList list;
    box.AddSettingsPages(list);
    // The line, fill and corner levels share one page id and are merged, so only the lines page
    // and the general page remain.
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetAt(0)->GetIDD(), IDD_LINES_SETTINGS);
    auto* p = list.Find<C_LinesSettingsDlg>(IDD_LINES_SETTINGS);
    EXPECT_TRUE(p->m_bHasLine && p->m_bHasFill && p->m_bHasBox && p->m_bShowBox);
    EXPECT_FALSE(p->m_bShowLine || p->m_bShowEllipse);
    // The page separates what the record packs into one number: the stored -6 becomes width 5 plus
    // a cleared visibility flag.
    EXPECT_EQ(p->m_nLineWidth, 5);
    EXPECT_FALSE(p->m_bLineVisible);
    EXPECT_EQ(p->m_crLine, 0x0000FFu);
    EXPECT_EQ(p->m_crFill, 0x00FF00u);
    EXPECT_EQ(p->m_sizeRadius, QSize(30, 40));

    // A line and an ellipse selected together: the first object's groups, both shapes previewed.
    C_ItemLine line;
    C_ItemEllipse ellipse;
    ellipse.m_crFill = 0x123456;
    C_ObjSettPageList two;
    line.AddSettingsPages(two);
    ellipse.AddSettingsPages(two);
    // The line was added first but brings no fill group, so the fill colour of the ellipse fills
    // that gap.
    auto* q = two.Find<C_LinesSettingsDlg>(IDD_LINES_SETTINGS);
    EXPECT_TRUE(q->m_bShowLine && q->m_bShowEllipse && q->m_bShared);
    EXPECT_TRUE(q->m_bHasFill);
    EXPECT_EQ(q->m_crFill, 0x123456u);
}

TEST_F(Shapes, HidingTheLineStoresTheComplementAndUndoChainsAllLevels) {
    C_ItemBox box;
    box.SetPosSize(100, 500, 50, 20);
    box.m_nWidth = 5;
    C_ObjSettPageList list;
    box.AddSettingsPages(list);
    auto* lines = list.Find<C_LinesSettingsDlg>(IDD_LINES_SETTINGS);
    auto* general = list.Find<C_ObjectsSettingsDlg>(IDD_OBJECTS_SETTINGS);
    lines->m_bLineVisible = false;
    lines->m_crLine = 0x0000FF;
    // An edited value counts only if its group's changed flag is set. The fill flag stays off
    // here, so that group is neither applied nor recorded.
    lines->m_bLineChanged = true;
    lines->m_bRounded = true;
    lines->m_sizeRadius = {20, 20};
    lines->m_bBoxChanged = true;
    general->m_nX = 300;
    general->m_bXChanged = true;

    std::unique_ptr<C_Backup> rec;
    box.ApplySettings(list, &rec);
    // Hiding keeps the width: the complement of 5 is -6, and taking the complement again gives 5
    // back.
    EXPECT_EQ(box.m_nWidth, -6);
    EXPECT_EQ(box.m_crLine, 0x0000FFu);
    EXPECT_EQ(box.m_bRounded, 1);
    EXPECT_EQ(box.GetPosition().x(), 300);
    EXPECT_EQ(box.m_crFill, 0xFFFFFFu); // the fill group was not changed

    // Most derived level first: box, then line, then position (fill made no record).
    ASSERT_NE(rec, nullptr);
    using BoxRec = C_Item::Sbackup<C_ItemWBox, BOX_PARAMS>;
    using LineRec = C_Item::Sbackup<C_ItemLineBase, LINE_PARAMS>;
    // The casts name the exact record type of each level, so the order of the chain is fixed here,
    // not just its length.
    ASSERT_NE(dynamic_cast<BoxRec*>(rec.get()), nullptr);
    ASSERT_NE(dynamic_cast<LineRec*>(rec->GetNext()), nullptr);
    ASSERT_NE(dynamic_cast<C_Item::backup*>(rec->GetNext()->GetNext()), nullptr);
    EXPECT_EQ(rec->GetNext()->GetNext()->GetNext(), nullptr);

    // Restoring the head undoes the whole chain, since outline, corners and position all return.
    // The result is a chain for redo that covers the same levels.
    auto redo = rec->Restore();
    EXPECT_EQ(box.m_nWidth, 5);
    EXPECT_EQ(box.m_crLine, 0u);
    EXPECT_EQ(box.m_bRounded, 0);
    EXPECT_EQ(box.GetPosition().x(), 100);
    redo->Restore();
    EXPECT_EQ(box.m_nWidth, -6);
    EXPECT_EQ(box.m_bRounded, 1);
    EXPECT_EQ(box.GetPosition().x(), 300);
}

TEST_F(Shapes, NewShapesTakeTheLastAppliedAttributes) {
    C_ItemBox first;
    C_ObjSettPageList list;
    first.AddSettingsPages(list);
    auto* lines = list.Find<C_LinesSettingsDlg>(IDD_LINES_SETTINGS);
    lines->m_crLine = 0x0000FF;
    lines->m_bLineChanged = true;
    // Passing null applies the values without creating undo records.
    first.ApplySettings(list, nullptr);
    // The order matters: the values must be applied before they are saved as defaults, and the new
    // shapes must be constructed after that. The line defaults are shared, so a box also sets the
    // colour of later ellipses and lines.
    first.SaveAsDefault();

    C_ItemBox box;
    C_ItemEllipse ellipse;
    C_ItemLine line;
    EXPECT_EQ(box.m_crLine, 0x0000FFu);
    EXPECT_EQ(ellipse.m_crLine, 0x0000FFu);
    EXPECT_EQ(line.m_crLine, 0x0000FFu);
}

TEST_F(Shapes, WholeObjectBackupRestoresEverything) {
    C_ItemEllipse e;
    e.SetPoints({10, 10}, {100, 80});
    e.m_crLine = 7;
    // The record holds the state at this moment, so it must be taken before the changes. Restore
    // hands back the replaced state, here colour 9 and the moved points, as the redo record.
    auto rec = e.CreateBackup();
    e.SetPoints({500, 500}, {600, 600});
    e.m_crLine = 9;
    auto redo = rec->Restore();
    EXPECT_EQ(e.GetP1(), QPoint(10, 10));
    EXPECT_EQ(e.m_crLine, 7u);
    redo->Restore();
    EXPECT_EQ(e.GetP1(), QPoint(500, 500));
    EXPECT_EQ(e.m_crLine, 9u);
}

} // namespace
