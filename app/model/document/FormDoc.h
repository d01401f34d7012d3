#pragma once

#include "app/model/document/DocInfo.h"
#include "app/model/document/DocumentBase.h"
#include "app/model/document/DocumentSink.h"
#include "app/model/document/Page.h"
#include "app/model/fields/ItemColumn.h"
#include "app/model/objects/Geometry.h"

#include "formula/Formula.h"
#include "platform/Archive.h"

#include <functional>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

class C_Item;
class C_ItemColumn;
class QIODevice;

// One form: its pages in order, the paper size (the same for every page), the description, and the
// registry of field ids. It is the sink every field on its pages reports to, and it answers the
// formula engine's questions about other fields by id.
class C_FormDoc : public C_DocumentBase,
                  private C_DocumentSink,
                  public C_FieldTable,
                  public pw::ArchiveObject {
public:
    using REMOVED_ITEM_HINT = ::REMOVED_ITEM_HINT;
    using PageList = std::vector<std::unique_ptr<C_Page>>;

    // The version of the form file this program writes.
    static constexpr unsigned kFileVersion = 3;
    // The paper sizes a form file may carry: 1 mm to 10 m a side, in tenths of a millimetre.
    static constexpr int kMinPaperSize = 10;
    static constexpr int kMaxPaperSize = 100000;

    C_FormDoc();
    ~C_FormDoc() override;
    C_FormDoc(const C_FormDoc&) = delete;
    C_FormDoc& operator=(const C_FormDoc&) = delete;

    // A new form: askPaper gets the paper size in whole millimetres to show and returns false when
    // the user cancels; then the form is emptied and gets one page.
    bool OnNewDocument(const std::function<bool(int* widthMm, int* heightMm)>& askPaper);
    // Removes and deletes every page.
    void DeleteContents();

    // The form file. Opening empties the form first; a file that cannot be read leaves it empty
    // and answers false (cause, when given, tells why). Saving writes the whole file or leaves the
    // old one as it was.
    bool OnOpenDocument(const QString& path, pw::ArchiveException::Cause* cause = nullptr);
    bool OnSaveDocument(const QString& path);
    bool ReadFrom(QIODevice* device, pw::ArchiveException::Cause* cause = nullptr);
    bool WriteTo(QIODevice* device);
    const char* className() const override { return "C_FormDoc"; }
    void serialize(pw::Archive& ar) override { Serialize(ar); }
    void Serialize(pw::Archive& ar);

    // Pages.
    C_Page* NewPage(C_Page* before = nullptr);
    C_Page* AppendPage() { return NewPage(nullptr); }
    // Inserting and removing pages mark the form modified.
    C_Page* InsertPage(std::unique_ptr<C_Page> page, C_Page* before);
    // Hint 1 with the page, then the page leaves the form (an empty page is appended first when it
    // was the only one). Its fields give their ids back; the caller owns the page.
    std::unique_ptr<C_Page> RemovePage(C_Page* page);
    C_Page* GetFirstPage() const;
    C_Page* GetNextPage(const C_Page* page) const;
    C_Page* GetPrevPage(const C_Page* page) const;
    // 1-based; 0 when the page is not in the form.
    int GetPageNumber(const C_Page* page) const;
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    C_Page* GetPageAt(int index) const { return m_pages[static_cast<size_t>(index)].get(); }
    const PageList& GetPages() const { return m_pages; }
    bool IsEmptyForm() const;

    DocRect GetPageRect() const { return {0, 0, m_nPageWidth, m_nPageHeight}; }
    int GetPageWidth() const { return m_nPageWidth; }
    int GetPageHeight() const { return m_nPageHeight; }
    // Objects whose position lies beyond the new size leave their pages into an undo action of
    // each page; the others are kept inside the new page. Hint 0.
    void SetPageSize(int cx, int cy);

    C_DocInfo& GetDocInfo() { return m_docInfo; }
    const C_DocInfo& GetDocInfo() const { return m_docInfo; }
    // While a file is read, the version it carries; kFileVersion otherwise.
    unsigned GetFileVersion() const { return m_nFileVersion; }
    void SetFileVersion(unsigned version) { m_nFileVersion = version; }

    C_DocumentSink* GetDocumentSink() { return this; }

    // Field table and recomputation.
    void RebuildFieldTable();
    bool HasFieldTable() const { return m_bHasFieldTable; }
    void RecomputeAll();
    void RecomputeDependents(C_ItemColumn* changed);
    // Objects or formulas changed in number: a field table that exists no longer describes the form.
    // It is rebuilt before it is read next (a lookup, a computation, a field's list of dependents),
    // so it never refers to a field that left the form, and a series of changes costs one rebuild.
    void OnStructureChanged();
    // Rebuilds a table that is out of date, unless a recomputation walks it (it is rebuilt when the
    // recomputation ends).
    void UpdateFieldTable() override;
    // The field with that id in the table, or nullptr.
    C_ItemColumn* LookupField(long long id) override;
    // What the formula engine asks while it computes: the field's value type (empty when missing),
    // whether its formula is ready, and its value, computed first one level deeper.
    int GetVariableType(uint32_t id) override;
    bool IsDone(uint32_t id) override;
    void GetValue(uint32_t id, _1stck* value, long level) override;

    // Removes objects that lie exactly on an object of the same class later in the drawing order;
    // the removed objects go to an undo action of their page. Answers how many were removed.
    int OnRemoveDuplicateFields();

    // Update hint 2 with the object.
    virtual void OnItemChanged(C_Item* item);
    // what 1: the undo depth changed (see SetUndoDepth).
    virtual void OnSettingsChanged(int what);
    // The depth every page's history gets: the settings' steps when undo is on, else 20.
    static void SetUndoDepth(int depth) { s_nUndoDepth = depth; }
    static int GetUndoDepth() { return s_nUndoDepth; }

    // The id registry (the C_DocumentSink face).
    unsigned AllocateFieldId() override;
    bool IsFieldIdUsed(unsigned id) const override;
    bool ReserveFieldId(unsigned id) override;
    bool ReleaseFieldId(unsigned id) override;
    void OnFieldChanged(C_ItemColumn* field) override;
    void OnFieldValueChanged(C_ItemColumn* field) override;

    // Used by the form-file reader.
    void SetPageSizeRaw(int cx, int cy) {
        m_nPageWidth = cx;
        m_nPageHeight = cy;
    }
    void AppendReadPage(std::unique_ptr<C_Page> page);
    // Keeps an object the reader dropped until the file is read (the archive may still name it).
    void DiscardAfterRead(std::unique_ptr<pw::ArchiveObject> object) {
        m_discarded.push_back(std::move(object));
    }

private:
    template <class F>
    void ForEachField(F f) const;
    PageList::const_iterator Find(const C_Page* page) const;

    static inline int s_nUndoDepth = 20;

    int m_nPageWidth = 1200;
    int m_nPageHeight = 1400;
    unsigned m_nFileVersion = kFileVersion;
    // Declared before the pages: fields give their ids back while the pages are destroyed.
    std::set<unsigned> m_ids;
    unsigned m_nFreeHint = 1;
    std::unordered_map<unsigned, C_ItemColumn*> m_fieldTable;
    bool m_bHasFieldTable = false;
    bool m_bFieldTableStale = false;
    int m_nRecomputing = 0;
    C_DocInfo m_docInfo;
    PageList m_pages;
    std::vector<std::unique_ptr<pw::ArchiveObject>> m_discarded;
};
