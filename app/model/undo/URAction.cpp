/*
 * Carries out the undo and redo steps of a page. Execute puts the recorded state back and, unless
 * the page or its form is missing, returns a new action holding the state it replaced, so running
 * the answer reverses the step. The added and removed kinds answer each other and pass ownership
 * of objects or pages between form and action. The other kinds answer their own kind and capture
 * the current state when they are built or filled, so they have to be recorded before the edit.
 */
#include "app/model/undo/URAction.h"

#include "app/model/document/FormDoc.h"
#include "app/model/fields/ItemColumn.h"
#include "app/model/objects/Item.h"
#include "app/model/undo/Backup.h"

#include <unordered_map>

std::unique_ptr<C_URAction> C_URObjAdded::Execute() {
    // The objects leave last first, each with the object that follows it when it leaves.
    C_Page* page = GetPage();
    auto inverse = std::make_unique<C_URObjRemoved>(page);
    // Recorded pointers are looked up by address only, so an object that has left the page
    // meanwhile is skipped without being touched.
    std::unordered_map<const C_Item*, int> place;
    for (int i = 0; i < page->GetItemCount(); ++i)
        place.emplace(page->GetItemAt(i), i);
    std::vector<int> indices;
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
        if (auto at = place.find(*it); at != place.end()) {
            // These are all positions from before the removal: with A B C on the page and A, C
            // recorded, the list is 2, 0.
            indices.push_back(at->second);
            // Forgetting the position makes an object recorded twice leave once.
            place.erase(at);
        }
    for (C_Page::RemovedItem& removed : page->RemoveItemsAt(indices))
        inverse->AddRemoved(std::move(removed.item), removed.follower);
    m_items.clear();
    return inverse;
}

// The object stays the page's and the entry's owned pointer stays null until RemoveFromPage. The
// last object in the drawing order gets a null follower.
void C_URObjRemoved::AddObject(C_Item* item) {
    C_Page* page = GetPage();
    const int index = page->FindItem(item);
    if (index < 0)
        return;
    C_Item* follower = index + 1 < page->GetItemCount() ? page->GetItemAt(index + 1) : nullptr;
    m_entries.push_back({item, follower, nullptr});
}

// The entry owns its object from the start, so Execute can put it back without a call to
// RemoveFromPage.
void C_URObjRemoved::AddRemoved(std::unique_ptr<C_Item> item, C_Item* follower) {
    if (!item)
        return;
    C_Item* raw = item.get();
    m_entries.push_back({raw, follower, std::move(item)});
}

// Example: on a page A B C with A and B recorded, A leaves in front of B, then B in front of C.
// Going backwards, B returns before C and A before B, which gives A B C again.
void C_URObjRemoved::RemoveFromPage() {
    // Each object's follower is taken again at the moment it leaves, so that putting the objects
    // back in reverse order rebuilds the drawing order whatever order they were recorded in.
    C_Page* page = GetPage();
    std::unordered_map<const C_Item*, int> place;
    for (int i = 0; i < page->GetItemCount(); ++i)
        place.emplace(page->GetItemAt(i), i);
    std::vector<int> indices;
    std::vector<Entry*> leaving;
    for (Entry& e : m_entries) {
        // An entry that already owns its object is off the page and keeps its follower.
        auto it = e.owned ? place.end() : place.find(e.item);
        if (it == place.end())
            continue;
        indices.push_back(it->second);
        // Runs parallel to indices. The pointers into m_entries hold only while that vector
        // neither grows nor shrinks, so the erase has to wait until the loop below is done.
        leaving.push_back(&e);
        place.erase(it); // an object recorded twice leaves once
    }
    std::vector<C_Page::RemovedItem> removed = page->RemoveItemsAt(indices);
    for (size_t i = 0; i < removed.size(); ++i) {
        leaving[i]->follower = removed[i].follower;
        leaving[i]->owned = std::move(removed[i].item);
    }
    // What owns nothing now was not found on the page or was a repeat, so the count afterwards is
    // that of the objects held.
    std::erase_if(m_entries, [](const Entry& e) { return !e.owned; });
}

std::unique_ptr<C_URAction> C_URObjRemoved::Execute() {
    C_Page* page = GetPage();
    auto inverse = std::make_unique<C_URObjAdded>(page);
    // Last removed first, each in front of the object that followed it.
    std::vector<C_Page::NewItem> back;
    back.reserve(m_entries.size());
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        if (it->owned)
            back.push_back({std::move(it->owned), it->follower});
    // Ownership goes back to the page; the inverse keeps plain pointers, and its backward walk
    // takes the objects off in the opposite order.
    for (C_Item* raw : page->AddItems(std::move(back)))
        if (raw)
            inverse->AddObject(raw);
    m_entries.clear();
    return inverse;
}

// The constructor and destructor are defined here because the header only declares C_Backup, and
// destroying the vector of owned backups needs the full type.
C_URObjChanged::C_URObjChanged(C_Page* page) : C_URObjAction(page) {}
C_URObjChanged::~C_URObjChanged() = default;

void C_URObjChanged::AddObject(C_Item* item) {
    AddBackup(item->CreateBackup());
}

void C_URObjChanged::AddBackup(std::unique_ptr<C_Backup> backup) {
    if (backup)
        m_backups.push_back(std::move(backup));
}

std::unique_ptr<C_URAction> C_URObjChanged::Execute() {
    C_Page* page = GetPage();
    auto inverse = std::make_unique<C_URObjChanged>(page);
    for (auto& b : m_backups) {
        // Read before the restore, as the record is gone by the time the new area is reported.
        C_Item* item = b->GetItem();
        page->OnItemChanged(item); // the old area
        inverse->AddBackup(b->Restore());
        b.reset();
        page->OnItemChanged(item); // the new area
    }
    m_backups.clear();
    page->OnStructureChanged();
    return inverse;
}

// Objects without a column are passed over, so the numbers match fields by position, not by
// identity. They fit only while the fields stand in the same drawing order.
C_UROrderAction::C_UROrderAction(C_Page* page) : C_URAction(page) {
    m_orders.reserve(static_cast<size_t>(page->GetItemCount()));
    for (const auto& item : page->GetItemList())
        if (C_ItemColumn* f = item->GetColumn())
            m_orders.push_back(f->GetOrder());
}

std::unique_ptr<C_URAction> C_UROrderAction::Execute() {
    C_Page* page = GetPage();
    // Has to be built before the loop, since its constructor reads the numbers that are about to
    // be overwritten.
    auto inverse = std::make_unique<C_UROrderAction>(page);
    size_t next = 0;
    // Fields beyond the recorded count keep the number they have.
    for (const auto& item : page->GetItemList())
        if (C_ItemColumn* f = item->GetColumn(); f && next < m_orders.size())
            f->SetOrder(m_orders[next++]);
    if (C_FormDoc* doc = page->GetDocument()) {
        C_UpdateHint hint;
        hint.page = page;
        doc->UpdateAllViews(nullptr, HINT_REDRAW_ALL, hint);
    }
    return inverse;
}

std::unique_ptr<C_URAction> C_URObjOverlap::Execute() {
    // The constructor saves the present order, so this comes before RestoreOrder.
    auto inverse = std::make_unique<C_URObjOverlap>(GetPage());
    GetPage()->RestoreOrder(m_order);
    return inverse;
}

std::unique_ptr<C_URAction> C_URPageAdded::Execute() {
    C_Page* page = GetPage();
    C_FormDoc* doc = page->GetDocument();
    if (!doc)
        return nullptr;
    // Asked while the page is still in the form; afterwards its place could not be found.
    C_Page* following = doc->GetNextPage(page);
    return std::make_unique<C_URPageRemoved>(doc, doc->RemovePage(page), following);
}

// The base is initialised first, so page.get() is read before the pointer is moved into m_pOwned.
C_URPageRemoved::C_URPageRemoved(C_FormDoc* doc, std::unique_ptr<C_Page> page, C_Page* following)
    : C_URPageAction(page.get()), m_pDocument(doc), m_pOwned(std::move(page)), m_pFollowing(following) {}

C_URPageRemoved::~C_URPageRemoved() = default;

// Works once: the page is handed to the form, and a second call finds m_pOwned empty and answers
// null.
std::unique_ptr<C_URAction> C_URPageRemoved::Execute() {
    if (!m_pOwned || !m_pDocument)
        return nullptr;
    auto inverse = std::make_unique<C_URPageAdded>(GetPage());
    // A following page that has left the form meanwhile puts the page at the end.
    m_pDocument->InsertPage(std::move(m_pOwned), m_pFollowing);
    return inverse;
}
