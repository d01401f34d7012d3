#pragma once

#include <QString>

#include <optional>

// The state an update handler gives one command: enabled, checked, its text and whether it shows.
// A command that no handler answers is disabled. The views fill it; the shell's command router
// asks the views first and the rest of the route after them.
struct C_CmdUI {
    explicit C_CmdUI(int commandId) : id(commandId) {}
    int id;
    bool handled = false;
    bool enabled = false;
    std::optional<bool> checked;
    std::optional<QString> text;
    std::optional<bool> visible;

    void Enable(bool on = true) {
        handled = true;
        enabled = on;
    }
    void SetCheck(bool on) { checked = on; }
    void SetText(const QString& t) { text = t; }
    void SetVisible(bool on) { visible = on; }
};
