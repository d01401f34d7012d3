#pragma once

#include <QPoint>
#include <QSize>
#include <QString>

class C_FormBaseView;
struct C_SettingsInfo;

// What the page views need of the program around them: the main frame's status bar and zoom box,
// the active form window, the settings record and the dialogs of other layers. The shell implements
// it; every view of a program shares the one object, which outlives the views.
class C_ViewShell {
public:
    // --- the status bar's panes (its status-text object)
    // Pane 1007: "<mode>, strana <page>/<count>".
    virtual void ShowPageInfo(const QString& mode, int page, int count) = 0;
    // Pane 1012 the position in millimetres with one decimal (given in tenths); pane 1013 emptied.
    virtual void ShowPosition(QPoint position) = 0;
    // Pane 1012 the position, pane 1013 the size "<width> x <height>".
    virtual void ShowPositionAndSize(QPoint position, QSize size) = 0;
    // Empties panes 1012 and 1013.
    virtual void ClearPosition() = 0;
    // Sets the panes for a kind of window; kind 0 leaves a single message pane (no form window is
    // active), and the next status text gives the bar its panes again.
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
    // True while the window a view's command shows stays open and visible (a toolbox): the
    // command is checked.
    virtual bool IsViewDialogShown(int commandId) const {
        (void)commandId;
        return false;
    }
    // A definition view's selection, or the selected objects, changed: whatever shows the
    // selection outside the view (the toolboxes) reads it again.
    virtual void SelectionChanged(C_FormBaseView& view) { (void)view; }

protected:
    ~C_ViewShell() = default;
};

// A shell that shows nothing and runs no dialogs, for views drawn outside the program's frame
// (benchmarks, the print tests); it lends the views a settings record when given one.
class C_QuietViewShell : public C_ViewShell {
public:
    explicit C_QuietViewShell(C_SettingsInfo* settings = nullptr) : m_settings(settings) {}
    virtual ~C_QuietViewShell() = default;

    void ShowPageInfo(const QString&, int, int) override {}
    void ShowPosition(QPoint) override {}
    void ShowPositionAndSize(QPoint, QSize) override {}
    void ClearPosition() override {}
    void SetStatusBarMode(int) override {}
    void SelectZoom(int) override {}
    void EnableZoomCombo(bool) override {}
    bool HasActiveFormWindow() const override { return true; }
    C_SettingsInfo* GetSettings() override { return m_settings; }
    bool RunViewDialog(int, C_FormBaseView&) override { return false; }

private:
    C_SettingsInfo* m_settings;
};
