#pragma once

#include "app/model/fields/ItemColumn.h"
#include "app/model/objects/Geometry.h"
#include "app/model/objects/Item.h"
#include "app/model/objects/ItemContext.h"

#include "imaging/Bitmap.h"

#include <QImage>

#include <memory>
#include <unordered_map>
#include <vector>

namespace pw {
class Dc;
}
class C_FormDoc;
class C_Item;
class C_Page;
class C_URManager;

// A snapshot of a page's drawing order. It refers to the objects, it does not own them.
struct C_ItemOrder {
    std::vector<C_Item*> items;
};

// The hint object of update hint 3; it lives only during the hint.
struct REMOVED_ITEM_HINT {
    C_Page* page = nullptr;
    const DocRect* rect = nullptr; // the removed object's bounding rectangle
    C_Item* item = nullptr;        // no longer in the page's list
};

// One sheet of a form: its objects in drawing order (first drawn first), the background colour and
// its own undo history. Adding and removing objects keeps the fill-order numbers of its fields
// closed up; its fields take their ids from the document the page belongs to.
class C_Page : public C_ItemContext, public pw::ArchiveObject, private C_FillOrderIndex {
public:
    using ItemList = std::vector<std::unique_ptr<C_Item>>;
    // An object taken off the page with the object that followed it in the drawing order then.
    struct RemovedItem {
        std::unique_ptr<C_Item> item;
        C_Item* follower = nullptr;
    };
    // An object to put on the page in front of before (see AddItem).
    struct NewItem {
        std::unique_ptr<C_Item> item;
        C_Item* before = nullptr;
    };

    C_Page();
    explicit C_Page(C_FormDoc* doc);
    ~C_Page() override;
    C_Page(const C_Page&) = delete;
    C_Page& operator=(const C_Page&) = delete;

    // The page record; the schema of the record read decides its layout (1: no document
    // reference and no colour, 2: no colour).
    const char* className() const override { return "C_Page"; }
    void serialize(pw::Archive& ar) override { Serialize(ar); }
    void Serialize(pw::Archive& ar);

    // Hands the document's id registry (or none) to every field on the page.
    void SetDocument(C_FormDoc* doc);
    C_FormDoc* GetDocument() const { return m_pDocument; }

    const ItemList& GetItemList() const { return m_items; }
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    C_Item* GetItemAt(int index) const { return m_items[static_cast<size_t>(index)].get(); }
    // The object's place in the drawing order, or -1.
    int FindItem(const C_Item* item) const;
    int GetFieldCount() const { return m_nFieldCount; }
    C_URManager* GetUndoManager() const { return m_pUndo.get(); }

    // Takes the object: in front of before when that is on the page, else on top. An object that is
    // not valid is deleted and the result is nullptr.
    C_Item* AddItem(std::unique_ptr<C_Item> item, C_Item* before = nullptr);
    // Takes the objects in the order given: the outcome of AddItem of each in turn (drawing order,
    // fill-order numbers, ids, hints) in one pass; the hints go once all objects are in. Answers
    // what AddItem would for each.
    std::vector<C_Item*> AddItems(std::vector<NewItem> items);
    void RegisterItem(C_Item* item);
    void UnregisterItem(C_Item* item);
    // Takes the object off the page and hands it to the caller; nullptr when it is not on the page.
    std::unique_ptr<C_Item> RemoveItem(C_Item* item);
    std::unique_ptr<C_Item> RemoveItemAt(int index);
    // Takes the objects at these places in the drawing order off the page, in the order given: the
    // outcome of RemoveItemAt of each in turn (hints, fill-order numbers, followers) in one pass.
    // Places out of range or given twice are skipped.
    std::vector<RemovedItem> RemoveItemsAt(const std::vector<int>& indices);
    // Views redraw the object and the form is marked modified.
    void OnItemChanged(C_Item* item) override;
    DocRect GetPageRect() const override;

    // Reordering; no hints, no modified flag (the caller does both and records the undo action).
    void SwapItems(int a, int b);
    void MoveItemAfter(int index, int where);
    void MoveItemBefore(int index, int where);
    void SaveOrder(C_ItemOrder* snapshot) const;
    // Puts the objects of the snapshot that are on the page in the snapshot's order; objects the
    // snapshot does not know keep their relative order on top. Hint 0 with the page.
    void RestoreOrder(const C_ItemOrder& snapshot);

    COLORREF GetBackgroundColor() const { return m_crBackground; }
    void SetBackgroundColor(COLORREF color);
    // The scanned background picture, and its rendering at the picture's pixel size that the
    // views copy from (nullptr until rendered and after every change of the picture).
    CKV_Bitmap* GetBackground() const { return m_pBackground.get(); }
    bool HasBackground() const { return m_pBackground != nullptr; }
    // Only a page without a picture takes one, and only a valid one.
    void SetBackground(std::unique_ptr<CKV_Bitmap> picture);
    void ClearBackground();
    int GetBackgroundWidth() const;
    int GetBackgroundHeight() const;
    void RenderBackground(pw::Dc* dc);
    const QImage* GetBackgroundDC() const { return m_pRendering.get(); }
    void ReleaseBackgroundDC() { m_pRendering.reset(); }
    // Paints the picture again after it was changed in place.
    void RefreshBackgroundDC();

    // Objects or formulas were added, removed or restored: the form's field table follows.
    void OnStructureChanged();

    // A page read without a document reference gets its document here: its objects are attached
    // and its fields counted and registered.
    void AttachReadItems(C_FormDoc* doc);

private:
    void SetModified();
    void RefreshBackground();
    void PlacesChanged();
    void MoveItemBeside(int index, int where, int offset);
    void OnFillOrderChanged(int from, int to) override;
    void CountOrder(int order, int delta);
    // Some field on the page has a fill-order number of at least (above) n.
    bool HasOrderFrom(int n) const { return !m_orders.empty() && m_orders.back() >= n; }
    bool HasOrderAbove(int n) const { return !m_orders.empty() && m_orders.back() > n; }
    bool OrdersDistinct() const;
    // Adds delta to every number of at least from, on the fields and in the count.
    void ShiftOrders(int from, int delta, const C_ItemColumn* except);
    // Gives the fields arriving in a batch their numbers as adding them one by one would.
    void NumberArrivals(const std::vector<C_ItemColumn*>& arriving);
    // The count of numbers taken afresh from the registered fields.
    void RecountOrders();

    C_FormDoc* m_pDocument = nullptr;
    // The page rectangle a page out of any form keeps (the last one its form had).
    DocRect m_rcDetached{0, 0, 1200, 1400};
    int m_nFieldCount = 0;
    // The fill-order numbers of the registered fields, sorted; the page's own renumbering keeps
    // it up to date in bulk (m_bRenumbering), other changes one by one.
    std::vector<int> m_orders;
    bool m_bRenumbering = false;
    // Places in the drawing order, valid until the list changes (see FindItem).
    mutable std::unordered_map<const C_Item*, int> m_places;
    mutable bool m_bPlacesValid = false;
    mutable int m_nScans = 0;
    COLORREF m_crBackground = 0xFFFFFF;
    ItemList m_items;
    std::unique_ptr<C_URManager> m_pUndo;
    std::unique_ptr<CKV_Bitmap> m_pBackground;
    std::unique_ptr<QImage> m_pRendering;
};
