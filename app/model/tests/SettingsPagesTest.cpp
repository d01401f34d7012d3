/*
 * Checks how settings pages are collected in a list, how a lines page merges with another, and how
 * a document notifies its views. Pages pass to the list as owning pointers; one whose id is
 * already present is merged into the stored page, and the tests read the survivor back by its id.
 * The flag m_bShared then tells whether the values come from more than one object. The document
 * test is independent of the pages and drives three small views registered by raw pointer.
 */
#include "app/model/document/DocumentBase.h"
#include "app/model/settings/LinesSettingsDlg.h"
#include "app/model/settings/ObjSettPageList.h"
#include "app/model/settings/ObjectsSettingsDlg.h"

#include <gtest/gtest.h>

namespace {

// Counts its living instances, which lets a test see from outside when the list destroys a page.
struct CountedPage : C_ObjectSettingsPage {
    static inline int alive = 0;
    CountedPage(unsigned idd, bool applicable) : C_ObjectSettingsPage(idd, 0), m_applicable(applicable) {
        ++alive;
    }
    ~CountedPage() override { --alive; }
    bool IsApplicable() const override { return m_applicable; }
    bool m_applicable;
};

TEST(ObjSettPageList, SortedByIdMergedAndOwned) {
    {
        C_ObjSettPageList list;
        for (unsigned id : {501u, 314u, 505u, 501u, 235u})
            list.AddPage(std::make_unique<CountedPage>(id, true));
        list.AddPage(std::make_unique<CountedPage>(400, false)); // not applicable: dropped
        ASSERT_EQ(list.GetCount(), 4);
        // Six pages were handed over. The second 501 was merged into the first and 400 was
        // refused, and both must be destroyed, not just left out, so 6 - 2 = 4 stay alive.
        EXPECT_EQ(CountedPage::alive, 4);
        const unsigned expected[] = {235, 314, 501, 505};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(list.GetAt(i)->GetIDD(), expected[i]);
        EXPECT_TRUE(list.FindPage(501)->m_bShared);
        EXPECT_FALSE(list.FindPage(314)->m_bShared);
        EXPECT_EQ(list.FindPage(400), nullptr);
        list.DeleteAll();
        EXPECT_EQ(list.GetCount(), 0);
        EXPECT_EQ(CountedPage::alive, 0);
        // Clearing an empty list must do no harm, and the list must remain usable. The page added
        // next is left in place on purpose: the list's destructor has to free it, which the count
        // after the scope proves.
        list.DeleteAll();
        list.AddPage(std::make_unique<CountedPage>(1, true));
    }
    EXPECT_EQ(CountedPage::alive, 0);
}

TEST(ObjSettPageList, GeneralPageOfOneFieldCountsAsOneObject) {
    auto geometry = [](int x) {
        auto p = std::make_unique<C_ObjectsSettingsDlg>();
        p->m_nX = x;
        p->m_nWidth = 10;
        p->m_nHeight = 10;
        return p;
    };
    auto lockOnly = [](bool locked) {
        auto p = std::make_unique<C_ObjectsSettingsDlg>();
        p->m_bLocked = locked;
        p->m_bLockEnabled = true;
        return p;
    };
    // One field: its position page and its lock page.
    C_ObjSettPageList one;
    one.AddPage(geometry(100));
    one.AddPage(lockOnly(true));
    auto* page = one.Find<C_ObjectsSettingsDlg>(IDD_OBJECTS_SETTINGS);
    // Two pages were merged here, yet the flag stays off: a geometry page and a lock page complete
    // each other and stand for one object.
    EXPECT_FALSE(page->m_bShared);
    EXPECT_TRUE(page->m_bLocked && page->m_bLockEnabled);
    EXPECT_EQ(page->m_nX, 100);

    // Two fields: shared; the lock box shows the page merged last.
    C_ObjSettPageList two;
    two.AddPage(geometry(100));
    two.AddPage(lockOnly(true));
    two.AddPage(geometry(300));
    two.AddPage(lockOnly(false));
    page = two.Find<C_ObjectsSettingsDlg>(IDD_OBJECTS_SETTINGS);
    EXPECT_TRUE(page->m_bShared);
    EXPECT_FALSE(page->m_bLocked);
    // Position and lock follow opposite rules: the first geometry page wins (100, not 300), while
    // the last lock page wins (false, not true).
    EXPECT_EQ(page->m_nX, 100);
}

TEST(LinesSettingsDlg, MergeTakesOnlyMissingGroups) {
    C_LinesSettingsDlg first;
    first.m_bHasFill = true;
    first.m_crFill = 1;
    C_LinesSettingsDlg other;
    other.m_bHasLine = true;
    other.m_nLineWidth = 15;
    other.m_bLineVisible = false;
    other.m_bHasFill = true;
    other.m_crFill = 2;
    other.m_bHasBox = true;
    other.m_sizeRadius = {7, 9};
    other.m_bSameRadius = true;
    other.m_bShowEllipse = true;
    // The first page has only a fill group, so line and corner groups come from the other page,
    // while its fill colour 2 is ignored.
    first.MergeWith(other);
    EXPECT_TRUE(first.m_bHasLine);
    EXPECT_EQ(first.m_nLineWidth, 15);
    EXPECT_FALSE(first.m_bLineVisible); // the group's visibility comes with it
    EXPECT_EQ(first.m_crFill, 1u);      // a group already here stays
    EXPECT_EQ(first.m_sizeRadius, QSize(7, 9));
    EXPECT_FALSE(first.m_bSameRadius); // not part of the corner group taken over
    EXPECT_TRUE(first.m_bShowEllipse);
    EXPECT_TRUE(first.m_bShared);
}

TEST(DocumentBase, ViewsHearHintsButTheSenderDoesNot) {
    struct View : C_DocumentView {
        C_DocumentBase* doc = nullptr;
        View* leaveOthers = nullptr;
        int heard = 0;
        // Removing a view in here changes the document's view list while the notification is still
        // running.
        void OnUpdate(int, const C_UpdateHint&) override {
            ++heard;
            if (leaveOthers)
                doc->RemoveView(leaveOthers);
        }
    };
    C_DocumentBase doc;
    View a, b, c;
    a.doc = &doc;
    a.leaveOthers = &b; // a view that closes another while it handles a hint
    doc.AddView(&a);
    doc.AddView(&b);
    doc.AddView(&c);
    doc.AddView(&c);
    // View a hears the hint first and removes b, so b must not be called later in the same round;
    // c is skipped as the sender.
    doc.UpdateAllViews(&c, HINT_REDRAW_ALL);
    EXPECT_EQ(a.heard, 1);
    EXPECT_EQ(b.heard, 0);
    EXPECT_EQ(c.heard, 0);
    // Only a and c remain. Since c was added twice, a size of 2 also shows that a view is
    // registered once.
    EXPECT_EQ(doc.GetViews().size(), 2u);

    doc.SetPathName("/tmp/forms/Žádost.pww");
    EXPECT_EQ(doc.GetTitle(), QString::fromUtf8("Žádost.pww"));
}

} // namespace
