/*
 * Lets the user draw, select, move, resize, number and edit the objects of a page. A press or key
 * starts a drag: m_nDragState names it and m_pRubber holds trial positions, while the objects stay
 * as they are until the release records an undo step and applies them. m_nMode decides what a
 * press means, and m_bFormulaPick holds back mouse and key editing while a field is picked. The
 * selection and the rubber keep bare pointers, so OnUpdate must drop objects that leave the page.
 * Presses, page changes and undo first end an open in-place edit.
 */
#include "app/views/def/FormDefView.h"

#include "app/model/appsettings/SettingsInfo.h"
#include "app/model/document/FormDoc.h"
#include "app/model/document/Page.h"
#include "app/model/fields/ICheckBox.h"
#include "app/model/fields/ICombo.h"
#include "app/model/fields/IFormatedText.h"
#include "app/model/fields/IMultiText.h"
#include "app/model/fields/ISingleText.h"
#include "app/model/fields/ItemColumn.h"
#include "app/model/objects/DrawParams.h"
#include "app/model/objects/Item.h"
#include "app/model/objects/Item2DBarcode.h"
#include "app/model/objects/ItemBarcode.h"
#include "app/model/objects/ItemBox.h"
#include "app/model/objects/ItemEllipse.h"
#include "app/model/objects/ItemLine.h"
#include "app/model/objects/ItemPicture.h"
#include "app/model/objects/ItemText.h"
#include "app/model/undo/Backup.h"
#include "app/model/undo/URAction.h"
#include "app/model/undo/URManager.h"
#include "app/views/clipboard/ItemClipboard.h"
#include "app/views/fill/FormFillView.h"
#include "app/views/find/FindDlg.h"
#include "app/views/page/BaseServices.h"
#include "platform/Dc.h"
#include "platform/TextPlacement.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>
#include <QTimerEvent>

#include <algorithm>
#include <cstdlib>

const char* const C_FormDefView::kClipboardMime = pw::itemclip::kMimeType;

namespace {

// The function-local static gives all definition views one runner, built on first use, so it can
// be set before a view exists. While it is empty, OnObjectSettings asks the shell for the dialog
// instead.
C_FormDefView::ObjectSettingsRunner& objectSettingsRunner() {
    static C_FormDefView::ObjectSettingsRunner runner;
    return runner;
}

// Shared by all definition views in the same way. A handler set here answers in place of the
// message box in Ask.
C_FormDefView::QuestionHandler& questionHandler() {
    static C_FormDefView::QuestionHandler handler;
    return handler;
}

constexpr COLORREF kRubberGray = 0x808080;

// XOR with this grey flips the top bit of each colour channel, so the outline shows on white (0xFF
// becomes 0x7F) and on black (0x00 becomes 0x80). The hollow brush leaves the inside as it is. The
// pen, brush and raster mode stay set afterwards, so callers save the state before and restore it
// after drawing.
void beginRubber(pw::Dc* dc) {
    dc->setRasterOp(pw::RasterOp::XorPen);
    dc->setPen(pw::Pen{pw::PenStyle::Solid, 1, kRubberGray});
    dc->setBrush(pw::Brush{pw::Brush::Hollow, 0, 0});
}

// The font of the order numbers and field references: the system's small proportional font, 13
// device pixels high at every zoom, whatever font the object drawn before has left selected.
pw::Font labelFont(const pw::Dc* dc) {
    // The DC's mapping turns 13 pixels into logical units, so the result changes with the zoom.
    // abs covers a mapping with a flipped axis, and the lower limit of 1 keeps rounding from
    // asking for a font of height 0.
    const int height = std::abs(dc->deviceToLogicalSize(QSize(13, 13)).height());
    return pw::Font(QStringLiteral("MS Sans Serif"), std::max(1, height));
}

bool isArrow(int key) {
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

// One edit's services: the view and the page rectangle as the edit began.
class DefServices : public BASE_SERVICES<DEF_SERVICES, C_FormDefView> {
public:
    DefServices(C_FormDefView* view, DocRect page) : BASE_SERVICES(view), m_page(page) {}
    // Ending goes through the view, not straight to the object, so that m_pInPlaceItem is cleared
    // and the edited object becomes selected.
    void EndEditing() override { m_pView->EditInPlace(nullptr, false); }
    void InvalidateDocRect(const DocRect& rect) override {
        m_pView->InvalidateClientRect(
            pw::normalizedRect(m_pView->DocToClientRect(rect)).adjusted(-20, -20, 20, 20));
    }
    DocRect GetPageRect() const override { return m_page; }

private:
    DocRect m_page;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Rubbers

void C_FormDefView::C_RectRubber::Draw(pw::Dc* dc) {
    const int level = dc->saveState();
    beginRubber(dc);
    dc->drawRectangle(m_rect.ToQRect());
    dc->restoreState(level);
}

C_FormDefView::C_ItemsRubber::C_ItemsRubber(const std::vector<C_Item*>& items, QPoint start,
                                            const DocRect& page)
    : m_page(page) {
    // The first object sets the bound and the others widen it: spans 100..200 and 150..400 give
    // 100..400. Without the flag the empty starting rectangle would take part in min and max.
    bool first = true;
    for (C_Item* item : items) {
        m_entries.push_back({item->GetPosition(), item->GetSize(), item});
        const DocRect r = item->GetRect().Normalized();
        if (first)
            m_startBound = r;
        else
            m_startBound = {std::min(m_startBound.left, r.left), std::min(m_startBound.top, r.top),
                            std::max(m_startBound.right, r.right), std::max(m_startBound.bottom, r.bottom)};
        first = false;
    }
    m_startBound = m_startBound.Normalized();
    // m_grab is the pointer's distance from the bound's corner, and m_offsets holds each object's
    // distance from the pointer. With the bound at (100, 100) and the start at (130, 120), m_grab
    // is (30, 20) and an object at (100, 100) has the offset (-30, -20). MoveTo works from these
    // fixed values, so steps do not add up errors.
    m_grab = QSize(start.x() - m_startBound.left, start.y() - m_startBound.top);
    m_current = m_startBound;
    m_currentPoint = start;
    for (const RUBBERITEM& e : m_entries)
        m_offsets.push_back(e.position - start);
}

// Serves one object while it is being drawn. m_insert makes Draw outline it between two signed
// corners, and TrackInsert and ApplyInsert work on the single entry. The rubber does not own the
// object; the view's m_pNewItem does.
C_FormDefView::C_ItemsRubber::C_ItemsRubber(C_Item* item, const DocRect& page)
    : m_page(page), m_insert(true) {
    // The placed corner itself, with the signed extent to the other: the position of an object
    // without extent lies a unit lower (its rectangle is given a unit of height), and a drawn object
    // would start off the pointer.
    const QPoint d = item->GetP2() - item->GetP1();
    m_entries.push_back({item->GetP1(), QSize(d.x(), d.y()), item});
    m_startBound = m_current = item->GetRect().Normalized();
    m_currentPoint = m_startBound.TopLeft();
    m_offsets.push_back({});
}

void C_FormDefView::C_ItemsRubber::Draw(pw::Dc* dc) {
    const int level = dc->saveState();
    beginRubber(dc);
    if (!m_insert) {
        for (const RUBBERITEM& e : m_entries) {
            // The resize methods scale the size of every entry, so an object that cannot be
            // resized is outlined with its own size here. Its position still follows the group.
            const QSize size = e.item->CanResize() ? e.size : e.item->GetSize();
            e.item->DrawOutlineBySize(dc, e.position, &size, false, nullptr);
        }
    } else if (!m_entries.empty()) {
        const RUBBERITEM& e = m_entries.front();
        QPoint a = e.position;
        QPoint b = e.position + QPoint(e.size.width(), e.size.height());
        e.item->DrawOutline(dc, a, b, false, nullptr);
    }
    dc->restoreState(level);
}

// s is the point where the group was grabbed, so p - s is the shift from the start. Each side that
// would leave the page pushes p back by the excess. With the page's left at 0, the bound's left at
// 100 and a grab at 130, p = 10 puts the left side at -20; p becomes 30 and the group stops at 0.
void C_FormDefView::C_ItemsRubber::MoveTo(QPoint p) {
    const QPoint s = m_startBound.TopLeft() + QPoint(m_grab.width(), m_grab.height());
    const DocRect r = m_startBound.Offset(p - s);
    if (r.left < m_page.left)
        p.rx() += m_page.left - r.left;
    if (r.right > m_page.right)
        p.rx() -= r.right - m_page.right;
    if (r.top < m_page.top)
        p.ry() += m_page.top - r.top;
    if (r.bottom > m_page.bottom)
        p.ry() -= r.bottom - m_page.bottom;
    for (size_t i = 0; i < m_entries.size(); ++i)
        m_entries[i].position = p + m_offsets[i];
    m_current = m_startBound.Offset(p - s);
    // The point is kept after the page's limits were applied. The next arrow key starts from it,
    // so presses against the page's edge do not pile up.
    m_currentPoint = p;
}

// h is the new signed extent from base; positions and sizes are scaled from the objects' own
// values every time, so rounding does not accumulate.
void C_FormDefView::C_ItemsRubber::ResizeVertical(int h, int base) {
    // base is the edge that stays put. With a bound of 100..300, base 300 and h 400, H is 200: an
    // object at y 200 goes to (200 - 300) * 400 / 200 + 300 = 100, and a height of 50 becomes 100.
    // The products are formed in long long because two coordinates multiplied can exceed an int.
    const long long H = m_startBound.Height();
    for (RUBBERITEM& e : m_entries) {
        const QPoint q = e.item->GetPosition();
        const QSize z = e.item->GetSize();
        if (H > 1) {
            e.position.setY(static_cast<int>((static_cast<long long>(q.y()) - base) * h / H + base));
            e.size.setHeight(static_cast<int>(static_cast<long long>(z.height()) * h / H));
        } else {
            // A height of 0 or 1, as of a single level line, gives nothing to scale by. Each
            // object takes the new extent as its height and keeps its position.
            e.size.setHeight(h);
        }
    }
}

void C_FormDefView::C_ItemsRubber::ResizeHorizontal(int w, int base) {
    // w turns negative when the dragged edge crosses base. With W 100, base 100 and w -50, an
    // object at x 150 goes to (150 - 100) * -50 / 100 + 100 = 75, and a width of 40 becomes -20:
    // the group is mirrored and the sizes keep their sign.
    const long long W = m_startBound.Width();
    for (RUBBERITEM& e : m_entries) {
        const QPoint q = e.item->GetPosition();
        const QSize z = e.item->GetSize();
        if (W > 1) {
            e.position.setX(static_cast<int>((static_cast<long long>(q.x()) - base) * w / W + base));
            e.size.setWidth(static_cast<int>(static_cast<long long>(z.width()) * w / W));
        } else {
            e.size.setWidth(w);
        }
    }
}

namespace {

// A span dragged from a fixed edge stays on the page: at most the room ahead of the edge when it
// grows that way, at most the room behind it when it turns over.
int ClampSpan(int span, int roomAhead, int roomBehind) {
    // With 300 ahead and 50 behind, a span of 400 becomes 300 and a span of -80 becomes -50.
    return span > 0 ? std::min(span, roomAhead) : -std::min(-span, roomBehind);
}

} // namespace

void C_FormDefView::C_ItemsRubber::ResizeTop(int h) {
    const int bottom = m_startBound.bottom;
    // h is positive while the dragged top lies above the bottom edge and negative after it has
    // turned over. With the bottom at 300 on a page from 0 to 1000, h is held between -700 and
    // 300.
    h = ClampSpan(h, bottom - m_page.top, m_page.bottom - bottom);
    ResizeVertical(h, bottom);
    m_current.top = m_current.bottom - h;
    m_current = m_current.Normalized();
}

void C_FormDefView::C_ItemsRubber::ResizeBottom(int h) {
    const int top = m_startBound.top;
    // Here the top edge stays put, so the room ahead reaches down to the page's bottom and the
    // room behind up to its top.
    h = ClampSpan(h, m_page.bottom - top, top - m_page.top);
    ResizeVertical(h, top);
    m_current.bottom = m_current.top + h;
    m_current = m_current.Normalized();
}

void C_FormDefView::C_ItemsRubber::ResizeLeft(int w) {
    const int right = m_startBound.right;
    w = ClampSpan(w, right - m_page.left, m_page.right - right);
    ResizeHorizontal(w, right);
    m_current.left = m_current.right - w;
    m_current = m_current.Normalized();
}

void C_FormDefView::C_ItemsRubber::ResizeRight(int w) {
    const int left = m_startBound.left;
    w = ClampSpan(w, m_page.right - left, left - m_page.left);
    ResizeHorizontal(w, left);
    m_current.right = m_current.left + w;
    m_current = m_current.Normalized();
}

// The far corner is held on the page and the extent keeps its sign. From a start at (500, 500) to
// a pointer at (300, 650) the size is (-200, 150), so a line keeps the direction in which it was
// drawn; m_current is normalized for the status bar.
void C_FormDefView::C_ItemsRubber::TrackInsert(int x, int y) {
    x = std::clamp(x, m_page.left, m_page.right);
    y = std::clamp(y, m_page.top, m_page.bottom);
    RUBBERITEM& e = m_entries.front();
    e.size = QSize(x - e.position.x(), y - e.position.y());
    m_current = DocRect(e.position, QPoint(x, y)).Normalized();
}

void C_FormDefView::C_ItemsRubber::Apply() {
    // This is where a move or resize reaches the objects. RecordChange has to run before it,
    // because the undo backups are taken from the objects as they stand.
    for (const RUBBERITEM& e : m_entries)
        e.item->SetPosSize(e.position.x(), e.position.y(), e.size.width(), e.size.height());
}

void C_FormDefView::C_ItemsRubber::ApplyInsert() {
    const RUBBERITEM& e = m_entries.front();
    e.item->SetPoints(e.position, e.position + QPoint(e.size.width(), e.size.height()));
}

// Each entry is pointed at its copy, so positions applied afterwards move the copies and leave the
// originals in place. The caller owns the copies: if one is destroyed, its entry still holds the
// old pointer and must not be followed.
std::vector<std::unique_ptr<C_Item>> C_FormDefView::C_ItemsRubber::CloneItems() {
    std::vector<std::unique_ptr<C_Item>> clones;
    for (RUBBERITEM& e : m_entries) {
        clones.push_back(e.item->Clone());
        e.item = clones.back().get();
    }
    return clones;
}

// ---------------------------------------------------------------------------------------------
// The view

C_FormDefView::C_FormDefView(C_FormDoc* doc, C_ViewShell* shell, QWidget* parent)
    : C_FormBaseView(doc, shell, parent), C_EditorWindowFactory(viewport(), this) {
    SetSurroundColor(kSurround);
    setFocusPolicy(Qt::StrongFocus);
    // With tracking on, moves arrive without a pressed button too; the cursor over the handles and
    // the position in the status bar need them.
    viewport()->setMouseTracking(true);
}

C_FormDefView::~C_FormDefView() {
    // The dialog ends the pick when its window goes; this view is still whole while it does.
    delete m_pFormulaDialog.data();
    m_bFormulaPick = false;
    m_pickSink = nullptr;
    // The editor's services point at this view.
    if (m_pInPlaceItem)
        m_pInPlaceItem->EndInPlaceEdit();
    m_pInPlaceItem = nullptr;
    if (m_pContextMenu)
        delete m_pContextMenu.data();
    m_pRubber.reset();
    m_pNewItem.reset();
    if (GetShell())
        GetShell()->EnableZoomCombo(false);
}

void C_FormDefView::SetObjectSettingsRunner(ObjectSettingsRunner runner) {
    objectSettingsRunner() = std::move(runner);
}

void C_FormDefView::SetQuestionHandler(QuestionHandler handler) {
    questionHandler() = std::move(handler);
}

bool C_FormDefView::Ask(int textId, bool yesIsDefault) {
    if (questionHandler())
        return questionHandler()(textId, yesIsDefault);
    // Without DefaultButton2 the first button, Yes, answers Enter. The question about removing a
    // page asks for No as the default, the one about adding a page for Yes.
    const unsigned style =
        pw::mb::YesNo | pw::mb::IconQuestion | (yesIsDefault ? 0u : pw::mb::DefaultButton2);
    return pw::MessageBoxFromIds(pw::str::Question, unsigned(textId), {}, style) == pw::mb::IdYes;
}

std::unique_ptr<C_FormBaseView> C_FormDefView::CreatePartnerView() {
    return std::make_unique<C_FormFillView>(GetDocument(), GetShell(), parentWidget());
}

C_Page* C_FormDefView::SetCurrentPage(C_Page* page) {
    // The edit, the drag and the selection all point at objects of the old page, so they end
    // before the base class changes the page. SetTool clears the selection and also leaves the
    // numbering mode.
    EditInPlace(nullptr, true);
    CancelDrag();
    SetTool(pw::cmd::ToolEdit);
    return C_FormBaseView::SetCurrentPage(page);
}

void C_FormDefView::OnActivateView(bool activate) {
    C_FormBaseView::OnActivateView(activate);
    if (activate)
        UpdateToolboxes();
    else
        EditInPlace(nullptr, true);
}

void C_FormDefView::OnUpdate(int hint, const C_UpdateHint& object) {
    C_FormBaseView::OnUpdate(hint, object);
    if (hint == HINT_ITEM_CHANGED && object.item && IsSelected(object.item)) {
        // The bound is recomputed at the next GetSelectionRect, so a row of changes costs one pass
        // over the selection.
        m_bSelBoundStale = true;
        RefreshOverlay();
    } else if (hint == HINT_ITEM_REMOVED && object.removed && object.removed->page == GetCurrentPage()) {
        // The removed object's pointer serves for comparison alone; nothing in this branch reads
        // the object.
        if (m_selection.erase(object.removed->item))
            m_bSelBoundStale = true;
        // Another view or a dialog took away an object the running drag holds: the drag ends
        // without applying anything.
        if (auto* rubber = dynamic_cast<C_ItemsRubber*>(m_pRubber.get())) {
            for (const auto& e : rubber->GetEntries())
                if (e.item == object.removed->item) {
                    // CancelDrag destroys the rubber whose entries are being walked, so the loop
                    // must stop right after it.
                    CancelDrag();
                    break;
                }
        }
        // The edit is dropped without EndInPlaceEdit, which would call into the object that was
        // taken away.
        if (m_pInPlaceItem == object.removed->item)
            m_pInPlaceItem = nullptr;
        RefreshOverlay();
        UpdateToolboxes();
    } else if (hint == HINT_REDRAW_ALL || hint == HINT_PAGE_LEAVING) {
        // Objects may have left the page (undo of an addition, a page leaving): the selection keeps
        // only what is still there.
        C_Page* page = GetCurrentPage();
        // A result below 0 from FindItem means that the object is not on the page. A page that is
        // leaving empties the selection whatever is found. erase returns the next position, so the
        // iterator stays valid.
        for (auto it = m_selection.begin(); it != m_selection.end();) {
            if (!page || page->FindItem(*it) < 0 || hint == HINT_PAGE_LEAVING)
                it = m_selection.erase(it);
            else
                ++it;
        }
        m_bSelBoundStale = true;
        RefreshOverlay();
        UpdateToolboxes();
    }
}

void C_FormDefView::InvalidateItem(C_Item* item) {
    if (!item)
        return;
    // HandleCenter puts the handles 8 pixels outside the selection's rectangle, and HandleHitTest
    // reaches 4 further. The margin of 16 covers both, so the handles of a single object are
    // repainted with it.
    InvalidateClientRect(
        pw::normalizedRect(DocToClientRect(item->GetBoundRect())).adjusted(-16, -16, 16, 16));
}

void C_FormDefView::DrawItem(C_Item* item, pw::Dc* dc) {
    C_FormBaseView::DrawItem(item, dc);
    if (m_bFormulaPick) {
        // During a pick a field shows the number by which a formula refers to it, white on red.
        // The method returns afterwards, so order numbers do not cover it.
        if (C_ItemColumn* field = item->GetColumn()) {
            const int level = dc->saveState();
            dc->setFont(labelFont(dc));
            dc->setBackgroundMode(pw::BackgroundMode::Opaque);
            dc->setTextColor(0xFFFFFF);
            dc->setBackgroundColor(pw::rgb(255, 0, 0));
            dc->setTextAlign(pw::TextAlign::Center | pw::TextAlign::Top);
            const DocRect r = item->GetRect().Normalized();
            dc->drawText(
                QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2 - dc->textMetrics().height / 2),
                QStringLiteral("#%1").arg(field->GetFieldId()));
            dc->restoreState(level);
        }
        return;
    }
    C_ItemColumn* column = m_nMode == ModeFieldOrder ? item->GetColumn() : nullptr;
    if (!column)
        return;
    const int level = dc->saveState();
    // Numbers up to m_nNextOrder were given out in this round and appear white on dark grey, the
    // rest black on yellow. With m_nNextOrder at 3, a field numbered 2 is grey and one numbered 4
    // yellow.
    const bool given = column->GetOrder() <= m_nNextOrder;
    dc->setFont(labelFont(dc));
    dc->setBackgroundMode(pw::BackgroundMode::Opaque);
    dc->setTextColor(given ? 0xFFFFFF : 0x000000);
    dc->setBackgroundColor(given ? pw::rgb(64, 64, 64) : pw::rgb(240, 240, 0));
    dc->setTextAlign(pw::TextAlign::Center | pw::TextAlign::Top);
    const DocRect r = item->GetRect().Normalized();
    // The text is aligned by its top, so half its height is taken off to centre it on the object.
    const int fontHeight = dc->textMetrics().height;
    dc->drawText(QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2 - fontHeight / 2),
                 QString::number(column->GetOrder()));
    dc->restoreState(level);
}

void C_FormDefView::GetPrintParts(bool* background, bool* form, bool* filledText) {
    // Each pointer may be null when the caller does not want that answer. The form is printed
    // alone, without background and filled text.
    if (background)
        *background = false;
    if (form)
        *form = true;
    if (filledText)
        *filledText = false;
}

QString C_FormDefView::GetModeName() const {
    return pw::Resources::string(pw::str::ModeDefinition);
}

void C_FormDefView::UpdateStatusBar() {
    C_FormBaseView::UpdateStatusBar();
    C_ViewShell* shell = GetShell();
    if (!shell)
        return;
    // A running drag comes first, so the figures follow the rubber and not the objects, which have
    // not moved yet. Next come the mouse position when nothing is selected, the common bound of
    // several objects, and the own values of a single one. For a rectangle the point shown is its
    // lower left corner.
    if (m_pRubber) {
        const DocRect r = m_pRubber->GetRect();
        shell->ShowPositionAndSize({r.left, r.bottom}, {r.right - r.left, r.bottom - r.top});
    } else if (m_selection.empty()) {
        ShowMousePosition(m_lastMouse);
    } else if (m_selection.size() > 1) {
        const DocRect r = GetSelectionRect();
        shell->ShowPositionAndSize({r.left, r.bottom}, {r.right - r.left, r.bottom - r.top});
    } else {
        C_Item* item = *m_selection.begin();
        shell->ShowPositionAndSize(item->GetPosition(), item->GetSize());
    }
}

// ---------------------------------------------------------------------------------------------
// Selection

void C_FormDefView::Select(C_Item* item, bool select) {
    // The set and the stale flag change here, but nothing is repainted. Callers finish with
    // InvalidateSelection when the selection is complete, so the toolboxes are told once and not
    // for each object.
    if (!item)
        return;
    if (select)
        m_selection.insert(item);
    else
        m_selection.erase(item);
    m_bSelBoundStale = true;
}

void C_FormDefView::SelectAll(bool all) {
    m_selection.clear();
    if (all && GetCurrentPage())
        for (const auto& item : GetCurrentPage()->GetItemList())
            m_selection.insert(item.get());
    m_bSelBoundStale = true;
}

void C_FormDefView::SelectInRect(const DocRect& r) {
    if (!GetCurrentPage())
        return;
    // Objects are added to what is already selected. LeftDown clears the old selection for a press
    // without Ctrl, so a rectangle dragged with Ctrl extends the selection.
    for (const auto& item : GetCurrentPage()->GetItemList())
        if (item->IsInside(r))
            m_selection.insert(item.get());
    m_bSelBoundStale = true;
}

void C_FormDefView::RecalcSelectionRect() {
    m_selBound = {};
    // As in the rubber's constructor, the flag keeps the empty rectangle out of the union. An
    // empty selection leaves an empty bound.
    bool first = true;
    for (C_Item* item : m_selection) {
        const DocRect r = item->GetRect().Normalized();
        if (first)
            m_selBound = r;
        else
            m_selBound = {std::min(m_selBound.left, r.left), std::min(m_selBound.top, r.top),
                          std::max(m_selBound.right, r.right), std::max(m_selBound.bottom, r.bottom)};
        first = false;
    }
    m_bSelBoundStale = false;
}

DocRect C_FormDefView::GetSelectionRect() {
    if (m_bSelBoundStale)
        RecalcSelectionRect();
    return m_selBound;
}

void C_FormDefView::InvalidateSelection() {
    // The bound is recomputed even when it is not marked stale, because a drag moves the selected
    // objects without setting the flag.
    RecalcSelectionRect();
    RefreshOverlay();
    UpdateToolboxes();
}

void C_FormDefView::UpdateToolboxes() {
    UpdateStatusBar();
    if (GetShell())
        GetShell()->SelectionChanged(*this);
}

void C_FormDefView::InvalidateSelectedItems() {
    for (C_Item* item : m_selection)
        InvalidateItem(item);
    RefreshOverlay();
}

bool C_FormDefView::PointInSelection(QPoint doc) const {
    if (m_selection.empty())
        return false;
    // m_selBound is read as it is, so the caller must have refreshed it; LeftDown calls
    // GetSelectionRect for that. The 10 units around it make a thin line easier to grab.
    const DocRect r = m_selBound.Inflated(10, 10);
    return doc.x() >= r.left && doc.x() <= r.right && doc.y() >= r.top && doc.y() <= r.bottom;
}

std::vector<C_Item*> C_FormDefView::SelectedInDrawingOrder() const {
    // The page's list is walked because the set does not know which object lies above which.
    // Copies and clipboard records keep that order, and the front element is the lowest selected
    // object.
    std::vector<C_Item*> items;
    if (GetCurrentPage())
        for (const auto& item : GetCurrentPage()->GetItemList())
            if (IsSelected(item.get()))
                items.push_back(item.get());
    return items;
}

// ---------------------------------------------------------------------------------------------
// Handles

int C_FormDefView::HandleSize() const {
    // A DC without a surface is enough here: PrepareDC gives it the view's mapping, which turns 8
    // pixels into document units. Handles thus keep their size on the screen when the zoom
    // changes.
    pw::Dc dc(logicalDpiX(), logicalDpiY(), viewport()->size());
    PrepareDC(&dc);
    return std::abs(dc.deviceToLogicalSize(QSize(8, 8)).width());
}

QPoint C_FormDefView::HandleCenter(int handle) const {
    // Handles run from 1 at the top left to 8 at the bottom right, row by row: 1 2 3, then 4 5 at
    // the sides, then 6 7 8. They lie one handle width outside the selection: with a bound from
    // 100 to 300 and d = 10, handle 1 is at 90 and handle 2 at the middle, 200. The cast is needed
    // because the bound may first have to be recomputed.
    const int d = HandleSize();
    const DocRect b = const_cast<C_FormDefView*>(this)->GetSelectionRect().Inflated(d, d);
    const int cx = std::abs(b.right - b.left) / 2 + std::min(b.left, b.right);
    const int cy = std::abs(b.top - b.bottom) / 2 + std::min(b.top, b.bottom);
    switch (handle) {
    case 1:
        return {b.left, b.top};
    case 2:
        return {cx, b.top};
    case 3:
        return {b.right, b.top};
    case 4:
        return {b.left, cy};
    case 5:
        return {b.right, cy};
    case 6:
        return {b.left, b.bottom};
    case 7:
        return {cx, b.bottom};
    case 8:
        return {b.right, b.bottom};
    default:
        return {};
    }
}

int C_FormDefView::HandleHitTest(QPoint doc) {
    if (m_selection.empty())
        return 0;
    const int half = static_cast<int>(HandleSize() * 0.5);
    // The test clears m_nGrabbedHandle even when it is asked for the cursor alone. BeginResize
    // therefore stores the handle after the test, and UpdateCursor does not test during a resize.
    m_nGrabbedHandle = 0;
    for (int h = 1; h <= 8; ++h) {
        const QPoint c = HandleCenter(h);
        if (c.x() - half <= doc.x() && doc.x() <= c.x() + half && c.y() - half <= doc.y() &&
            doc.y() <= c.y() + half)
            return h;
    }
    return 0;
}

Qt::CursorShape C_FormDefView::GetHandleCursor(int handle) {
    switch (handle) {
    case 1:
    case 8:
        return Qt::SizeFDiagCursor;
    case 3:
    case 6:
        return Qt::SizeBDiagCursor;
    case 2:
    case 7:
        return Qt::SizeVerCursor;
    case 4:
    case 5:
        return Qt::SizeHorCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing

void C_FormDefView::DrawOverlay(pw::Dc* dc, const QRegion& clip) {
    // Only the marks that touch the area being painted are drawn: a large selection is thousands
    // of them, and a paint of a small area (a rubber band's step) needs none of the others.
    const int margin = 2 * HandleSize();
    // The area is widened by two handle widths, so an object just outside it whose mark reaches in
    // is drawn as well.
    const DocRect area = ClientToDocRect(clip.boundingRect()).Normalized().Inflated(margin, margin);
    for (C_Item* item : m_selection) {
        const DocRect r = item->GetBoundRect().Normalized();
        if (r.left <= area.right && r.right >= area.left && r.top <= area.bottom && r.bottom >= area.top)
            item->DrawSelectionMark(dc);
    }
    if (!m_selection.empty())
        for (int h = 1; h <= 8; ++h) {
            const QPoint c = HandleCenter(h);
            C_Item::DrawTrackHandle(dc, c.x(), c.y());
        }
    // One grid step is ten document units. Below 40, that is for steps under 4, no dots are drawn,
    // but SnapToGrid still uses the step.
    const int s = GetGridStep() * 10;
    if (m_bGridOn && s >= 40 && GetDocument()) {
        // One device pixel per grid point, whatever the mapping rounds a logical pixel to.
        const DocRect page = CurrentPageRect();
        const QRect visible = pw::normalizedRect(ClientToDocRect(viewport()->rect()).ToQRect());
        std::vector<QPoint> dots;
        // Rounding down to a multiple of s finds the last grid line at or before the visible edge:
        // with s = 50 and an edge at 130 the dots start at 100. The limit s leaves the page's own
        // edge at 0 without dots.
        const int x0 = std::max(s, (visible.left() / s) * s);
        const int y0 = std::max(s, (visible.top() / s) * s);
        for (int y = y0; y < page.bottom && y <= visible.bottom() + s; y += s)
            for (int x = x0; x < page.right && x <= visible.right() + s; x += s)
                dots.push_back(dc->logicalToDevice(QPoint(x, y)));
        const int level = dc->saveState();
        // The dots are already in device pixels, so the mapping is taken away while they are
        // drawn. It must be restored before the rubber, which draws in document units.
        dc->setMapping(pw::Mapping{});
        for (const QPoint& p : dots)
            dc->fillSolidRect(QRect(p, QSize(1, 1)), 0);
        dc->restoreState(level);
    }
    if (m_pRubber)
        m_pRubber->Draw(dc);
    if (!m_pickFlash.isEmpty()) {
        QPainter* painter = dc->painter();
        painter->save();
        // m_pickFlash is in viewport pixels, so the document's transform must not apply to it. XOR
        // with white then inverts the field.
        painter->resetTransform();
        painter->setClipping(false);
        painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter->fillRect(m_pickFlash, Qt::white);
        painter->restore();
    }
}

void C_FormDefView::FlashWhilePicking(C_Item* field, int fieldId) {
    // The picked field blinks inverted around the insertion, so the designer sees which field
    // the reference names.
    m_pickFlash = pw::normalizedRect(DocToClientRect(field->GetRect())).translated(2, 2);
    // repaint draws at once. An update would wait for the event loop, which stands still during
    // the two pauses, and the blink would not be seen.
    viewport()->repaint(m_pickFlash);
    QThread::msleep(kPickFlashMs);
    if (m_pickSink)
        m_pickSink(fieldId);
    QThread::msleep(kPickFlashMs);
    // m_pickFlash is cleared before the second repaint, so DrawOverlay no longer inverts the
    // field; the copy still says which area to draw.
    const QRect flashed = m_pickFlash;
    m_pickFlash = QRect();
    viewport()->repaint(flashed);
}

void C_FormDefView::RefreshOverlay() {
    UpdateOverlay(viewport()->rect());
}

// ---------------------------------------------------------------------------------------------
// Mouse

void C_FormDefView::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    m_lastMouse = p;
    if (event->button() == Qt::LeftButton)
        LeftDown(p, event->modifiers());
    else if (event->button() == Qt::RightButton)
        RightDown(p);
}

void C_FormDefView::LeftDown(QPoint client, Qt::KeyboardModifiers mods) {
    if (m_bFormulaPick)
        return;
    if (m_nDragState != DragNone) // a key drag or a drag whose release never came
        CancelDrag();
    const QPoint doc = ClientToDocPoint(client);
    setFocus(Qt::MouseFocusReason);
    m_bPressed = true;
    // The timer calls AutoScroll every 30 ms until the release, so a drag held outside the window
    // goes on scrolling.
    m_scrollTimer.start(30, this);
    // The edit ends before anything is hit-tested, because the object may refit itself to its text
    // and becomes selected.
    EditInPlace(nullptr, true);
    C_Page* page = GetCurrentPage();
    if (m_nMode == ModeEdit) {
        // The call is made for its side effect: it refreshes m_selBound, which PointInSelection
        // reads directly.
        GetSelectionRect();
        // A press on the selection or on a handle keeps the selection, so that a whole group can
        // be dragged. If no drag follows, LeftUp narrows it to the object under the pointer. Ctrl
        // keeps it as well, for adding and taking away single objects.
        if (!PointInSelection(doc) && HandleHitTest(doc) == 0 && !(mods & Qt::ControlModifier)) {
            SelectAll(false);
            if (C_Item* hit = HitTestItem(doc))
                Select(hit, true);
            InvalidateSelection();
        }
        m_ptDragStart = doc;
    } else if (m_nMode == ModeInsert) {
        QPoint p = doc;
        if (m_bGridOn)
            SnapToGrid(&p);
        // CreateItem returns null for a kind it does not build, and the press then starts no drag.
        std::unique_ptr<C_Item> item = CreateItem(m_nToolKind);
        if (item) {
            item->SetContext(page);
            item->PlaceAt(p.x(), p.y());
            BeginInsert(p, std::move(item));
            SelectAll(false);
            RefreshOverlay();
        }
    } else if (m_nMode == ModeFieldOrder && page) {
        C_Item* hit = HitTestItem(doc);
        C_ItemColumn* column = hit ? hit->GetColumn() : nullptr;
        if (column) {
            // n is the next number, at most the count of objects. With fields A1 B2 C3 D4 and
            // m_nNextOrder 0, a click on C gives n = 1: A and B, whose numbers lie in 1..2, move
            // up to 2 and 3, and C becomes 1. D stays at 4, so no number is used twice.
            const int n = std::min(m_nNextOrder + 1, page->GetItemCount());
            m_nNextOrder = n;
            const int old = column->GetOrder();
            if (old > n) {
                for (const auto& item : page->GetItemList())
                    if (C_ItemColumn* c = item->GetColumn();
                        c && c != column && c->GetOrder() >= n && c->GetOrder() < old)
                        c->SetOrder(c->GetOrder() + 1);
                column->SetOrder(n);
                MarkModified();
            } else if (old < n) {
                // A field that already has a lower number is not renumbered; counting resumes from
                // it. If the field numbered 1 is clicked after three were given out, the next
                // click gives 2.
                m_nNextOrder = old;
            }
            InvalidateAll();
        }
    }
    UpdateStatusBar();
}

void C_FormDefView::mouseMoveEvent(QMouseEvent* event) {
    m_lastMouse = event->position().toPoint();
    if (m_bFormulaPick)
        return;
    C_FormBaseView::mouseMoveEvent(event);
    UpdateCursor(m_lastMouse);
    if (!m_bPressed) {
        UpdateStatusBar();
        return;
    }
    const QPoint client = m_lastMouse;
    QPoint doc = ClientToDocPoint(client);
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (m_nMode == ModeEdit) {
        // The press alone starts no drag; the first move does, and the point of the press decides
        // which: within the selection a move, on a handle a resize, elsewhere a selection
        // rectangle.
        if (m_nDragState == DragNone && (event->buttons() & Qt::LeftButton) && doc != m_ptDragStart) {
            if (PointInSelection(m_ptDragStart)) {
                // The distance is measured in screen pixels, so the threshold feels the same at
                // each zoom. With a limit of 10, a shift of 10 pixels is still a click and 11
                // start the move.
                const QSize d = DocToClientSize(
                    QSize(std::abs(doc.x() - m_ptDragStart.x()), std::abs(doc.y() - m_ptDragStart.y())));
                const int limit = QApplication::startDragDistance();
                if (std::abs(d.width()) > limit || std::abs(d.height()) > limit)
                    BeginMove(m_ptDragStart);
            } else if (HandleHitTest(m_ptDragStart) != 0) {
                BeginResize(m_ptDragStart);
            } else {
                BeginMarquee(m_ptDragStart);
            }
        }
        // The drag state tells which class the rubber has: C_RectRubber for the selection
        // rectangle, C_ItemsRubber for the others. The casts here rely on the Begin methods
        // setting both together.
        switch (m_nDragState) {
        case DragMarquee:
            static_cast<C_RectRubber*>(m_pRubber.get())->SetRect(DocRect(m_ptDragStart, doc));
            break;
        case DragResize: {
            auto* rubber = static_cast<C_ItemsRubber*>(m_pRubber.get());
            QPoint p = doc;
            // With the grid on, the dragged edge goes to the grid point next to the pointer.
            // Without it, the offset noted at the press is added, so the edge does not jump to the
            // pointer.
            if (m_bGridOn)
                SnapToGrid(&p);
            else
                p += QPoint(m_grabOffset.width(), m_grabOffset.height());
            const DocRect b = rubber->GetStartBound();
            const int h = m_nGrabbedHandle;
            // A corner handle belongs to two of these groups and moves two edges: handle 1 the top
            // and the left, handle 8 the bottom and the right. The side handles move one.
            if (h == 1 || h == 2 || h == 3)
                rubber->ResizeTop(b.bottom - p.y());
            if (h == 6 || h == 7 || h == 8)
                rubber->ResizeBottom(p.y() - b.top);
            if (h == 1 || h == 4 || h == 6)
                rubber->ResizeLeft(b.right - p.x());
            if (h == 3 || h == 5 || h == 8)
                rubber->ResizeRight(p.x() - b.left);
            break;
        }
        case DragMove: {
            viewport()->setCursor(mods & Qt::ControlModifier ? pw::Resources::cursor(pw::cursor::Copy)
                                                             : QCursor(Qt::ArrowCursor));
            if (m_bGridOn)
                SnapToGrid(&doc);
            // This tells LeftUp that the group really followed the pointer; otherwise the release
            // counts as a click.
            m_bMoved = true;
            if (!m_selection.empty()) {
                if (mods & Qt::ShiftModifier)
                    doc = ConstrainMovePoint(m_ptDragStart, doc);
                static_cast<C_ItemsRubber*>(m_pRubber.get())->MoveTo(doc);
            }
            break;
        }
        default:
            break;
        }
        if (m_pRubber)
            RefreshOverlay();
    } else if (m_nMode == ModeInsert && m_nDragState == DragInsert) {
        if (m_bGridOn)
            SnapToGrid(&doc);
        if (mods & Qt::ShiftModifier)
            doc = ConstrainInsertPoint(m_ptDragStart, doc);
        static_cast<C_ItemsRubber*>(m_pRubber.get())->TrackInsert(doc.x(), doc.y());
        RefreshOverlay();
    }
    UpdateStatusBar();
}

void C_FormDefView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        LeftUp(event->position().toPoint(), event->modifiers());
}

void C_FormDefView::LeftUp(QPoint client, Qt::KeyboardModifiers mods) {
    if (m_bFormulaPick || !m_bPressed)
        return;
    m_bPressed = false;
    m_scrollTimer.stop();
    QPoint doc = ClientToDocPoint(client);
    C_Page* page = GetCurrentPage();
    if (m_nMode == ModeEdit) {
        // A release that ends no rectangle, resize or real move is a click. With Ctrl it toggles
        // the object under the pointer; without Ctrl it leaves that object alone selected, or
        // nothing on an empty spot.
        if (m_nDragState != DragMarquee && m_nDragState != DragResize && !m_bMoved) {
            if (!(mods & Qt::ControlModifier)) {
                SelectAll(false);
                if (C_Item* hit = HitTestItem(doc))
                    Select(hit, true);
            } else if (C_Item* hit = HitTestItem(doc)) {
                Select(hit, !IsSelected(hit));
            }
        }
        if (m_nDragState == DragMarquee) {
            SelectInRect(m_pRubber->GetRect());
            EndDrag();
        } else if (m_nDragState == DragResize) {
            auto* rubber = static_cast<C_ItemsRubber*>(m_pRubber.get());
            // The backups must be taken before Apply changes the objects. Each object is
            // invalidated before and after, so both its old and its new place are redrawn.
            RecordChange(rubber);
            for (const auto& e : rubber->GetEntries())
                InvalidateItem(e.item);
            rubber->Apply();
            for (const auto& e : rubber->GetEntries())
                InvalidateItem(e.item);
            EndDrag();
            MarkModified();
        } else if (m_nDragState == DragMove) {
            auto* rubber = static_cast<C_ItemsRubber*>(m_pRubber.get());
            if (!m_selection.empty() && m_bMoved && page) {
                if (mods & Qt::ControlModifier) {
                    // From here on the rubber's entries point at the copies, and the originals
                    // stay where they are.
                    std::vector<std::unique_ptr<C_Item>> clones = rubber->CloneItems();
                    SelectAll(false);
                    auto action = std::make_unique<C_URObjAdded>(page);
                    std::vector<C_Item*> added;
                    for (auto& clone : clones) {
                        // The copy gives up the order number of its original, so the two do not
                        // carry the same one.
                        if (C_ItemColumn* c = clone->GetColumn())
                            c->SetOrder(-1);
                        // The plain pointer is taken before the move, which leaves the unique_ptr
                        // empty.
                        C_Item* raw = clone.get();
                        if (page->AddItem(std::move(clone))) {
                            action->AddObject(raw);
                            Select(raw, true);
                            added.push_back(raw);
                        }
                    }
                    AddUndo(std::move(action));
                    // The clones the page refused are no longer alive; only the others move.
                    for (const auto& e : rubber->GetEntries())
                        if (std::find(added.begin(), added.end(), e.item) != added.end())
                            e.item->SetPosSize(e.position.x(), e.position.y(), e.size.width(),
                                               e.size.height());
                } else {
                    RecordChange(rubber);
                    for (const auto& e : rubber->GetEntries())
                        InvalidateItem(e.item);
                    rubber->Apply();
                }
                // A copy that the page refused is not found on it, so its pointer is compared but
                // not followed.
                for (const auto& e : rubber->GetEntries())
                    if (page->FindItem(e.item) >= 0)
                        InvalidateItem(e.item);
                MarkModified();
            }
            EndDrag();
        }
        InvalidateSelection();
        if (GetDocument())
            GetDocument()->UpdateAllViews(this, HINT_REDRAW_ALL);
    } else if (m_nMode == ModeInsert && m_nDragState == DragInsert) {
        if (m_bGridOn)
            SnapToGrid(&doc);
        auto* rubber = static_cast<C_ItemsRubber*>(m_pRubber.get());
        // The corners come from the last TrackInsert, not from this release; doc serves below for
        // the hit test. After a press and release without a move they are still the ones PlaceAt
        // gave.
        rubber->ApplyInsert();
        // The object is taken out of m_pNewItem, so from here it either goes to the page or is
        // destroyed within this block.
        std::unique_ptr<C_Item> item = std::move(m_pNewItem);
        EndDrag();
        // An object drawn too small is treated as a click: it is dropped, the view returns to the
        // edit tool, and what lies under the pointer is selected.
        if (item->IsBigEnough() && page) {
            C_Item* placed = page->AddItem(std::move(item));
            if (placed) {
                // 0 means that the new object can be edited at once; if it starts no edit, it is
                // selected. Another value is the settings page that the dialog opens with.
                const unsigned r = placed->OnPlaced();
                AddUndo(std::make_unique<C_URObjAdded>(page, placed));
                if (r == 0) {
                    if (!EditInPlace(placed, true))
                        Select(placed, true);
                } else {
                    Select(placed, true);
                    m_nSettingsPage = static_cast<int>(r);
                    OnObjectSettings();
                }
                InvalidateItem(placed);
                InvalidateSelection();
            }
        } else {
            item.reset();
            SetTool(pw::cmd::ToolEdit);
            if (C_Item* hit = HitTestItem(doc))
                Select(hit, true);
            InvalidateSelection();
        }
    }
    UpdateStatusBar();
}

void C_FormDefView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint client = event->position().toPoint();
    if (m_bFormulaPick) {
        C_Item* hit = HitTestItem(ClientToDocPoint(client));
        C_ItemColumn* field = hit ? hit->GetColumn() : nullptr;
        // A selected field is not accepted: the Formula command is offered for exactly one
        // selected field, and that one would then refer to itself.
        if (field && !IsSelected(hit) && m_pickSink)
            FlashWhilePicking(hit, field->GetFieldId());
        return;
    }
    setFocus(Qt::MouseFocusReason);
    if (m_nMode == ModeInsert) {
        SetTool(pw::cmd::ToolEdit);
        LeftDown(client, event->modifiers());
    } else if (m_nMode == ModeEdit) {
        // Qt sends the double click in place of the second press: it is a press as well.
        LeftDown(client, event->modifiers());
        C_Item* hit = HitTestItem(ClientToDocPoint(client));
        // EditInPlace returns true for a null object, so a double click on an empty spot ends
        // here. An object that starts no edit gets its settings dialog.
        if (!EditInPlace(hit, false) && hit && HasSelection())
            OnObjectSettings();
    }
}

void C_FormDefView::RightDown(QPoint client) {
    if (m_bFormulaPick)
        return;
    // The right button during a left drag cancels an object being drawn. Other drags go on, and no
    // menu opens.
    if (m_bPressed) {
        if (m_nDragState == DragInsert) {
            // The object being drawn never reaches the page.
            EndDrag();
            m_pNewItem.reset();
            m_bPressed = false;
            m_scrollTimer.stop();
            RefreshOverlay();
        }
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // With nothing selected, the right click first acts as a full left click, so the menu's
    // commands apply to the object under the pointer. An existing selection is kept, wherever the
    // click falls.
    if (m_nMode == ModeEdit && m_selection.empty()) {
        LeftDown(client, {});
        LeftUp(client, {});
    }
    if (m_pContextMenu)
        delete m_pContextMenu.data();
    // popup returns at once, so the menu has to outlive this method. It deletes itself when it
    // closes, and m_pContextMenu lets the next right click or the destructor delete one that is
    // still there.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QList<pw::MenuItem> items = pw::Resources::menu(pw::menu::DefinitionView);
    // When the resource starts with a popup, its entries are used directly, so they do not appear
    // one level down.
    if (!items.isEmpty())
        pw::Resources::fillMenu(menu, items.front().kind == pw::MenuItem::Kind::Popup ? items.front().items
                                                                                      : items);
    // The states are asked for when a menu is about to show, not when it is built, so they match
    // that moment. Entries with id 0, such as separators, are passed over, and a command that
    // nobody handles stays enabled.
    auto update = [this, menu]() {
        for (QAction* action : menu->findChildren<QAction*>()) {
            const int id = action->data().toInt();
            if (id == 0)
                continue;
            C_CmdUI ui(id);
            OnUpdateCommand(ui);
            action->setEnabled(ui.handled ? ui.enabled : true);
            if (ui.checked) {
                action->setCheckable(true);
                action->setChecked(*ui.checked);
            }
        }
    };
    connect(menu, &QMenu::aboutToShow, this, update);
    for (QMenu* sub : menu->findChildren<QMenu*>())
        connect(sub, &QMenu::aboutToShow, this, update);
    connect(menu, &QMenu::triggered, this, [this](QAction* action) {
        if (const int id = action->data().toInt())
            OnCommand(id);
    });
    m_pContextMenu = menu;
    menu->popup(viewport()->mapToGlobal(client));
}

void C_FormDefView::UpdateCursor(QPoint client) {
    if (m_bFormulaPick || m_nMode == ModeFieldOrder) {
        viewport()->setCursor(Qt::ArrowCursor);
        return;
    }
    if (m_nMode == ModeInsert) {
        static const std::pair<int, int> cursors[] = {
            {KIND_LINE, pw::cursor::Line},
            {KIND_ELLIPSE, pw::cursor::Ellipse},
            {KIND_BOX, pw::cursor::Box},
            {KIND_TEXT, pw::cursor::Text},
            {KIND_PICTURE, pw::cursor::Picture},
            {KIND_BARCODE, pw::cursor::Barcode},
            {KIND_2DBARCODE, pw::cursor::Barcode},
            {KIND_SINGLETEXT, pw::cursor::SingleLineField},
            {KIND_MULTITEXT, pw::cursor::MultiLineField},
            {KIND_FORMATEDTEXT, pw::cursor::FormattedField},
            {KIND_CHECKBOX, pw::cursor::CheckBox},
            {KIND_COMBO, pw::cursor::ChoiceField},
            {26, pw::cursor::Button},
            {50, pw::cursor::Table},
        };
        // A kind without an entry keeps the cursor that is already set.
        for (const auto& [kind, id] : cursors)
            if (kind == m_nToolKind) {
                viewport()->setCursor(pw::Resources::cursor(id));
                break;
            }
        return;
    }
    // Besides keeping the drag's cursor, this return protects m_nGrabbedHandle: HandleHitTest
    // would clear it, and the resize reads it at each move.
    if (m_nDragState == DragResize || m_nDragState == DragMove)
        return;
    const int handle = m_selection.empty() ? 0 : HandleHitTest(ClientToDocPoint(client));
    viewport()->setCursor(GetHandleCursor(handle));
}

void C_FormDefView::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_scrollTimer.timerId()) {
        C_FormBaseView::timerEvent(event);
        return;
    }
    AutoScroll();
}

void C_FormDefView::AutoScroll() {
    // The pointer as the last mouse event gave it: the view holds the mouse during the drag, so
    // it hears every move, also outside the window (the pointer cannot be read back everywhere).
    const QPoint p = m_lastMouse;
    const QRect r = viewport()->rect();
    const int right = pw::rectRight(r);
    const int bottom = pw::rectBottom(r);
    if (p.x() >= r.left() && p.x() < right && p.y() >= r.top() && p.y() < bottom)
        return;
    // The scroll step is half the pointer's distance from the edge, so it speeds up further out:
    // 40 pixels beyond the right edge give 20 at each tick. One pixel outside gives 0.
    const int dx = p.x() < r.left() ? p.x() - r.left() : p.x() >= right ? p.x() - right : 0;
    const int dy = p.y() < r.top() ? p.y() - r.top() : p.y() >= bottom ? p.y() - bottom : 0;
    if (OnScrollBy(QSize(dx / 2, dy / 2))) {
        // The rubber follows the page that moved under the pointer.
        QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(viewport()->mapToGlobal(p)), Qt::NoButton,
                         m_bPressed ? Qt::LeftButton : Qt::NoButton, QApplication::keyboardModifiers());
        // The move is handed over directly, because a pointer that rests outside the window sends
        // no event of its own. It carries the left button, without which mouseMoveEvent would not
        // start a drag.
        mouseMoveEvent(&move);
    }
}

void C_FormDefView::focusOutEvent(QFocusEvent* event) {
    C_FormBaseView::focusOutEvent(event);
    // A key drag ends with its modifier's release, which a window that lost the focus never sees:
    // it is applied as if the key had been released.
    if (m_nDragState == DragKeyMove || m_nDragState == DragKeyResize) {
        RecordChange(static_cast<C_ItemsRubber*>(m_pRubber.get()));
        auto* rubber = static_cast<C_ItemsRubber*>(m_pRubber.get());
        for (const auto& e : rubber->GetEntries())
            InvalidateItem(e.item);
        rubber->Apply();
        for (const auto& e : rubber->GetEntries())
            InvalidateItem(e.item);
        EndDrag();
        InvalidateSelection();
        MarkModified();
    }
}

// ---------------------------------------------------------------------------------------------
// Keyboard

void C_FormDefView::keyPressEvent(QKeyEvent* event) {
    if (m_bFormulaPick)
        return;
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Shift+Delete is not taken here; it goes on to the base class with the other keys. Delete
    // during a drag is swallowed, since the rubber points at the objects it would remove.
    if (key == Qt::Key_Delete && !(mods & Qt::ShiftModifier)) {
        if (m_nDragState == DragNone)
            OnDelete();
        return;
    }
    if (!isArrow(key)) {
        C_FormBaseView::keyPressEvent(event);
        return;
    }
    // The first arrow with Shift or Ctrl starts the drag, and later arrows continue it until the
    // modifier is released. An arrow alone starts none.
    if (m_nDragState == DragNone && !m_selection.empty() && !m_bPressed) {
        if (mods & Qt::ShiftModifier)
            BeginKeyDrag(DragKeyResize);
        else if (mods & Qt::ControlModifier)
            BeginKeyDrag(DragKeyMove);
        else
            return;
        RefreshOverlay();
    }
    if (m_nDragState != DragKeyMove && m_nDragState != DragKeyResize)
        return;
    // The step grows while a key is held: 10, 20, 30, 40, then 50 units for each press that
    // follows. Alt divides it by ten, for steps of 1 to 5. A real key release sets it back.
    const int step = std::max(1, event->count()) * 10 * m_nKeyStep;
    int dx = key == Qt::Key_Left ? -step : key == Qt::Key_Right ? step : 0;
    int dy = key == Qt::Key_Up ? -step : key == Qt::Key_Down ? step : 0;
    if (mods & Qt::AltModifier) {
        dx /= 10;
        dy /= 10;
    }
    auto* rubber = static_cast<C_ItemsRubber*>(m_pRubber.get());
    DocRect r = rubber->GetRect();
    if (m_nDragState == DragKeyResize) {
        // The right and top edges move and the lower left corner stays. Right widens the group,
        // and Up, with its negative dy, makes it taller: a height of 200 and dy -10 give 210.
        if (dx != 0)
            rubber->ResizeRight(r.Width() + dx);
        if (dy != 0)
            rubber->ResizeTop(r.Height() - dy);
        r.right += dx;
        r.bottom += dy;
    } else {
        rubber->MoveTo(rubber->GetCurrentPoint() + QPoint(dx, dy));
        r = r.Offset({dx, dy});
    }
    RefreshOverlay();
    ScrollRectIntoView(r);
    if (m_nKeyStep < 5)
        ++m_nKeyStep;
    UpdateStatusBar();
}

void C_FormDefView::keyReleaseEvent(QKeyEvent* event) {
    // Auto-repeat sends a release before every repeated press: only the real release counts.
    if (m_bFormulaPick || event->isAutoRepeat())
        return;
    m_nKeyStep = 1;
    const int key = event->key();
    // The drag ends with the modifier and not with the arrow, so a whole row of arrow presses
    // becomes one undo step.
    if ((key == Qt::Key_Shift && m_nDragState == DragKeyResize) ||
        (key == Qt::Key_Control && m_nDragState == DragKeyMove)) {
        auto* rubber = static_cast<C_ItemsRubber*>(m_pRubber.get());
        RecordChange(rubber);
        for (const auto& e : rubber->GetEntries())
            InvalidateItem(e.item);
        rubber->Apply();
        for (const auto& e : rubber->GetEntries())
            InvalidateItem(e.item);
        EndDrag();
        InvalidateSelection();
        MarkModified();
        UpdateStatusBar();
    }
}

// ---------------------------------------------------------------------------------------------
// Drags

DocRect C_FormDefView::CurrentPageRect() const {
    if (GetCurrentPage())
        return GetCurrentPage()->GetPageRect();
    return GetPageRect();
}

void C_FormDefView::BeginMarquee(QPoint start) {
    m_nDragState = DragMarquee;
    m_ptDragStart = start;
    auto rubber = std::make_unique<C_RectRubber>();
    rubber->SetRect(DocRect(start, start));
    m_pRubber = std::move(rubber);
}

void C_FormDefView::BeginMove(QPoint start) {
    QPoint p = start;
    if (m_bGridOn)
        SnapToGrid(&p);
    // The snapped point serves both as the drag's start and as the rubber's, and later points are
    // snapped too, so the group moves by whole grid steps. With a spacing of 50 an object at 120
    // goes to 170 and not onto the grid, unless the page's edge stops it.
    m_ptDragStart = p;
    m_nDragState = DragMove;
    m_bMoved = false;
    m_pRubber = std::make_unique<C_ItemsRubber>(SelectedInDrawingOrder(), p, CurrentPageRect());
}

void C_FormDefView::BeginResize(QPoint start) {
    QPoint p = start;
    if (m_bGridOn)
        SnapToGrid(&p);
    const int handle = HandleHitTest(start);
    m_nDragState = DragResize;
    auto rubber = std::make_unique<C_ItemsRubber>(SelectedInDrawingOrder(), p, CurrentPageRect());
    // It is stored after HandleHitTest, which clears it.
    m_nGrabbedHandle = handle;
    // The offset is the distance from the pointer to the edge being dragged, and stays 0 in a
    // direction the handle does not move. With the right edge at 300 and a press at 306 it is -6,
    // so a pointer at 350 puts the edge at 344.
    m_grabOffset = QSize();
    const DocRect r = rubber->GetRect();
    if (handle == 1 || handle == 2 || handle == 3)
        m_grabOffset.setHeight(r.top - start.y());
    if (handle == 6 || handle == 7 || handle == 8)
        m_grabOffset.setHeight(r.bottom - start.y());
    if (handle == 1 || handle == 4 || handle == 6)
        m_grabOffset.setWidth(r.left - start.x());
    if (handle == 3 || handle == 5 || handle == 8)
        m_grabOffset.setWidth(r.right - start.x());
    m_pRubber = std::move(rubber);
}

void C_FormDefView::BeginInsert(QPoint start, std::unique_ptr<C_Item> item) {
    m_nDragState = DragInsert;
    m_ptDragStart = start;
    // The rubber is built from the plain pointer before the ownership moves to m_pNewItem; after
    // the next line item is empty.
    m_pRubber = std::make_unique<C_ItemsRubber>(item.get(), CurrentPageRect());
    m_pNewItem = std::move(item);
}

void C_FormDefView::BeginKeyDrag(int state) {
    m_nDragState = state;
    m_nKeyStep = 1;
    // With the start at (0, 0) the offsets equal the objects' positions, so the point given to
    // MoveTo is simply the total shift from the beginning.
    m_pRubber = std::make_unique<C_ItemsRubber>(SelectedInDrawingOrder(), QPoint(0, 0), CurrentPageRect());
}

void C_FormDefView::EndDrag() {
    // Ending a drag applies nothing; callers apply the rubber before. The press, its timer and an
    // object being drawn are left to the caller or to CancelDrag.
    m_nDragState = DragNone;
    m_bMoved = false;
    m_pRubber.reset();
    viewport()->setCursor(Qt::ArrowCursor);
}

void C_FormDefView::CancelDrag() {
    // The objects were not touched during the drag, so nothing has to be put back. The rubber goes
    // before the new object it points at.
    EndDrag();
    m_pNewItem.reset();
    m_bPressed = false;
    m_scrollTimer.stop();
}

void C_FormDefView::RecordChange(C_ItemsRubber* rubber) {
    C_Page* page = GetCurrentPage();
    if (!page || !rubber)
        return;
    // This has to run before the rubber is applied. Objects that give no backup are passed over,
    // and an action without any is not added, so undo gets no step that does nothing.
    auto action = std::make_unique<C_URObjChanged>(page);
    for (const auto& e : rubber->GetEntries())
        if (auto backup = e.item->CreatePositionBackup())
            action->AddBackup(std::move(backup));
    if (action->GetCount() > 0)
        AddUndo(std::move(action));
}

QPoint C_FormDefView::ConstrainMovePoint(QPoint start, QPoint point) {
    const QPoint d = point - start;
    // A zero distance returns first, which also keeps the division below from a zero divisor. The
    // larger distance wins: (30, 20) becomes a level move. At equal distances the ratio is 1 and
    // the move is upright.
    if (d.x() == 0 || d.y() == 0)
        return point;
    if (std::abs(static_cast<double>(d.y())) / std::abs(static_cast<double>(d.x())) < 1.0)
        return {start.x() + d.x(), start.y()};
    return {start.x(), start.y() + d.y()};
}

QPoint C_FormDefView::ConstrainInsertPoint(QPoint start, QPoint point) {
    const QPoint d = point - start;
    if (d.x() == 0 || d.y() == 0)
        return point;
    const double a = std::abs(d.x());
    const double b = std::abs(d.y());
    const int sx = d.x() < 0 ? -1 : 1;
    const int sy = d.y() < 0 ? -1 : 1;
    // A flat drag such as (100, 30) becomes level and a steep one such as (30, 100) upright.
    // Between them the longer side sets both, keeping each sign: (100, 60) becomes (100, 100) and
    // (60, -100) becomes (100, -100).
    if (b / a < 0.41)
        return {start.x() + d.x(), start.y()};
    if (a / b < 0.41)
        return {start.x(), start.y() + d.y()};
    if (a > b)
        return {point.x(), start.y() + sy * static_cast<int>(a)};
    return {start.x() + sx * static_cast<int>(b), point.y()};
}

// ---------------------------------------------------------------------------------------------
// In-place editing

bool C_FormDefView::EditInPlace(C_Item* item, bool param) {
    if (m_pInPlaceItem) {
        // If the object will not end its edit, the editor stays open, no other edit begins and the
        // caller gets false.
        if (!m_pInPlaceItem->EndInPlaceEdit())
            return false;
        // The object has refitted itself to the text typed: its new area is drawn afresh.
        InvalidateItem(m_pInPlaceItem);
        Select(m_pInPlaceItem, true);
        m_pInPlaceItem = nullptr;
        InvalidateSelection();
    }
    // Called without an object, the method just ends the open edit; true means that none is left.
    if (!item)
        return true;
    auto services = std::make_unique<DefServices>(this, GetPageRect());
    // param reaches the object as 1 or 0. The services go with the call, and m_pInPlaceItem is set
    // only if the edit really began.
    if (item->BeginInPlaceEdit(std::move(services), param ? 1 : 0)) {
        m_pInPlaceItem = item;
        return true;
    }
    return false;
}

bool C_FormDefView::CommitEdit() {
    return EditInPlace(nullptr, true);
}

void C_FormDefView::CommitActiveValue() {
    // Unlike CommitEdit, this leaves m_pInPlaceItem set, so the view goes on treating the edit as
    // open.
    if (m_pInPlaceItem)
        m_pInPlaceItem->CommitInPlaceEdit();
}

// ---------------------------------------------------------------------------------------------
// Find and replace in captions

void C_FormDefView::ScopeChanged() {
    InvalidateSelection();
    // Without a selection FindField starts again at the page's topmost object.
    SelectAll(false);
    m_pFindStartPage = GetCurrentPage();
}

C_Item* C_FormDefView::FindField(const QString& text, bool currentPageOnly) {
    C_Page* page = GetCurrentPage();
    if (!GetDocument() || !page)
        return nullptr;
    // The search starts at the top of the drawing order, or just below the lowest selected object.
    // With that object at index 6 it is deselected and the search starts at 5, so repeated calls
    // move on and do not find the same field again.
    int from = page->GetItemCount() - 1;
    if (!m_selection.empty()) {
        C_Item* first = SelectedInDrawingOrder().front();
        const int at = page->FindItem(first);
        if (at >= 0) {
            Select(first, false);
            from = at - 1;
        }
    }
    return FindOnPages(from, currentPageOnly, [&](C_Item* item) {
        const C_ItemColumn* field = item->GetColumn();
        return field && field->GetCaption().contains(text, Qt::CaseSensitive);
    });
}

bool C_FormDefView::FindNext(const QString& text, bool currentPageOnly) {
    InvalidateSelection();
    C_Item* found = FindField(text, currentPageOnly);
    if (!found)
        return false;
    Select(found, true);
    EnsureItemVisible(found);
    InvalidateSelection();
    return true;
}

bool C_FormDefView::ReplaceInCaption(C_Item* item, const QString& text, const QString& replacement,
                                     C_URObjChanged* action) {
    C_ItemColumn* field = item ? item->GetColumn() : nullptr;
    // An empty search text would match between every two characters: nothing to replace.
    if (!field || text.isEmpty())
        return false;
    QString caption = field->GetCaption();
    if (pw::ReplaceAll(caption, text, replacement) <= 0)
        return false;
    C_Page* page = GetCurrentPage();
    InvalidateItem(item);
    // The backup must be made while the field still has its old caption. Captions without a match
    // have already returned, so they add nothing to the action.
    action->AddBackup(std::make_unique<C_ItemColumn::objsett_backup>(field, nullptr));
    field->SetCaption(caption);
    // The other views redraw the field, and the form is modified.
    if (page)
        page->OnItemChanged(item);
    InvalidateItem(item);
    return true;
}

bool C_FormDefView::Replace(const QString& text, const QString& replacement, bool currentPageOnly) {
    C_Page* page = GetCurrentPage();
    // The lowest selected field, normally the last one found, is changed first, and then the next
    // match is looked for. A first call with nothing selected therefore only finds. If nothing was
    // replaced, the action is dropped.
    if (page && !m_selection.empty()) {
        C_Item* first = SelectedInDrawingOrder().front();
        auto action = std::make_unique<C_URObjChanged>(page);
        if (page->FindItem(first) >= 0 && ReplaceInCaption(first, text, replacement, action.get()))
            AddUndo(std::move(action));
    }
    bool result = false;
    if (C_Item* found = FindField(text, currentPageOnly)) {
        Select(found, true);
        EnsureItemVisible(found);
        result = true;
    }
    InvalidateSelection();
    viewport()->repaint();
    return result;
}

bool C_FormDefView::ReplaceAllOnPage(const QString& text, const QString& replacement) {
    C_Page* page = GetCurrentPage();
    if (!page)
        return false;
    // The result says whether the page has fields at all, not whether a caption changed; replaced
    // decides about the undo step. All changes on the page share one action.
    bool seen = false;
    auto action = std::make_unique<C_URObjChanged>(page);
    bool replaced = false;
    for (int i = 0; i < page->GetItemCount(); ++i) {
        C_Item* item = page->GetItemAt(i);
        if (!item->GetColumn())
            continue;
        seen = true;
        // The call stands before the ||. The other way round, the first success would skip all
        // fields after it.
        replaced = ReplaceInCaption(item, text, replacement, action.get()) || replaced;
    }
    if (replaced)
        AddUndo(std::move(action));
    return seen;
}

bool C_FormDefView::ReplaceAll(const QString& text, const QString& replacement, bool currentPageOnly) {
    if (!GetDocument())
        return false;
    // ReplaceAllOnPage works on the current page and its undo manager, so it relies on OnEachPage
    // making each page current. Undo then takes the changes back page by page.
    const bool result = OnEachPage(currentPageOnly, [&] { return ReplaceAllOnPage(text, replacement); });
    InvalidateAll();
    viewport()->repaint();
    return result;
}

// ---------------------------------------------------------------------------------------------
// Commands

int C_FormDefView::GetGridStep() const {
    // Without a shell or settings the default of a fresh C_SettingsInfo applies. The lower limit
    // of 1 keeps SnapToGrid and the drawing of the grid from dividing by zero.
    C_SettingsInfo* settings = GetShell() ? GetShell()->GetSettings() : nullptr;
    const int step = settings ? settings->GridStep : C_SettingsInfo{}.GridStep;
    return std::max(1, step);
}

void C_FormDefView::SnapToGrid(QPoint* p) const {
    // Positions go to the nearest grid line. With s = 50 and h = 25, 130 gives 155 % 50 - 25 = -20
    // and becomes 150, while 120 gives 20 and becomes 100. Halfway, 125 goes up to 150.
    const int s = GetGridStep() * 10;
    const int h = s / 2;
    auto snap = [s, h](int v) { return v - (((v + h) % s) - h); };
    *p = QPoint(snap(p->x()), snap(p->y()));
}

int C_FormDefView::ToolKindFromCommand(int id) {
    using namespace pw::cmd;
    // A command without a kind gives -1, for which CreateItem makes nothing.
    switch (id) {
    case ToolLine:
        return KIND_LINE;
    case ToolBox:
        return KIND_BOX;
    case ToolEllipse:
        return KIND_ELLIPSE;
    case ToolText:
        return KIND_TEXT;
    case ToolPicture:
        return KIND_PICTURE;
    case ToolBarcode:
        return KIND_BARCODE;
    case Tool2DBarcode:
        return KIND_2DBARCODE;
    case ToolSingleLineField:
        return KIND_SINGLETEXT;
    case ToolMultiLineField:
        return KIND_MULTITEXT;
    case ToolFormattedField:
        return KIND_FORMATEDTEXT;
    case ToolCheckBox:
        return KIND_CHECKBOX;
    case ToolChoiceField:
        return KIND_COMBO;
    case ToolButton:
        return 26;
    case ToolTable:
        return 50;
    default:
        return -1;
    }
}

std::unique_ptr<C_Item> C_FormDefView::CreateItem(int kind) {
    switch (kind) {
    case KIND_LINE:
        return std::make_unique<C_ItemLine>();
    case KIND_BOX:
        return std::make_unique<C_ItemBox>();
    case KIND_ELLIPSE:
        return std::make_unique<C_ItemEllipse>();
    case KIND_TEXT:
        return std::make_unique<C_ItemText>();
    case KIND_PICTURE:
        return std::make_unique<C_ItemPicture>();
    case KIND_BARCODE:
        return std::make_unique<C_ItemBarcode>();
    case KIND_2DBARCODE:
        return std::make_unique<C_Item2DBarcode>();
    case KIND_SINGLETEXT:
        return std::make_unique<C_ISingleText>();
    case KIND_MULTITEXT:
        return std::make_unique<C_IMultiText>();
    case KIND_FORMATEDTEXT:
        return std::make_unique<C_IFormatedText>();
    case KIND_CHECKBOX:
        return std::make_unique<C_ICheckBox>();
    case KIND_COMBO:
        return std::make_unique<C_ICombo>();
    default:
        return nullptr;
    }
}

void C_FormDefView::SetTool(int id) {
    SelectAll(false);
    if (id == pw::cmd::FieldOrder) {
        m_nMode = ModeFieldOrder;
        // Counting starts anew, so the first field clicked gets number 1. The action is recorded
        // here and not at each click, so undo takes back the whole round of numbering in one step.
        m_nNextOrder = 0;
        if (GetCurrentPage())
            AddUndo(std::make_unique<C_UROrderAction>(GetCurrentPage()));
    } else if (id == pw::cmd::ToolEdit) {
        m_nMode = ModeEdit;
    } else {
        m_nMode = ModeInsert;
        m_nToolKind = ToolKindFromCommand(id);
    }
    InvalidateAll();
    // The selection is gone: the toolboxes must not go on showing it.
    if (GetShell())
        GetShell()->SelectionChanged(*this);
}

void C_FormDefView::AddUndo(std::unique_ptr<C_URAction> action) {
    // Each page has its own undo manager. Without a current page the action is destroyed and
    // nothing can be undone.
    if (C_URManager* undo = Undo())
        undo->Add(std::move(action));
}

C_URManager* C_FormDefView::Undo() const {
    return GetCurrentPage() ? GetCurrentPage()->GetUndoManager() : nullptr;
}

void C_FormDefView::MarkModified() {
    if (GetDocument())
        GetDocument()->SetModifiedFlag(true);
}

void C_FormDefView::OnDelete() {
    C_Page* page = GetCurrentPage();
    if (!page || m_selection.empty() || m_nDragState != DragNone)
        return;
    auto action = std::make_unique<C_URObjRemoved>(page);
    // The list is a copy, because the selection is cleared before the objects leave the page; no
    // pointer to a removed object may stay in it. The action itself takes them off and then
    // becomes the undo step.
    const std::vector<C_Item*> items = SelectedInDrawingOrder();
    for (C_Item* item : items) {
        InvalidateItem(item);
        action->AddObject(item);
    }
    m_selection.clear();
    action->RemoveFromPage();
    AddUndo(std::move(action));
    InvalidateSelection();
}

void C_FormDefView::OnObjectSettings() {
    if (objectSettingsRunner()) {
        if (C_Page* page = GetCurrentPage()) {
            const std::vector<C_Item*> selection(m_selection.begin(), m_selection.end());
            // The number goes in as the settings page to open and comes back as the page last
            // shown, so the next call opens there. LeftUp sets it beforehand for a new object.
            unsigned last = static_cast<unsigned>(m_nSettingsPage);
            std::unique_ptr<C_URAction> action = objectSettingsRunner()(page, selection, &last, this);
            m_nSettingsPage = static_cast<int>(last);
            // The dialog gives no action when there is nothing to undo. The bound is marked stale
            // in either case, since the settings may have changed an object's size.
            if (action)
                AddUndo(std::move(action));
            m_bSelBoundStale = true;
        }
    } else if (GetShell()) {
        GetShell()->RunViewDialog(pw::cmd::ObjectSettings, *this);
    }
    InvalidateSelection();
    UpdateStatusBar();
}

void C_FormDefView::OnEditUndo() {
    EditInPlace(nullptr, true);
    // Ending the edit comes first, so its own change counts as the latest step. Undo may take
    // objects off the page, so the drag and the selection, which point at them, are dropped before
    // it.
    if (C_URManager* undo = Undo()) {
        CancelDrag();
        SetTool(pw::cmd::ToolEdit);
        undo->Undo();
        InvalidateAll();
        InvalidateSelection();
    }
}

void C_FormDefView::OnEditRedo() {
    EditInPlace(nullptr, true);
    if (C_URManager* undo = Undo()) {
        CancelDrag();
        SetTool(pw::cmd::ToolEdit);
        undo->Redo();
        InvalidateAll();
        InvalidateSelection();
    }
}

void C_FormDefView::ZOrder(int command) {
    C_Page* page = GetCurrentPage();
    if (!page)
        return;
    // The order is saved before the first swap. Index 0 is the bottom of the drawing order and n -
    // 1 the top.
    AddUndo(std::make_unique<C_URObjOverlap>(page));
    const int n = page->GetItemCount();
    auto sel = [&](int i) { return IsSelected(page->GetItemAt(i)); };
    switch (command) {
    case pw::cmd::MoveForwardOne: {
        // Selected objects already at the top stay, and u is the highest one not selected. The
        // loop runs downward so that a group keeps its own order: A B c with A and B selected
        // becomes A c B, then c A B. Running upward, A would trade places with B.
        int u = n - 1;
        while (u >= 0 && sel(u))
            --u;
        for (int i = u - 1; i >= 0; --i)
            if (sel(i))
                page->SwapItems(i, i + 1);
        break;
    }
    case pw::cmd::MoveBackOne: {
        // The mirror case: selected objects already at the bottom stay, and the loop runs upward.
        int u = 0;
        while (u < n && sel(u))
            ++u;
        for (int i = u + 1; i < n; ++i)
            if (sel(i))
                page->SwapItems(i, i - 1);
        break;
    }
    case pw::cmd::MoveToFront: {
        int u = n - 1;
        while (u >= 0 && sel(u))
            --u;
        // Every selected object below U goes directly above it; U moves down by one each time.
        for (int i = u - 1; i >= 0; --i)
            if (sel(i)) {
                // With A b C d and A and C selected, C goes above d, giving A b d C. u then points
                // at d again, and A follows to give b d A C, so A stays below C.
                page->MoveItemAfter(i, u);
                --u;
            }
        break;
    }
    case pw::cmd::MoveToBack: {
        int u = 0;
        while (u < n && sel(u))
            ++u;
        for (int i = u + 1; i < n; ++i)
            if (sel(i)) {
                // With a B c D and B and D selected, B goes below a, giving B a c D. u follows a
                // to index 1, and D goes there to give B D a c.
                page->MoveItemBefore(i, u);
                ++u;
            }
        break;
    }
    default:
        break;
    }
    MarkModified();
    InvalidateAll();
}

void C_FormDefView::AutoFieldOrder() {
    C_Page* page = GetCurrentPage();
    if (!page)
        return;
    // Entering the mode records the present order for undo. In the mode already, the step recorded
    // on entry covers this change too.
    if (m_nMode != ModeFieldOrder)
        SetTool(pw::cmd::FieldOrder);
    std::vector<C_Item*> fields;
    for (const auto& item : page->GetItemList())
        if (item->GetColumn())
            fields.push_back(item.get());
    auto after = [](C_Item* f, C_Item* g) {
        const DocRect a = f->GetRect().Normalized();
        const DocRect b = g->GetRect().Normalized();
        // Fields whose tops differ by at most half of b's height count as one row and are compared
        // by their left edges. With b at top 100 and height 40, a top of 115 is the same row, 125
        // lies below and 75 above.
        const int h = b.Height() / 2;
        if (a.top > b.top + h)
            return true;
        if (a.top < b.top - h)
            return false;
        return a.left > b.left;
    };
    // Reverse reading order, stable, then numbered from the end.
    std::stable_sort(fields.begin(), fields.end(), after);
    int number = 1;
    for (auto it = fields.rbegin(); it != fields.rend(); ++it)
        (*it)->GetColumn()->SetOrder(number++);
    InvalidateAll();
    MarkModified();
}

void C_FormDefView::OnCopy() {
    // An empty selection leaves the clipboard's content as it is.
    if (m_selection.empty())
        return;
    const QByteArray bytes = pw::itemclip::Write(SelectedInDrawingOrder());
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    // The clipboard takes ownership of the data, so it is not deleted here. If the objects could
    // not be written, it is set without the items format and CanPaste finds nothing.
    auto* data = new QMimeData;
    if (!bytes.isEmpty())
        data->setData(QString::fromLatin1(kClipboardMime), bytes);
    clipboard->setMimeData(data);
}

void C_FormDefView::OnCut() {
    OnCopy();
    OnDelete();
}

bool C_FormDefView::CanPaste() const {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    return data && data->hasFormat(QString::fromLatin1(kClipboardMime));
}

void C_FormDefView::OnPaste() {
    C_Page* page = GetCurrentPage();
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!page || !data || !data->hasFormat(QString::fromLatin1(kClipboardMime)) || m_nDragState != DragNone)
        return;
    const QByteArray bytes = data->data(QString::fromLatin1(kClipboardMime));
    // The old selection's area is redrawn while the set still names those objects; SelectAll then
    // clears it.
    InvalidateSelectedItems();
    SelectAll(false);
    auto action = std::make_unique<C_URObjAdded>(page);
    // Read hands over the lowest object first, so the pasted ones keep their order among
    // themselves. As with copies made by dragging, a field gives up its number. Objects that the
    // page refuses enter neither the undo step nor the selection.
    pw::itemclip::Read(bytes, [&](std::unique_ptr<C_Item> item) {
        if (C_ItemColumn* column = item->GetColumn())
            column->SetOrder(-1);
        if (C_Item* added = page->AddItem(std::move(item))) {
            action->AddObject(added);
            Select(added, true);
        }
    });
    AddUndo(std::move(action));
    InvalidateSelectedItems();
    InvalidateSelection();
}

bool C_FormDefView::OnCommand(int id) {
    using namespace pw::cmd;
    // The ids in this range choose a tool. During a drag the command counts as handled but the
    // tool stays, because changing the mode would leave the rubber without its release.
    if (id >= 11010 && id <= 11095) {
        if (m_nDragState != DragNone)
            return true;
        SetTool(id);
        return true;
    }
    // Commands that edit the page wait until a drag is over.
    const bool dragging = m_nDragState != DragNone;
    switch (id) {
    case EditUndo:
        if (!dragging)
            OnEditUndo();
        return true;
    case EditRedo:
        if (!dragging)
            OnEditRedo();
        return true;
    case EditDelete:
        // OnDelete and OnPaste test for a drag themselves, and copying changes nothing. Cut needs
        // the test at its call: otherwise the copy would be made and the deletion refused.
        OnDelete();
        return true;
    case EditCopy:
        OnCopy();
        return true;
    case EditCut:
        if (!dragging)
            OnCut();
        return true;
    case EditPaste:
        OnPaste();
        return true;
    case EditSelectAll:
        if (!dragging) {
            SelectAll(true);
            InvalidateSelection();
        }
        return true;
    case ViewGrid:
        m_bGridOn = !m_bGridOn;
        RefreshOverlay();
        return true;
    case MoveForwardOne:
    case MoveBackOne:
    case MoveToFront:
    case MoveToBack:
        if (!dragging)
            ZOrder(id);
        return true;
    case ObjectSettings:
        if (!dragging && HasSelection())
            OnObjectSettings();
        return true;
    case ObjectSettingsButton:
        // Unlike the command above, the button works with nothing selected; the settings then run
        // for an empty list.
        if (!dragging)
            OnObjectSettings();
        return true;
    case FieldOrder:
        if (!dragging)
            SetTool(m_nMode == ModeFieldOrder ? ToolEdit : FieldOrder);
        return true;
    case FieldOrderAuto:
        if (!dragging)
            AutoFieldOrder();
        return true;
    case Formula:
    case ToolboxPosition:
    case ToolboxLines:
    case ToolboxColors:
    case ToolboxText:
        if (GetShell())
            GetShell()->RunViewDialog(id, *this);
        return true;
    case pw::cmd::ShowInvisibleLines:
        ::ShowInvisibleLines = !::ShowInvisibleLines;
        if (GetDocument())
            GetDocument()->UpdateAllViews(nullptr, HINT_REDRAW_ALL);
        // The other forms keep their pages drawn: they draw them again when they next paint.
        InvalidateEveryView();
        return true;
    case PageInsert:
        if (!dragging && GetDocument())
            if (C_Page* page = GetDocument()->NewPage(GetCurrentPage()))
                SetCurrentPage(page);
        return true;
    case PageRemove:
        // The question comes last in the condition, so it is asked only when there is a page that
        // can be removed.
        if (!dragging && GetDocument() && GetCurrentPage() && Ask(pw::str::RemovePageQuestion, false))
            RemoveCurrentPage();
        return true;
    case PageNext:
        if (dragging)
            return true;
        // On the last page the user may add one. The base class then turns to the next page, which
        // exists by that time if the answer was yes.
        if (GetDocument() && GetCurrentPage() && !GetDocument()->GetNextPage(GetCurrentPage()) &&
            Ask(pw::str::NextPageAddQuestion, true))
            GetDocument()->AppendPage();
        return C_FormBaseView::OnCommand(id);
    case PageClearBackground:
        if (!dragging && GetCurrentPage()) {
            GetCurrentPage()->ClearBackground();
            InvalidateAll();
        }
        return true;
    case PageBackground:
    case PageSettings:
        // The picture and page-size sheets belong to the dialogs layer.
        if (!dragging && GetShell()) {
            EditInPlace(nullptr, true);
            GetShell()->RunViewDialog(id, *this);
            InvalidateAll();
        }
        return true;
    case ViewZoom:
        EditInPlace(nullptr, true);
        return C_FormBaseView::OnCommand(id);
    case EditFind:
    case EditReplace:
        if (!dragging) {
            EditInPlace(nullptr, true);
            if (id == EditFind)
                RunFindDialog(*this);
            else
                RunReplaceDialog(*this);
        }
        return true;
    default:
        break;
    }
    return C_FormBaseView::OnCommand(id);
}

void C_FormDefView::RemoveCurrentPage() {
    C_FormDoc* doc = GetDocument();
    C_Page* page = GetCurrentPage();
    if (!doc || !page)
        return;
    SelectAll(false);
    // The removed page is dropped: no undo keeps pages.
    std::unique_ptr<C_Page> removed = doc->RemovePage(page);
    // Removing the page may already have moved the view to another one, so the first page is
    // chosen only if the view still shows the removed page or none.
    if (GetCurrentPage() == page || !GetCurrentPage())
        SetCurrentPage(doc->GetFirstPage());
    // The page is destroyed after the view has left it, because SetCurrentPage still ends the edit
    // and the drag on the old page's objects.
    removed.reset();
    InvalidateAll();
}

bool C_FormDefView::OnUpdateCommand(C_CmdUI& ui) {
    using namespace pw::cmd;
    const int id = ui.id;
    // While a field is picked, most commands that would change the page or the selection are
    // switched off here.
    const bool pick = m_bFormulaPick;
    if (id >= 11010 && id <= 11095) {
        ui.Enable(!pick);
        if (id == ToolEdit)
            ui.SetCheck(m_nMode == ModeEdit);
        else
            ui.SetCheck(m_nMode == ModeInsert && ToolKindFromCommand(id) == m_nToolKind);
        return true;
    }
    switch (id) {
    case EditUndo:
        ui.Enable(!pick && Undo() && Undo()->CanUndo());
        return true;
    case EditRedo:
        ui.Enable(!pick && Undo() && Undo()->CanRedo());
        return true;
    case ObjectSettings:
    case MoveForwardOne:
    case MoveBackOne:
    case MoveToFront:
    case MoveToBack:
    case EditDelete:
    case EditCopy:
    case EditCut:
        ui.Enable(!pick && HasSelection());
        return true;
    case EditPaste:
        ui.Enable(CanPaste());
        return true;
    case ViewGrid:
        ui.Enable(!pick);
        ui.SetCheck(m_bGridOn);
        return true;
    case FieldOrder:
        ui.Enable(true);
        ui.SetCheck(m_nMode == ModeFieldOrder);
        return true;
    case Formula:
        // A formula needs exactly one selected field and no formula dialog already on the screen.
        // The size is tested first, since begin may not be followed in an empty set.
        ui.Enable(m_selection.size() == 1 && (*m_selection.begin())->GetColumn() &&
                  !(m_pFormulaDialog && m_pFormulaDialog->isVisible()));
        return true;
    case ToolboxPosition:
    case ToolboxLines:
    case ToolboxColors:
    case ToolboxText:
        ui.Enable(!pick);
        ui.SetCheck(GetShell() && GetShell()->IsViewDialogShown(id));
        return true;
    case ViewFillMode:
    case EditReplace:
        ui.Enable(!pick);
        return true;
    case EditFind:
        ui.Enable(true);
        return true;
    case ViewDefinitionMode:
        ui.Enable(!pick);
        ui.SetCheck(true);
        return true;
    case ObjectSettingsButton:
    case PageInsert:
    case PageRemove:
    case EditSelectAll:
    case pw::cmd::ShowInvisibleLines:
    case FieldOrderAuto:
    case PageBackground:
    case PageSettings:
        // These stay enabled during a drag too; OnCommand tests for the drag and then does
        // nothing.
        ui.Enable(true);
        return true;
    case PageClearBackground:
        ui.Enable(GetCurrentPage() && GetCurrentPage()->HasBackground());
        return true;
    case PageNext:
        // On the last page the command offers a new page; a formula pick adds none.
        ui.Enable(!pick ||
                  (GetDocument() && GetCurrentPage() && GetDocument()->GetNextPage(GetCurrentPage())));
        return true;
    default:
        break;
    }
    return C_FormBaseView::OnUpdateCommand(ui);
}

void C_FormDefView::scrollContentsBy(int dx, int dy) {
    // The editor is a window of its own over the page, so it has to be moved by the same distance
    // as the content.
    C_FormBaseView::scrollContentsBy(dx, dy);
    ScrollEditorWindows(dx, dy);
}

void C_FormDefView::BeginFormulaPick(FieldPickSink sink) {
    // An edit or drag must end before the flag is set: the mouse and key handlers return early
    // during a pick, so a running drag would not see its release. The redraw adds the field
    // numbers.
    EditInPlace(nullptr, true);
    CancelDrag();
    m_pickSink = std::move(sink);
    m_bFormulaPick = true;
    InvalidateAll();
}

void C_FormDefView::SetFormulaDialog(QWidget* dialog) {
    // A dialog replaced by another is deleted here; passing the same one again keeps it.
    if (m_pFormulaDialog != dialog)
        delete m_pFormulaDialog.data();
    m_pFormulaDialog = dialog;
}

void C_FormDefView::EndFormulaPick() {
    // The sink is dropped together with the flag, so no later double click can call into a dialog
    // that has gone. The redraw takes the field numbers away.
    m_bFormulaPick = false;
    m_pickSink = nullptr;
    InvalidateAll();
}
