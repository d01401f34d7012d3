#pragma once

#include "app/model/settings/ObjectSettingsPage.h"

#include <memory>
#include <vector>

// The pages one object-settings command collects from the selected objects: ascending dialog ids,
// one page per id, pages of an id offered twice merged into the first.
class C_ObjSettPageList {
public:
    // A page that is not applicable is dropped; one whose id is already listed is merged into the
    // listed page and dropped.
    void AddPage(std::unique_ptr<C_ObjectSettingsPage> page);
    C_ObjectSettingsPage* FindPage(unsigned idd) const;
    template <class T>
    T* Find(unsigned idd) const {
        return dynamic_cast<T*>(FindPage(idd));
    }
    void DeleteAll() { m_pages.clear(); }

    int GetCount() const { return static_cast<int>(m_pages.size()); }
    C_ObjectSettingsPage* GetAt(int i) const { return m_pages[static_cast<size_t>(i)].get(); }

private:
    std::vector<std::unique_ptr<C_ObjectSettingsPage>> m_pages;
};
