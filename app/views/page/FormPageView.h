#pragma once

#include "app/views/page/FormBaseView.h"

// A page view that shows a form and lets the user page, zoom and scroll through it, but edits
// nothing: it stands in for either mode, drawing the objects as that mode draws them (with the
// filled values in fill mode), until the mode's own view takes its place.
class C_FormPageView : public C_FormBaseView {
    Q_OBJECT
public:
    enum class Mode { Definition, Fill };

    // The surround of the page in each mode.
    static constexpr COLORREF kDefinitionSurround = 0x00C4E0C0;
    static constexpr COLORREF kFillSurround = 0x00808000;

    C_FormPageView(Mode mode, C_FormDoc* doc, C_ViewShell* shell, QWidget* parent = nullptr);
    ~C_FormPageView() override;

    Mode GetMode() const { return m_mode; }

    void OnInitialUpdate() override;
    std::unique_ptr<C_FormBaseView> CreatePartnerView() override;
    void DrawItem(C_Item* item, pw::Dc* dc) override;
    void GetPrintParts(bool* background, bool* form, bool* filledText) override;
    QString GetModeName() const override;
    void UpdateStatusBar() override;

    // The page view searches nothing.
    void ScopeChanged() override {}
    bool FindNext(const QString&, bool) override { return false; }
    bool Replace(const QString&, const QString&, bool) override { return false; }
    bool ReplaceAll(const QString&, const QString&, bool) override { return false; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    Mode m_mode;
    QPoint m_lastMouse{-1, -1};
};
