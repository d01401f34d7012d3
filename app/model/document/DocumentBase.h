#pragma once

#include <QString>

#include <vector>

class C_Item;
class C_Page;
struct REMOVED_ITEM_HINT;

// The update hints a document sends to its views.
enum UPDATE_HINT : int {
    HINT_REDRAW_ALL = 0,   // object: none, or the page whose drawing or fill order was restored
    HINT_PAGE_LEAVING = 1, // object: the page, still in the page list
    HINT_ITEM_CHANGED = 2, // object: the object added or changed
    HINT_ITEM_REMOVED = 3, // object: the REMOVED_ITEM_HINT, valid only during the call
};

// The object that goes with a hint; only the member that the hint names is set.
struct C_UpdateHint {
    C_Page* page = nullptr;
    C_Item* item = nullptr;
    const REMOVED_ITEM_HINT* removed = nullptr;
};

// What a view of a document implements.
class C_DocumentView {
public:
    virtual void OnUpdate(int hint, const C_UpdateHint& object) = 0;

protected:
    ~C_DocumentView() = default;
};

// The duties a document has towards the program around it: its file path and title, the modified
// flag, and the views it tells about changes.
class C_DocumentBase {
public:
    virtual ~C_DocumentBase() = default;

    virtual bool IsModified() const { return m_bModified; }
    virtual void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

    const QString& GetPathName() const { return m_strPathName; }
    // Also sets the title to the file's name.
    void SetPathName(const QString& path);
    const QString& GetTitle() const { return m_strTitle; }
    void SetTitle(const QString& title) { m_strTitle = title; }

    void AddView(C_DocumentView* view);
    void RemoveView(C_DocumentView* view);
    const std::vector<C_DocumentView*>& GetViews() const { return m_views; }
    // Every view but the sender hears the hint.
    void UpdateAllViews(C_DocumentView* sender, int hint, const C_UpdateHint& object = {});

private:
    bool m_bModified = false;
    QString m_strPathName;
    QString m_strTitle;
    std::vector<C_DocumentView*> m_views;
};
