#pragma once

#include "app/model/document/DocumentBase.h"
#include "app/model/document/Services.h"
#include "app/model/objects/Geometry.h"
#include "app/views/page/CmdUI.h"
#include "app/views/page/FindSink.h"
#include "app/views/page/ViewShell.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QRegion>
#include <QStringList>

#include <functional>
#include <memory>

class C_FormDoc;
class C_Item;
class C_ItemColumn;
class C_Page;
class C_ZoomDlg;
namespace pw {
class Dc;
}

// The page view of a form window: one page of the form at a zoom, scrolled, with the paper, its
// background picture and its objects. Both modes derive from it; the form window shows one view
// at a time and swaps it for the partner view.
//
// The page is kept in an image of the viewport that is repainted only where it was invalidated;
// what the modes draw over it (selection, handles, rubber bands) is painted in DrawOverlay on every
// paint and never enters the image. Every conversion between tenths of a millimetre and pixels
// goes through a pw::Dc prepared like the view (PrepareDC), so the rounding is the drawing code's.
class C_FormBaseView : public QAbstractScrollArea,
                       public C_DocumentView,
                       public C_FindSink,
                       public EditorHost {
    Q_OBJECT
public:
    // The view registers with the document and leaves it when destroyed; both the document and the
    // shell must outlive it.
    C_FormBaseView(C_FormDoc* doc, C_ViewShell* shell, QWidget* parent = nullptr);
    ~C_FormBaseView() override = 0;

    C_FormDoc* GetDocument() const { return m_pDocument; }
    C_ViewShell* GetShell() const { return m_pShell; }

    // --- the screen the zoom is computed for
    // Pixels across the screen; read from the primary screen on first use and kept for the run.
    static int GetScreenWidth();
    // Tests give the width of the screen they pretend to have; 0 reads the screen again.
    static void SetScreenWidth(int pixels);
    // Pixels per tenth of a millimetre at a zoom: at 100 % the screen's width shows 270 mm.
    static float ZoomFactor(int zoomPercent);

    // --- life cycle, called by the form window
    // The first page becomes current; the scroll ranges are set up.
    virtual void OnInitialUpdate();
    // The form window made this view active or inactive.
    virtual void OnActivateView(bool activate);
    // The document's update hints 0 to 3.
    void OnUpdate(int hint, const C_UpdateHint& object) override;

    // --- operations the modes override
    // Returns the previous page. Another page repaints the whole view; the status bar is
    // refreshed in every case.
    virtual C_Page* SetCurrentPage(C_Page* page);
    // Shows what the other view shows (page, zoom, scroll position): the mode switch.
    virtual void SyncWith(C_FormBaseView* other);
    virtual void EndFieldEditing() {}
    // A new view of the other mode over the same form and shell.
    virtual std::unique_ptr<C_FormBaseView> CreatePartnerView() = 0;
    // Returns the previous zoom. Callers keep the zoom within 40..250.
    virtual int SetZoom(int percent);
    // Repaints the object's bounding rectangle grown by a pixel.
    virtual void InvalidateItem(C_Item* item);
    // The paper, the background picture and the objects into a context prepared like the view.
    virtual void DrawPage(pw::Dc* dc);
    // False when printing must not start (an editor refused to end).
    virtual bool PrepareToPrint() { return true; }
    // Takes a value being typed into its field before the form is saved, auto-saved or closed;
    // false when the edit refused to end.
    virtual bool CommitEdit() { return true; }
    // Takes a value being typed into its field, and recomputes what depends on it, without
    // ending the edit: the field stays active with its editor, caret and selection (auto-backup,
    // which must not disturb the typing).
    virtual void CommitActiveValue() {}
    virtual void DrawItem(C_Item* item, pw::Dc* dc);
    // What the current mode prints.
    virtual void GetPrintParts(bool* background, bool* form, bool* filledText) = 0;
    // Pane 1007: mode, page number and page count.
    virtual void UpdateStatusBar();
    virtual QString GetModeName() const = 0;

    // --- commands, asked by the command router
    // True when the view ran the command.
    virtual bool OnCommand(int id);
    // True when the view has a handler for the command and set its state (the router asks on
    // otherwise).
    virtual bool OnUpdateCommand(C_CmdUI& ui);

    // --- page and zoom
    C_Page* GetCurrentPage() const { return m_pCurrentPage; }
    int GetZoom() const { return m_nZoom; }
    DocRect GetPageRect() const;
    // The zoom dialog; on OK the zoom is set and the zoom box told.
    void DoZoomDialog();
    // Tests run the zoom dialog without exec(): the function stands in for it and answers its
    // result (the zoom, or QDialog::Rejected). An empty function restores exec().
    using ZoomDialogRunner = std::function<int(C_ZoomDlg& dialog)>;
    static void SetZoomDialogRunner(ZoomDialogRunner runner);
    // Printing of a view; the command is disabled while no printing is installed.
    using PrintHandler = std::function<void(C_FormBaseView& view)>;
    static void SetPrintHandler(PrintHandler handler);

    // --- mapping: client pixels of the viewport and tenths of a millimetre
    // Gives a context the view's mapping: the page scaled by the zoom, the scroll position at the
    // viewport's top left, transparent background, hatches fixed to the page.
    void PrepareDC(pw::Dc* dc) const;
    // The same at another zoom, the view left as it is.
    void PrepareDCAt(pw::Dc* dc, int zoomPercent) const;
    QPoint DocToClientPoint(QPoint doc) const;
    QRect DocToClientRect(const DocRect& doc) const;
    DocRect ClientToDocRect(const QRect& client) const;
    QPoint ClientToDocPoint(QPoint client) const;
    // A distance, without the origin.
    QSize DocToClientSize(QSize doc) const;
    // A point at another zoom, without changing the view (the zoom box's page-width and
    // page-height entries).
    QPoint DocToClientPointAt(QPoint doc, int zoomPercent) const;
    // A distance at another zoom, without changing the view (the zoom dialog's fit search).
    QSize DocToClientSizeAt(QSize doc, int zoomPercent) const;
    // Both components scaled by the zoom factor and truncated: the scroll ranges.
    QSize DocToPixelSize(QSize doc) const;

    // --- scrolling, in pixels
    QPoint GetScrollPosition() const;
    // The ranges for the page and the viewport; false when the position had to move to stay in
    // range.
    bool UpdateScrollSizes();
    // Scrolls by delta (clamped by the ranges); true when the position changed.
    bool OnScrollBy(QSize delta, bool doScroll = true);
    void CenterOnClientPoint(QPoint client);
    void EnsureItemVisible(C_Item* item);
    void ScrollRectIntoView(const DocRect& doc);

    // --- hit tests on the current page, topmost first
    C_Item* HitTestItem(QPoint doc) const;
    C_ItemColumn* HitTestField(QPoint doc) const;

    // --- find and replace
    // The texts searched for and the replacement texts, shared by every view and both dialogs for
    // the run of the program; the newest at the end.
    static QStringList& FindHistory();
    static QStringList& ReplaceHistory();

    // Every view of every open form draws its page afresh at its next paint (a drawing setting of
    // the whole program changed).
    static void InvalidateEveryView();

    // --- status bar
    void ShowCursorPosition(QPoint doc);
    // The position under the mouse (client pixels) in pane 1012; while the mouse is outside the
    // view both position panes are emptied, so that nothing another view or an earlier selection
    // wrote stays there.
    void ShowMousePosition(QPoint client);

    // --- painting
    // The page image is repainted there (client pixels) on the next paint.
    void InvalidateClientRect(const QRect& client);
    void InvalidateAll();
    // Only the overlay is painted again there; the page image stays.
    void UpdateOverlay(const QRect& client);
    // What the view shows at this moment, page image and overlay (tests and editor snapshots).
    QImage RenderClient();

    // Line and page steps of the scroll bars, in pixels.
    static constexpr int kVLineStep = 10;
    static constexpr int kVPageStep = 300;
    static constexpr int kHLineStep = 100;
    static constexpr int kHPageStep = 1000;
    // Past this many rectangles the area to repaint becomes the one rectangle around them.
    static constexpr int kMaxDirtyRects = 8;

protected:
    // Runs onPage on the current page, or on every page of the form in turn with the current
    // page restored afterwards; answers whether any run answered true.
    bool OnEachPage(bool currentPageOnly, const std::function<bool()>& onPage);
    // The walk of the find commands: the objects backwards in drawing order from index from of
    // the current page, then page after page (the last wraps to the first) until the search's
    // start page comes round; the page of a match becomes the current page. Without a start page
    // (it was removed) the walk stops where it began.
    C_Item* FindOnPages(int from, bool currentPageOnly, const std::function<bool(C_Item*)>& matches);
    // Paints the page image over the viewport, then the overlay.
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // What the mode draws over the page image; clip is the area being painted.
    virtual void DrawOverlay(pw::Dc* dc, const QRegion& clip) {
        (void)dc;
        (void)clip;
    }
    void SetSurroundColor(COLORREF color) { m_crSurround = color; }
    COLORREF GetSurroundColor() const { return m_crSurround; }

    // The page at which a search over all pages stops; the modes' find and replace keep it.
    C_Page* m_pFindStartPage = nullptr;

private:
    void EnsureLaidOut();
    void OnScrollAction(Qt::Orientation orientation, int action);
    void DrawPaper(pw::Dc* dc);
    void RefreshPageImage();
    void SetBarRange(Qt::Orientation orientation, int minimum, int maximum, int page, int position);

    C_FormDoc* m_pDocument = nullptr;
    C_ViewShell* m_pShell = nullptr;
    int m_nZoom = 100;
    COLORREF m_crSurround = 0xFFFFFF;
    int m_nBackgroundWidth = 0;
    int m_nBackgroundHeight = 0;
    C_Page* m_pCurrentPage = nullptr;

    QImage m_pageImage;        // the viewport's page as last painted
    QRegion m_dirty;           // client pixels of m_pageImage to paint again
    QImage m_scaledBackground; // the current page's background at the zoom
    qint64 m_nScaledBackgroundKey = 0;
};
