#pragma once

#include "app/shell/frame/CommandTarget.h"

#include "app/views/page/ViewShell.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QToolBar>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class C_ChildFrame;
class C_FillToolbarCombos;
class C_FormFillView;
class C_StatusText;
class QLabel;
class C_Toolboxes;
class C_WindowMenu;
class QMdiArea;
class QMenu;

// A toolbar bound to a command id: it shows while the update of that command enables it.
class C_CommandToolBar : public QToolBar {
public:
    C_CommandToolBar(int commandId, const QString& title, QWidget* parent);
    int CommandId() const { return m_commandId; }

private:
    int m_commandId;
};

// The main toolbar's zoom box; percent is the zoom last chosen in it.
class C_ZoomSizeComboBox : public QComboBox {
public:
    explicit C_ZoomSizeComboBox(QWidget* parent);
    int Percent() const { return m_percent; }
    void SetPercent(int percent) { m_percent = percent; }
    // The entries' zoom in percent; 0 for the fit entries and the zoom dialog.
    static int PercentOfEntry(int index);

private:
    int m_percent = 100;
};

// The program's main window: the form windows in an MDI area, the menu bar, the four toolbars,
// the status bar. Every menu item, key and toolbar button is one action per command id that runs
// through the command router; menus are updated when they open, toolbars when the program is idle.
class C_MainFrame : public QMainWindow, public C_CommandTarget, public C_ViewShell {
public:
    // Sent by no control: the focus leaves whatever outside the active form window holds it
    // for the frame.
    static constexpr int kFocusToFrameCommand = 61440;

    explicit C_MainFrame(C_CommandRouter* router, QWidget* parent = nullptr);
    ~C_MainFrame() override;

    // Builds menus, actions, toolbars and the status bar from the resource library. False when
    // the library lacks the frame's menu.
    bool LoadFrame();

    QMdiArea* MdiArea() const { return m_mdi; }
    // The window menu's list of form windows and its keys.
    C_WindowMenu* WindowMenu() const { return m_windowMenu; }
    // The active form window: the MDI area's current window, which stays while a toolbox or a
    // dialog has the focus.
    C_ChildFrame* ActiveChild() const;
    QAction* Action(int id) const { return m_actions.value(id); }
    QList<int> CommandIds() const { return m_actions.keys(); }
    C_CommandToolBar* Toolbar(int id) const;
    // The toolbars' look: flat buttons that rise under the mouse, or buttons always raised.
    void SetFlatStyle(bool flat);
    bool FlatStyle() const { return m_flat; }
    C_ZoomSizeComboBox* ZoomCombo() const { return m_zoom; }
    QComboBox* FillFontCombo() const;
    QComboBox* FillSizeCombo() const;
    // The fill toolbar's font lists; null when the library has no toolbar 113.
    C_FillToolbarCombos* FillCombos() const { return m_fillCombos.get(); }
    // The active form window's fill view, or null.
    C_FormFillView* ActiveFillView() const;
    void SetFontList(const QStringList& families);

    // The update pass: every toolbar's visibility and buttons, the zoom box.
    void UpdateToolbars();
    // The update of the actions of one menu (run when it opens).
    void UpdateMenu(QMenu* menu);
    void UpdateAction(QAction* action);
    void UpdateTitle();

    // Status-bar kinds: 130 the project's three panes (name, size and date, form count); 129
    // and 131 five panes; any other a single message pane. The views' first status update gives
    // the panes of position, size and page instead, whatever kind was set.
    void SetStatusBarMode(int kind) override;
    unsigned StatusBarMode() const { return m_statusKind; }
    // The text of a pane of the current kind by its index; false when the kind has no such pane.
    bool SetPaneText(int index, const QString& text);
    QString PaneText(int index) const;
    int PaneCount() const { return int(m_kindPanes.size()); }
    C_StatusText* GetStatusText();

    // The zoom box: the entry that shows a zoom, without running it; enabled while a view is.
    void SelectZoom(int percent) override;
    void EnableZoomCombo(bool on) override;
    // What picking an entry of the zoom box does.
    void OnZoomPicked(int index);
    // The first whole percent from 40 to 250 whose page width (or height) in pixels comes nearest
    // to the form window's client width (height) less a scroll bar and 50 pixels; 0 when none does.
    int FitZoom(bool byHeight) const;

    // What the views ask of the frame: the status panes, the active form window, the settings and
    // the dialogs of other layers.
    void ShowPageInfo(const QString& mode, int page, int count) override;
    void ShowPosition(QPoint position) override;
    void ShowPositionAndSize(QPoint position, QSize size) override;
    void ClearPosition() override;
    bool HasActiveFormWindow() const override { return ActiveChild() != nullptr; }
    C_SettingsInfo* GetSettings() override { return m_settings; }
    bool RunViewDialog(int commandId, C_FormBaseView& view) override;
    bool IsViewDialogShown(int commandId) const override;
    void SelectionChanged(C_FormBaseView& view) override;
    // The four toolboxes of the definition mode.
    C_Toolboxes& Toolboxes();
    void SetSettings(C_SettingsInfo* settings) { m_settings = settings; }
    // The dialogs of other layers a view's command opens (form properties).
    std::function<bool(int commandId, C_FormBaseView& view)> viewDialog;

    // Asked before the frame closes: the application's save prompts. False keeps it open.
    std::function<bool()> canClose;

    bool OnCommand(int id) override;
    bool OnUpdateCommand(C_CmdUI& ui) override;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* MakeAction(int id, const QString& text);
    void BuildToolbars();
    void OnIdle();
    void OnChildActivated();
    void RemoveKindPanes();
    void FocusToFrame();

    C_CommandRouter* m_router;
    QMdiArea* m_mdi;
    C_WindowMenu* m_windowMenu = nullptr; // owned by the area
    QHash<int, QAction*> m_actions;
    QList<C_CommandToolBar*> m_toolbars;
    C_ZoomSizeComboBox* m_zoom = nullptr;
    // Its lists belong to toolbar 113; the toolbars are deleted before it (see the destructor).
    std::unique_ptr<C_FillToolbarCombos> m_fillCombos;
    unsigned m_statusKind = 0;
    bool m_flat = true;
    std::unique_ptr<C_StatusText> m_statusText;
    // The panes the current kind gave the status bar, in pane order.
    std::vector<QPointer<QLabel>> m_kindPanes;
    // What the active view last told of its mode and page.
    struct PageInfo {
        QString mode;
        int page;
        int count;
    };
    std::optional<PageInfo> m_pageInfo;
    std::unique_ptr<C_Toolboxes> m_toolboxes;
    QElapsedTimer m_sinceIdleUpdate;
    bool m_idlePending = false;
    QString m_baseTitle;
    C_SettingsInfo* m_settings = nullptr;
    // The form window whose view was told it is active (a QObject: it may be half destroyed).
    QPointer<QObject> m_activeChild;
};
