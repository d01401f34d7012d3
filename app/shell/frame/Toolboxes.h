#pragma once

#include "app/dialogs/toolbox/ToolboxTarget.h"

#include <QPointer>

#include <array>

class C_FormDefView;
class C_MainFrame;
class C_Toolbox;

// The program's four toolboxes (position, lines, colours, text): one window of each, a tool
// window of the main frame made the first time its command shows it and hidden when closed.
// They all work on the selection of the main frame's active form window, while that window shows
// its definition view; their places are kept in the settings record.
class C_Toolboxes : public C_ToolboxTarget {
public:
    explicit C_Toolboxes(C_MainFrame* frame);
    ~C_Toolboxes();
    C_Toolboxes(const C_Toolboxes&) = delete;
    C_Toolboxes& operator=(const C_Toolboxes&) = delete;

    // True for the commands that show a toolbox.
    static bool IsToolboxCommand(int commandId);
    // Shows the toolbox of the command (made on first use); false when the command shows none or
    // its window cannot be made.
    bool Show(int commandId);
    bool IsShown(int commandId) const;
    // The toolbox of a command, nullptr before its first show.
    C_Toolbox* Toolbox(int commandId) const;
    // Every made toolbox reads the selection again.
    void Refresh();
    // Refreshes when the active definition view is another one than at the last refresh (a form
    // window switched to its fill view, or its view was replaced).
    void RefreshIfViewChanged();

    // The active definition view, nullptr when the active form window shows the fill view or
    // there is none.
    C_FormDefView* ActiveDefView() const;

    C_Page* GetPage() const override;
    std::vector<C_Item*> GetSelection() const override;
    DocRect GetSelectionRect() const override;
    void BeginChange() override;
    void EndChange() override;

private:
    static int Slot(int commandId);

    C_MainFrame* m_pFrame;
    // Refreshed in the order lines, position, colours, text.
    std::array<QPointer<C_Toolbox>, 4> m_toolboxes;
    // The view the toolboxes showed at their last refresh; the pointer clears itself when that
    // view is destroyed, the flag remembers that there was one.
    QPointer<QObject> m_pShownView;
    bool m_bShowedView = false;
};
