#pragma once

#include "app/shell/frame/CommandTarget.h"
#include "app/shell/frame/ShellView.h"

#include <QMdiSubWindow>

#include <functional>
#include <memory>

class C_FormDoc;

// A form window: the MDI window of one open form. It owns the form and shows one view of it at a
// time, and swaps between the fill and the definition view (F11, F10, the mode switch).
class C_ChildFrame : public QMdiSubWindow, public C_CommandTarget {
public:
    C_ChildFrame(std::unique_ptr<C_FormDoc> doc, C_ViewFactory factory, QWidget* parent = nullptr);
    ~C_ChildFrame() override;

    C_FormDoc* Document() const { return m_doc.get(); }
    C_ShellView* View() const { return m_view.get(); }

    // The first view; false when it cannot be made.
    bool CreateView(C_ViewKind kind);
    void OnDefinitionMode();
    void OnFillMode();
    // Makes a view of the other mode that takes over page, zoom and scroll position; a view that
    // cannot be made leaves the window as it was.
    void SwitchView();

    // True once the window has agreed to close; it is deleted when the event loop comes back.
    bool IsClosing() const { return m_closing; }

    // The window shows the form's title.
    void UpdateTitle();

    // Asked before the window closes (the save prompt). False keeps it open.
    std::function<bool(C_ChildFrame*)> canClose;

    bool OnCommand(int id) override;
    bool OnUpdateCommand(C_CmdUI& ui) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Declared first: the views go before the form they show.
    std::unique_ptr<C_FormDoc> m_doc;
    C_ViewFactory m_factory;
    std::unique_ptr<C_ShellView> m_view;
    bool m_closing = false;
};
