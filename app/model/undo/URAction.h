#pragma once

#include "app/model/document/Page.h"

#include <memory>
#include <utility>
#include <vector>

class C_Backup;
class C_FormDoc;
class C_Item;

// One recorded edit of a page. Executing it restores the state before the edit and answers the
// action that would restore the state after it.
class C_URAction {
public:
    explicit C_URAction(C_Page* page) : m_pPage(page) {}
    virtual ~C_URAction() = default;
    C_URAction(const C_URAction&) = delete;
    C_URAction& operator=(const C_URAction&) = delete;

    virtual std::unique_ptr<C_URAction> Execute() = 0;
    C_Page* GetPage() const { return m_pPage; }

private:
    C_Page* m_pPage;
};

class C_URObjAction : public C_URAction {
public:
    using C_URAction::C_URAction;
    virtual void AddObject(C_Item* item) = 0;
};

// Objects that were added; they stay the page's.
class C_URObjAdded : public C_URObjAction {
public:
    explicit C_URObjAdded(C_Page* page) : C_URObjAction(page) {}
    C_URObjAdded(C_Page* page, C_Item* item) : C_URObjAction(page) { AddObject(item); }

    void AddObject(C_Item* item) override { m_items.push_back(item); }
    std::unique_ptr<C_URAction> Execute() override;
    const std::vector<C_Item*>& GetItems() const { return m_items; }

private:
    std::vector<C_Item*> m_items;
};

// Objects that were removed, each with the object that followed it in the drawing order. The
// action owns the objects once they are off the page.
class C_URObjRemoved : public C_URObjAction {
public:
    explicit C_URObjRemoved(C_Page* page) : C_URObjAction(page) {}

    // Called while the object is still on the page.
    void AddObject(C_Item* item) override;
    // Takes over an object already off the page (the caller removed it), with its follower.
    void AddRemoved(std::unique_ptr<C_Item> item, C_Item* follower);
    // Takes the recorded objects off the page into the action (the delete command).
    void RemoveFromPage();
    std::unique_ptr<C_URAction> Execute() override;
    int GetCount() const { return static_cast<int>(m_entries.size()); }

private:
    struct Entry {
        C_Item* item;
        C_Item* follower;
        std::unique_ptr<C_Item> owned; // set once the object is off the page
    };
    std::vector<Entry> m_entries;
};

// Object backups; executing restores them.
class C_URObjChanged : public C_URObjAction {
public:
    explicit C_URObjChanged(C_Page* page);
    ~C_URObjChanged() override;

    // Records a whole-object backup of the object.
    void AddObject(C_Item* item) override;
    virtual void AddBackup(std::unique_ptr<C_Backup> backup);
    std::unique_ptr<C_URAction> Execute() override;
    int GetCount() const { return static_cast<int>(m_backups.size()); }

private:
    std::vector<std::unique_ptr<C_Backup>> m_backups;
};

// The fill-order numbers of the page's fields in drawing order.
class C_UROrderAction : public C_URAction {
public:
    explicit C_UROrderAction(C_Page* page);
    std::unique_ptr<C_URAction> Execute() override;
    const std::vector<int>& GetOrders() const { return m_orders; }

private:
    std::vector<int> m_orders;
};

// The page's drawing order.
class C_URObjOverlap : public C_URAction {
public:
    explicit C_URObjOverlap(C_Page* page) : C_URAction(page) { page->SaveOrder(&m_order); }
    std::unique_ptr<C_URAction> Execute() override;

private:
    C_ItemOrder m_order;
};

// Page insertion and removal. Nothing records them yet. A removed page belongs to the action that
// holds it while it is out of the form.
class C_URPageAction : public C_URAction {
public:
    using C_URAction::C_URAction;
};

class C_URPageAdded : public C_URPageAction {
public:
    using C_URPageAction::C_URPageAction;
    std::unique_ptr<C_URAction> Execute() override;
};

class C_URPageRemoved : public C_URPageAction {
public:
    C_URPageRemoved(C_FormDoc* doc, std::unique_ptr<C_Page> page, C_Page* following);
    ~C_URPageRemoved() override;
    std::unique_ptr<C_URAction> Execute() override;

private:
    C_FormDoc* m_pDocument;
    std::unique_ptr<C_Page> m_pOwned;
    C_Page* m_pFollowing;
};
