#pragma once

#include <QDialog>
#include <QImage>
#include <QRect>

class C_FormBaseView;
class QLineEdit;
class QRadioButton;
class QScrollBar;
class QSlider;

// The zoom dialog (template 141): five presets, any whole percentage from 40 to 250 on a slider or
// in a number box with an up-down, or the zoom at which the page's width or height fits the form
// window. A preview shows the page at the chosen zoom against the window. The dialog computes
// with the view's own scale and never changes the view; the caller applies the zoom it answers.
//
// exec() answers the zoom on OK and QDialog::Rejected (0) on cancel.
class C_ZoomDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMinZoom = 40;
    static constexpr int kMaxZoom = 250;

    explicit C_ZoomDlg(C_FormBaseView* view, QWidget* parent = nullptr);
    ~C_ZoomDlg() override;

    // The zoom the dialog opens with (before it is shown) and the one it answers.
    void SetZoom(int zoom);
    int GetZoom() const { return m_wZoom; }

    // The one place where the zoom changes inside the dialog: clamped, slider, presets, preview.
    void SetZoomValue(int zoom);
    void EnableZoomControls(bool enable);
    // The zoom at which the page's width (or height) plus 50 pixels comes closest to the window's
    // client size less a scroll bar; the smallest such zoom, 0 when none comes within reach.
    int FindFitZoom(bool width) const;

    // The preview, in its own pixels: the page rectangle and whether it overflows.
    QRect PreviewPageRect() const { return m_rcPreviewPage; }
    bool PreviewOverflowsDown() const { return m_bOverflowDown; }
    bool PreviewOverflowsRight() const { return m_bOverflowRight; }
    QWidget* PreviewWidget() const;
    // The form window's client size less the scroll bar, in pixels.
    QSize WindowPixels() const { return m_sizeWindowPx; }

    void accept() override;

private:
    class Preview;

    void ComputePreview(int zoom);
    void PaintPreview(QPainter* painter);
    void ShowNumber(int zoom);
    void OnPreset(int zoom);
    void OnSliderOrSpin(int zoom);
    void OnNumberEdited();
    void OnFit(bool width);
    void UncheckFitsUnless(int zoom);
    QRadioButton* Preset(int index) const;

    C_FormBaseView* m_pView;
    QWidget* m_pTemplate = nullptr;
    QSlider* m_pSlider = nullptr;
    QLineEdit* m_pNumber = nullptr;
    QScrollBar* m_pSpin = nullptr;
    QRadioButton* m_pFitWidth = nullptr;
    QRadioButton* m_pFitHeight = nullptr;
    Preview* m_pPreview = nullptr;

    int m_wZoom = 100;
    QSize m_sizeWindowPx; // the form window's client area less the scroll bar
    QSize m_sizeWindowMM; // the same in tenths of a millimetre at the view's scale
    int m_nPreviewWidth = 0;
    int m_nPreviewHeight = 0;
    double m_dRatioWidth = 0;
    double m_dRatioHeight = 0;
    QRect m_rcPreviewPage;
    bool m_bOverflowDown = false;
    bool m_bOverflowRight = false;
    QImage m_iconDown;
    QImage m_iconRight;
    int m_nFitZoom = 0;
};
