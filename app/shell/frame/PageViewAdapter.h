#pragma once

#include "app/shell/frame/ShellView.h"

#include <memory>

class C_FormBaseView;

// A page view of the views layer as the form window hosts it. The adapter owns the view.
// It makes no partner view itself: the window asks its factory, which gives every view of a kind
// the same wiring to the frame (the fill toolbar, the print handler).
class C_PageViewAdapter : public C_ShellView {
public:
    explicit C_PageViewAdapter(std::unique_ptr<C_FormBaseView> view);
    ~C_PageViewAdapter() override;

    C_FormBaseView* View() const { return m_view.get(); }

    QWidget* Widget() override;
    C_ViewKind Kind() const override;
    void OnInitialUpdate() override;
    void SyncWith(C_ShellView& other) override;
    int GetZoom() const override;
    void SetZoom(int percent) override;
    QPoint DocToClientPoint(QPoint doc, int zoom) const override;
    void DoZoomDialog() override;
    bool CommitEdit() override;
    void CommitActiveValue() override;
    void OnActivate(bool active) override;
    bool OnCommand(int id) override;
    bool OnUpdateCommand(C_CmdUI& ui) override;

private:
    std::unique_ptr<C_FormBaseView> m_view;
};
