/*
 * Keeps a document's path and title and passes change hints to its registered views, held as plain
 * pointers that the document does not own.
 */
#include "app/model/document/DocumentBase.h"

#include <QFileInfo>

#include <algorithm>

void C_DocumentBase::SetPathName(const QString& path) {
    m_strPathName = path;
    m_strTitle = QFileInfo(path).fileName();
}

void C_DocumentBase::AddView(C_DocumentView* view) {
    if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void C_DocumentBase::RemoveView(C_DocumentView* view) {
    std::erase(m_views, view);
}

void C_DocumentBase::UpdateAllViews(C_DocumentView* sender, int hint, const C_UpdateHint& object) {
    // A view may leave the document while it handles a hint; walk a copy.
    const std::vector<C_DocumentView*> views = m_views;
    // A view that an earlier handler removed is still in the copy, so each is looked up again.
    for (C_DocumentView* v : views)
        if (v != sender && std::find(m_views.begin(), m_views.end(), v) != m_views.end())
            v->OnUpdate(hint, object);
}
