#pragma once

#include "app/views/editors/EditorHostWindow.h"
#include "app/views/page/FormBaseView.h"

#include <QBasicTimer>
#include <QMenu>
#include <QPointer>

#include <functional>
#include <memory>
#include <set>
#include <vector>

class C_URAction;
class C_URManager;
class C_URObjChanged;

// The definition-mode view: the current page with what the designer works with on top of the
// objects (selection marks, the eight handles of the selection, the grid, rubber bands while
// dragging, fill-order numbers while numbering fields), the tools that draw new objects and the
// commands that edit the page. Every edit is one step of the page's own undo history.
//
// Nothing on the page changes during a drag: a rubber band shows the result and the release hands
// the final rectangles to the objects in one step. Marks, handles, grid and rubber are painted in
// the overlay, so a mouse move repaints no object.
class C_FormDefView : public C_FormBaseView, public C_EditorWindowFactory {
    Q_OBJECT
public:
    enum Mode { ModeInsert = 0, ModeEdit = 1, ModeFieldOrder = 2 };
    enum DragState {
        DragNone = 0,
        DragMarquee,
        DragMove,
        DragResize,
        DragInsert,
        DragKeyMove,
        DragKeyResize
    };

    static constexpr COLORREF kSurround = 0x00C4E0C0; // RGB(192, 224, 196)
    // The private clipboard format of the object records.
    static const char* const kClipboardMime;

    // --- rubber bands (document units, y down)
    class C_Rubber {
    public:
        virtual ~C_Rubber() = default;
        virtual void Draw(pw::Dc* dc) = 0;
        virtual DocRect GetRect() const = 0;
    };
    class C_RectRubber : public C_Rubber {
    public:
        void SetRect(const DocRect& r) { m_rect = r.Normalized(); }
        void Draw(pw::Dc* dc) override;
        DocRect GetRect() const override { return m_rect; }

    private:
        DocRect m_rect;
    };
    class C_ItemsRubber : public C_Rubber {
    public:
        struct RUBBERITEM {
            QPoint position;
            QSize size;
            C_Item* item;
        };
        // Items in the given order; start is the point the drag began at.
        C_ItemsRubber(const std::vector<C_Item*>& items, QPoint start, const DocRect& page);
        // The rubber of a new object being drawn.
        C_ItemsRubber(C_Item* item, const DocRect& page);
        void Draw(pw::Dc* dc) override;
        DocRect GetRect() const override { return m_current; }
        DocRect GetStartBound() const { return m_startBound; }
        QPoint GetCurrentPoint() const { return m_currentPoint; }
        const std::vector<RUBBERITEM>& GetEntries() const { return m_entries; }
        void MoveTo(QPoint p);
        void ResizeTop(int h);
        void ResizeBottom(int h);
        void ResizeLeft(int w);
        void ResizeRight(int w);
        void TrackInsert(int x, int y);
        void Apply();
        void ApplyInsert();
        // Every entry's object is replaced by a clone; the clones belong to the caller.
        std::vector<std::unique_ptr<C_Item>> CloneItems();

    private:
        void ResizeVertical(int h, int base);
        void ResizeHorizontal(int w, int base);

        std::vector<RUBBERITEM> m_entries;
        DocRect m_startBound;
        DocRect m_current;
        DocRect m_page;
        std::vector<QPoint> m_offsets;
        QPoint m_currentPoint;
        QSize m_grab;
        bool m_insert = false;
    };

    C_FormDefView(C_FormDoc* doc, C_ViewShell* shell, QWidget* parent = nullptr);
    ~C_FormDefView() override;

    // --- base view
    C_Page* SetCurrentPage(C_Page* page) override;
    void OnActivateView(bool activate) override;
    void OnUpdate(int hint, const C_UpdateHint& object) override;
    std::unique_ptr<C_FormBaseView> CreatePartnerView() override;
    void InvalidateItem(C_Item* item) override;
    void DrawItem(C_Item* item, pw::Dc* dc) override;
    void GetPrintParts(bool* background, bool* form, bool* filledText) override;
    void UpdateStatusBar() override;
    QString GetModeName() const override;
    bool OnCommand(int id) override;
    bool OnUpdateCommand(C_CmdUI& ui) override;
    // A text typed into an object in place is taken before the form is saved or closed.
    bool CommitEdit() override;
    // The text typed so far goes into the object for the auto-backup; the edit goes on.
    void CommitActiveValue() override;

    // The Yes/No questions of the page commands (string ids of the text); tests answer them
    // without a message box. An empty function restores the message box.
    using QuestionHandler = std::function<bool(int textId, bool yesIsDefault)>;
    static void SetQuestionHandler(QuestionHandler handler);

    // The object-settings sheet of the dialogs layer: shown for the selection of page, starting on
    // *lastPage, which receives the page shown last; answers the undo action of the change or
    // nullptr (cancelled, nothing changed). The shell installs it; without it the command goes to
    // the shell's RunViewDialog.
    using ObjectSettingsRunner = std::function<std::unique_ptr<C_URAction>(
        C_Page* page, const std::vector<C_Item*>& selection, unsigned* lastPage, QWidget* parent)>;
    static void SetObjectSettingsRunner(ObjectSettingsRunner runner);

    // --- find and replace in the captions of fields, case-sensitive, from the top of each page's
    // drawing order down. Each replace is one undo step of the page it changes.
    void ScopeChanged() override;
    bool FindNext(const QString& text, bool currentPageOnly) override;
    bool Replace(const QString& text, const QString& replacement, bool currentPageOnly) override;
    bool ReplaceAll(const QString& text, const QString& replacement, bool currentPageOnly) override;
    // The next field whose caption holds the text: below the first selected object (which leaves
    // the selection), then on the following pages up to the page the search began on.
    C_Item* FindField(const QString& text, bool currentPageOnly);

    // --- state
    int GetMode() const { return m_nMode; }
    int GetToolKind() const { return m_nToolKind; }
    int GetDragState() const { return m_nDragState; }
    bool IsGridOn() const { return m_bGridOn; }
    C_Rubber* GetRubber() const { return m_pRubber.get(); }
    int GetSettingsPage() const { return m_nSettingsPage; }

    // --- selection
    bool IsSelected(C_Item* item) const { return m_selection.count(item) != 0; }
    bool HasSelection() const { return !m_selection.empty(); }
    const std::set<C_Item*>& GetSelection() const { return m_selection; }
    void Select(C_Item* item, bool select);
    void SelectAll(bool all);
    void SelectInRect(const DocRect& r);
    void RecalcSelectionRect();
    DocRect GetSelectionRect();
    // Recomputes the selection's rectangle and repaints its marks; the status bar and the shell
    // hear that the selection may have changed.
    void InvalidateSelection();
    void InvalidateSelectedItems();
    // The status bar and everything outside the view that shows the selection (the toolboxes).
    void UpdateToolboxes();
    bool PointInSelection(QPoint doc) const;
    // The selected objects in the page's drawing order.
    std::vector<C_Item*> SelectedInDrawingOrder() const;

    // --- handles
    int HandleHitTest(QPoint doc);
    QPoint HandleCenter(int handle) const;
    static Qt::CursorShape GetHandleCursor(int handle);

    // --- commands
    static int ToolKindFromCommand(int id);
    static std::unique_ptr<C_Item> CreateItem(int kind);
    void SetTool(int id);
    void SnapToGrid(QPoint* p) const;
    int GetGridStep() const;
    void OnDelete();
    void OnObjectSettings();
    void OnEditUndo();
    void OnEditRedo();
    void ZOrder(int command);
    void AutoFieldOrder();
    void OnCopy();
    void OnCut();
    void OnPaste();
    bool CanPaste() const;
    bool EditInPlace(C_Item* item, bool param);
    static QPoint ConstrainMovePoint(QPoint start, QPoint point);
    static QPoint ConstrainInsertPoint(QPoint start, QPoint point);
    // One tick of the 30 ms timer that runs while the left button is held: a pointer outside the
    // window scrolls by half its distance to the window's edge.
    void AutoScroll();
    bool IsAutoScrollRunning() const { return m_scrollTimer.isActive(); }

    // --- the in-place editor's window (the text object's)
    QImage SnapshotOfClient(const QRect& rect) override { return RenderClient().copy(rect); }
    C_Item* GetInPlaceItem() const { return m_pInPlaceItem; }

    // --- formula pick: while a formula dialog is shown, fields show "#id" and a double click on
    // an unselected field hands its id to the dialog. The formula dialog (another layer) begins
    // the pick when it shows and ends it when its window goes.
    using FieldPickSink = std::function<void(unsigned fieldId)>;
    void BeginFormulaPick(FieldPickSink sink);
    void EndFormulaPick();
    bool IsFormulaPick() const { return m_bFormulaPick; }
    // The modeless formula dialog of this view, made by the program for the formula command and
    // kept here so that it goes with the view (deleted before the view is). The formula command
    // stays disabled while it is visible.
    void SetFormulaDialog(QWidget* dialog);
    QWidget* GetFormulaDialog() const { return m_pFormulaDialog; }

    // The context menu while it is open (tests).
    QMenu* GetContextMenu() const { return m_pContextMenu; }

protected:
    void DrawOverlay(pw::Dc* dc, const QRegion& clip) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void LeftDown(QPoint client, Qt::KeyboardModifiers mods);
    void LeftUp(QPoint client, Qt::KeyboardModifiers mods);
    void RightDown(QPoint client);
    // Inverts the picked field, hands its reference to the formula dialog and restores it.
    void FlashWhilePicking(C_Item* field, int fieldId);
    void BeginMarquee(QPoint start);
    void BeginMove(QPoint start);
    void BeginResize(QPoint start);
    void BeginInsert(QPoint start, std::unique_ptr<C_Item> item);
    void BeginKeyDrag(int state);
    void EndDrag();
    void CancelDrag();
    void RecordChange(C_ItemsRubber* rubber);
    void UpdateCursor(QPoint client);
    void RefreshOverlay();
    void AddUndo(std::unique_ptr<C_URAction> action);
    void OtherViewsRedraw();
    C_URManager* Undo() const;
    DocRect CurrentPageRect() const;
    int HandleSize() const;
    void MarkModified();
    void RemoveCurrentPage();
    bool Ask(int textId, bool yesIsDefault);
    // Replaces in the field's caption, recording the old caption in action; false when the
    // caption does not hold the text.
    bool ReplaceInCaption(C_Item* item, const QString& text, const QString& replacement,
                          C_URObjChanged* action);
    bool ReplaceAllOnPage(const QString& text, const QString& replacement);

    int m_nMode = ModeEdit;
    int m_nToolKind = -1;
    int m_nDragState = DragNone;
    QPoint m_ptDragStart;
    bool m_bMoved = false;
    int m_nKeyStep = 1;
    QSize m_grabOffset;
    int m_nGrabbedHandle = 0;
    int m_nSettingsPage = 0;
    bool m_bGridOn = false;
    int m_nNextOrder = 0;
    std::unique_ptr<C_Rubber> m_pRubber;
    std::unique_ptr<C_Item> m_pNewItem; // the object being drawn, not yet on the page
    C_Item* m_pInPlaceItem = nullptr;
    DocRect m_selBound;
    bool m_bSelBoundStale = false;
    std::set<C_Item*> m_selection;
    bool m_bFormulaPick = false;
    FieldPickSink m_pickSink;
    QPointer<QWidget> m_pFormulaDialog;
    bool m_bPressed = false; // a left press of this view is being held
    QBasicTimer m_scrollTimer;
    QPoint m_lastMouse{-1, -1};
    // The inverted rectangle of a field picked into a formula, in client pixels; empty otherwise.
    QRect m_pickFlash;
    static constexpr unsigned long kPickFlashMs = 100;
    QPointer<QMenu> m_pContextMenu;
};
