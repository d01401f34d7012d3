#pragma once

#include "app/shell/frame/ShellView.h"

#include "app/model/document/DocumentBase.h"

#include <QAbstractScrollArea>

#include <functional>

class C_FormDoc;
class C_Page;

// A read-only view of one page of a form at a zoom: the form window shows it until the fill and
// definition views take its place. It pages through the form, zooms, and shows and hides the
// toolbars of its mode like those views.
class C_PlainPageView : public QAbstractScrollArea, public C_ShellView, public C_DocumentView {
public:
    using PageInfoSink = std::function<void(const QString& mode, int page, int count)>;

    C_PlainPageView(C_FormDoc* doc, C_ViewKind kind, QWidget* parent, PageInfoSink pageInfo = {});
    ~C_PlainPageView() override;

    QWidget* Widget() override { return this; }
    C_ViewKind Kind() const override { return m_kind; }
    void OnInitialUpdate() override;
    void SyncWith(C_ShellView& other) override;
    int GetZoom() const override { return m_zoom; }
    void SetZoom(int percent) override;
    QPoint DocToClientPoint(QPoint doc, int zoom) const override;

    bool OnCommand(int id) override;
    bool OnUpdateCommand(C_CmdUI& ui) override;
    void OnUpdate(int hint, const C_UpdateHint& object) override;

    C_Page* CurrentPage() const { return m_page; }
    void SetCurrentPage(C_Page* page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // Pixels for 100 mm of paper at a zoom.
    static int PixelsPer1000(int zoom);
    QSize PagePixels(int zoom) const;
    void UpdateScrollBars();
    void ShowPageInfo();

    C_FormDoc* m_doc;
    C_ViewKind m_kind;
    PageInfoSink m_pageInfo;
    C_Page* m_page = nullptr;
    int m_zoom = 100;
};
