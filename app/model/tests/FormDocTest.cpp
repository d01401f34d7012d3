/*
 * Exercises a form document as the owner of pages, field ids and the table of formula
 * dependencies. Adding a field to a page reserves its id in the document, and its formula links it
 * to the fields it reads; a change then runs along those links, and views hear of each result in a
 * fixed order. Most tests attach a recording view only after the setup, or clear its entries, so
 * that they see just the step under test. Page removal, paper size and undo are checked on the
 * same objects.
 */
#include "ModelTestSupport.h"

#include "app/model/document/DocumentSink.h"
#include "app/model/document/FormDoc.h"
#include "app/model/objects/ItemBox.h"
#include "app/model/undo/URManager.h"

#include <gtest/gtest.h>

namespace {

TEST(FormDoc, NewFormAsksThePaperSizeInMillimetres) {
    C_FormDoc doc;
    int shownW = 0, shownH = 0;
    // The callback is handed the proposed size and may overwrite it. It works in millimetres while
    // the page is kept in tenths, so 120 x 140 becomes 1200 x 1400.
    EXPECT_TRUE(doc.OnNewDocument([&](int* w, int* h) {
        shownW = *w;
        shownH = *h;
        return true;
    }));
    EXPECT_EQ(shownW, 120);
    EXPECT_EQ(shownH, 140);
    EXPECT_EQ(doc.GetPageCount(), 1);
    EXPECT_EQ(doc.GetPageRect(), DocRect(0, 0, 1200, 1400));
    EXPECT_FALSE(doc.IsModified());

    EXPECT_TRUE(doc.OnNewDocument([](int* w, int* h) {
        *w = 210;
        *h = 297;
        return true;
    }));
    EXPECT_EQ(doc.GetPageRect(), DocRect(0, 0, 2100, 2970));

    C_FormDoc cancelled;
    // A callback that returns false cancels the creation, and no page is made.
    EXPECT_FALSE(cancelled.OnNewDocument([](int*, int*) { return false; }));
    EXPECT_EQ(cancelled.GetPageCount(), 0);
}

TEST(FormDoc, PageListNavigation) {
    C_FormDoc doc;
    C_Page* a = doc.AppendPage();
    C_Page* c = doc.AppendPage();
    // The new page goes in front of the given one, so the order is a, b, c.
    C_Page* b = doc.NewPage(c);
    EXPECT_EQ(doc.GetFirstPage(), a);
    EXPECT_EQ(doc.GetNextPage(a), b);
    EXPECT_EQ(doc.GetNextPage(c), nullptr);
    EXPECT_EQ(doc.GetPrevPage(a), nullptr);
    EXPECT_EQ(doc.GetPrevPage(c), b);
    EXPECT_EQ(doc.GetPageNumber(c), 3);
    C_Page stranger;
    // Page numbers start at 1, which leaves 0 free to mean that the page is not in this form.
    EXPECT_EQ(doc.GetPageNumber(&stranger), 0);
    EXPECT_EQ(doc.GetNextPage(&stranger), nullptr);
    EXPECT_FALSE(doc.IsEmptyForm()); // two or more pages

    C_FormDoc one;
    one.AppendPage();
    // A form counts as empty only with a single page that has no items.
    EXPECT_TRUE(one.IsEmptyForm());
    one.GetFirstPage()->AddItem(std::make_unique<C_ItemBox>());
    EXPECT_FALSE(one.IsEmptyForm());
}

TEST(FormDoc, RemovingTheOnlyPageLeavesAnEmptyOne) {
    C_FormDoc doc;
    RecordingView view;
    doc.AddView(&view);
    C_Page* only = doc.AppendPage();
    EXPECT_TRUE(doc.IsModified()); // a page more is saved
    TestField* f = static_cast<TestField*>(only->AddItem(MakeField()));
    // Adding the page and the field set the flag; it is cleared so that the later check sees the
    // removal alone.
    doc.SetModifiedFlag(false);
    EXPECT_TRUE(doc.IsFieldIdUsed(f->GetFieldId()));
    view.entries.clear();
    // The caller now owns the page. Holding it keeps the field pointer usable below and makes sure
    // the replacement page cannot get the same address.
    std::unique_ptr<C_Page> out = doc.RemovePage(only);
    ASSERT_EQ(out.get(), only);
    ASSERT_EQ(doc.GetPageCount(), 1);
    EXPECT_NE(doc.GetFirstPage(), only);
    // The view hears only of the page that leaves; the blank page put in its place sends no hint
    // of its own.
    ASSERT_EQ(view.Hints(), (std::vector<int>{HINT_PAGE_LEAVING}));
    EXPECT_EQ(view.entries[0].page, only);
    EXPECT_TRUE(doc.IsModified());
    // The page's fields gave their ids back.
    EXPECT_FALSE(doc.IsFieldIdUsed(f->GetFieldId()));
    EXPECT_EQ(f->GetObserver(), nullptr);
}

TEST(FormDoc, FieldIdRegistry) {
    C_FormDoc doc;
    C_DocumentSink* sink = doc.GetDocumentSink();
    EXPECT_TRUE(sink->ReserveFieldId(1));
    EXPECT_TRUE(sink->ReserveFieldId(2));
    EXPECT_TRUE(sink->ReserveFieldId(4));
    // Allocation takes the lowest free id: 3 fills the gap, and the next call skips the reserved 4
    // and gives 5.
    EXPECT_EQ(sink->AllocateFieldId(), 3u);
    EXPECT_EQ(sink->AllocateFieldId(), 5u);
    // Refused are an id already taken, 0, and ids above kMaxFieldId.
    EXPECT_FALSE(sink->ReserveFieldId(4));
    EXPECT_FALSE(sink->ReserveFieldId(0));
    EXPECT_FALSE(sink->ReserveFieldId(kMaxFieldId + 1));
    EXPECT_TRUE(sink->ReleaseFieldId(2));
    EXPECT_FALSE(sink->ReleaseFieldId(2));
    EXPECT_FALSE(sink->ReleaseFieldId(77));
    // The released id is the lowest free one and comes back first; 3, 4 and 5 are still held, so 6
    // follows.
    EXPECT_EQ(sink->AllocateFieldId(), 2u);
    EXPECT_EQ(sink->AllocateFieldId(), 6u);
}

TEST(FormDoc, FieldsKeepFreeIdsAndRenumberTakenOnes) {
    C_FormDoc doc;
    C_Page* page = doc.AppendPage();
    struct Case {
        unsigned carried, expected;
    } cases[] = {{7, 7}, {7, 1}, {0, 2}, {kMaxFieldId + 5, 3}, {kMaxFieldId, kMaxFieldId}};
    for (const auto& c : cases) {
        auto* f = static_cast<TestField*>(page->AddItem(MakeField(-1, c.carried)));
        EXPECT_EQ(f->GetFieldId(), c.expected) << c.carried;
    }

    // A field taken off the page and put back gets its id again while the id is free.
    auto* f7 = page->GetItemAt(0);
    // Removal frees the id in the document, but the field goes on carrying it and asks for it when
    // it is added again.
    auto off = page->RemoveItem(f7);
    auto* back = static_cast<TestField*>(page->AddItem(std::move(off)));
    EXPECT_EQ(back->GetFieldId(), 7u);
    auto again = page->RemoveItem(back);
    page->AddItem(MakeField()); // takes 4: 7 stays free
    auto* f8 = static_cast<TestField*>(page->AddItem(MakeField(-1, 7)));
    EXPECT_EQ(f8->GetFieldId(), 7u);
    auto* returned = static_cast<TestField*>(page->AddItem(std::move(again)));
    EXPECT_EQ(returned->GetFieldId(), 5u); // 7 was taken meanwhile: the lowest free id

    // A copy added to the same form gets a new id.
    auto* copy = static_cast<TestField*>(page->AddItem(returned->Clone()));
    EXPECT_NE(copy->GetFieldId(), returned->GetFieldId());
}

// field 2 = #1 + 1, field 3 = #2 + 1, nothing refers to field 3.
struct Chain : ::testing::Test {
    C_FormDoc doc;
    RecordingView view;
    TestField *f1 = nullptr, *f2 = nullptr, *f3 = nullptr;
    void SetUp() override {
        C_Page* page = doc.AppendPage();
        f1 = static_cast<TestField*>(page->AddItem(MakeField(-1, 1)));
        f2 = static_cast<TestField*>(page->AddItem(MakeField(-1, 2)));
        f3 = static_cast<TestField*>(page->AddItem(MakeField(-1, 3)));
        f1->SetInt(5);
        // SetFormula answers 0 on success, otherwise an error code.
        ASSERT_EQ(f2->SetFormula("#1+1"), 0);
        ASSERT_EQ(f3->SetFormula("#2+1"), 0);
        doc.RebuildFieldTable();
        // The view comes last so that building the form leaves no entries in it.
        doc.AddView(&view);
    }
    // Gives -1 for a value that is not an integer, so a formula that failed or was not computed
    // cannot pass for a result of the chain.
    static long long Value(const TestField* f) {
        _1stck v;
        f->GetValue(&v);
        return v.type == VT_INT ? v.integer : -1;
    }
};

TEST_F(Chain, RecomputeAllComputesEveryFieldOnce) {
    // The lists hold direct readers only: field 3 is missing from field 1's list although it
    // depends on it through field 2.
    EXPECT_EQ(f1->GetDependents(), (std::vector<C_ItemColumn*>{f2}));
    EXPECT_EQ(f2->GetDependents(), (std::vector<C_ItemColumn*>{f3}));
    doc.RecomputeAll();
    EXPECT_EQ(Value(f2), 6);
    EXPECT_EQ(Value(f3), 7);
    std::vector<C_Item*> reported;
    for (const auto& e : view.entries)
        reported.push_back(e.item);
    // Field 1 has no formula, so a full computation does not report it.
    EXPECT_EQ(reported, (std::vector<C_Item*>{f2, f3}));
}

TEST_F(Chain, ChangeWalksTheDependentsBreadthFirst) {
    doc.RecomputeAll();
    view.entries.clear();
    f1->SetInt(10);
    // SetInt only stores the value; the dependents follow when the sink is told of the change.
    doc.GetDocumentSink()->OnFieldValueChanged(f1);
    EXPECT_EQ(Value(f2), 11);
    EXPECT_EQ(Value(f3), 12);
    // Only field 3 is handed to the computation; field 2 is computed inside it, so it reports
    // first; the changed field reports last.
    std::vector<C_Item*> reported;
    for (const auto& e : view.entries) {
        EXPECT_EQ(e.hint, HINT_ITEM_CHANGED);
        reported.push_back(e.item);
    }
    EXPECT_EQ(reported, (std::vector<C_Item*>{f2, f3, f1}));
    EXPECT_FALSE(f1->IsComputing() || f2->IsComputing() || f3->IsComputing());
}

TEST_F(Chain, CyclesEndAndMissingFieldsAnswerEmpty) {
    // Closes the chain into a ring. The walk has to stop at a field it has already met, or the
    // call below would not return.
    ASSERT_EQ(f1->SetFormula("#3+1"), 0); // 1 -> 3 -> 2 -> 1
    doc.RebuildFieldTable();
    doc.RecomputeDependents(f1); // must come back
    EXPECT_FALSE(f1->IsComputing() || f2->IsComputing() || f3->IsComputing());

    EXPECT_EQ(doc.GetVariableType(99), VT_EMPTY);
    EXPECT_FALSE(doc.IsDone(99));
    _1stck v;
    // Starts as an integer so that the check shows the value was overwritten with an empty one,
    // not merely left alone.
    v.type = VT_INT;
    doc.GetValue(99, &v, 1);
    EXPECT_EQ(v.type, VT_EMPTY);
    // The sum is 0x100000001, whose low 32 bits are 1. Cutting the number down to an unsigned id
    // would wrongly find field 1.
    EXPECT_EQ(doc.LookupField(0xFFFFFFFFll + 2), nullptr);
}

TEST_F(Chain, TableFollowsRemovedFields) {
    // The pointer owns the removed field, which keeps it alive while the table is checked.
    auto gone = f2->GetContext() ? static_cast<C_Page*>(f2->GetContext())->RemoveItem(f2) : nullptr;
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(doc.LookupField(2), nullptr);
    EXPECT_TRUE(f1->GetDependents().empty());
    // From here on a pointer left in the table would dangle, so the change below must work from an
    // updated table.
    gone.reset();
    f1->SetInt(3);
    doc.GetDocumentSink()->OnFieldValueChanged(f1); // must not reach the deleted field
    // Field 3 stays in the table although the field it reads is gone. It answers with the string
    // type, not with VT_EMPTY as a missing field does.
    EXPECT_EQ(doc.GetVariableType(3), static_cast<int>(VT_STRING));
}

TEST(FormDoc, RemoveDuplicatesKeepsTheTopmostAndCanBeUndone) {
    C_FormDoc doc;
    C_Page* page = doc.AppendPage();
    TestField* f[3];
    // The fields are made alike, so all three lie at the same place with the same size.
    for (auto*& x : f)
        x = static_cast<TestField*>(page->AddItem(MakeField()));
    auto box = std::make_unique<C_ItemBox>();
    // A box covering the fields exactly shows that only fields are compared with each other.
    box->SetPoints({100, 200}, {300, 100}); // same place and size as the fields
    C_Item* b = page->AddItem(std::move(box));
    EXPECT_EQ(doc.OnRemoveDuplicateFields(), 2);
    ASSERT_EQ(page->GetItemCount(), 2);
    // The field added last lies on top and is the one that stays; the orders are then numbered
    // again from 1.
    EXPECT_EQ(page->GetItemAt(0), f[2]);
    EXPECT_EQ(page->GetItemAt(1), b);
    EXPECT_EQ(f[2]->GetOrder(), 1);

    // A single step brings both fields back, at their old indexes and with their old orders.
    page->GetUndoManager()->Undo();
    ASSERT_EQ(page->GetItemCount(), 4);
    EXPECT_EQ(page->GetItemAt(0), f[0]);
    EXPECT_EQ(page->GetItemAt(1), f[1]);
    EXPECT_EQ(f[0]->GetOrder(), 1);
    EXPECT_EQ(f[1]->GetOrder(), 2);
    EXPECT_EQ(f[2]->GetOrder(), 3);
    // The restored fields count as duplicates again.
    EXPECT_EQ(doc.OnRemoveDuplicateFields(), 2);
}

TEST(FormDoc, SmallerPaperRemovesObjectsBeyondItIntoUndo) {
    C_FormDoc doc;
    RecordingView view;
    C_Page* page = doc.AppendPage();
    auto near = std::make_unique<C_ItemBox>();
    near->SetPoints({100, 100}, {900, 300}); // position (100, 300)
    C_Item* kept = page->AddItem(std::move(near));
    auto far = std::make_unique<C_ItemBox>();
    far->SetPoints({700, 100}, {800, 200}); // position (700, 200)
    C_Item* dropped = page->AddItem(std::move(far));
    // Clears the flag set by building the page, so that the new paper size has to set it again.
    doc.SetModifiedFlag(false);
    doc.AddView(&view);
    // The position decides whether an object stays: x = 100 lies on the 600 wide page, while 700
    // is beyond it. The first box stays and its right edge is pulled in from 900 to 600.
    doc.SetPageSize(600, 1000);
    ASSERT_EQ(page->GetItemCount(), 1);
    EXPECT_EQ(page->GetItemAt(0), kept);
    EXPECT_EQ(kept->GetRect(), DocRect(100, 100, 600, 300)); // kept inside the new page
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(view.Hints().back(), HINT_REDRAW_ALL);
    ASSERT_TRUE(page->GetUndoManager()->CanUndo());
    page->GetUndoManager()->Undo();
    ASSERT_EQ(page->GetItemCount(), 2);
    // Undo returns the very object that was taken off, not a copy, so pointers to it remain good.
    EXPECT_EQ(page->GetItemAt(1), dropped);
}

TEST(FormDoc, UndoDepthFollowsTheSettings) {
    C_FormDoc doc;
    C_Page* a = doc.AppendPage();
    EXPECT_EQ(a->GetUndoManager()->GetLimit(), 20);
    // The depth is shared by all documents. A page takes it when it is made; pages that exist keep
    // their limit until OnSettingsChanged(1).
    C_FormDoc::SetUndoDepth(50);
    C_Page* b = doc.AppendPage();
    EXPECT_EQ(b->GetUndoManager()->GetLimit(), 50);
    doc.OnSettingsChanged(1);
    EXPECT_EQ(a->GetUndoManager()->GetLimit(), 50);
    // This also puts back the depth the test started from, which matters because the setting
    // outlives the document.
    C_FormDoc::SetUndoDepth(20);
    doc.OnSettingsChanged(2); // not the undo settings
    EXPECT_EQ(a->GetUndoManager()->GetLimit(), 50);
    doc.OnSettingsChanged(1);
    EXPECT_EQ(a->GetUndoManager()->GetLimit(), 20);
}

} // namespace

namespace {

// Changes are gathered and the table is rebuilt when it is read next, marking every field as a
// rebuild does.
TEST_F(Chain, ChangesReachTheTableBeforeItIsRead) {
    doc.RecomputeAll();
    // The formula is accepted although field 9 does not exist yet; the link is made once the field
    // is there.
    ASSERT_EQ(f3->SetFormula("#9*2"), 0);
    auto* f9 = static_cast<TestField*>(doc.GetFirstPage()->AddItem(MakeField(-1, 9)));
    f9->SetInt(21);
    EXPECT_EQ(doc.LookupField(9), f9);
    EXPECT_EQ(f9->GetDependents(), (std::vector<C_ItemColumn*>{f3}));
    // Field 3 no longer reads field 2, so the old link has to be gone as well.
    EXPECT_TRUE(f2->GetDependents().empty());

    view.entries.clear();
    f3->Compute(&doc, 1);
    f2->Compute(&doc, 1); // marked by the rebuild although its formula did not change
    ASSERT_EQ(view.entries.size(), 2u);
    EXPECT_EQ(view.entries[0].item, f3);
    EXPECT_EQ(view.entries[1].item, f2);
    // 21 * 2 = 42; field 2 is still 5 + 1.
    EXPECT_EQ(Value(f3), 42);
    EXPECT_EQ(Value(f2), 6);
}

TEST_F(Chain, ANewFormulaReachesTheTable) {
    doc.RecomputeAll();
    ASSERT_EQ(f3->SetFormula("#1*2"), 0); // field 3 now depends on field 1 directly
    // No explicit rebuild is needed: asking for the dependents is enough to bring the new formula
    // into the table.
    EXPECT_TRUE(f2->GetDependents().empty());
    EXPECT_EQ(f1->GetDependents().size(), 2u);
    f1->SetInt(4);
    doc.GetDocumentSink()->OnFieldValueChanged(f1);
    EXPECT_EQ(Value(f3), 8);
}

} // namespace

namespace {

// Small forms of formulas, computed whole and after field 1 changed: which fields report (in
// order) and what each holds afterwards. A field is written as id=formula or id=number; the
// recorded text is "id:value" per field, a formula field that failed showing its error code.
struct RecomputeCase {
    const char* name;
    // The field with id 1 has to come first and hold a number, as the test changes the first
    // entry.
    std::vector<const char*> fields;
    std::vector<unsigned> reportedAll, reportedChange;
    // Expected texts after the full computation and after field 1 was set to 7.
    const char* valuesAll;
    const char* valuesChange;
};

// GoogleTest finds this overload by argument lookup and prints the case's name in its messages
// instead of the struct's contents.
void PrintTo(const RecomputeCase& c, std::ostream* os) {
    *os << c.name;
}

class Recompute : public ::testing::TestWithParam<RecomputeCase> {
protected:
    C_FormDoc doc;
    RecordingView view;
    std::vector<TestField*> fields;

    // Splits each entry at its first equals sign; a right side that is a whole number becomes a
    // plain value and anything else a formula. A failed ASSERT leaves only this function, not the
    // test that called it.
    void Build(const RecomputeCase& c) {
        C_Page* page = doc.AppendPage();
        for (const char* entry : c.fields) {
            const QString text = QString::fromLatin1(entry);
            const qsizetype eq = text.indexOf('=');
            auto* f = static_cast<TestField*>(page->AddItem(MakeField(-1, text.left(eq).toUInt())));
            const QString rhs = text.mid(eq + 1);
            bool number = false;
            const long long v = rhs.toLongLong(&number);
            if (number)
                f->SetInt(v);
            else
                ASSERT_EQ(f->SetFormula(rhs), 0) << entry;
            fields.push_back(f);
        }
        doc.RebuildFieldTable();
        doc.AddView(&view);
    }
    // Empties the record as it reads it, so each call covers what was reported since the one
    // before. It relies on every reported item being a TestField.
    std::vector<unsigned> Reported() {
        std::vector<unsigned> ids;
        for (const auto& e : view.entries) {
            EXPECT_EQ(e.hint, HINT_ITEM_CHANGED);
            ids.push_back(dynamic_cast<TestField*>(e.item)->GetFieldId());
        }
        view.entries.clear();
        return ids;
    }
    std::string Values() const {
        std::string out;
        for (const TestField* f : fields) {
            EXPECT_FALSE(f->IsComputing());
            _1stck v;
            f->GetValue(&v);
            out += (out.empty() ? "" : " ") + std::to_string(f->GetFieldId()) + ":";
            // The error is looked at before the value, so a failed formula shows as 3:e17 whatever
            // value the field holds. A value that is neither failed nor an integer shows its type
            // number, as in 3:t6.
            if (f->HasFormula() && f->GetFormulaObject()->LastError() != 0)
                out += "e" + std::to_string(f->GetFormulaObject()->LastError());
            else if (v.type == VT_INT)
                out += std::to_string(v.integer);
            else
                out += "t" + std::to_string(v.type);
        }
        return out;
    }
};

TEST_P(Recompute, ReportsAndValuesFollowTheFormulas) {
    const RecomputeCase& c = GetParam();
    Build(c);
    doc.RecomputeAll();
    EXPECT_EQ(Reported(), c.reportedAll);
    EXPECT_EQ(Values(), c.valuesAll);
    // In the Diamond case 7 gives 14 and 8 in the two middle fields and 22 in the last, where 5
    // gave 10, 6 and 16.
    fields[0]->SetInt(7);
    doc.GetDocumentSink()->OnFieldValueChanged(fields[0]);
    EXPECT_EQ(Reported(), c.reportedChange);
    EXPECT_EQ(Values(), c.valuesChange);
}

// Field 1 comes last in each change list because the changed field reports after its dependents.
// In the Cycle case the type text read for field 4 is 20 characters long at first (20 + 5 = 25)
// and 27 afterwards (27 + 7 = 34). A bare reference to a failed field sets no error of its own
// (t6), while arithmetic on it gives error 17. The case names become parts of test names, so they
// must keep to letters and digits.
INSTANTIATE_TEST_SUITE_P(
    FormDoc, Recompute,
    ::testing::Values(
        RecomputeCase{"Chain", {"1=5", "2=#1+1", "3=#2+1"}, {2, 3}, {2, 3, 1}, "1:5 2:6 3:7", "1:7 2:8 3:9"},
        RecomputeCase{"Diamond",
                      {"1=5", "2=#1*2", "3=#1+1", "4=#2+#3"},
                      {2, 3, 4},
                      {2, 3, 4, 1},
                      "1:5 2:10 3:6 4:16",
                      "1:7 2:14 3:8 4:22"},
        // The parenthesis is evaluated first, so field 3 is asked for before field 2.
        RecomputeCase{"DiamondInnerFirst",
                      {"1=5", "2=#1*2", "3=#1+1", "4=#2+(#3)"},
                      {3, 2, 4},
                      {3, 2, 4, 1},
                      "1:5 2:10 3:6 4:16",
                      "1:7 2:14 3:8 4:22"},
        // 2 -> 4 -> 3 -> 2: the inner request for field 4 answers with the value it had (the type
        // before any computation, then the integer), read here through TYPE.
        RecomputeCase{"Cycle",
                      {"1=5", "2=STRLEN(TYPE(#4))+#1", "3=#2+1", "4=#3+1", "5=#4*10"},
                      {2, 3, 4, 5},
                      {2, 3, 4, 5, 1},
                      "1:5 2:25 3:26 4:27 5:270",
                      "1:7 2:34 3:35 4:36 5:360"},
        // The inner request answers with the value before any computation, which cannot be added to.
        RecomputeCase{"SelfReference",
                      {"1=5", "2=#2+#1", "3=#2"},
                      {2, 3},
                      {2, 3, 1},
                      "1:5 2:e17 3:t6",
                      "1:7 2:e17 3:t6"},
        // Text times a number ends the evaluation before field 2 is asked for.
        RecomputeCase{"ErrorBeforeTheReference",
                      {"1=5", "2=#1+1", "3=\"X\"*2+#2", "4=#2"},
                      {3, 2, 4},
                      {3, 2, 4, 1},
                      "1:5 2:6 3:e17 4:6",
                      "1:7 2:8 3:e17 4:8"},
        // A field that does not exist is not ready: so is the formula, and what reads it.
        RecomputeCase{"MissingField",
                      {"1=5", "2=#9+#1", "3=#2*2"},
                      {2, 3},
                      {2, 3, 1},
                      "1:5 2:e1 3:e17",
                      "1:7 2:e1 3:e17"}),
    [](const auto& info) { return std::string(info.param.name); });

// A chain of formulas (field k = #(k-1) + 1) far longer than any call stack holds frames for.
TEST(FormDoc, LongFormulaChainsRecompute) {
    // Deep enough that a computation calling itself once per reference would risk running out of
    // stack.
    constexpr unsigned kChain = 10000;
    C_FormDoc doc;
    C_Page* page = doc.AppendPage();
    std::vector<TestField*> chain;
    for (unsigned id = 1; id <= kChain; ++id) {
        auto* f = static_cast<TestField*>(page->AddItem(MakeField(-1, id)));
        if (id == 1)
            f->SetInt(1);
        else
            ASSERT_EQ(f->SetFormula(QStringLiteral("#%1+1").arg(id - 1)), 0);
        chain.push_back(f);
    }
    doc.RebuildFieldTable();
    RecordingView view;
    doc.AddView(&view);
    doc.RecomputeAll();
    // One entry less than there are fields, since field 1 holds a plain number.
    ASSERT_EQ(view.entries.size(), size_t(kChain - 1));
    // chain[k] is the field with id k + 1. Field 1 is not reported, so entry 0 belongs to
    // chain[1]. ASSERT stops at the first mismatch instead of printing thousands.
    for (unsigned k = 1; k < kChain; ++k)
        ASSERT_EQ(view.entries[k - 1].item, chain[k]) << k;
    _1stck v;
    chain.back()->GetValue(&v);
    // 1 in the first field plus 9999 additions of 1.
    EXPECT_EQ(v.integer, kChain);

    view.entries.clear();
    chain.front()->SetInt(100);
    doc.GetDocumentSink()->OnFieldValueChanged(chain.front());
    // Now the changed field is reported too, after all the others.
    ASSERT_EQ(view.entries.size(), size_t(kChain));
    EXPECT_EQ(view.entries.back().item, chain.front());
    chain.back()->GetValue(&v);
    // 100 + 9999 = 10099, which is the chain length plus 99.
    EXPECT_EQ(v.integer, kChain + 99);
}

} // namespace
