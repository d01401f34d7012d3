/*
 * Shows one page of a form in a scrollable viewport and keeps its picture in an off-screen image.
 * Changes reach the view as document hints, commands or scrolling; they mark client rectangles
 * dirty, and the next paint redraws those parts of the image before the overlay goes onto a copy
 * of it. The zoom and the scroll bar positions together define the mapping that drawing, hit
 * positions and invalidation share, so the scroll ranges must be recomputed whenever the zoom, the
 * page size or the viewport changes. A view registers itself with its document and with a
 * program-wide set, and leaves both on destruction.
 */
#include "app/views/page/FormBaseView.h"

#include "app/model/document/FormDoc.h"
#include "app/model/document/Page.h"
#include "app/model/objects/Item.h"
#include "app/views/page/ZoomDlg.h"
#include "platform/Dc.h"
#include "platform/ui/ResourceIds.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>

namespace {

// Zero or less means not known yet; GetScreenWidth then fills it in.
int s_nScreenWidth = 0;
// A static inside a function is built on first use, so a runner can be installed during start-up
// whatever the order in which other globals are initialised. printHandler and liveViews work the
// same way.
C_FormBaseView::ZoomDialogRunner& zoomDialogRunner() {
    static C_FormBaseView::ZoomDialogRunner runner;
    return runner;
}
C_FormBaseView::PrintHandler& printHandler() {
    static C_FormBaseView::PrintHandler handler;
    return handler;
}

// Callers add in long long and come back through here, so a sum past the int range stops at its
// end: INT_MAX + 2 becomes INT_MAX instead of overflowing.
int clampToInt(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// The view's conversions need a context with its mapping only; nothing is drawn into it.
class MappingDc : public pw::Dc {
public:
    // The base class is complete before the body runs, so the half-built object can already be
    // handed to PrepareDC as a pw::Dc.
    explicit MappingDc(const C_FormBaseView* view) : pw::Dc(96, 96, view->viewport()->size()) {
        view->PrepareDC(this);
    }
};

} // namespace

namespace {

// The constructor inserts and the destructor erases, so the set holds no pointer to a destroyed
// view.
std::set<C_FormBaseView*>& liveViews() {
    static std::set<C_FormBaseView*> views;
    return views;
}

} // namespace

// InvalidateAll just marks the image and schedules a paint; no view is created or destroyed during
// the loop, which keeps the iterator valid.
void C_FormBaseView::InvalidateEveryView() {
    for (C_FormBaseView* view : liveViews())
        view->InvalidateAll();
}

C_FormBaseView::C_FormBaseView(C_FormDoc* doc, C_ViewShell* shell, QWidget* parent)
    : QAbstractScrollArea(parent), m_pDocument(doc), m_pShell(shell) {
    liveViews().insert(this);
    // A bar that is not needed is disabled, never hidden, so the page does not jump when it goes.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFrameShape(QFrame::NoFrame);
    // Without tracking, move events would arrive only while a button is held, and mouseMoveEvent
    // could not refresh the status bar on plain movement.
    viewport()->setMouseTracking(true);
    // paintEvent fills the whole exposed region from an opaque image, so Qt need not erase the
    // background first, which would flicker.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Qt emits actionTriggered after moving the slider position but before changing the value,
    // which lets OnScrollAction put its own step in place of Qt's.
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { OnScrollAction(Qt::Vertical, action); });
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { OnScrollAction(Qt::Horizontal, action); });
    if (m_pDocument)
        m_pDocument->AddView(this);
}

// The destructor is declared pure to keep the class abstract, yet it needs this body because the
// destructors of derived classes call it. The document and shell are still used here, hence the
// rule that they outlive the view.
C_FormBaseView::~C_FormBaseView() {
    liveViews().erase(this);
    if (m_pDocument)
        m_pDocument->RemoveView(this);
    if (m_pShell)
        m_pShell->EnableZoomCombo(false);
}

// --- the screen

int C_FormBaseView::GetScreenWidth() {
    // Without a screen, or with one that reports no width, 800 is used, so the zoom factor does
    // not become zero.
    if (s_nScreenWidth <= 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        s_nScreenWidth = screen ? screen->geometry().width() : 0;
        if (s_nScreenWidth <= 0)
            s_nScreenWidth = 800;
    }
    return s_nScreenWidth;
}

void C_FormBaseView::SetScreenWidth(int pixels) {
    s_nScreenWidth = pixels;
}

// Example: a screen 1920 pixels wide at 100 % gives 1920 * 7 * 100 / 1890000 = 0.711 pixels per
// tenth of a millimetre, and 2700 tenths (270 mm) fill the 1920 pixels.
float C_FormBaseView::ZoomFactor(int zoomPercent) {
    // Single precision, as the mapping has always been computed.
    return float(GetScreenWidth()) * 7.0f * float(zoomPercent) / 1890000.0f;
}

// --- life cycle

void C_FormBaseView::OnInitialUpdate() {
    OnUpdate(HINT_REDRAW_ALL, {});
    // The first page is assigned directly, not through SetCurrentPage, so no override of a mode
    // runs for it. The ranges follow at once, since the view may not have been given any yet.
    if (m_pDocument)
        m_pCurrentPage = m_pDocument->GetFirstPage();
    UpdateScrollSizes();
    InvalidateAll();
}

void C_FormBaseView::OnActivateView(bool activate) {
    if (activate) {
        setFocus();
        UpdateStatusBar();
    } else if (m_pShell && !m_pShell->HasActiveFormWindow()) {
        // The mode of the status bar is reset only when no form window is active any more; on a
        // switch between two form windows it is left alone.
        m_pShell->SetStatusBarMode(0);
    }
}

void C_FormBaseView::OnUpdate(int hint, const C_UpdateHint& object) {
    switch (hint) {
    case HINT_REDRAW_ALL:
        // A hint without a page concerns the whole form; one that names a page other than the one
        // shown is ignored. repaint() then paints at once instead of waiting for the event loop.
        if (!object.page || object.page == m_pCurrentPage) {
            InvalidateAll();
            viewport()->repaint();
        }
        break;
    case HINT_PAGE_LEAVING:
        // A search never stops at a page that is gone.
        if (object.page && object.page == m_pFindStartPage)
            m_pFindStartPage = nullptr;
        // The neighbours are asked for through the leaving page, so this hint has to come while
        // the page is still in the document. The next page is preferred, then the previous one; if
        // there is neither, the view is left without a page.
        if (object.page && object.page == m_pCurrentPage && m_pDocument) {
            C_Page* next = m_pDocument->GetNextPage(m_pCurrentPage);
            SetCurrentPage(next ? next : m_pDocument->GetPrevPage(m_pCurrentPage));
        }
        break;
    case HINT_ITEM_CHANGED:
        // The page is cast to its C_ItemContext base so that both sides compare as the same
        // pointer type; items of other pages need no repaint here.
        if (object.item && m_pCurrentPage &&
            object.item->GetContext() == static_cast<C_ItemContext*>(m_pCurrentPage))
            InvalidateItem(object.item);
        break;
    case HINT_ITEM_REMOVED:
        // The rectangle travels in the hint, so the item itself is not touched.
        if (object.removed && object.removed->page == m_pCurrentPage && object.removed->rect) {
            QRect r = pw::normalizedRect(DocToClientRect(*object.removed->rect));
            r.adjust(0, 0, 1, 1);
            InvalidateClientRect(r);
        }
        break;
    default:
        // Other hints may have changed the page size, so the ranges are computed again before the
        // repaint.
        UpdateScrollSizes();
        InvalidateAll();
        break;
    }
}

// --- operations of the modes

C_Page* C_FormBaseView::SetCurrentPage(C_Page* page) {
    // Null is accepted: the view then shows an empty sheet of paper.
    C_Page* previous = m_pCurrentPage;
    if (page != m_pCurrentPage) {
        m_pCurrentPage = page;
        InvalidateAll();
    }
    UpdateStatusBar();
    return previous;
}

bool C_FormBaseView::OnEachPage(bool currentPageOnly, const std::function<bool()>& onPage) {
    if (currentPageOnly || !m_pDocument)
        return onPage();
    // Pages are made current one after another because onPage takes no argument and works on the
    // current page. onPage must not delete that page, as the loop steps on from it. If no page was
    // current before, the last one stays current.
    C_Page* remembered = m_pCurrentPage;
    bool any = false;
    for (C_Page* page = m_pDocument->GetFirstPage(); page; page = m_pDocument->GetNextPage(page)) {
        SetCurrentPage(page);
        // onPage() stands first so that it still runs after an earlier page answered true; the
        // other order would short-circuit and skip the remaining pages.
        any = onPage() || any;
    }
    if (remembered)
        SetCurrentPage(remembered);
    return any;
}

C_Item* C_FormBaseView::FindOnPages(int from, bool currentPageOnly,
                                    const std::function<bool(C_Item*)>& matches) {
    C_Page* page = m_pCurrentPage;
    if (!m_pDocument || !page)
        return nullptr;
    // Example with three pages, the search started on page 2 and from = 4: objects 4 to 0 of page
    // 2 are tried, then all of page 3, then all of page 1; the next page is 2 again, so the answer
    // is null and page 1 stays current.
    C_Page* stop = m_pFindStartPage ? m_pFindStartPage : page;
    for (;;) {
        for (int i = from; i >= 0; --i)
            if (C_Item* item = page->GetItemAt(i); matches(item))
                return item;
        if (currentPageOnly || m_pDocument->GetPageCount() <= 1)
            return nullptr;
        C_Page* next = m_pDocument->GetNextPage(page);
        if (!next)
            next = m_pDocument->GetFirstPage();
        if (!next || next == stop || next == page)
            return nullptr;
        SetCurrentPage(next);
        page = next;
        // Later pages are searched from their topmost object. An empty page gives -1, and the loop
        // over its objects does not run.
        from = page->GetItemCount() - 1;
    }
}

void C_FormBaseView::SyncWith(C_FormBaseView* other) {
    if (!other)
        return;
    // The new view takes the old one's place, so it scrolls over a viewport of the same size.
    if (size() != other->size())
        resize(other->size());
    SetCurrentPage(other->GetCurrentPage());
    // The field is set directly, since SetZoom would add a repaint and run the override of a mode
    // in the middle of the switch.
    m_nZoom = other->m_nZoom;
    // The ranges follow the zoom first, so that the old position is not clamped to the ranges of
    // another zoom.
    UpdateScrollSizes();
    const QPoint pos = other->GetScrollPosition();
    horizontalScrollBar()->setValue(pos.x());
    verticalScrollBar()->setValue(pos.y());
    UpdateScrollSizes();
    InvalidateAll();
    viewport()->repaint();
}

int C_FormBaseView::SetZoom(int percent) {
    const int previous = m_nZoom;
    // Zooms within 40..250 pass unchanged, but a larger value wraps: 300 would be stored as 44.
    // That is why callers must keep to the range.
    m_nZoom = percent & 0xFF; // the zoom is a byte
    UpdateScrollSizes();
    InvalidateAll();
    return previous;
}

void C_FormBaseView::InvalidateItem(C_Item* item) {
    if (!item)
        return;
    QRect r = pw::normalizedRect(DocToClientRect(item->GetBoundRect()));
    r.adjust(-1, -1, 1, 1);
    InvalidateClientRect(r);
}

void C_FormBaseView::DrawPage(pw::Dc* dc) {
    DrawPaper(dc);
    C_Page* page = m_pCurrentPage;
    if (!page)
        return;
    const DocRect pageRect = GetPageRect();
    if (page->HasBackground()) {
        // The picture is rendered on the first draw that needs it. If there is still none
        // afterwards, the page is drawn without it.
        if (!page->GetBackgroundDC())
            page->RenderBackground(dc);
        m_nBackgroundWidth = page->GetBackgroundWidth();
        m_nBackgroundHeight = page->GetBackgroundHeight();
        if (const QImage* picture = page->GetBackgroundDC()) {
            // A printer gets the original picture, so its resolution is not reduced to that of the
            // screen.
            if (dc->isPrinter()) {
                dc->stretchImage(pageRect.ToQRect(), *picture);
            } else {
                // Scans shrink for the screen with smooth scaling, which keeps their thin lines;
                // the scaled picture is kept until the zoom or the picture changes.
                const QRect device = pw::normalizedRect(dc->logicalToDevice(pageRect.ToQRect()));
                // The key identifies the picture's content and the size follows the zoom.
                // Scrolling changes neither, so it reuses the scaled copy and avoids the slow
                // smooth scaling.
                if (m_nScaledBackgroundKey != picture->cacheKey() ||
                    m_scaledBackground.size() != device.size()) {
                    m_scaledBackground =
                        picture->scaled(device.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                    m_nScaledBackgroundKey = picture->cacheKey();
                }
                dc->drawImage(pageRect.TopLeft(), m_scaledBackground);
            }
        }
    }
    // An object whose rectangle ends where the repainted area begins still touches it with its
    // last pixel.
    const int grow = dc->deviceToLogicalSize(QSize(1, 1)).width() + 1;
    // List order is drawing order: later objects cover earlier ones, which is why the hit tests
    // walk the list backwards.
    for (const auto& item : page->GetItemList()) {
        DocRect r = item->GetBoundRect();
        // Only this copy, used for the visibility test, grows; the object keeps its own bounds.
        r.right = clampToInt(static_cast<long long>(r.right) + grow);
        r.bottom = clampToInt(static_cast<long long>(r.bottom) + grow);
        // Restoring the state sets the painter's clip again: only objects that draw pay for it.
        if (!dc->rectVisible(r.ToQRect()))
            continue;
        // Whatever pen, brush or clip an object sets is undone before the next one draws.
        const int level = dc->saveState();
        DrawItem(item.get(), dc);
        dc->restoreState(level);
    }
}

void C_FormBaseView::DrawPaper(pw::Dc* dc) {
    const DocRect c = ClientToDocRect(viewport()->rect());
    const int w = GetPageRect().right;
    const int h = GetPageRect().bottom;
    // The pen and brush are kept and put back at the end, because DrawPage calls this without
    // saving the context's state.
    const pw::Pen oldPen = dc->pen();
    const pw::Brush oldBrush = dc->brush();

    dc->setPen(pw::Pen{pw::PenStyle::Solid, 1, m_crSurround});
    dc->setBrush(pw::Brush{pw::Brush::Solid, m_crSurround, 0});
    // The bands start at -100 because the scroll range opens with a margin of 100 tenths. When the
    // page reaches past the visible area, a band turns inside out: with h = 1400 and c.bottom =
    // 900 it normalizes to 900..1400, which lies out of view. The paper is drawn afterwards and
    // covers any overlap.
    const DocRect surround[] = {
        {-100, -100, c.right, 0},     // above the page
        {-100, -100, 0, c.bottom},    // left of it
        {-100, h, c.right, c.bottom}, // below it
        {w, 0, c.right, c.bottom},    // right of it
    };
    for (const DocRect& r : surround)
        dc->drawRectangle(r.Normalized().ToQRect());

    const COLORREF paper = m_pCurrentPage ? m_pCurrentPage->GetBackgroundColor() : 0xFFFFFF;
    dc->setPen(pw::Pen{pw::PenStyle::Solid, 1, 0});
    dc->setBrush(pw::Brush{pw::Brush::Solid, paper, 0});
    dc->drawRectangle(DocRect(0, 0, w, h).ToQRect());

    // The shadow: a pen 6 units wide centred on w + 3 covers w to w + 6, just outside the page's
    // right edge, and likewise below it. Both lines start 15 units in from the corner.
    dc->setPen(pw::Pen{pw::PenStyle::Solid, 6, 0});
    dc->moveTo(QPoint(w + 3, 15));
    dc->lineTo(QPoint(w + 3, h + 3));
    dc->lineTo(QPoint(15, h + 3));

    dc->setPen(oldPen);
    dc->setBrush(oldBrush);
}

void C_FormBaseView::DrawItem(C_Item* item, pw::Dc* dc) {
    item->Draw(dc);
}

void C_FormBaseView::UpdateStatusBar() {
    if (!m_pDocument)
        return;
    if (m_pShell)
        m_pShell->ShowPageInfo(GetModeName(), m_pDocument->GetPageNumber(m_pCurrentPage),
                               m_pDocument->GetPageCount());
}

// --- commands

bool C_FormBaseView::OnCommand(int id) {
    switch (id) {
    case pw::cmd::ViewZoom:
        DoZoomDialog();
        return true;
    case pw::cmd::PageNext:
    case pw::cmd::PagePrevious: {
        // The command counts as handled even if there is nothing to do, so the router does not
        // offer it to others. The same holds at the first and last page and for printing without a
        // handler.
        if (!m_pDocument || !m_pCurrentPage)
            return true;
        C_Page* page = id == pw::cmd::PageNext ? m_pDocument->GetNextPage(m_pCurrentPage)
                                               : m_pDocument->GetPrevPage(m_pCurrentPage);
        if (page)
            SetCurrentPage(page);
        return true;
    }
    case pw::cmd::FilePrint:
        if (printHandler())
            printHandler()(*this);
        return true;
    case pw::cmd::FormProperties:
        if (m_pShell)
            m_pShell->RunViewDialog(id, *this);
        return true;
    default:
        return false;
    }
}

// The conditions match those of OnCommand, so a page command is enabled just when it would change
// the page. ZoomBox gets its state here but is not run by OnCommand.
bool C_FormBaseView::OnUpdateCommand(C_CmdUI& ui) {
    switch (ui.id) {
    case pw::cmd::ViewZoom:
    case pw::cmd::ZoomBox:
        ui.Enable();
        return true;
    case pw::cmd::PageNext:
        ui.Enable(m_pDocument && m_pCurrentPage && m_pDocument->GetNextPage(m_pCurrentPage));
        return true;
    case pw::cmd::PagePrevious:
        ui.Enable(m_pDocument && m_pCurrentPage && m_pDocument->GetPrevPage(m_pCurrentPage));
        return true;
    case pw::cmd::FilePrint:
        ui.Enable(static_cast<bool>(printHandler()));
        return true;
    case pw::cmd::FormProperties:
        ui.Enable(m_pShell != nullptr);
        return true;
    default:
        return false;
    }
}

// --- page and zoom

DocRect C_FormBaseView::GetPageRect() const {
    // Without a document the page counts as 120 by 140 mm, so mapping and scroll ranges still have
    // a size to work with.
    return m_pDocument ? m_pDocument->GetPageRect() : DocRect(0, 0, 1200, 1400);
}

void C_FormBaseView::DoZoomDialog() {
    C_ZoomDlg dialog(this, window());
    dialog.SetZoom(m_nZoom);
    const int result = zoomDialogRunner() ? zoomDialogRunner()(dialog) : dialog.exec();
    if (result == QDialog::Rejected)
        return;
    SetZoom(dialog.GetZoom());
    // The shell gets the zoom as stored by SetZoom, not the number the dialog answered.
    if (m_pShell)
        m_pShell->SelectZoom(m_nZoom);
}

void C_FormBaseView::SetZoomDialogRunner(ZoomDialogRunner runner) {
    zoomDialogRunner() = std::move(runner);
}

void C_FormBaseView::SetPrintHandler(PrintHandler handler) {
    printHandler() = std::move(handler);
}

// --- mapping

void C_FormBaseView::PrepareDC(pw::Dc* dc) const {
    PrepareDCAt(dc, m_nZoom);
}

void C_FormBaseView::PrepareDCAt(pw::Dc* dc, int zoomPercent) const {
    // The scale is passed as a whole number per thousand and truncated: a factor of 0.7111 becomes
    // 711.
    const int v = static_cast<int>(1000.0f * ZoomFactor(zoomPercent));
    // Scrolling moves the page the opposite way: at scroll position 300 the origin is -300. At
    // -71, inside the top margin, it is +71 and the page starts 71 pixels down.
    const QPoint origin = -GetScrollPosition();
    dc->setPageMapping(v, origin);
    dc->setBackgroundMode(pw::BackgroundMode::Transparent);
    // Remainders keep the sign of the dividend, as the hatch origin always has.
    dc->setBrushOrigin(QPoint(origin.x() % 8, origin.y() % 8));
}

QPoint C_FormBaseView::DocToClientPoint(QPoint doc) const {
    return MappingDc(this).logicalToDevice(doc);
}

QRect C_FormBaseView::DocToClientRect(const DocRect& doc) const {
    return MappingDc(this).logicalToDevice(doc.ToQRect());
}

DocRect C_FormBaseView::ClientToDocRect(const QRect& client) const {
    const QRect r = MappingDc(this).deviceToLogical(client);
    return DocRect(r.x(), r.y(), pw::rectRight(r), pw::rectBottom(r));
}

QPoint C_FormBaseView::ClientToDocPoint(QPoint client) const {
    return MappingDc(this).deviceToLogical(client);
}

QSize C_FormBaseView::DocToClientSize(QSize doc) const {
    return MappingDc(this).logicalToDeviceSize(doc);
}

// Only the scale changes; the origin still comes from the view's present scroll position and is
// part of the result. A caller that wants a length should use DocToClientSizeAt.
QPoint C_FormBaseView::DocToClientPointAt(QPoint doc, int zoomPercent) const {
    pw::Dc dc(96, 96, viewport()->size());
    PrepareDCAt(&dc, zoomPercent);
    return dc.logicalToDevice(doc);
}

QSize C_FormBaseView::DocToClientSizeAt(QSize doc, int zoomPercent) const {
    pw::Dc dc(96, 96, viewport()->size());
    PrepareDCAt(&dc, zoomPercent);
    return dc.logicalToDeviceSize(doc);
}

// The casts truncate towards zero, for negative sizes too: at a factor of 0.7111 a margin of -100
// becomes -71 and a length of 1500 becomes 1066.
QSize C_FormBaseView::DocToPixelSize(QSize doc) const {
    const float f = ZoomFactor(m_nZoom);
    return QSize(static_cast<int>(float(doc.width()) * f), static_cast<int>(float(doc.height()) * f));
}

// --- scrolling

QPoint C_FormBaseView::GetScrollPosition() const {
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

// Example: minimum -71, maximum 1066 and a viewport of 600 give a last position of 1066 - 599 =
// 467. With a viewport of 1200 that would be -133, so the last position is held at -71; the range
// is then a single value and the bar is disabled. The range is set before the value because Qt
// clamps the value to the range in force.
void C_FormBaseView::SetBarRange(Qt::Orientation orientation, int minimum, int maximum, int page,
                                 int position) {
    QScrollBar* bar = orientation == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    // The largest position leaves a whole page of the range visible: maximum - page + 1.
    const int last = std::max(minimum, clampToInt(static_cast<long long>(maximum) - std::max(page - 1, 0)));
    bar->setRange(minimum, last);
    bar->setPageStep(std::max(page, 1));
    bar->setSingleStep(orientation == Qt::Vertical ? kVLineStep : kHLineStep);
    bar->setValue(position);
    bar->setEnabled(last > minimum);
}

void C_FormBaseView::EnsureLaidOut() {
    // A view that is not shown yet (the partner of a mode switch, a view before its form window is
    // shown) lays out its viewport only when the pending resize arrives; its ranges need it now.
    if (!testAttribute(Qt::WA_PendingResizeEvent))
        return;
    // The flag is cleared before sending: resizeEvent calls UpdateScrollSizes, which comes back
    // here and would otherwise send the event again without end.
    setAttribute(Qt::WA_PendingResizeEvent, false);
    QResizeEvent event(size(), size());
    QCoreApplication::sendEvent(this, &event);
}

// The old position is read before the ranges change, because setting a range can already move the
// value. The comparison at the end tells whether clamping moved it.
bool C_FormBaseView::UpdateScrollSizes() {
    EnsureLaidOut();
    const QSize client = viewport()->size();
    const QPoint old = GetScrollPosition();
    const DocRect page = GetPageRect();
    // The page gets 100 tenths of margin on each side: the far one is added to the total, the near
    // one becomes the negative minimum.
    const QSize total = DocToPixelSize(QSize(page.Width() + 100, page.Height() + 100));
    const QSize margin = DocToPixelSize(QSize(-100, -100));
    SetBarRange(Qt::Vertical, margin.height(), total.height(), client.height(), old.y());
    SetBarRange(Qt::Horizontal, margin.width(), total.width(), client.width(), old.x());
    return GetScrollPosition() == old;
}

bool C_FormBaseView::OnScrollBy(QSize delta, bool doScroll) {
    (void)doScroll; // the page image follows every change of position by itself
    const QPoint old = GetScrollPosition();
    horizontalScrollBar()->setValue(clampToInt(static_cast<long long>(old.x()) + delta.width()));
    verticalScrollBar()->setValue(clampToInt(static_cast<long long>(old.y()) + delta.height()));
    UpdateScrollSizes();
    return GetScrollPosition() != old;
}

void C_FormBaseView::OnScrollAction(Qt::Orientation orientation, int action) {
    QScrollBar* bar = orientation == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    const int line = orientation == Qt::Vertical ? kVLineStep : kHLineStep;
    const int page = orientation == Qt::Vertical ? kVPageStep : kHPageStep;
    // value() still holds the position before the action, whereas Qt has already moved the slider
    // position by its own step; counting from the latter would add both steps.
    const long long current = bar->value();
    long long target = current;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        target = current - line;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        target = current + line;
        break;
    case QAbstractSlider::SliderPageStepSub:
        target = current - page;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        target = current + page;
        break;
    case QAbstractSlider::SliderToMinimum:
        // The top of the page, not the start of the margin above it.
        target = 0;
        break;
    case QAbstractSlider::SliderToMaximum:
        // The clamp below turns this into the bar's maximum.
        target = INT_MAX;
        break;
    default: // thumb drags and wheel steps keep Qt's position
        return;
    }
    // The bar applies this position when the action is over.
    bar->setSliderPosition(clampToInt(std::clamp<long long>(target, bar->minimum(), bar->maximum())));
}

void C_FormBaseView::CenterOnClientPoint(QPoint client) {
    // The distance from the middle of the viewport is the scroll distance: a point 100 pixels
    // right of the middle scrolls by +100. Near the edge of the range the bars stop it earlier, so
    // the point may end off centre.
    const QRect r = viewport()->rect();
    const QPoint centre((r.left() + pw::rectRight(r)) / 2, (r.top() + pw::rectBottom(r)) / 2);
    OnScrollBy(QSize(client.x() - centre.x(), client.y() - centre.y()), true);
}

void C_FormBaseView::EnsureItemVisible(C_Item* item) {
    if (!item)
        return;
    // An object that is wholly visible does not scroll the view. One larger than the viewport can
    // never be wholly visible, so each call centres it.
    const QRect r = pw::normalizedRect(DocToClientRect(item->GetRect()));
    if (r.intersected(viewport()->rect()) != r)
        CenterOnClientPoint(QPoint((r.left() + pw::rectRight(r)) / 2, (r.top() + pw::rectBottom(r)) / 2));
}

void C_FormBaseView::ScrollRectIntoView(const DocRect& doc) {
    // The smallest move is worked out in document units and then converted to pixels. If 0..1000
    // is visible and the rectangle spans 900..1100, dx is 100. A rectangle that sticks out on both
    // sides is aligned by its left or top edge, which is tested first.
    const DocRect c = ClientToDocRect(viewport()->rect());
    int dx = 0;
    if (doc.left < c.left)
        dx = doc.left - c.left;
    else if (doc.right > c.right)
        dx = doc.right - c.right;
    int dy = 0;
    if (doc.top < c.top)
        dy = doc.top - c.top;
    else if (doc.bottom > c.bottom)
        dy = doc.bottom - c.bottom;
    if (dx != 0 || dy != 0)
        OnScrollBy(DocToClientSize(QSize(dx, dy)), true);
}

// --- hit tests

C_Item* C_FormBaseView::HitTestItem(QPoint doc) const {
    if (!m_pCurrentPage)
        return nullptr;
    const auto& items = m_pCurrentPage->GetItemList();
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if ((*it)->HitTest(doc))
            return it->get();
    return nullptr;
}

C_ItemColumn* C_FormBaseView::HitTestField(QPoint doc) const {
    if (!m_pCurrentPage)
        return nullptr;
    // An object that is hit but has no column is passed over, so a field lying beneath it is still
    // found.
    const auto& items = m_pCurrentPage->GetItemList();
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if ((*it)->HitTest(doc))
            if (C_ItemColumn* field = (*it)->GetColumn())
                return field;
    return nullptr;
}

QStringList& C_FormBaseView::FindHistory() {
    static QStringList history;
    return history;
}

QStringList& C_FormBaseView::ReplaceHistory() {
    static QStringList history;
    return history;
}

void C_FormBaseView::ShowCursorPosition(QPoint doc) {
    if (m_pShell)
        m_pShell->ShowPosition(doc);
}

void C_FormBaseView::ShowMousePosition(QPoint client) {
    if (!m_pShell)
        return;
    if (viewport()->rect().contains(client))
        ShowCursorPosition(ClientToDocPoint(client));
    else
        m_pShell->ClearPosition();
}

// --- painting

void C_FormBaseView::InvalidateClientRect(const QRect& client) {
    const QRect r = client.intersected(viewport()->rect());
    if (r.isEmpty())
        return;
    // Many scattered rectangles (the fields a commit recomputed, the objects a move placed) are
    // painted as the one rectangle that holds them: every rectangle of the region is a pass over
    // the page's objects, and a region of thousands costs more to build than the page to draw.
    if (m_dirty.rectCount() < kMaxDirtyRects) {
        // Both calls are needed: m_dirty makes RefreshPageImage redraw the area, while update()
        // makes Qt send the paint event that triggers it.
        m_dirty += r;
        viewport()->update(r);
    } else {
        // Example: 10 by 10 squares at (0, 0) and (500, 300) merge into one rectangle of 510 by
        // 310.
        m_dirty = QRegion(m_dirty.boundingRect().united(r));
        viewport()->update(m_dirty.boundingRect());
    }
}

void C_FormBaseView::InvalidateAll() {
    m_dirty = QRegion(viewport()->rect());
    viewport()->update();
}

void C_FormBaseView::UpdateOverlay(const QRect& client) {
    viewport()->update(client);
}

void C_FormBaseView::RefreshPageImage() {
    const QSize size = viewport()->size();
    // A new QImage has undefined pixels, so the whole of it must be drawn, whatever was marked
    // before.
    if (m_pageImage.size() != size) {
        m_pageImage = QImage(size, QImage::Format_RGB32);
        m_dirty = QRegion(QRect(QPoint(0, 0), size));
    }
    if (m_dirty.isEmpty() || m_pageImage.isNull())
        return;
    pw::Dc dc(&m_pageImage);
    for (const QRect& r : m_dirty) {
        // Restoring after each rectangle also takes the page mapping off again; otherwise the next
        // clip, given in pixels, would be read in page units.
        const int level = dc.saveState();
        dc.setClipRect(r); // text mapping: logical units are pixels here
        PrepareDC(&dc);
        DrawPage(&dc);
        dc.restoreState(level);
    }
    m_dirty = QRegion();
}

QImage C_FormBaseView::RenderClient() {
    RefreshPageImage();
    // The overlay goes onto a copy, so the page image stays free of it and the next paint can use
    // it again.
    QImage frame = m_pageImage.copy();
    {
        pw::Dc dc(&frame);
        PrepareDC(&dc);
        DrawOverlay(&dc, QRegion(frame.rect()));
    }
    return frame;
}

void C_FormBaseView::paintEvent(QPaintEvent* event) {
    RefreshPageImage();
    // Overlays use raster operations, which need an image as their target.
    QImage frame = m_pageImage.copy();
    {
        // The inner block ends this context before the painter below reads the frame.
        pw::Dc dc(&frame);
        PrepareDC(&dc);
        DrawOverlay(&dc, event->region());
    }
    QPainter painter(viewport());
    for (const QRect& r : event->region())
        painter.drawImage(r.topLeft(), frame, r);
}

void C_FormBaseView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The viewport size sets how far each bar can go, so the ranges are renewed even though the
    // zoom stayed the same.
    UpdateScrollSizes();
    InvalidateAll();
}

void C_FormBaseView::scrollContentsBy(int dx, int dy) {
    // The page image moves with the contents; only the strips that come into view are drawn anew.
    // Hatches are anchored to the page, so the moved pixels are those a full repaint would give.
    const QRect all = viewport()->rect();
    // If the image no longer fits the viewport, or the shift is at least as large as the viewport,
    // no old pixels can be reused.
    if (m_pageImage.size() != all.size() || std::abs(dx) >= all.width() || std::abs(dy) >= all.height()) {
        InvalidateAll();
        return;
    }
    QImage moved(m_pageImage.size(), m_pageImage.format());
    {
        QPainter painter(&moved);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(dx, dy), m_pageImage);
    }
    m_pageImage = std::move(moved);
    // Areas still waiting for a redraw move along with their pixels, then the uncovered strips are
    // added. With dy = -10 in a viewport 600 high, rows 10..599 move to 0..589 and rows 590..599
    // become dirty; the moved image has undefined pixels there until they are redrawn.
    m_dirty.translate(dx, dy);
    m_dirty += QRegion(all).subtracted(QRegion(all.translated(dx, dy)));
    m_dirty &= QRegion(all);
    // The whole viewport is painted because all pixels have shifted and the overlay must be drawn
    // at its new place; the page image itself is redrawn only where dirty.
    viewport()->update();
}

void C_FormBaseView::mouseMoveEvent(QMouseEvent* event) {
    QAbstractScrollArea::mouseMoveEvent(event);
    UpdateStatusBar();
}
