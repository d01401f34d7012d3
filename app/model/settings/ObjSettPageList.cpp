/*
 * Scans the id-sorted pages from the front, so one pass finds either the page to merge into or the
 * place to insert.
 */
#include "app/model/settings/ObjSettPageList.h"

void C_ObjSettPageList::AddPage(std::unique_ptr<C_ObjectSettingsPage> page) {
    if (!page || !page->IsApplicable())
        return;
    auto it = m_pages.begin();
    while (it != m_pages.end() && (*it)->GetIDD() < page->GetIDD())
        ++it;
    if (it != m_pages.end() && (*it)->GetIDD() == page->GetIDD()) {
        (*it)->MergeWith(*page);
        return;
    }
    // With 500 and 502 listed, 501 goes before 502.
    m_pages.insert(it, std::move(page));
}

C_ObjectSettingsPage* C_ObjSettPageList::FindPage(unsigned idd) const {
    for (const auto& p : m_pages)
        if (p->GetIDD() == idd)
            return p.get();
    return nullptr;
}
