#pragma once

#include <QString>

class C_FormBaseView;
struct C_SettingsInfo;

// The state an update handler gives a command's menu item, toolbar button or key. A toolbar whose
// own command is not visible hides itself.
struct C_CmdUI {
    bool enabled = true;
    bool checked = false;
    bool visible = true;
};

// What the page views need of the program around them: the main frame's status bar and zoom box,
// the active form window, the settings record and the dialogs of other layers. The shell implements
// it; every view of a program shares the one object, which outlives the views.
class C_ViewShell {
public:
    // --- status bar
    // Ids of the panes the views write; the texts of these string ids are the patterns that give
    // the panes their widths.
    static constexpr int PaneModeAndPage = 1007;
    static constexpr int PanePosition = 1012;
    static constexpr int PaneSize = 1013;
    // Sets the text of one pane. A bar that has no such pane yet gets the three panes above and a
    // stretched message pane first.
    virtual void SetPaneText(int paneId, const QString& text) = 0;
    // Sets the panes for a kind of window; kind 0 leaves a single message pane (no form window is
    // active), and the next SetPaneText creates the panes again.
    virtual void SetStatusBarMode(int kind) = 0;

    // --- the main toolbar's zoom box
    // Selects the entry of that percentage (or shows the number when the box has no such entry).
    virtual void SelectZoom(int percent) = 0;
    virtual void EnableZoomCombo(bool enable) = 0;

    // --- form windows
    // True while the main frame has an active form window (a view that is being deactivated asks
    // whether another one took over).
    virtual bool HasActiveFormWindow() const = 0;

    // --- settings
    // The program's settings record (grid step, calibrations and printers, toolbox places, folders).
    virtual C_SettingsInfo* GetSettings() = 0;

    // --- dialogs of other layers
    // Runs the dialog that a view's command opens but another layer owns (form properties, 33006)
    // for the view's form. False when the shell has none for the command.
    virtual bool RunViewDialog(int commandId, C_FormBaseView& view) = 0;

protected:
    ~C_ViewShell() = default;
};
