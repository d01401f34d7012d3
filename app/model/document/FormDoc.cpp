/*
 * Holds a form as an ordered list of owned pages and keeps what spans them: field ids, the table
 * from id to field, recomputation, and the form file. Inserting or removing a page only marks the
 * table stale; the next lookup or computation rebuilds it, except while a computation runs.
 * Computation starts at fields that nothing depends on and reaches their operands through
 * GetValue. Objects removed here go to their page's undo manager.
 */
#include "app/model/document/FormDoc.h"

#include "app/model/document/FormFile.h"
#include "app/model/fields/ItemColumn.h"
#include "app/model/objects/Item.h"
#include "app/model/undo/URAction.h"
#include "app/model/undo/URManager.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>

#include <deque>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

C_FormDoc::C_FormDoc() = default;

C_FormDoc::~C_FormDoc() {
    DeleteContents();
}

// The callback sees whole millimetres while the members hold tenths, so 1205 is offered as 120 and
// stored back as 1200. Cancelling returns before anything changes. The flag is cleared last
// because AppendPage sets it.
bool C_FormDoc::OnNewDocument(const std::function<bool(int* widthMm, int* heightMm)>& askPaper) {
    int w = m_nPageWidth / 10;
    int h = m_nPageHeight / 10;
    if (askPaper && !askPaper(&w, &h))
        return false;
    m_nPageWidth = w * 10;
    m_nPageHeight = h * 10;
    DeleteContents();
    AppendPage();
    SetModifiedFlag(false);
    return true;
}

// Each page leaves the list before it is destroyed, so code running during its destruction no
// longer finds it there. The form ends up with no page at all.
void C_FormDoc::DeleteContents() {
    while (!m_pages.empty()) {
        std::unique_ptr<C_Page> page = std::move(m_pages.front());
        m_pages.erase(m_pages.begin());
        page.reset();
    }
    m_fieldTable.clear();
    m_bHasFieldTable = false;
    m_bFieldTableStale = false;
}

C_FormDoc::PageList::const_iterator C_FormDoc::Find(const C_Page* page) const {
    for (auto it = m_pages.begin(); it != m_pages.end(); ++it)
        if (it->get() == page)
            return it;
    return m_pages.end();
}

C_Page* C_FormDoc::NewPage(C_Page* before) {
    return InsertPage(std::make_unique<C_Page>(nullptr), before);
}

// Takes ownership and answers the plain pointer. When before is not in the form, Find answers the
// end and the page is appended.
C_Page* C_FormDoc::InsertPage(std::unique_ptr<C_Page> page, C_Page* before) {
    if (!page)
        return nullptr;
    C_URManager* undo = page->GetUndoManager();
    if (undo->GetLimit() != s_nUndoDepth)
        undo->SetLimit(s_nUndoDepth);
    C_Page* raw = page.get();
    auto at = before ? Find(before) : m_pages.end();
    m_pages.insert(at, std::move(page));
    raw->SetDocument(this);
    SetModifiedFlag(true); // a page more is saved with the form
    OnStructureChanged();
    return raw;
}

// Unlike InsertPage, sets neither the modified flag nor the stale mark. A page already attached to
// this document is not attached twice.
void C_FormDoc::AppendReadPage(std::unique_ptr<C_Page> page) {
    if (page->GetDocument() != this)
        page->AttachReadItems(this);
    if (page->GetUndoManager()->GetLimit() != s_nUndoDepth)
        page->GetUndoManager()->SetLimit(s_nUndoDepth);
    m_pages.push_back(std::move(page));
}

std::unique_ptr<C_Page> C_FormDoc::RemovePage(C_Page* page) {
    if (Find(page) == m_pages.end())
        return nullptr;
    if (m_pages.size() == 1)
        AppendPage();
    C_UpdateHint hint;
    hint.page = page;
    UpdateAllViews(nullptr, HINT_PAGE_LEAVING, hint);
    // Searched again: AppendPage may have moved the vector's storage, and a view may have changed
    // the list.
    const auto index = Find(page) - m_pages.begin();
    std::unique_ptr<C_Page> out = std::move(m_pages[static_cast<size_t>(index)]);
    m_pages.erase(m_pages.begin() + index);
    out->SetDocument(nullptr);
    SetModifiedFlag(true);
    OnStructureChanged();
    return out;
}

C_Page* C_FormDoc::GetFirstPage() const {
    return m_pages.empty() ? nullptr : m_pages.front().get();
}

C_Page* C_FormDoc::GetNextPage(const C_Page* page) const {
    auto it = Find(page);
    if (it == m_pages.end() || ++it == m_pages.end())
        return nullptr;
    return it->get();
}

C_Page* C_FormDoc::GetPrevPage(const C_Page* page) const {
    auto it = Find(page);
    if (it == m_pages.end() || it == m_pages.begin())
        return nullptr;
    return (--it)->get();
}

int C_FormDoc::GetPageNumber(const C_Page* page) const {
    auto it = Find(page);
    return it == m_pages.end() ? 0 : static_cast<int>(it - m_pages.begin()) + 1;
}

bool C_FormDoc::IsEmptyForm() const {
    return m_pages.empty() || (m_pages.size() == 1 && m_pages.front()->GetItemCount() == 0);
}

// Only the position is tested, not the far edge. With cx 1200 an object at x 1201 leaves, while
// one at x 1100 that is 300 wide stays and is fitted by SetContext.
void C_FormDoc::SetPageSize(int cx, int cy) {
    m_nPageWidth = cx;
    m_nPageHeight = cy;
    for (auto& page : m_pages) {
        // Objects whose position lies beyond the new paper leave in one pass; the rest are fitted.
        std::vector<int> beyond;
        for (int i = 0; i < page->GetItemCount(); ++i) {
            C_Item* item = page->GetItemAt(i);
            const QPoint pos = item->GetPosition();
            if (pos.x() > cx || pos.y() > cy)
                beyond.push_back(i);
            else
                item->SetContext(page.get());
        }
        if (beyond.empty())
            continue;
        auto removed = std::make_unique<C_URObjRemoved>(page.get());
        for (C_Page::RemovedItem& r : page->RemoveItemsAt(beyond))
            removed->AddRemoved(std::move(r.item), r.follower);
        page->GetUndoManager()->Add(std::move(removed));
    }
    SetModifiedFlag(true);
    UpdateAllViews(nullptr, HINT_REDRAW_ALL);
}

template <class F>
void C_FormDoc::ForEachField(F f) const {
    for (const auto& page : m_pages)
        for (const auto& item : page->GetItemList())
            if (C_ItemColumn* field = item->GetColumn())
                f(field);
}

// Needs two passes: the first enters the fields and empties their dependents, the second appends
// each formula field to the fields it names. If field 3 computes #1+#2, it lands in the lists of 1
// and 2. A single pass would miss fields that come later.
void C_FormDoc::RebuildFieldTable() {
    m_fieldTable.clear();
    m_bHasFieldTable = true;
    // Must be false before LookupField is called below, which would otherwise find the table stale
    // and start the rebuild again without end.
    m_bFieldTableStale = false;
    ForEachField([&](C_ItemColumn* f) {
        m_fieldTable[f->GetFieldId()] = f;
        f->SetNeedsRecompute(true);
        f->GetDependents().clear();
    });
    ForEachField([&](C_ItemColumn* f) {
        if (!f->HasFormula())
            return;
        const CKV_Formula* formula = f->GetFormulaObject();
        for (int k = formula->Dependencies() - 1; k >= 0; --k)
            if (C_ItemColumn* r = LookupField(formula->GetDep(k)))
                r->GetDependents().push_back(f);
    });
}

// Before the first RebuildFieldTable there is no table, so nothing can be out of date.
void C_FormDoc::OnStructureChanged() {
    if (m_bHasFieldTable)
        m_bFieldTableStale = true;
}

void C_FormDoc::UpdateFieldTable() {
    // The walk over the dependents must not see its lists rebuilt under it.
    if (m_bFieldTableStale && m_nRecomputing == 0)
        RebuildFieldTable();
}

// The range is checked before the cast; 4294967297 would otherwise narrow to 1 and find the wrong
// field.
C_ItemColumn* C_FormDoc::LookupField(long long id) {
    UpdateFieldTable();
    if (!m_bHasFieldTable || id <= 0 || id > kMaxFieldId)
        return nullptr;
    auto it = m_fieldTable.find(static_cast<unsigned>(id));
    return it == m_fieldTable.end() ? nullptr : it->second;
}

// Starts only at fields without dependents; the others are computed when a formula asks for them.
// While the counter is above zero the table is not rebuilt, and the last call catches up. A
// counter stays right when computations nest.
void C_FormDoc::RecomputeAll() {
    UpdateFieldTable();
    ++m_nRecomputing;
    ForEachField([&](C_ItemColumn* f) {
        if (f->GetDependents().empty())
            f->Compute(this, 1);
    });
    --m_nRecomputing;
    UpdateFieldTable();
}

// Marks the changed field and everything downstream, then computes only the ends of the chains.
// With 2 = #1 and 3 = #2, a change of 1 marks all three and computes 3, which asks for 2.
void C_FormDoc::RecomputeDependents(C_ItemColumn* changed) {
    UpdateFieldTable();
    ++m_nRecomputing;
    std::deque<C_ItemColumn*> queue{changed};
    changed->SetNeedsRecompute(true);
    std::vector<C_ItemColumn*> visited;
    std::vector<C_ItemColumn*> compute;
    while (!queue.empty()) {
        C_ItemColumn* f = queue.front();
        queue.pop_front();
        // The computing flag serves as the visited mark: a field reached along two paths is
        // handled once, and a circle of formulas cannot keep the walk going.
        if (f->IsComputing())
            continue;
        f->SetComputing(true);
        visited.push_back(f);
        if (f->GetDependents().empty()) {
            compute.push_back(f);
        } else {
            for (C_ItemColumn* d : f->GetDependents()) {
                d->SetNeedsRecompute(true);
                queue.push_back(d);
            }
        }
    }
    // The marks come off before the first Compute, so no field enters it looking as if already
    // being computed.
    for (C_ItemColumn* f : visited)
        f->SetComputing(false);
    for (C_ItemColumn* f : compute)
        f->Compute(this, 1);
    --m_nRecomputing;
    UpdateFieldTable();
}

int C_FormDoc::GetVariableType(uint32_t id) {
    const C_ItemColumn* f = LookupField(id);
    return f ? static_cast<int>(f->GetValueType()) : VT_EMPTY;
}

bool C_FormDoc::IsDone(uint32_t id) {
    const C_ItemColumn* f = LookupField(id);
    return f && f->IsFormulaReady();
}

// For a missing field only the type is set. Otherwise Compute runs first, so that the value read
// is current.
void C_FormDoc::GetValue(uint32_t id, _1stck* value, long level) {
    C_ItemColumn* f = LookupField(id);
    if (!f) {
        value->type = VT_EMPTY;
        return;
    }
    f->Compute(this, level + 1);
    f->GetValue(value);
}

namespace {

// Objects of one class with the same position and size.
struct PlaceKey {
    std::type_index type;
    QPoint position;
    QSize size;
    bool operator==(const PlaceKey&) const = default;
};

struct PlaceHash {
    size_t operator()(const PlaceKey& k) const {
        size_t h = k.type.hash_code();
        for (int v : {k.position.x(), k.position.y(), k.size.width(), k.size.height()})
            h = (h ^ std::hash<int>()(v)) * 0x100000001b3ull;
        return h;
    }
};

} // namespace

// Compares objects within one page only. With equal objects at 7 and 4, and another equal pair at
// 6 and 5, objects 7 and 6 stay and the list to remove is 4, 5.
int C_FormDoc::OnRemoveDuplicateFields() {
    int count = 0;
    for (auto& page : m_pages) {
        // Walking from the last object in drawing order to the first, the first object met of
        // each place stays; the ones in front of it go, each group after the one whose object
        // stays higher, nearest first.
        std::unordered_map<PlaceKey, size_t, PlaceHash> groupOf;
        std::vector<std::vector<int>> groups;
        for (int i = page->GetItemCount() - 1; i >= 0; --i) {
            const C_Item* item = page->GetItemAt(i);
            const PlaceKey key{typeid(*item), item->GetPosition(), item->GetSize()};
            auto [it, first] = groupOf.try_emplace(key, groups.size());
            if (first)
                groups.emplace_back();
            else
                groups[it->second].push_back(i);
        }
        std::vector<int> duplicates;
        for (const auto& group : groups)
            duplicates.insert(duplicates.end(), group.begin(), group.end());
        if (duplicates.empty())
            continue;
        auto removed = std::make_unique<C_URObjRemoved>(page.get());
        for (C_Page::RemovedItem& r : page->RemoveItemsAt(duplicates))
            removed->AddRemoved(std::move(r.item), r.follower);
        // Read before the move below, which leaves removed empty.
        count += removed->GetCount();
        page->GetUndoManager()->Add(std::move(removed));
    }
    UpdateAllViews(nullptr, HINT_REDRAW_ALL);
    return count;
}

void C_FormDoc::OnItemChanged(C_Item* item) {
    C_UpdateHint hint;
    hint.item = item;
    UpdateAllViews(nullptr, HINT_ITEM_CHANGED, hint);
}

void C_FormDoc::OnSettingsChanged(int what) {
    if (what != 1)
        return;
    for (auto& page : m_pages)
        if (page->GetUndoManager()->GetLimit() != s_nUndoDepth)
            page->GetUndoManager()->SetLimit(s_nUndoDepth);
}

// With 1, 2 and 4 taken and the hint at 3, this gives 3; the next call starts at 4, finds it taken
// and gives 5.
unsigned C_FormDoc::AllocateFieldId() {
    // Every id below the hint is taken, so the first gap from the hint on is the lowest free id.
    unsigned id = m_nFreeHint;
    for (auto it = m_ids.lower_bound(id); it != m_ids.end() && *it == id; ++it)
        ++id;
    m_ids.insert(id);
    m_nFreeHint = id + 1;
    return id;
}

bool C_FormDoc::IsFieldIdUsed(unsigned id) const {
    return m_ids.count(id) != 0;
}

// The hint may stay as it is: AllocateFieldId steps over ids reserved here.
bool C_FormDoc::ReserveFieldId(unsigned id) {
    if (id == 0 || id > kMaxFieldId)
        return false;
    return m_ids.insert(id).second;
}

bool C_FormDoc::ReleaseFieldId(unsigned id) {
    if (m_ids.erase(id) == 0)
        return false;
    // Keeps every free id at or above the hint; releasing 2 with the hint at 6 makes 2 the next id
    // given.
    m_nFreeHint = std::min(m_nFreeHint, id);
    return true;
}

void C_FormDoc::OnFieldChanged(C_ItemColumn* field) {
    C_UpdateHint hint;
    hint.item = dynamic_cast<C_Item*>(field);
    UpdateAllViews(nullptr, HINT_ITEM_CHANGED, hint);
}

// Dependents are computed first, so views that react to the hint see the new results.
void C_FormDoc::OnFieldValueChanged(C_ItemColumn* field) {
    RecomputeDependents(field);
    OnFieldChanged(field);
}

void C_FormDoc::Serialize(pw::Archive& ar) {
    // The document is map index 1: pages refer to it with that index.
    ar.mapObject(this);
    if (ar.isStoring()) {
        ar.writeDword(kFileVersion);
        ar.writeDword(1);
        ar.writeString(m_docInfo.m_strName);
        ar.writeString(m_docInfo.m_strAuthor);
        ar.writeString(m_docInfo.m_strDescription);
        WriteEndMarker(ar);
        ar.writeLong(m_nPageWidth);
        ar.writeLong(m_nPageHeight);
        ar.writeDword(static_cast<quint32>(m_pages.size()));
        for (const auto& page : m_pages)
            ar.writeObject(page.get());
        WriteEndMarker(ar);
        // Although the data is already written, an existing file stays as it was: WriteTo answers
        // false and OnSaveDocument does not commit.
        if (m_pages.empty())
            throw pw::ArchiveException(pw::ArchiveException::Cause::None, "a form without pages");
        return;
    }

    const quint32 version = ar.readDword();
    if (version >= 2) {
        ar.setDocument(this);
        // Set before the pages are read, so that GetFileVersion answers the file's version
        // meanwhile; ReadFrom resets it when an exception skips the reset below.
        m_nFileVersion = version;
        ar.readDword(); // the description's version
        m_docInfo.m_strName = ar.readString();
        m_docInfo.m_strAuthor = ar.readString();
        m_docInfo.m_strDescription = ar.readString();
        SkipToEndMarker(ar);
        const int cx = ar.readLong();
        const int cy = ar.readLong();
        // Objects are clamped into the page: an absurd size would carry them to the ends of the
        // integer range, where every later computation with them is at risk.
        auto paper = [](int v) { return v >= kMinPaperSize && v <= kMaxPaperSize; };
        // Checked before the members are set, so a refused size is never stored. 10 passes, 9
        // throws.
        if (!paper(cx) || !paper(cy))
            throw pw::ArchiveException(pw::ArchiveException::Cause::Generic, "paper size out of range");
        m_nPageWidth = cx;
        m_nPageHeight = cy;
        const quint32 count = ar.readDword();
        for (quint32 i = 0; i < count; ++i) {
            bool created = false;
            C_Page* page = ar.readObjectOf<C_Page>(&created);
            if (!page)
                continue;
            // The page already has an owner by now; a second unique_ptr to it would delete it
            // twice.
            if (!created) // the same page twice
                throw pw::ArchiveException(pw::ArchiveException::Cause::BadIndex, "a page listed twice");
            AppendReadPage(std::unique_ptr<C_Page>(page));
        }
        m_nFileVersion = kFileVersion;
    }
    SkipToEndMarker(ar);
    if (m_pages.empty())
        throw pw::ArchiveException(pw::ArchiveException::Cause::None, "a form without pages");
}

// Writes cause only on failure. A failed read also drops the pages taken so far, leaving the form
// without any.
bool C_FormDoc::ReadFrom(QIODevice* device, pw::ArchiveException::Cause* cause) {
    RegisterFormClasses();
    DeleteContents();
    bool ok = true;
    try {
        pw::Archive ar(device, pw::Archive::Mode::Load);
        Serialize(ar);
    } catch (const pw::ArchiveException& e) {
        if (cause)
            *cause = e.cause();
        ok = false;
    }
    // The archive ended with the try block, so it can no longer refer to the dropped objects.
    m_discarded.clear();
    m_nFileVersion = kFileVersion;
    if (!ok)
        DeleteContents();
    return ok;
}

bool C_FormDoc::WriteTo(QIODevice* device) {
    RegisterFormClasses();
    try {
        pw::Archive ar(device, pw::Archive::Mode::Store);
        Serialize(ar);
        // Flushed inside the try, so that a failure to write the last data also answers false.
        ar.flush();
    } catch (const pw::ArchiveException&) {
        return false;
    }
    return true;
}

bool C_FormDoc::OnOpenDocument(const QString& path, pw::ArchiveException::Cause* cause) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        DeleteContents();
        if (cause)
            *cause = pw::ArchiveException::Cause::Device;
        return false;
    }
    if (!ReadFrom(&file, cause))
        return false;
    SetPathName(path);
    SetModifiedFlag(false);
    return true;
}

// QSaveFile writes to a temporary file and replaces the target only in commit, so a failure leaves
// the old file, the path and the modified flag unchanged.
bool C_FormDoc::OnSaveDocument(const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !WriteTo(&file) || !file.commit())
        return false;
    SetPathName(path);
    SetModifiedFlag(false);
    return true;
}
