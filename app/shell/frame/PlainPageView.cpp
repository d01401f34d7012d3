/*
 * Paints one page of a form in a scroll area and lets commands page through it. The view is
 * registered with the document for its whole life, and the document's OnUpdate calls keep page,
 * scroll ranges and status text current. PixelsPer1000 is the one scale behind page size, painting
 * and DocToClientPoint, so the three agree at a given zoom. Until a page is set m_page is null,
 * and only the surround is painted.
 */
#include "app/shell/frame/PlainPageView.h"

#include "app/model/document/FormDoc.h"
#include "app/model/document/Page.h"
#include "app/model/objects/Item.h"

#include "platform/Dc.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int kMargin = 10; // pixels of surround on every side of the paper

// A COLORREF keeps red in its lowest byte: 0x0000FF becomes red 255, green 0, blue 0.
QColor colorOf(COLORREF c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

} // namespace

C_PlainPageView::C_PlainPageView(C_FormDoc* doc, C_ViewKind kind, QWidget* parent, PageInfoSink pageInfo)
    : QAbstractScrollArea(parent), m_doc(doc), m_kind(kind), m_pageInfo(std::move(pageInfo)) {
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer erases the background with this attribute, so paintEvent must cover the whole
    // viewport each time.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Paired with RemoveView in the destructor. The document is held by a plain pointer and must
    // outlive the view.
    m_doc->AddView(this);
}

C_PlainPageView::~C_PlainPageView() {
    m_doc->RemoveView(this);
}

void C_PlainPageView::OnInitialUpdate() {
    // A page already taken over through SyncWith or SetCurrentPage is kept.
    if (!m_page)
        m_page = m_doc->GetFirstPage();
    UpdateScrollBars();
    ShowPageInfo();
}

void C_PlainPageView::SyncWith(C_ShellView& other) {
    if (auto* o = dynamic_cast<C_PlainPageView*>(&other)) {
        m_page = o->m_page;
        // The zoom comes before the scroll values: SetZoom recomputes the ranges, and a scroll bar
        // cuts a value to its current range, so a position set first could be lost.
        SetZoom(o->m_zoom);
        horizontalScrollBar()->setValue(o->horizontalScrollBar()->value());
        verticalScrollBar()->setValue(o->verticalScrollBar()->value());
    } else {
        SetZoom(other.GetZoom());
    }
    ShowPageInfo();
}

// The integer division drops the fraction: zoom 100 gives 378, zoom 75 gives 28350 / 100 = 283.
int C_PlainPageView::PixelsPer1000(int zoom) {
    // 96 pixels to the inch at 100 %.
    return zoom * 378 / 100;
}

// The product is taken in 64 bits so that it cannot overflow an int. A width of 2100 at zoom 100
// gives 2100 * 378 / 1000 = 793 pixels, rounded down.
QSize C_PlainPageView::PagePixels(int zoom) const {
    const int ppk = PixelsPer1000(zoom);
    return {int(qint64(m_doc->GetPageWidth()) * ppk / 1000),
            int(qint64(m_doc->GetPageHeight()) * ppk / 1000)};
}

// The scroll offset counts only at the view's current zoom; for another zoom the point comes out
// as if unscrolled. At zoom 100, scrolled right by 50, x = 1000 gives 10 - 50 + 378 = 338.
QPoint C_PlainPageView::DocToClientPoint(QPoint doc, int zoom) const {
    const int ppk = PixelsPer1000(zoom);
    const int sx = zoom == m_zoom ? horizontalScrollBar()->value() : 0;
    const int sy = zoom == m_zoom ? verticalScrollBar()->value() : 0;
    return {kMargin - sx + int(qint64(doc.x()) * ppk / 1000),
            kMargin - sy + int(qint64(doc.y()) * ppk / 1000)};
}

void C_PlainPageView::SetZoom(int percent) {
    // Zooms outside 10 to 400 are pulled to the nearer limit, so the scale is never zero or
    // negative.
    m_zoom = std::clamp(percent, 10, 400);
    UpdateScrollBars();
    viewport()->update();
}

void C_PlainPageView::SetCurrentPage(C_Page* page) {
    m_page = page;
    viewport()->update();
    ShowPageInfo();
}

void C_PlainPageView::UpdateScrollBars() {
    // The scrolled area is the paper plus the margin on both sides: paper 793 pixels wide makes
    // 813, and a viewport of 600 then scrolls from 0 to 213. When everything fits, the range is 0
    // and the paper stays at the margin.
    const QSize page = PagePixels(m_zoom) + QSize(2 * kMargin, 2 * kMargin);
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, page.width() - view.width()));
    verticalScrollBar()->setRange(0, std::max(0, page.height() - view.height()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setPageStep(view.height());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

// Does nothing without a sink or a page, so callers need not check for either.
void C_PlainPageView::ShowPageInfo() {
    if (!m_pageInfo || !m_page)
        return;
    const QString mode =
        pw::Resources::string(m_kind == C_ViewKind::Fill ? pw::str::ModeFill : pw::str::ModeDefinition);
    m_pageInfo(mode, m_doc->GetPageNumber(m_page), m_doc->GetPageCount());
}

void C_PlainPageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void C_PlainPageView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // Reports again on focus, as another view may have written its own page to the same place in
    // the meantime.
    ShowPageInfo();
}

void C_PlainPageView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const QColor surround = m_kind == C_ViewKind::Fill ? QColor(0, 128, 128) : QColor(192, 224, 196);
    painter.fillRect(viewport()->rect(), surround);
    if (!m_page)
        return;
    // The page's origin in the viewport, with the scroll offset already taken off; the paper and
    // everything drawn on it hang from this point.
    const QPoint origin = DocToClientPoint({0, 0}, m_zoom);
    const QRect paper(origin, PagePixels(m_zoom));
    painter.fillRect(paper.translated(3, 3), Qt::darkGray);
    painter.fillRect(paper, colorOf(m_page->GetBackgroundColor()));
    // Set only after the shadow, which sticks out 3 pixels beyond the paper. From here on, objects
    // that overhang the page are cut at its edge.
    painter.setClipRect(paper);
    pw::Dc dc(&painter);
    dc.setPageMapping(PixelsPer1000(m_zoom), origin);
    if (m_page->HasBackground())
        m_page->RenderBackground(&dc);
    // Items are drawn in list order, so later ones cover earlier ones. Values are drawn in fill
    // mode only, each right after its item.
    for (const auto& item : m_page->GetItemList()) {
        item->Draw(&dc);
        if (m_kind == C_ViewKind::Fill)
            item->DrawValue(&dc);
    }
}

void C_PlainPageView::OnUpdate(int hint, const C_UpdateHint& object) {
    // The leaving page is asked for its neighbours, so the hint has to come while the document can
    // still find it. Of three pages, leaving page 2 shows page 3 and leaving page 3 shows page 2;
    // a sole page leaves m_page null.
    if (hint == HINT_PAGE_LEAVING && object.page == m_page) {
        C_Page* next = m_doc->GetNextPage(m_page);
        m_page = next ? next : m_doc->GetPrevPage(m_page);
    }
    UpdateScrollBars();
    viewport()->update();
    ShowPageInfo();
}

bool C_PlainPageView::OnCommand(int id) {
    switch (id) {
    // Past the last page nothing moves, yet the command still counts as handled; PagePrevious does
    // the same at the first page.
    case pw::cmd::PageNext:
        if (C_Page* next = m_doc->GetNextPage(m_page))
            SetCurrentPage(next);
        return true;
    case pw::cmd::PagePrevious:
        if (C_Page* prev = m_doc->GetPrevPage(m_page))
            SetCurrentPage(prev);
        return true;
    default:
        return false;
    }
}

bool C_PlainPageView::OnUpdateCommand(C_CmdUI& ui) {
    const bool fill = m_kind == C_ViewKind::Fill;
    switch (ui.id) {
    case pw::cmd::PageNext:
        ui.Enable(m_doc->GetNextPage(m_page) != nullptr);
        return true;
    case pw::cmd::PagePrevious:
        ui.Enable(m_doc->GetPrevPage(m_page) != nullptr);
        return true;
    case pw::cmd::ZoomBox:
        ui.Enable(true);
        return true;
    case pw::cmd::ViewFillMode:
        ui.Enable(true);
        ui.SetCheck(fill);
        return true;
    case pw::cmd::ViewDefinitionMode:
        ui.Enable(true);
        ui.SetCheck(!fill);
        return true;
    case pw::toolbar::Objects:
        ui.Enable(!fill);
        return true;
    case pw::toolbar::Fill:
        ui.Enable(fill);
        return true;
    case pw::toolbar::Database:
        // Fill mode answers with a disabled toolbar; definition mode returns false and leaves the
        // command unanswered.
        if (fill) {
            ui.Enable(false);
            return true;
        }
        return false;
    default:
        return false;
    }
}
