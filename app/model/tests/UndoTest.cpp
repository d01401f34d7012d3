/*
 * Exercises the undo manager and the concrete actions it stores. Running an action returns its
 * inverse, so an undo moves work to the redo stack and a redo moves it back, negated twice.
 * CountingAction makes this visible through ids and a live count, without any document. The
 * Editing fixture then runs real actions against a document page, comparing raw object pointers so
 * that a restored copy would not pass for the original. Actions that restore earlier values are
 * recorded before the change, additions after it.
 */
#include "ModelTestSupport.h"

#include "app/model/document/FormDoc.h"
#include "app/model/objects/ItemBox.h"
#include "app/model/objects/ItemLine.h"
#include "app/model/undo/URAction.h"
#include "app/model/undo/URManager.h"

#include <gtest/gtest.h>

namespace {

// An action that counts how often it ran and how many of its kind are alive.
struct CountingAction : C_URAction {
    static inline int alive = 0;
    explicit CountingAction(int id) : C_URAction(nullptr), m_id(id) { ++alive; }
    ~CountingAction() override { --alive; }
    // The inverse carries the negated id: undoing 4 puts -4 on the redo stack, and redoing that
    // gives 4 again.
    std::unique_ptr<C_URAction> Execute() override { return std::make_unique<CountingAction>(-m_id); }
    int m_id;
};

// The cast is unchecked, so this works only on managers filled with CountingAction alone.
int Id(C_URAction* a) {
    return static_cast<CountingAction*>(a)->m_id;
}

TEST(URManager, LimitKeepsTheNewestAndDeletesTheRest) {
    {
        C_URManager m(3);
        // With a limit of 3, adding 1 to 4 pushes out 1 and leaves 4, 3, 2, where index 0 is the
        // newest.
        for (int i = 1; i <= 4; ++i)
            m.Add(std::make_unique<CountingAction>(i));
        EXPECT_EQ(m.GetUndoCount(), 3);
        EXPECT_EQ(Id(m.GetUndoAt(0)), 4);
        EXPECT_EQ(Id(m.GetUndoAt(2)), 2);
        EXPECT_EQ(CountingAction::alive, 3);

        // Undoing 4 and then 3 leaves -3 on top of -4, with 2 alone on the undo stack.
        m.Undo();
        m.Undo();
        EXPECT_EQ(m.GetRedoCount(), 2);
        EXPECT_EQ(Id(m.GetRedoAt(0)), -3);
        m.Add(std::make_unique<CountingAction>(9)); // empties the redo stack
        EXPECT_FALSE(m.CanRedo());
        // Only 9 and 2 are left; the two dropped inverses have been destroyed.
        EXPECT_EQ(CountingAction::alive, 2);

        // The stack holds 12, 11, 10 after this loop, so lowering the limit to 2 drops 10, the
        // oldest.
        for (int i = 10; i < 13; ++i)
            m.Add(std::make_unique<CountingAction>(i));
        m.SetLimit(2);
        EXPECT_EQ(m.GetUndoCount(), 2);
        EXPECT_EQ(Id(m.GetUndoAt(1)), 11);
        m.SetLimit(0);   // ignored
        m.SetLimit(101); // ignored
        EXPECT_EQ(m.GetLimit(), 2);
        m.Undo();
        m.Undo();
        m.Undo(); // nothing left: does nothing
        m.Redo();
        EXPECT_EQ(Id(m.GetUndoAt(0)), 11); // the inverse of the inverse
    }
    // The block above ended the manager's life, and the actions it still held on both stacks must
    // have gone with it.
    EXPECT_EQ(CountingAction::alive, 0);
    // The constructor turns an out-of-range limit into 1, whereas SetLimit keeps the limit it had.
    EXPECT_EQ(C_URManager(0).GetLimit(), 1);
    EXPECT_EQ(C_URManager(100).GetLimit(), 1);
    EXPECT_EQ(C_URManager(99).GetLimit(), 99);
}

// Each test starts with a document of one empty page, and undo is that page's own manager.
struct Editing : ::testing::Test {
    C_FormDoc doc;
    C_Page* page = nullptr;
    C_URManager* undo = nullptr;
    void SetUp() override {
        page = doc.AppendPage();
        undo = page->GetUndoManager();
    }
    // The page takes ownership, so the returned raw pointer is the test's handle for recognising
    // the box later. Boxes are 50 wide and differ only in x.
    C_Item* AddBox(int x) {
        auto b = std::make_unique<C_ItemBox>();
        b->SetPoints({x, 100}, {x + 50, 200});
        return page->AddItem(std::move(b));
    }
    std::vector<C_Item*> Order() const {
        std::vector<C_Item*> v;
        for (const auto& i : page->GetItemList())
            v.push_back(i.get());
        return v;
    }
};

TEST_F(Editing, UndoOfACreationHoldsTheObjectUntilTheRedoIsDropped) {
    C_Item* box = AddBox(10);
    // The box is already on the page; the action just records that it was added.
    undo->Add(std::make_unique<C_URObjAdded>(page, box));
    undo->Undo();
    EXPECT_EQ(page->GetItemCount(), 0);
    undo->Redo();
    // The same pointer is back, so the undone action kept the object itself and not a copy.
    EXPECT_EQ(Order(), (std::vector<C_Item*>{box}));
    undo->Undo();
    undo->Add(std::make_unique<C_URObjOverlap>(page)); // drops the redo, and the object with it
    EXPECT_FALSE(undo->CanRedo());
}

TEST_F(Editing, DeleteAndUndoRestoreDrawingOrderFillNumbersAndIds) {
    C_Item* a = AddBox(10);
    auto* f1 = static_cast<TestField*>(page->AddItem(MakeField()));
    auto* f2 = static_cast<TestField*>(page->AddItem(MakeField()));
    C_Item* b = AddBox(20);
    auto* f3 = static_cast<TestField*>(page->AddItem(MakeField()));
    const std::vector<C_Item*> before = Order();
    // The ids are noted now because a restored field must come back under the id it had, not a
    // fresh one.
    const unsigned id1 = f1->GetFieldId(), id2 = f2->GetFieldId();

    // The selection is recorded in any order; three adjacent objects and one apart.
    auto del = std::make_unique<C_URObjRemoved>(page);
    del->AddObject(b);
    del->AddObject(f1);
    del->AddObject(f2);
    del->AddObject(a);
    // The removal has to come before the hand-over, since del is empty once it has been moved into
    // the manager.
    del->RemoveFromPage();
    undo->Add(std::move(del));
    EXPECT_EQ(Order(), (std::vector<C_Item*>{f3}));
    // The fields left on the page are renumbered without gaps: f3 was third and is now first.
    EXPECT_EQ(f3->GetOrder(), 1);

    undo->Undo();
    EXPECT_EQ(Order(), before);
    EXPECT_EQ(f1->GetOrder(), 1);
    EXPECT_EQ(f2->GetOrder(), 2);
    EXPECT_EQ(f3->GetOrder(), 3);
    EXPECT_EQ(f1->GetFieldId(), id1);
    EXPECT_EQ(f2->GetFieldId(), id2);
    EXPECT_EQ(f1->GetContext(), page);

    undo->Redo();
    EXPECT_EQ(Order(), (std::vector<C_Item*>{f3}));
    undo->Undo();
    EXPECT_EQ(Order(), before);
    undo->Add(std::make_unique<C_URObjOverlap>(page)); // drops the redo; the objects stay
    EXPECT_EQ(page->GetItemCount(), 5);
}

// A delete of many objects scattered over the page, recorded in a shuffled order, comes back
// whole: drawing order, fill-order numbers, ids, the field count. So does the redo of an undone
// addition of many objects.
TEST_F(Editing, UndoAndRedoOfManyObjectsRestoreTheWholePage) {
    const int n = 300;
    std::vector<C_Item*> built;
    // Every seventh object is a box, which makes 43 boxes among 257 fields.
    for (int i = 0; i < n; ++i)
        built.push_back(i % 7 == 3 ? AddBox(10 + i) : page->AddItem(MakeField()));
    // Fill order unlike drawing order: the numbers reversed in pairs.
    std::vector<C_ItemColumn*> fields;
    for (C_Item* item : built)
        if (C_ItemColumn* f = item->GetColumn())
            fields.push_back(f);
    // The first two fields get 2 and 1, the next two 4 and 3; the odd last field keeps its number.
    for (size_t i = 0; i + 1 < fields.size(); i += 2) {
        fields[i]->SetOrder(int(i) + 2);
        fields[i + 1]->SetOrder(int(i) + 1);
    }
    // One row per object in drawing order, with zeros where there is no field, and a last row for
    // the field count. Comparing two snapshots checks identity, order, numbers, ids and owner
    // together.
    auto state = [&] {
        std::vector<std::vector<long long>> s;
        for (const auto& item : page->GetItemList()) {
            C_ItemColumn* f = item->GetColumn();
            s.push_back({(long long)(item.get()), f ? f->GetOrder() : 0, f ? f->GetFieldId() : 0,
                         item->GetContext() == page});
        }
        s.push_back({page->GetFieldCount()});
        return s;
    };
    const auto whole = state();

    auto del = std::make_unique<C_URObjRemoved>(page);
    for (int i = 0; i < n; ++i) {
        // 37 and 300 share no factor, so k takes each value from 0 to 299 once: 0, 37, 74 and so
        // on. The objects with k % 3 == 1 stay, which leaves 100.
        const int k = (i * 37) % n; // every object once, in a shuffled order
        if (k % 3 != 1)
            del->AddObject(built[size_t(k)]);
    }
    del->RemoveFromPage();
    undo->Add(std::move(del));
    const auto deleted = state();
    ASSERT_EQ(page->GetItemCount(), n / 3);

    undo->Undo();
    EXPECT_EQ(state(), whole);
    undo->Redo();
    EXPECT_EQ(state(), deleted);
    undo->Undo();
    EXPECT_EQ(state(), whole);

    // Many objects added at once (a paste), undone and done again.
    auto added = std::make_unique<C_URObjAdded>(page);
    std::vector<C_Page::NewItem> paste;
    // 13 and 250 share no factor, so the 100 numbers differ: 1, 14, 27 and so on. The objects
    // paired with them are on the page again thanks to the undo above.
    for (int i = 0; i < 100; ++i)
        paste.push_back({MakeField(1 + (i * 13) % 250), built[size_t(i * 3)]});
    for (C_Item* raw : page->AddItems(std::move(paste)))
        added->AddObject(raw);
    undo->Add(std::move(added));
    const auto pasted = state();
    undo->Undo();
    EXPECT_EQ(state(), whole);
    undo->Redo();
    EXPECT_EQ(state(), pasted);
}

TEST_F(Editing, MoveUndoAndRedo) {
    C_Item* box = AddBox(10);
    auto change = std::make_unique<C_URObjChanged>(page);
    // The backup must be made before the move, or it would hold the new position.
    change->AddBackup(box->CreatePositionBackup());
    undo->Add(std::move(change));
    box->SetPosition({400, 600});
    const DocRect moved = box->GetRect();
    undo->Undo();
    EXPECT_EQ(box->GetRect(), DocRect(10, 100, 60, 200));
    undo->Redo();
    EXPECT_EQ(box->GetRect(), moved);
    EXPECT_TRUE(undo->CanUndo());
    EXPECT_FALSE(undo->CanRedo());
}

TEST_F(Editing, ChangedObjectsReportBeforeAndAfterTheRestore) {
    C_Item* line = page->AddItem(std::make_unique<C_ItemLine>());
    // The view joins after the line was added, so its hints come from the undo alone: one before
    // the restore and one after.
    RecordingView view;
    doc.AddView(&view);
    auto change = std::make_unique<C_URObjChanged>(page);
    change->AddObject(line); // whole object
    undo->Add(std::move(change));
    static_cast<C_ItemLine*>(line)->m_crLine = 0xFF;
    // Cleared so that the check below proves the undo itself marks the document as modified.
    doc.SetModifiedFlag(false);
    undo->Undo();
    EXPECT_EQ(static_cast<C_ItemLine*>(line)->m_crLine, 0u);
    EXPECT_EQ(view.Hints(), (std::vector<int>{HINT_ITEM_CHANGED, HINT_ITEM_CHANGED}));
    EXPECT_TRUE(doc.IsModified());
    undo->Redo();
    EXPECT_EQ(static_cast<C_ItemLine*>(line)->m_crLine, 0xFFu);
}

TEST_F(Editing, FillOrderAndDrawingOrderActions) {
    auto* f1 = static_cast<TestField*>(page->AddItem(MakeField()));
    C_Item* box = AddBox(10);
    auto* f2 = static_cast<TestField*>(page->AddItem(MakeField()));
    // Each action takes its snapshot before the change it covers. The two undos below then run in
    // reverse, drawing order first, while the fill order stays changed until the second.
    undo->Add(std::make_unique<C_UROrderAction>(page));
    f1->SetOrder(2);
    f2->SetOrder(1);
    undo->Add(std::make_unique<C_URObjOverlap>(page));
    page->SwapItems(0, 2);

    undo->Undo(); // drawing order back
    EXPECT_EQ(Order(), (std::vector<C_Item*>{f1, box, f2}));
    EXPECT_EQ(f1->GetOrder(), 2);
    undo->Undo(); // fill order back
    EXPECT_EQ(f1->GetOrder(), 1);
    EXPECT_EQ(f2->GetOrder(), 2);
    undo->Redo();
    EXPECT_EQ(f1->GetOrder(), 2);
    undo->Redo();
    EXPECT_EQ(Order(), (std::vector<C_Item*>{f2, box, f1}));
}

TEST_F(Editing, PageActions) {
    C_Page* second = doc.AppendPage();
    C_Page* third = doc.AppendPage();
    auto added = std::make_unique<C_URPageAdded>(second);
    // The actions are run by hand here, each Execute giving the inverse for the next step.
    auto removed = added->Execute();
    EXPECT_EQ(doc.GetPageCount(), 2);
    // Page numbers start at 1, and 0 means the page is not in the document; put back, second is
    // number 2 again, ahead of third.
    EXPECT_EQ(doc.GetPageNumber(second), 0);
    auto again = removed->Execute();
    EXPECT_EQ(doc.GetPageNumber(second), 2);
    EXPECT_EQ(doc.GetNextPage(second), third);
    // A removed page that is never put back is freed with its action.
    auto gone = again->Execute();
    gone.reset();
    EXPECT_EQ(doc.GetPageCount(), 2);
}

TEST_F(Editing, LimitOfOneStillUndoes) {
    C_URManager m(1);
    C_Item* box = AddBox(10);
    // The single action moves between the two stacks, so a limit of 1 still leaves room for its
    // redo.
    m.Add(std::make_unique<C_URObjAdded>(page, box));
    m.Undo();
    EXPECT_EQ(page->GetItemCount(), 0);
    m.Redo();
    EXPECT_EQ(page->GetItemCount(), 1);
}

} // namespace
