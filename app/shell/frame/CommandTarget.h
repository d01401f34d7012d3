#pragma once

#include "app/views/page/CmdUI.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

// Whatever takes part in the command route: it runs a command or answers its update, and says
// whether it did.
class C_CommandTarget {
public:
    virtual ~C_CommandTarget() = default;
    virtual bool OnCommand(int id) {
        (void)id;
        return false;
    }
    virtual bool OnUpdateCommand(C_CmdUI& ui) {
        (void)ui;
        return false;
    }
};

// Runs and updates commands along the route: the active view, its document, the form template,
// the form window, the main frame and the application, in that order. The route is asked anew
// for every command, so it always follows the active form window.
class C_CommandRouter {
public:
    using Route = std::function<std::vector<C_CommandTarget*>()>;
    void SetRoute(Route route) { m_route = std::move(route); }

    C_CmdUI Update(int id) const {
        C_CmdUI ui(id);
        if (m_route)
            for (C_CommandTarget* t : m_route())
                if (t && t->OnUpdateCommand(ui) && ui.handled)
                    break;
        return ui;
    }

    // The command runs only while its update enables it: the state shown may be stale when a
    // key runs it.
    bool Execute(int id) const {
        if (!Update(id).enabled || !m_route)
            return false;
        for (C_CommandTarget* t : m_route())
            if (t && t->OnCommand(id))
                return true;
        return false;
    }

private:
    Route m_route;
};
