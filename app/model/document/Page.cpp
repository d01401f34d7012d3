#include "app/model/document/Page.h"

#include "app/model/document/FormDoc.h"
#include "app/model/document/FormFile.h"
#include "app/model/fields/ItemColumn.h"
#include "app/model/objects/Item.h"
#include "app/model/undo/URManager.h"

#include "imaging/Bitmap.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <unordered_map>
#include <utility>

C_Page::C_Page() : m_pUndo(std::make_unique<C_URManager>(20)) {}

C_Page::C_Page(C_FormDoc* doc) : C_Page() {
    SetDocument(doc);
}

C_Page::~C_Page() {
    // Objects first, then the history, which deletes the removed objects its actions still own.
    for (auto& item : m_items)
        item.reset();
    m_items.clear();
    PlacesChanged();
    m_pUndo.reset();
    ClearBackground();
}

void C_Page::SetDocument(C_FormDoc* doc) {
    if (m_pDocument && !doc)
        m_rcDetached = m_pDocument->GetPageRect();
    m_pDocument = doc;
    C_DocumentSink* sink = doc ? doc->GetDocumentSink() : nullptr;
    for (auto& item : m_items)
        if (C_ItemColumn* field = item->GetColumn())
            field->SetObserver(sink);
}

int C_Page::FindItem(const C_Item* item) const {
    // A series of look-ups without a change in between (recording a selection) builds a map of
    // the places; a hit is checked, anything else falls back to the scan.
    if (m_bPlacesValid) {
        auto it = m_places.find(item);
        if (it != m_places.end() && size_t(it->second) < m_items.size() &&
            m_items[size_t(it->second)].get() == item)
            return it->second;
    }
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == item) {
            if (!m_bPlacesValid && ++m_nScans >= 2) {
                m_places.clear();
                m_places.reserve(m_items.size());
                for (size_t k = 0; k < m_items.size(); ++k)
                    m_places.emplace(m_items[k].get(), int(k));
                m_bPlacesValid = true;
            }
            return static_cast<int>(i);
        }
    return -1;
}

void C_Page::PlacesChanged() {
    m_bPlacesValid = false;
    m_nScans = 0;
}

DocRect C_Page::GetPageRect() const {
    return m_pDocument ? m_pDocument->GetPageRect() : m_rcDetached;
}

void C_Page::SetModified() {
    if (m_pDocument)
        m_pDocument->SetModifiedFlag(true);
}

void C_Page::OnStructureChanged() {
    if (m_pDocument)
        m_pDocument->OnStructureChanged();
}

C_Item* C_Page::AddItem(std::unique_ptr<C_Item> item, C_Item* before) {
    if (!item || !item->IsValid())
        return nullptr;
    if (C_ItemColumn* field = item->GetColumn()) {
        ++m_nFieldCount;
        const int n = field->GetOrder();
        if (n >= 1 && n <= m_nFieldCount) {
            if (HasOrderFrom(n))
                ShiftOrders(n, 1, nullptr);
        } else {
            field->SetOrder(m_nFieldCount);
        }
    }
    C_Item* raw = item.get();
    const int at = before ? FindItem(before) : -1;
    if (at >= 0)
        m_items.insert(m_items.begin() + at, std::move(item));
    else
        m_items.push_back(std::move(item));
    PlacesChanged();
    RegisterItem(raw);
    if (m_pDocument) {
        C_UpdateHint hint;
        hint.item = raw;
        m_pDocument->UpdateAllViews(nullptr, HINT_ITEM_CHANGED, hint);
    }
    SetModified();
    OnStructureChanged();
    return raw;
}

std::vector<C_Item*> C_Page::AddItems(std::vector<NewItem> items) {
    std::vector<C_Item*> out(items.size(), nullptr);
    // Refused objects die at the end: until then no arrival can take the address of one and be
    // found in its place as a later object's follower.
    std::vector<std::unique_ptr<C_Item>> refused;
    const size_t count = m_items.size();
    const size_t total = count + items.size();
    // The drawing order as a ring through an end node: the objects on the page, then each arrival
    // linked in front of its follower when that is in by then, else at the top.
    const size_t end = total;
    std::vector<size_t> next(total + 1, end), prev(total + 1, end);
    auto linkBefore = [&](size_t node, size_t at) {
        prev[node] = prev[at];
        next[node] = at;
        next[prev[at]] = node;
        prev[at] = node;
    };
    std::unordered_map<const C_Item*, size_t> node;
    node.reserve(total);
    for (size_t i = 0; i < count; ++i) {
        linkBefore(i, end);
        node.emplace(m_items[i].get(), i);
    }
    std::vector<C_ItemColumn*> arriving;
    for (size_t k = 0; k < items.size(); ++k) {
        std::unique_ptr<C_Item>& item = items[k].item;
        if (!item || !item->IsValid()) {
            refused.push_back(std::move(item));
            continue;
        }
        auto at = items[k].before ? node.find(items[k].before) : node.end();
        linkBefore(count + k, at != node.end() ? at->second : end);
        node.emplace(item.get(), count + k);
        out[k] = item.get();
        if (C_ItemColumn* field = item->GetColumn())
            arriving.push_back(field);
    }
    if (std::all_of(out.begin(), out.end(), [](C_Item* raw) { return raw == nullptr; }))
        return out;

    NumberArrivals(arriving);
    ItemList ordered;
    ordered.reserve(total);
    for (size_t i = next[end]; i != end; i = next[i])
        ordered.push_back(std::move(i < count ? m_items[i] : items[i - count].item));
    m_items = std::move(ordered);
    PlacesChanged();

    // Registered in the order given, so that the fields claim their ids as one by one; the
    // numbers are counted once at the end.
    C_DocumentSink* sink = m_pDocument ? m_pDocument->GetDocumentSink() : nullptr;
    for (C_Item* raw : out) {
        if (!raw)
            continue;
        raw->SetContext(this);
        if (C_ItemColumn* field = raw->GetColumn()) {
            field->SetObserver(sink);
            field->SetFillOrderIndex(this);
        }
    }
    RecountOrders();
    for (C_Item* raw : out) {
        if (!raw)
            continue;
        if (m_pDocument) {
            C_UpdateHint hint;
            hint.item = raw;
            m_pDocument->UpdateAllViews(nullptr, HINT_ITEM_CHANGED, hint);
        }
        SetModified();
        OnStructureChanged();
    }
    return out;
}

void C_Page::NumberArrivals(const std::vector<C_ItemColumn*>& arriving) {
    if (arriving.empty())
        return;
    const int before = m_nFieldCount;
    const int total = before + int(arriving.size());
    m_bRenumbering = true;
    if (int(m_orders.size()) == before &&
        (before == 0 || (m_orders.front() == 1 && m_orders.back() == before)) && OrdersDistinct()) {
        // The numbers are 1..n, each once, so a number is a place in the fill order: an arrival
        // goes in at its number when that is one of the places open to it, else last. Going back
        // from the last arrival, each takes the free final number at its place among the free
        // ones (a Fenwick tree of free numbers); the fields on the page take the rest in turn.
        std::vector<int> place(arriving.size());
        for (size_t j = 0; j < arriving.size(); ++j) {
            const int n = arriving[j]->GetOrder(), open = before + int(j) + 1;
            place[j] = n >= 1 && n <= open ? n : open;
        }
        std::vector<int> tree(size_t(total) + 1, 0);
        for (int i = 1; i <= total; ++i) {
            ++tree[size_t(i)];
            if (const int up = i + (i & -i); up <= total)
                tree[size_t(up)] += tree[size_t(i)];
        }
        int top = 1;
        while (top * 2 <= total)
            top *= 2;
        std::vector<char> taken(size_t(total) + 1, 0);
        for (size_t j = arriving.size(); j-- > 0;) {
            int pos = 0, rest = place[j];
            for (int step = top; step > 0; step /= 2)
                if (pos + step <= total && tree[size_t(pos + step)] < rest) {
                    pos += step;
                    rest -= tree[size_t(pos)];
                }
            const int number = pos + 1;
            for (int i = number; i <= total; i += i & -i)
                --tree[size_t(i)];
            taken[size_t(number)] = 1;
            arriving[j]->SetOrder(number);
        }
        std::vector<int> free;
        free.reserve(size_t(before));
        for (int i = 1; i <= total; ++i)
            if (!taken[size_t(i)])
                free.push_back(i);
        for (auto& item : m_items)
            if (C_ItemColumn* f = item->GetColumn(); f && f->GetOrder() >= 1 && f->GetOrder() <= before)
                f->SetOrder(free[size_t(f->GetOrder() - 1)]);
    } else {
        // Equal, missing or out-of-range numbers: step by step, as AddItem does. Only a number
        // below the highest one moves others; arrivals on top of the fill order move none.
        std::vector<C_ItemColumn*> present;
        int highest = m_orders.empty() ? -1 : m_orders.back();
        for (auto& item : m_items)
            if (C_ItemColumn* f = item->GetColumn())
                present.push_back(f);
        int count = before;
        for (C_ItemColumn* field : arriving) {
            ++count;
            const int n = field->GetOrder();
            if (n >= 1 && n <= count) {
                if (highest >= n) {
                    for (C_ItemColumn* f : present)
                        if (f->GetOrder() >= n)
                            f->MoveOrder(1);
                    ++highest;
                }
            } else {
                field->SetOrder(count);
            }
            highest = std::max(highest, field->GetOrder());
            present.push_back(field);
        }
    }
    m_bRenumbering = false;
    m_nFieldCount = total;
}

void C_Page::RecountOrders() {
    m_orders.clear();
    for (const auto& item : m_items)
        if (C_ItemColumn* f = item->GetColumn(); f && f->GetFillOrderIndex() == this)
            m_orders.push_back(f->GetOrder());
    std::sort(m_orders.begin(), m_orders.end());
}

void C_Page::AttachReadItems(C_FormDoc* doc) {
    m_pDocument = doc;
    m_nFieldCount = 0;
    for (auto& item : m_items) {
        if (item->GetColumn())
            ++m_nFieldCount;
        RegisterItem(item.get());
    }
}

namespace {

// Objects the reader drops stay alive until the whole file is read: the archive's map still
// points at them, and a later reference must not reach freed memory.
void Discard(pw::Archive& ar, std::unique_ptr<pw::ArchiveObject> object) {
    if (auto* doc = ar.documentAs<C_FormDoc>())
        doc->DiscardAfterRead(std::move(object));
}

// The background picture's place in the page record: a picture object or a null pointer.
std::unique_ptr<CKV_Bitmap> SerializeBackground(pw::Archive& ar, const CKV_Bitmap* picture) {
    if (ar.isStoring()) {
        ar.writeObject(picture);
        return nullptr;
    }
    bool created = false;
    CKV_Bitmap* read = ar.readObjectOf<CKV_Bitmap>(&created);
    // A reference to a picture read before (another page's) belongs to that page.
    if (!created)
        return nullptr;
    std::unique_ptr<CKV_Bitmap> owned(read);
    if (owned->IsValid() != 1) {
        Discard(ar, std::move(owned));
        return nullptr;
    }
    return owned;
}

} // namespace

void C_Page::Serialize(pw::Archive& ar) {
    if (ar.isStoring()) {
        ar.writeObject(m_pDocument);
        ar.writeDword(static_cast<quint32>(m_items.size()));
        for (const auto& item : m_items)
            ar.writeObject(item.get());
        SerializeBackground(ar, m_pBackground.get());
        ar.writeDword(m_crBackground);
        WriteEndMarker(ar);
        return;
    }

    const int schema = ar.objectSchema();
    auto* archiveDoc = ar.documentAs<C_FormDoc>();
    if (schema >= 2) {
        C_FormDoc* doc = ar.readObjectOf<C_FormDoc>();
        m_pDocument = doc ? doc : archiveDoc;
    }
    // No room is taken for the count: each record read takes bytes, so the file bounds the loop.
    const quint32 count = ar.readDword();
    m_nFieldCount = 0;
    for (quint32 i = 0; i < count; ++i) {
        C_Item* raw = nullptr;
        ar >> raw;
        if (!raw)
            continue;
        std::unique_ptr<C_Item> item(raw);
        C_ItemColumn* field = item->GetColumn();
        // Files before version 3 have no fill order.
        if (field && m_pDocument && m_pDocument->GetFileVersion() < 3)
            field->SetOrder(-1);
        if (!item->IsValid()) {
            Discard(ar, std::move(item));
            continue;
        }
        m_items.push_back(std::move(item));
        PlacesChanged();
        if (schema >= 2) {
            if (field)
                ++m_nFieldCount;
            RegisterItem(raw);
        }
    }
    m_pBackground = SerializeBackground(ar, nullptr);
    m_pRendering.reset();
    if (schema >= 3)
        m_crBackground = ar.readDword();
    SkipToEndMarker(ar);
}

void C_Page::RegisterItem(C_Item* item) {
    item->SetContext(this);
    if (C_ItemColumn* field = item->GetColumn()) {
        field->SetObserver(m_pDocument ? m_pDocument->GetDocumentSink() : nullptr);
        if (field->GetFillOrderIndex() != this) {
            field->SetFillOrderIndex(this);
            CountOrder(field->GetOrder(), 1);
        }
    }
}

void C_Page::UnregisterItem(C_Item* item) {
    item->SetContext(nullptr);
    if (C_ItemColumn* field = item->GetColumn()) {
        field->SetObserver(nullptr);
        if (field->GetFillOrderIndex() == this) {
            CountOrder(field->GetOrder(), -1);
            field->SetFillOrderIndex(nullptr);
        }
    }
}

void C_Page::OnFillOrderChanged(int from, int to) {
    if (m_bRenumbering)
        return;
    CountOrder(from, -1);
    CountOrder(to, 1);
}

void C_Page::CountOrder(int order, int delta) {
    if (delta > 0) {
        m_orders.insert(std::upper_bound(m_orders.begin(), m_orders.end(), order), order);
    } else if (auto it = std::lower_bound(m_orders.begin(), m_orders.end(), order);
               it != m_orders.end() && *it == order) {
        m_orders.erase(it);
    }
}

bool C_Page::OrdersDistinct() const {
    return std::adjacent_find(m_orders.begin(), m_orders.end()) == m_orders.end();
}

void C_Page::ShiftOrders(int from, int delta, const C_ItemColumn* except) {
    for (auto& item : m_items)
        if (C_ItemColumn* f = item->GetColumn(); f && f != except && f->GetOrder() >= from)
            f->MoveOrder(delta);
    // The numbers from there on move alike, so the count stays sorted.
    for (auto it = std::lower_bound(m_orders.begin(), m_orders.end(), from); it != m_orders.end(); ++it)
        *it += delta;
}

std::unique_ptr<C_Item> C_Page::RemoveItem(C_Item* item) {
    return RemoveItemAt(FindItem(item));
}

std::unique_ptr<C_Item> C_Page::RemoveItemAt(int index) {
    if (index < 0 || index >= GetItemCount())
        return nullptr;
    C_Item* raw = GetItemAt(index);
    if (C_ItemColumn* field = raw->GetColumn()) {
        --m_nFieldCount;
        const int n = field->GetOrder();
        if (HasOrderAbove(n))
            ShiftOrders(n + 1, -1, field);
    }
    const DocRect bound = raw->BoundRect();
    std::unique_ptr<C_Item> item = std::move(m_items[static_cast<size_t>(index)]);
    m_items.erase(m_items.begin() + index);
    PlacesChanged();
    if (m_pDocument) {
        REMOVED_ITEM_HINT removed{this, &bound, raw};
        C_UpdateHint hint;
        hint.removed = &removed;
        m_pDocument->UpdateAllViews(nullptr, HINT_ITEM_REMOVED, hint);
    }
    SetModified();
    UnregisterItem(raw);
    OnStructureChanged();
    return item;
}

std::vector<C_Page::RemovedItem> C_Page::RemoveItemsAt(const std::vector<int>& indices) {
    const int count = GetItemCount();
    std::vector<int> sequence;
    sequence.reserve(indices.size());
    std::vector<char> leaving(size_t(count), 0);
    for (int index : indices)
        if (index >= 0 && index < count && !leaving[size_t(index)]) {
            leaving[size_t(index)] = 1;
            sequence.push_back(index);
        }

    // The follower of each object is the first object after it that has not left before it.
    std::vector<int> next(size_t(count) + 1);
    for (int i = 0; i <= count; ++i)
        next[size_t(i)] = i;
    auto present = [&](int i) {
        int root = i;
        while (next[size_t(root)] != root)
            root = next[size_t(root)];
        while (next[size_t(i)] != root)
            i = std::exchange(next[size_t(i)], root);
        return root;
    };
    std::vector<RemovedItem> out(sequence.size());
    for (size_t j = 0; j < sequence.size(); ++j) {
        const int after = present(sequence[j] + 1);
        out[j].follower = after < count ? GetItemAt(after) : nullptr;
        next[size_t(sequence[j])] = sequence[j] + 1;
    }

    // Fill-order numbers. Removing a field lowers every higher number by one. While the numbers
    // are distinct their order never changes, so a field that stays is lowered once for every
    // leaving field with a lower number, and a leaving field once for each of those that leave
    // before it.
    std::vector<C_ItemColumn*> gone;
    for (int index : sequence)
        if (C_ItemColumn* f = GetItemAt(index)->GetColumn())
            gone.push_back(f);
    m_bRenumbering = true;
    if (!gone.empty() && OrdersDistinct()) {
        std::vector<int> sorted;
        for (C_ItemColumn* f : gone)
            sorted.push_back(f->GetOrder());
        std::sort(sorted.begin(), sorted.end());
        // For a leaving field only those before it count: a Fenwick tree over the sorted numbers.
        std::vector<int> tree(sorted.size() + 1, 0);
        std::vector<int> lowered(gone.size());
        for (size_t j = 0; j < gone.size(); ++j) {
            const size_t rank =
                size_t(std::lower_bound(sorted.begin(), sorted.end(), gone[j]->GetOrder()) - sorted.begin());
            int below = 0;
            for (size_t k = rank; k > 0; k -= k & (~k + 1))
                below += tree[k];
            lowered[j] = below;
            for (size_t k = rank + 1; k < tree.size(); k += k & (~k + 1))
                ++tree[k];
        }
        for (int i = 0; i < count; ++i)
            if (C_ItemColumn* f = GetItemAt(i)->GetColumn(); f && !leaving[size_t(i)])
                f->SetOrder(
                    f->GetOrder() -
                    int(std::lower_bound(sorted.begin(), sorted.end(), f->GetOrder()) - sorted.begin()));
        for (size_t j = 0; j < gone.size(); ++j)
            gone[j]->SetOrder(gone[j]->GetOrder() - lowered[j]);
    } else {
        // Equal numbers may become equal to others on the way: lower them step by step.
        std::vector<char> left(size_t(count), 0);
        for (int index : sequence) {
            left[size_t(index)] = 1;
            C_ItemColumn* field = GetItemAt(index)->GetColumn();
            if (!field)
                continue;
            const int n = field->GetOrder();
            for (int i = 0; i < count; ++i)
                if (C_ItemColumn* f = GetItemAt(i)->GetColumn(); f && !left[size_t(i)] && f->GetOrder() > n)
                    f->SetOrder(f->GetOrder() - 1);
        }
    }
    m_bRenumbering = false;
    m_nFieldCount -= int(gone.size());

    for (size_t j = 0; j < sequence.size(); ++j)
        out[j].item = std::move(m_items[size_t(sequence[j])]);
    std::erase_if(m_items, [](const std::unique_ptr<C_Item>& item) { return !item; });
    PlacesChanged();
    // The leaving fields are counted out here, all at once.
    for (C_ItemColumn* f : gone)
        if (f->GetFillOrderIndex() == this)
            f->SetFillOrderIndex(nullptr);
    RecountOrders();
    for (RemovedItem& removed : out) {
        C_Item* raw = removed.item.get();
        if (m_pDocument) {
            const DocRect bound = raw->BoundRect();
            REMOVED_ITEM_HINT hintObject{this, &bound, raw};
            C_UpdateHint hint;
            hint.removed = &hintObject;
            m_pDocument->UpdateAllViews(nullptr, HINT_ITEM_REMOVED, hint);
        }
        SetModified();
        UnregisterItem(raw);
        OnStructureChanged();
    }
    return out;
}

void C_Page::OnItemChanged(C_Item* item) {
    if (!m_pDocument)
        return;
    C_UpdateHint hint;
    hint.item = item;
    m_pDocument->UpdateAllViews(nullptr, HINT_ITEM_CHANGED, hint);
    m_pDocument->SetModifiedFlag(true);
    // A changed field may have a new formula.
    if (item && item->GetColumn())
        OnStructureChanged();
}

void C_Page::SwapItems(int a, int b) {
    if (a < 0 || b < 0 || a >= GetItemCount() || b >= GetItemCount())
        return;
    std::swap(m_items[static_cast<size_t>(a)], m_items[static_cast<size_t>(b)]);
    PlacesChanged();
}

void C_Page::MoveItemAfter(int index, int where) {
    MoveItemBeside(index, where, 1);
}

void C_Page::MoveItemBefore(int index, int where) {
    MoveItemBeside(index, where, 0);
}

// Puts the object at index just before (offset 0) or after (offset 1) the object at where.
void C_Page::MoveItemBeside(int index, int where, int offset) {
    if (index < 0 || where < 0 || index >= GetItemCount() || where >= GetItemCount() || index == where)
        return;
    C_Item* anchor = GetItemAt(where);
    auto item = std::move(m_items[static_cast<size_t>(index)]);
    m_items.erase(m_items.begin() + index);
    PlacesChanged();
    m_items.insert(m_items.begin() + FindItem(anchor) + offset, std::move(item));
    PlacesChanged();
}

void C_Page::SaveOrder(C_ItemOrder* snapshot) const {
    snapshot->items.clear();
    snapshot->items.reserve(m_items.size());
    for (const auto& item : m_items)
        snapshot->items.push_back(item.get());
}

void C_Page::RestoreOrder(const C_ItemOrder& snapshot) {
    // Only objects that are on the page take part, so a stale snapshot can neither bring back a
    // deleted object nor lose one that was added since.
    std::unordered_map<const C_Item*, size_t> onPage;
    for (size_t i = 0; i < m_items.size(); ++i)
        onPage.emplace(m_items[i].get(), i);
    ItemList ordered;
    ordered.reserve(m_items.size());
    for (C_Item* wanted : snapshot.items) {
        auto it = onPage.find(wanted);
        if (it == onPage.end() || !m_items[it->second])
            continue;
        ordered.push_back(std::move(m_items[it->second]));
    }
    for (auto& rest : m_items)
        if (rest)
            ordered.push_back(std::move(rest));
    m_items = std::move(ordered);
    PlacesChanged();
    if (m_pDocument) {
        C_UpdateHint hint;
        hint.page = this;
        m_pDocument->UpdateAllViews(nullptr, HINT_REDRAW_ALL, hint);
    }
}

void C_Page::SetBackgroundColor(COLORREF color) {
    if (color == m_crBackground)
        return;
    m_crBackground = color;
    SetModified();
}

void C_Page::SetBackground(std::unique_ptr<CKV_Bitmap> picture) {
    if (m_pBackground || !picture || picture->IsValid() != 1)
        return;
    picture->SetProgressBar(nullptr);
    m_pBackground = std::move(picture);
    m_pRendering.reset();
    SetModified();
}

void C_Page::ClearBackground() {
    if (!m_pBackground)
        return;
    m_pBackground->DeleteObject();
    m_pBackground.reset();
    m_pRendering.reset();
    SetModified();
}

int C_Page::GetBackgroundWidth() const {
    return m_pBackground ? m_pBackground->GetWidth() : 0;
}

int C_Page::GetBackgroundHeight() const {
    return m_pBackground ? m_pBackground->GetHeight() : 0;
}

void C_Page::RenderBackground(pw::Dc* dc) {
    (void)dc; // the rendering is a picture of its own pixel size, whatever the view's mapping
    if (!m_pBackground)
        return;
    m_pRendering.reset();
    RefreshBackground();
}

void C_Page::RefreshBackgroundDC() {
    if (m_pBackground && m_pRendering)
        RefreshBackground();
}

void C_Page::RefreshBackground() {
    auto image = std::make_unique<QImage>(GetBackgroundWidth(), GetBackgroundHeight(), QImage::Format_RGB32);
    image->fill(Qt::white);
    if (!image->isNull()) {
        QPainter painter(image.get());
        m_pBackground->PaintToDC(&painter);
    }
    m_pRendering = std::move(image);
}
