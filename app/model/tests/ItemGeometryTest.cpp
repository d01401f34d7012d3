/*
 * Checks the corner arithmetic of box and line objects, then the settings pages and the undo
 * records they yield, on objects that stand alone rather than in a form. The geometry cases set
 * two corners and read back the rectangle, position or size; clamping starts only once a context
 * supplies the page rectangle. Since y grows downward, a box's position is its smallest x and
 * largest y. The settings cases gather values into a page list, flag some as changed, apply the
 * list to each object and replay a returned record. The closing case sends the limits of int
 * through the same calls.
 */
#include "app/model/document/Services.h"
#include "app/model/objects/ItemBox.h"
#include "app/model/objects/ItemLine.h"
#include "app/model/settings/ObjSettPageList.h"
#include "app/model/settings/ObjectsSettingsDlg.h"
#include "app/model/undo/Backup.h"
#include "app/model/undo/ItemBackup.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// A page of 1000 x 800 for objects to be clamped into.
struct FixedContext : C_ItemContext {
    DocRect GetPageRect() const override { return {0, 0, 1000, 800}; }
    void OnItemChanged(C_Item*) override {}
};

TEST(ItemGeometry, RectangleIsNormalisedAndAtLeastOneUnit) {
    C_ItemBox box;
    box.SetPoints({50, 50}, {50, 50});
    // Both corners coincide, so right and bottom are pushed out by one, from 50 to 51, and the
    // rectangle is never empty here.
    EXPECT_EQ(box.GetRect(), DocRect(50, 50, 51, 51));
    EXPECT_TRUE(box.HitTest({50, 50}));
    EXPECT_TRUE(box.HitTest({51, 51})); // the hit test adds one at right and bottom
    EXPECT_FALSE(box.HitTest({52, 50}));
    EXPECT_FALSE(box.HitTest({49, 50}));

    box.SetPoints({300, 100}, {100, 200});
    EXPECT_EQ(box.GetRect(), DocRect(100, 100, 300, 200));
    EXPECT_EQ(box.GetPosition(), QPoint(100, 200)); // lower left corner
    EXPECT_EQ(box.GetSize(), QSize(200, 100));
}

TEST(ItemGeometry, BigEnoughNeedsOneMillimetreInEitherDirection) {
    struct Case {
        QPoint a, b;
        bool big;
    } cases[] = {
        {{0, 0}, {9, 9}, false}, {{0, 0}, {10, 0}, true}, {{5, 5}, {5, 15}, true}, {{0, 0}, {-9, 9}, false}};
    // Either axis alone must reach 10 units. The diagonal of 9 by 9 is about 12.7 and still fails,
    // so length does not count.
    for (const auto& c : cases) {
        C_ItemBox box;
        box.SetPoints(c.a, c.b);
        EXPECT_EQ(box.IsBigEnough(), c.big) << c.b.x() << "," << c.b.y();
    }
}

TEST(ItemGeometry, SetPosSizeKeepsTheLowerLeftCornerAndGrowsUpward) {
    C_ItemBox box;
    box.SetPosSize(100, 500, 50, 20);
    EXPECT_EQ(box.GetP1(), QPoint(100, 500));
    EXPECT_EQ(box.GetP2(), QPoint(150, 480));
    // Both corners collapse onto the point, so the earlier size of 50 x 20 is lost.
    box.PlaceAt(7, 9);
    EXPECT_EQ(box.GetP1(), QPoint(7, 9));
    EXPECT_EQ(box.GetP2(), QPoint(7, 9));

    // A line's size is signed and keeps its direction.
    C_ItemLine line;
    line.SetPoints({100, 100}, {40, 300});
    EXPECT_EQ(line.GetPosition(), QPoint(100, 100));
    EXPECT_EQ(line.GetSize(), QSize(-60, 200));
    line.SetPosSize(10, 10, line.GetSize().width(), line.GetSize().height());
    // 10 - 60 = -50 and 10 + 200 = 210; without a context the negative x stays.
    EXPECT_EQ(line.GetP2(), QPoint(-50, 210));
}

TEST(ItemGeometry, ResizeMovesTheCornerAwayFromThePosition) {
    C_ItemBox box;
    // p1 is the upper right corner: the resize keeps the orientation of the two corners.
    box.SetPoints({300, 100}, {100, 200});
    box.Resize(50, 30);
    // The position (100, 200) is fixed, so p1 becomes 100 + 50 and 200 - 30.
    EXPECT_EQ(box.GetP1(), QPoint(150, 170));
    EXPECT_EQ(box.GetP2(), QPoint(100, 200));
    EXPECT_EQ(box.GetPosition(), QPoint(100, 200));
}

TEST(ItemGeometry, CornersAreClampedIntoThePage) {
    FixedContext page;
    C_ItemBox box;
    box.SetPoints({-50, 100}, {2000, 900}); // no context yet: raw corners
    EXPECT_EQ(box.GetP1(), QPoint(-50, 100));
    // Attaching the context clamps the corners already stored, not just later ones.
    box.SetContext(&page);
    EXPECT_EQ(box.GetP1(), QPoint(0, 100));
    EXPECT_EQ(box.GetP2(), QPoint(1000, 800));

    // SetPoints clamps each corner alone, so the object shrinks.
    box.SetPoints({900, 100}, {1100, 200});
    EXPECT_EQ(box.GetRect(), DocRect(900, 100, 1000, 200));
}

TEST(ItemGeometry, SetPositionSlidesBackKeepingTheSize) {
    FixedContext page;
    C_ItemBox box;
    box.SetContext(&page);
    box.SetPoints({100, 100}, {300, 200});
    box.SetPosition({900, 200}); // would reach x = 1100
    EXPECT_EQ(box.GetRect(), DocRect(800, 100, 1000, 200));

    // Wider than the page: the right edge ends on the page edge, the left part outside.
    C_ItemBox wide;
    wide.SetPoints({0, 0}, {1500, 100});
    wide.SetContext(nullptr);
    QPoint a{0, 100}, b{1500, 0};
    C_ItemBox probe;
    probe.SetContext(&page);
    // The overhang of 1500 - 1000 = 500 is subtracted from both points, which keeps the width and
    // leaves a at x = -500.
    probe.KeepInsidePage(&a, &b);
    EXPECT_EQ(a, QPoint(-500, 100));
    EXPECT_EQ(b, QPoint(1000, 0));
}

TEST(ItemGeometry, IsInsideUsesTheLastUnitOfTheRectangle) {
    C_ItemBox box;
    box.SetPoints({10, 10}, {20, 20});
    EXPECT_TRUE(box.IsInside({10, 10, 20, 20}));
    EXPECT_FALSE(box.IsInside({11, 10, 30, 30}));
    // The box's last unit in x is 19, which a right edge of 20 still covers and one of 19 does
    // not.
    EXPECT_FALSE(box.IsInside({10, 10, 19, 20}));
}

TEST(ItemGeometry, DefaultObjectsRefuseInPlaceEditingAndDropTheServices) {
    // Static because a member function of a local class cannot use the enclosing function's
    // automatic variables.
    static int destroyed = 0;
    struct CountingServices : DEF_SERVICES {
        ~CountingServices() override { ++destroyed; }
        void EndEditing() override {}
        pw::Dc* GetDC() override { return nullptr; }
        void PrepareDC(pw::Dc*) override {}
        void ReleaseDC(pw::Dc*) override {}
        EditorHost* GetView() override { return nullptr; }
        void InvalidateDocRect(const DocRect&) override {}
        DocRect GetPageRect() const override { return {}; }
    };
    C_ItemBox box;
    // Ownership passes with the call, so a refusal must still destroy the services, once.
    EXPECT_FALSE(box.BeginInPlaceEdit(std::make_unique<CountingServices>(), 1));
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(box.EndInPlaceEdit());
}

TEST(ItemSettings, GeneralPageAppliesOnlyChangedValuesToEveryObject) {
    C_ItemBox a, b;
    a.SetPosSize(100, 500, 50, 20);
    b.SetPosSize(300, 700, 80, 40);
    C_ObjSettPageList list;
    a.AddSettingsPages(list);
    b.AddSettingsPages(list);
    auto* page = list.Find<C_ObjectsSettingsDlg>(IDD_OBJECTS_SETTINGS);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->m_bShared);
    EXPECT_EQ(page->m_nX, 100); // the first object's values are shown

    page->m_nWidth = 200;
    // The flag, not the value, decides what is applied: X shows 100 from the first object but is
    // unflagged, so b stays at 300.
    page->m_bWidthChanged = true;
    std::unique_ptr<C_Backup> ra, rb;
    a.ApplySettings(list, &ra);
    b.ApplySettings(list, &rb);
    EXPECT_EQ(a.GetPosition(), QPoint(100, 500));
    EXPECT_EQ(a.GetSize(), QSize(200, 20));
    EXPECT_EQ(b.GetPosition(), QPoint(300, 700));
    EXPECT_EQ(b.GetSize(), QSize(200, 40));
    ASSERT_TRUE(ra && rb);

    // The record restores the old size and answers one of the new size.
    auto redo = ra->Restore();
    EXPECT_EQ(a.GetSize(), QSize(50, 20));
    // The inverse record is itself restorable, which is what makes redo work.
    redo->Restore();
    EXPECT_EQ(a.GetSize(), QSize(200, 20));
}

TEST(ItemSettings, NothingChangedGivesNoRecord) {
    C_ItemBox box;
    C_ObjSettPageList list;
    box.AddSettingsPages(list);
    std::unique_ptr<C_Backup> r;
    box.ApplySettings(list, &r);
    // With no flag raised the pointer stays null, so a caller can tell there is nothing to undo.
    EXPECT_EQ(r, nullptr);
}

} // namespace

namespace {

// Corners anywhere in the 32-bit range (a damaged file, the clipboard of another process) give
// answers, never an overflow; the sanitizer build checks it.
TEST(ItemGeometry, ExtremeCoordinatesSaturate) {
    const int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    C_ItemLine line;
    line.SetPoints({lo, lo}, {hi, hi});
    // The true width, 2^32 - 1, does not fit an int and stops at the maximum.
    EXPECT_EQ(line.GetRect().Width(), hi);
    EXPECT_FALSE(line.HitTest({0, 5000}));
    EXPECT_TRUE(line.IsBigEnough());
    line.SetPosSize(hi, hi, hi, hi);
    EXPECT_EQ(line.GetP2(), QPoint(hi, hi));

    C_ItemBox box;
    box.SetPoints({hi, hi}, {hi, hi});
    // Widening by one would overflow at the maximum, so this rectangle stays empty, yet the hit
    // test below still finds its point.
    EXPECT_EQ(box.GetRect(), DocRect(hi, hi, hi, hi));
    EXPECT_TRUE(box.HitTest({hi, hi}));
    box.SetPoints({lo, lo}, {hi, hi});
    // These calls have no expected values; they run so that the sanitizer can catch an overflow in
    // them.
    box.SetPosition({hi, lo});
    box.Resize(hi, hi);
    box.SetPosSize(lo, hi, hi, lo);
    box.GetBoundRect();
    EXPECT_FALSE(box.IsInside({0, 0, 10, 10}));
}

} // namespace
