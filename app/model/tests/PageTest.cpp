#include "ModelTestSupport.h"

#include "app/model/document/FormDoc.h"
#include "app/model/objects/ItemBox.h"
#include "app/model/objects/ItemLine.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

struct PageFixture : ::testing::Test {
    C_FormDoc doc;
    RecordingView view;
    C_Page* page = nullptr;
    void SetUp() override {
        page = doc.AppendPage();
        doc.AddView(&view);
    }
    TestField* AddField(int order) { return static_cast<TestField*>(page->AddItem(MakeField(order))); }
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
    EXPECT_EQ(Orders(), (std::vector<int>{1, 3, 4, 2}));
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
    C_Item* box = page->AddItem(std::make_unique<C_ItemBox>());
    page->RemoveItem(box);
    EXPECT_EQ(Orders(), (std::vector<int>{1, 2, 3}));
    auto removed = page->RemoveItem(second);
    ASSERT_EQ(removed.get(), second);
    EXPECT_EQ(Orders(), (std::vector<int>{1, 2}));
    EXPECT_EQ(page->GetFieldCount(), 2);
    EXPECT_EQ(removed->GetContext(), nullptr);
    EXPECT_EQ(page->RemoveItem(second), nullptr); // no longer on the page
}

TEST_F(PageFixture, AddAndRemoveSendHintsAndMarkModified) {
    doc.SetModifiedFlag(false);
    C_Item* box = page->AddItem(std::make_unique<C_ItemBox>());
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(view.Hints(), (std::vector<int>{HINT_ITEM_CHANGED}));
    EXPECT_EQ(view.entries[0].item, box);
    EXPECT_EQ(box->GetContext(), page);

    box->SetPoints({10, 10}, {110, 60});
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
    EXPECT_EQ(page->AddItem(MakeField(70000)), nullptr);
    EXPECT_EQ(page->GetItemCount(), 0);
    EXPECT_TRUE(view.entries.empty());
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(PageFixture, AddBeforeAnObjectOrOnTop) {
    C_Item* a = page->AddItem(std::make_unique<C_ItemBox>());
    C_Item* b = page->AddItem(std::make_unique<C_ItemBox>(), a);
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
    page->MoveItemAfter(0, 2); // a on top
    EXPECT_EQ(page->GetItemAt(2), a);
    page->MoveItemBefore(2, 0); // back to the bottom
    EXPECT_EQ(page->GetItemAt(0), a);
    page->SwapItems(0, 2);
    EXPECT_EQ(page->GetItemAt(0), c);

    // An object added after the snapshot stays, one removed does not come back.
    C_Item* d = page->AddItem(std::make_unique<C_ItemBox>());
    auto gone = page->RemoveItem(b);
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
    page->SetBackgroundColor(0xFFFFFF);
    EXPECT_FALSE(doc.IsModified());
    page->SetBackgroundColor(0x00FF00);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(page->GetBackgroundWidth(), 0);
}

TEST_F(PageFixture, ObjectsAreClampedIntoThePageWhenAttached) {
    auto line = std::make_unique<C_ItemLine>();
    line->SetPoints({-100, 50}, {5000, 50});
    C_Item* l = page->AddItem(std::move(line));
    EXPECT_EQ(l->GetP1(), QPoint(0, 50));
    EXPECT_EQ(l->GetP2(), QPoint(1200, 50));
}

} // namespace

namespace {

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

    EXPECT_EQ(page->GetBackgroundDC(), nullptr);
    page->RenderBackground(nullptr);
    ASSERT_NE(page->GetBackgroundDC(), nullptr);
    EXPECT_EQ(page->GetBackgroundDC()->size(), QSize(30, 20));
    EXPECT_EQ(page->GetBackgroundDC()->pixel(3, 3), qRgb(128, 128, 128));

    // The picture is stored with the page and comes back.
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(doc.WriteTo(&buf));
    buf.close();
    buf.open(QIODevice::ReadOnly);
    C_FormDoc back;
    ASSERT_TRUE(back.ReadFrom(&buf));
    C_Page* p = back.GetFirstPage();
    ASSERT_TRUE(p->HasBackground());
    EXPECT_EQ(p->GetBackgroundWidth(), 30);
    EXPECT_EQ(p->GetBackground()->GetRGBColor(2, 2), 0x808080u);
    EXPECT_EQ(p->GetBackgroundDC(), nullptr);

    doc.SetModifiedFlag(false);
    page->ClearBackground();
    EXPECT_FALSE(page->HasBackground());
    EXPECT_EQ(page->GetBackgroundDC(), nullptr);
    EXPECT_TRUE(doc.IsModified());
}

} // namespace
