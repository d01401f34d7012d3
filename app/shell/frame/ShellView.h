#pragma once

#include "app/shell/frame/CommandTarget.h"

#include <QPoint>

#include <functional>
#include <memory>

class C_FormDoc;
class QWidget;

// The two kinds of view a form window shows, one at a time.
enum class C_ViewKind { Fill, Definition };

// What the form window and the main frame need of the view they host: its widget, the command
// route, the zoom and the hand-over of page, zoom and scroll position when the window swaps views.
class C_ShellView : public C_CommandTarget {
public:
    virtual QWidget* Widget() = 0;
    virtual C_ViewKind Kind() const = 0;
    // Runs once, after the view is placed in its window.
    virtual void OnInitialUpdate() = 0;
    // Takes over the page, zoom and scroll position of the view it replaces.
    virtual void SyncWith(C_ShellView& other) = 0;
    virtual int GetZoom() const = 0;
    virtual void SetZoom(int percent) = 0;
    // A point of the page (tenths of a millimetre) in client pixels at a zoom, without changing
    // the view.
    virtual QPoint DocToClientPoint(QPoint doc, int zoom) const = 0;
    virtual void DoZoomDialog() {}
    // Ends an edit in progress, so that what is being typed is in the form before it is saved.
    // False when the edit refused to end (the value stays in its editor, not in the form).
    virtual bool CommitEdit() { return true; }
    // Takes what is being typed into the form without ending the edit (the typing goes on).
    virtual void CommitActiveValue() {}
    // The form window became active or inactive.
    virtual void OnActivate(bool active) { (void)active; }
    // A view of the other mode over the same form; nullptr when the view cannot make one (the
    // window then asks its factory).
    virtual std::unique_ptr<C_ShellView> CreatePartner() { return nullptr; }
};

using C_ViewFactory =
    std::function<std::unique_ptr<C_ShellView>(C_FormDoc* doc, C_ViewKind kind, QWidget* parent)>;
