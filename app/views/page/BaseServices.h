#pragma once

#include "app/model/document/Services.h"
#include "platform/Dc.h"

#include <QWidget>

// The part of a view's services that is the same for both modes: device contexts mapped like the
// view, the view as the host of editor windows, and repainting a rectangle of the page. View is
// the hosting view class (a C_FormBaseView); Interface is DEF_SERVICES or FILL_SERVICES.
//
// The contexts measure and map but draw nothing: a view is painted only in its paint event.
template <class Interface, class View>
class BASE_SERVICES : public Interface {
public:
    explicit BASE_SERVICES(View* view) : m_pView(view) {}

    pw::Dc* GetDC() override {
        auto* dc = new pw::Dc(m_pView->logicalDpiX(), m_pView->logicalDpiY(), m_pView->viewport()->size());
        m_pView->PrepareDC(dc);
        return dc;
    }
    void PrepareDC(pw::Dc* dc) override {
        if (dc)
            m_pView->PrepareDC(dc);
    }
    void ReleaseDC(pw::Dc* dc) override { delete dc; }
    EditorHost* GetView() override { return m_pView; }
    void InvalidateDocRect(const DocRect& rect) override {
        m_pView->InvalidateClientRect(pw::normalizedRect(m_pView->DocToClientRect(rect)));
    }

protected:
    View* m_pView;
};
