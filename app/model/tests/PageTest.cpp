/*
 * Checks how a page keeps its objects: their order in the list, the fill-order numbers of fields,
 * the hints sent to views, the modified flag and the background picture. The first tests state the
 * rules for one call at a time. The two parameterized suites then build the same page twice, drive
 * one copy object by object and the other through RemoveItemsAt or AddItems, and compare flattened
 * snapshots of both. The single calls are thus the reference: a rule changed there has to change
 * in the batch calls too.
 */
#include "ModelTestSupport.h"

#include "app/model/document/FormDoc.h"
#include "app/model/objects/ItemBox.h"
#include "app/model/objects/ItemLine.h"

#include <QBuffer>

#include <unordered_map>

#include <gtest/gtest.h>

namespace {

// Gives each test its own document with one empty page. The page is appended before the view is
// attached, so entries[0] is the first thing the test itself causes.
struct PageFixture : ::testing::Test {
    C_FormDoc doc;
    RecordingView view;
    C_Page* page = nullptr;
    void SetUp() override {
        page = doc.AppendPage();
        doc.AddView(&view);
    }
    // The page takes ownership of the field. The cast is unchecked and relies on MakeField
    // building a TestField; a refused field comes back as null.
    TestField* AddField(int order) { return static_cast<TestField*>(page->AddItem(MakeField(order))); }
    // Numbers in list order, bottom object first, not sorted. Objects without a column, such as
    // boxes, are left out.
    std::vector<int> Orders() const {
        std::vector<int> o;
        for (const auto& i : page->GetItemList())
            if (auto* f = i->GetColumn())
                o.push_back(f->GetOrder());
        return o;
    }
};

TEST_F(PageFixture, FillOrderOnAdd) {
    for (int i = 0; i < 3; ++i)
        AddField(-1);
    EXPECT_EQ(Orders(), (std::vector<int>{1, 2, 3}));
    AddField(2); // takes place 2, the later ones move up
    // The new field is last in the list but holds number 2, so the fields that had 2 and 3 now
    // show 3 and 4.
    EXPECT_EQ(Orders(), (std::vector<int>{1, 3, 4, 2}));
    // Four fields are on the page here. None of these numbers can be used as a place, so each
    // field gets the last one: 0 becomes 5, -1 becomes 6, and 9 becomes 7 because that is the
    // count by then.
    for (int bad : {0, -1, 9}) {
        TestField* f = AddField(bad);
        EXPECT_EQ(f->GetOrder(), page->GetFieldCount()) << bad;
    }
    // Graphic objects take no number.
    page->AddItem(std::make_unique<C_ItemBox>());
    EXPECT_EQ(page->GetFieldCount(), 7);
}

TEST_F(PageFixture, FillOrderOnRemove) {
    AddField(-1);
    TestField* second = AddField(-1);
    AddField(-1);
    // A box carries no number, so taking it off must not shift the fields.
    C_Item* box = page->AddItem(std::make_unique<C_ItemBox>());
    page->RemoveItem(box);
    EXPECT_EQ(Orders(), (std::vector<int>{1, 2, 3}));
    // Number 2 leaves and 3 closes up to 2. Ownership passes to removed, so second stays a valid
    // pointer for the checks below, and the last call gets an object that exists but is no longer
    // listed.
    auto removed = page->RemoveItem(second);
    ASSERT_EQ(removed.get(), second);
    EXPECT_EQ(Orders(), (std::vector<int>{1, 2}));
    EXPECT_EQ(page->GetFieldCount(), 2);
    EXPECT_EQ(removed->GetContext(), nullptr);
    EXPECT_EQ(page->RemoveItem(second), nullptr); // no longer on the page
}

TEST_F(PageFixture, AddAndRemoveSendHintsAndMarkModified) {
    // Cleared here so that the flag checked below can only come from AddItem.
    doc.SetModifiedFlag(false);
    C_Item* box = page->AddItem(std::make_unique<C_ItemBox>());
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(view.Hints(), (std::vector<int>{HINT_ITEM_CHANGED}));
    EXPECT_EQ(view.entries[0].item, box);
    EXPECT_EQ(box->GetContext(), page);

    box->SetPoints({10, 10}, {110, 60});
    // Taken before the removal, because the hint has to carry the area the object covered while it
    // was on the page. SetPoints sends no hint of its own here, hence two entries below and not
    // three.
    const DocRect bound = box->BoundRect();
    auto out = page->RemoveItem(box);
    ASSERT_EQ(view.entries.size(), 2u);
    EXPECT_EQ(view.entries[1].hint, HINT_ITEM_REMOVED);
    EXPECT_EQ(view.entries[1].removedPage, page);
    EXPECT_EQ(view.entries[1].removedItem, box);
    EXPECT_EQ(view.entries[1].removedRect, bound);
}

TEST_F(PageFixture, InvalidObjectIsRefused) {
    doc.SetModifiedFlag(false);
    // Unlike 9 in FillOrderOnAdd, which is corrected to the last number, 70000 gets the whole
    // object refused. A refusal leaves no trace: null comes back, nothing is listed, no hint goes
    // out and the modified flag stays clear.
    EXPECT_EQ(page->AddItem(MakeField(70000)), nullptr);
    EXPECT_EQ(page->GetItemCount(), 0);
    EXPECT_TRUE(view.entries.empty());
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(PageFixture, AddBeforeAnObjectOrOnTop) {
    C_Item* a = page->AddItem(std::make_unique<C_ItemBox>());
    C_Item* b = page->AddItem(std::make_unique<C_ItemBox>(), a);
    // An object that is not on the page gives no position, so the new one goes on top, at index 2,
    // as it would without a second argument.
    C_ItemBox stranger;
    C_Item* c = page->AddItem(std::make_unique<C_ItemBox>(), &stranger);
    EXPECT_EQ(page->GetItemAt(0), b);
    EXPECT_EQ(page->GetItemAt(1), a);
    EXPECT_EQ(page->GetItemAt(2), c);
}

TEST_F(PageFixture, ReorderingAndOrderSnapshots) {
    C_Item* a = page->AddItem(std::make_unique<C_ItemBox>());
    C_Item* b = page->AddItem(std::make_unique<C_ItemBox>());
    C_Item* c = page->AddItem(std::make_unique<C_ItemBox>());
    C_ItemOrder snapshot;
    page->SaveOrder(&snapshot);
    // Index 0 is the bottom. The list goes from a b c to b c a, back to a b c, and with the swap
    // to c b a, so that the restore has something to put right.
    page->MoveItemAfter(0, 2); // a on top
    EXPECT_EQ(page->GetItemAt(2), a);
    page->MoveItemBefore(2, 0); // back to the bottom
    EXPECT_EQ(page->GetItemAt(0), a);
    page->SwapItems(0, 2);
    EXPECT_EQ(page->GetItemAt(0), c);

    // An object added after the snapshot stays, one removed does not come back.
    C_Item* d = page->AddItem(std::make_unique<C_ItemBox>());
    auto gone = page->RemoveItem(b);
    // The page now holds c a d. The snapshot puts a before c and has no entry for d, which ends on
    // top; b is still alive in gone but must not be listed. Clearing the entries makes sure that
    // the one redraw hint comes from the restore.
    view.entries.clear();
    page->RestoreOrder(snapshot);
    ASSERT_EQ(page->GetItemCount(), 3);
    EXPECT_EQ(page->GetItemAt(0), a);
    EXPECT_EQ(page->GetItemAt(1), c);
    EXPECT_EQ(page->GetItemAt(2), d);
    ASSERT_EQ(view.Hints(), (std::vector<int>{HINT_REDRAW_ALL}));
    EXPECT_EQ(view.entries[0].page, page);
}

TEST_F(PageFixture, BackgroundColourMarksModifiedOnlyWhenItChanges) {
    doc.SetModifiedFlag(false);
    // A new page already has this colour, so setting it again is no change.
    page->SetBackgroundColor(0xFFFFFF);
    EXPECT_FALSE(doc.IsModified());
    page->SetBackgroundColor(0x00FF00);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(page->GetBackgroundWidth(), 0);
}

TEST_F(PageFixture, ObjectsAreClampedIntoThePageWhenAttached) {
    auto line = std::make_unique<C_ItemLine>();
    // Only what lies outside is moved: x goes from -100 to 0 and from 5000 to 1200, the right edge
    // of this page, while y stays 50.
    line->SetPoints({-100, 50}, {5000, 50});
    C_Item* l = page->AddItem(std::move(line));
    EXPECT_EQ(l->GetP1(), QPoint(0, 50));
    EXPECT_EQ(l->GetP2(), QPoint(1200, 50));
}

} // namespace

namespace {

// The picture and its rendered image are separate things: HasBackground answers for the first,
// GetBackgroundDC for the second. An invalid bitmap counts as no picture.
TEST_F(PageFixture, BackgroundPicture) {
    EXPECT_FALSE(page->HasBackground());
    page->SetBackground(std::make_unique<CKV_Bitmap>()); // not valid: no picture
    EXPECT_FALSE(page->HasBackground());

    doc.SetModifiedFlag(false);
    page->SetBackground(GreyPicture(30, 20, 128));
    ASSERT_TRUE(page->HasBackground());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(page->GetBackgroundWidth(), 30);
    EXPECT_EQ(page->GetBackgroundHeight(), 20);
    page->SetBackground(GreyPicture(5, 5, 0)); // a page with a picture keeps it
    EXPECT_EQ(page->GetBackgroundWidth(), 30);

    // The rendered image is made on demand. It is null until RenderBackground runs and then has
    // one pixel for each picture pixel, 30 x 20. A page read from a file starts without one too,
    // and clearing the picture drops both.
    EXPECT_EQ(page->GetBackgroundDC(), nullptr);
    page->RenderBackground(nullptr);
    ASSERT_NE(page->GetBackgroundDC(), nullptr);
    EXPECT_EQ(page->GetBackgroundDC()->size(), QSize(30, 20));
    EXPECT_EQ(page->GetBackgroundDC()->pixel(3, 3), qRgb(128, 128, 128));

    // The picture is stored with the page and comes back.
    QBuffer buf;
    // Closed and opened again between writing and reading, because reading has to start at the
    // first byte and not where writing ended.
    buf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(doc.WriteTo(&buf));
    buf.close();
    buf.open(QIODevice::ReadOnly);
    C_FormDoc back;
    ASSERT_TRUE(back.ReadFrom(&buf));
    C_Page* p = back.GetFirstPage();
    ASSERT_TRUE(p->HasBackground());
    EXPECT_EQ(p->GetBackgroundWidth(), 30);
    // Grey 128 is 0x80 in each channel, so the stored picture has to give 0x808080.
    EXPECT_EQ(p->GetBackground()->GetRGBColor(2, 2), 0x808080u);
    EXPECT_EQ(p->GetBackgroundDC(), nullptr);

    doc.SetModifiedFlag(false);
    page->ClearBackground();
    EXPECT_FALSE(page->HasBackground());
    EXPECT_EQ(page->GetBackgroundDC(), nullptr);
    EXPECT_TRUE(doc.IsModified());
}

} // namespace

namespace {

// Removing several objects at once must leave the page, the hints, the fill-order numbers and the
// followers exactly as removing them one after another does. Orders: a field's number (0: a box).
struct RemoveCase {
    const char* name;
    std::vector<int> orders;
    std::vector<int> removal; // places in the page as built
};

void PrintTo(const RemoveCase& c, std::ostream* os) {
    *os << c.name;
}

// The test makes two Sides from the same list of numbers. Their objects are different instances,
// so the Sides are compared by places in built and not by addresses.
class RemoveSeveral : public ::testing::TestWithParam<RemoveCase> {
protected:
    struct Side {
        C_FormDoc doc;
        RecordingView view;
        C_Page* page = nullptr;
        std::vector<C_Item*> built;
        explicit Side(const std::vector<int>& orders) {
            page = doc.AppendPage();
            for (int order : orders) {
                if (order == 0) {
                    auto box = std::make_unique<C_ItemBox>();
                    box->SetPoints({100, 200}, {300, 100});
                    built.push_back(page->AddItem(std::move(box)));
                } else {
                    auto* f = static_cast<TestField*>(page->AddItem(MakeField()));
                    // The number is set once the field is on the page because AddItem would
                    // correct it: a second field with number 2 would push the first to 3, and -1
                    // would become the last number.
                    f->SetOrder(order); // equal numbers and -1 as files may carry them
                    built.push_back(f);
                }
            }
            // Attached last, so that the removals are recorded and the building is not.
            doc.AddView(&view);
        }
        // Compares addresses without touching the object. Null, or a field added after the page
        // was built, gives -1.
        int Place(const C_Item* item) const {
            for (size_t i = 0; i < built.size(); ++i)
                if (built[i] == item)
                    return int(i);
            return -1;
        }
        // The state of the page: the objects by their place as built, with the fields' numbers.
        std::vector<std::pair<int, int>> State(const std::vector<const C_Item*>& removed) const {
            // The rows are the listed objects, then -1 with the field count, then the removed
            // objects in the order given with the numbers they now carry, then the hints in the
            // order they were sent.
            std::vector<std::pair<int, int>> s;
            auto add = [&](const C_Item* item) {
                const C_ItemColumn* f = const_cast<C_Item*>(item)->GetColumn();
                s.emplace_back(Place(item), f ? f->GetOrder() : 0);
            };
            for (const auto& item : page->GetItemList())
                add(item.get());
            s.emplace_back(-1, page->GetFieldCount());
            for (const C_Item* item : removed)
                add(item);
            for (const auto& e : view.entries)
                s.emplace_back(e.hint, Place(e.removedItem));
            return s;
        }
    };
};

TEST_P(RemoveSeveral, MatchesRemovingOneByOne) {
    const RemoveCase& c = GetParam();
    Side single(c.orders), several(c.orders);

    // Owns the removed objects until the end of the test, since State still reads their numbers
    // and compares their addresses with the recorded hints.
    std::vector<std::unique_ptr<C_Item>> keep;
    std::vector<const C_Item*> removedSingle;
    std::vector<int> followersSingle;
    for (int place : c.removal) {
        if (place < 0 || place >= int(single.built.size()))
            continue;
        // Places refer to the page as built, but the list shrinks with each removal, so the
        // present index is looked up. Places out of range or named twice are passed over: {1, 1,
        // 9, -2, 0} in SkippedPlaces removes places 1 and 0.
        const int index = single.page->FindItem(single.built[size_t(place)]);
        if (index < 0)
            continue;
        // The follower is the object directly above at the moment of removal, read before the
        // indexes shift. BottomFirst gives 1, 2, 3 for places 0, 1, 2, although 1 and 2 leave
        // next; TopFirst gives -1 three times, as each object is on top when its turn comes.
        const int next =
            index + 1 < single.page->GetItemCount() ? single.Place(single.page->GetItemAt(index + 1)) : -1;
        keep.push_back(single.page->RemoveItemAt(index));
        removedSingle.push_back(keep.back().get());
        followersSingle.push_back(next);
    }

    std::vector<C_Page::RemovedItem> out = several.page->RemoveItemsAt(c.removal);
    std::vector<const C_Item*> removedSeveral;
    std::vector<int> followersSeveral;
    for (const auto& r : out) {
        removedSeveral.push_back(r.item.get());
        followersSeveral.push_back(r.follower ? several.Place(r.follower) : -1);
    }
    EXPECT_EQ(followersSeveral, followersSingle);
    EXPECT_EQ(several.State(removedSeveral), single.State(removedSingle));

    // The pages count their numbers alike afterwards: a field put in at place 1 moves the same ones.
    single.page->AddItem(MakeField(1));
    several.page->AddItem(MakeField(1));
    EXPECT_EQ(several.State({}), single.State({}));
}

// In Distinct, places 2, 0 and 7 take numbers 2, 1 and 4 with them: place 7 starts as 6 and has
// come down twice by its turn. Place 4 is a box and shifts nothing. Places 3, 5 and 6 end as 1, 2
// and 3.
INSTANTIATE_TEST_SUITE_P(Page, RemoveSeveral,
                         ::testing::Values(RemoveCase{"Distinct", {1, 0, 2, 3, 0, 4, 5, 6}, {2, 0, 7, 4}},
                                           RemoveCase{"TopFirst", {1, 2, 3, 4, 5}, {4, 3, 2}},
                                           RemoveCase{"BottomFirst", {1, 2, 3, 4, 5}, {0, 1, 2}},
                                           RemoveCase{"Shuffled", {3, 1, 4, 2, 6, 5}, {0, 3, 1, 5}},
                                           RemoveCase{"EqualNumbers", {2, 2, 1, 3, -1, 3}, {1, 4, 0}},
                                           RemoveCase{"Unnumbered", {-1, -1, 1, 2}, {0, 2}},
                                           RemoveCase{"Everything", {2, 1, 0, 3}, {1, 3, 0, 2}},
                                           RemoveCase{"SkippedPlaces", {1, 2, 3}, {1, 1, 9, -2, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The page keeps count of its fields' numbers also when something else changes them.
TEST_F(PageFixture, NumbersChangedFromOutsideAreClosedUpToo) {
    TestField* a = AddField(-1);
    TestField* b = AddField(-1);
    a->SetOrder(5);
    page->RemoveItem(b); // number 2 leaves: 5 moves down
    EXPECT_EQ(a->GetOrder(), 4);

    TestField* c = AddField(-1); // 2
    auto backup = a->CreateBackup();
    a->SetOrder(1);
    backup->Restore(); // back to 4 by assignment
    ASSERT_EQ(a->GetOrder(), 4);
    // c holds 2, so a goes from 4 to 3. If the page still took a for 1, the number set before the
    // restore, a would lie below 2 and not move.
    page->RemoveItem(c);
    EXPECT_EQ(a->GetOrder(), 3);
}

} // namespace

namespace {

// Adding several objects at once must leave the page, the hints, the fill-order numbers and the
// ids exactly as adding them one after another does.
struct Arrival {
    int order;       // 0: a box; 70000: a field the page refuses
    int before = -1; // a place as built, 100 + k for arrival k, 999 for an object off the page
    unsigned id = 0; // the id the field carries in
};

struct AddCase {
    const char* name;
    std::vector<int> orders; // the page as built, as for RemoveSeveral
    std::vector<Arrival> arrivals;
};

void PrintTo(const AddCase& c, std::ostream* os) {
    *os << c.name;
}

class AddSeveral : public ::testing::TestWithParam<AddCase> {
protected:
    struct Side {
        C_FormDoc doc;
        RecordingView view;
        C_Page* page = nullptr;
        std::unordered_map<const C_Item*, int> label; // a place as built, or 100 + k
        std::vector<C_Item*> arrived;
        C_ItemBox stranger;
        explicit Side(const std::vector<int>& orders) {
            page = doc.AppendPage();
            for (int order : orders) {
                C_Item* item =
                    order == 0 ? page->AddItem(std::make_unique<C_ItemBox>()) : page->AddItem(MakeField());
                if (order != 0)
                    item->GetColumn()->SetOrder(order);
                // The size is read before the insertion, so places count from 0 in the order
                // built.
                label.emplace(item, int(label.size()));
            }
            doc.AddView(&view);
        }
        // All arrivals exist before the first is added, so one can name a later one as its
        // follower. Their labels start at 100 to keep clear of the places as built.
        std::vector<std::unique_ptr<C_Item>> Make(const std::vector<Arrival>& arrivals) {
            std::vector<std::unique_ptr<C_Item>> made;
            for (size_t k = 0; k < arrivals.size(); ++k) {
                const Arrival& a = arrivals[k];
                if (a.order == 0) {
                    auto box = std::make_unique<C_ItemBox>();
                    box->SetPoints({100, 200}, {300, 100});
                    made.push_back(std::move(box));
                } else {
                    made.push_back(MakeField(a.order, a.id));
                }
                label.emplace(made.back().get(), 100 + int(k));
            }
            return made;
        }
        // Turns a reference from the table into this side's pointer. madeRaw has to be filled
        // before the objects are moved to the page, since a moved-from unique_ptr is null. -1
        // matches no label and gives null, which means on top.
        C_Item* Before(int ref, const std::vector<C_Item*>& madeRaw) const {
            if (ref == 999)
                return const_cast<C_ItemBox*>(&stranger);
            if (ref >= 100 && ref - 100 < int(madeRaw.size()))
                return madeRaw[size_t(ref - 100)];
            for (const auto& [item, place] : label)
                if (place == ref)
                    return const_cast<C_Item*>(item);
            return nullptr;
        }
        void RemoveFirst() { page->RemoveItemAt(0); }
        int Label(const C_Item* item) const {
            auto it = label.find(item);
            return it == label.end() ? -1 : it->second;
        }
        // Objects by label with number and id, the field count, the hints, what the adds answered.
        std::vector<std::vector<int>> State() const {
            // An object's row is label, number, id and 1 if its context is this page. The answers
            // come last, with -1 for a refusal.
            std::vector<std::vector<int>> s;
            for (const auto& item : page->GetItemList()) {
                const C_ItemColumn* f = item->GetColumn();
                s.push_back({Label(item.get()), f ? f->GetOrder() : 0, f ? int(f->GetFieldId()) : 0,
                             item->GetContext() == page});
            }
            s.push_back({-1, page->GetFieldCount()});
            for (const auto& e : view.entries)
                s.push_back({e.hint, Label(e.item)});
            std::vector<int> answered;
            for (C_Item* raw : arrived)
                answered.push_back(raw ? Label(raw) : -1);
            s.push_back(answered);
            return s;
        }
    };
};

TEST_P(AddSeveral, MatchesAddingOneByOne) {
    const AddCase& c = GetParam();
    Side single(c.orders), several(c.orders);

    auto made = single.Make(c.arrivals);
    std::vector<C_Item*> raw;
    for (auto& m : made)
        raw.push_back(m.get());
    for (size_t k = 0; k < made.size(); ++k)
        single.arrived.push_back(
            single.page->AddItem(std::move(made[k]), single.Before(c.arrivals[k].before, raw)));

    auto madeSeveral = several.Make(c.arrivals);
    std::vector<C_Item*> rawSeveral;
    for (auto& m : madeSeveral)
        rawSeveral.push_back(m.get());
    // Followers become pointers for the whole batch before AddItems runs, yet each must be judged
    // as the page stands at that object's turn. In FollowerArrivesLater, arrival 0 names 101,
    // which is not on the page yet, and goes on top; the list ends as 0, 1, 102, 100, 101.
    std::vector<C_Page::NewItem> batch;
    for (size_t k = 0; k < madeSeveral.size(); ++k)
        batch.push_back({std::move(madeSeveral[k]), several.Before(c.arrivals[k].before, rawSeveral)});
    several.arrived = several.page->AddItems(std::move(batch));
    // Refused objects are gone on both sides; their labels must not be looked at again.
    for (size_t k = 0; k < raw.size(); ++k)
        if (!single.arrived[k]) {
            // A freed address may be given to a later object, such as the fields added below,
            // which would then show up under the refused arrival's label.
            single.label.erase(raw[k]);
            several.label.erase(rawSeveral[k]);
        }
    EXPECT_EQ(several.State(), single.State());

    // The pages count their numbers alike afterwards.
    for (Side* side : {&single, &several}) {
        // Adding at number 2 shifts the fields from there on, and removing the bottom object
        // closes the numbers up, so a count left wrong by the batch shows now.
        side->page->AddItem(MakeField(2));
        side->RemoveFirst();
    }
    EXPECT_EQ(several.State(), single.State());
}

// IntoTheMiddle starts with two arrivals for number 2: the first takes it and is pushed to 3 by
// the second, and the built field 2 ends at 4 after both. A batch that numbered each arrival only
// once would miss this.
INSTANTIATE_TEST_SUITE_P(
    Page, AddSeveral,
    ::testing::Values(AddCase{"IntoTheMiddle", {1, 2, 0, 3, 4}, {{2}, {2}, {9}, {-1}, {1}, {6}, {0}, {5}}},
                      AddCase{"EmptyPage", {}, {{3}, {1}, {1}, {0}, {2}}},
                      AddCase{"Followers",
                              {1, 0, 2, 3},
                              {{-1, 1}, {2, 100}, {0, 999}, {3, 103}, {1, 0}, {-1, 102}, {4, 3}, {0, 100}}},
                      AddCase{"FollowerArrivesLater", {1, 2}, {{-1, 101}, {1}, {0, 100}}},
                      AddCase{"Refused", {1, 2, 3}, {{2}, {70000, 1}, {0, 101}, {1, 101}, {70000}, {3}}},
                      AddCase{"ClashingIds", {1, 2}, {{-1, -1, 7}, {1, -1, 7}, {2, -1, 1}}},
                      AddCase{"EqualNumbers", {2, 2, 1, 0, 3}, {{2}, {1}, {-1}, {3, 2}}},
                      AddCase{"UnnumberedPage", {-1, -1, 1}, {{1}, {-1}, {2, 0}, {5}}},
                      AddCase{"GapsInTheNumbers", {1, 5, 2}, {{2}, {-1}, {4}, {7}}},
                      AddCase{"NothingTaken", {1, 2}, {{70000}, {70000, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
