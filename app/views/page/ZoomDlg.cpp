/*
 * Lets the user choose a zoom by preset, slider, up-down, typed number or fit to the window, and
 * previews the result. The input handlers pass the value to SetZoomValue, which clamps it, stores
 * it in m_wZoom, moves the slider, marks a preset and recomputes the preview. ShowNumber then
 * brings the number box and up-down into line, except while the user is typing. Slider and up-down
 * signals are blocked while code moves them, so the handlers do not re-enter. OK reads the number
 * box once more and ends the dialog with the zoom as its result code.
 */
#include "app/views/page/ZoomDlg.h"

#include "app/model/document/FormDoc.h"
#include "app/views/page/FormBaseView.h"
#include "platform/Dc.h"
#include "platform/NumText.h"
#include "platform/ui/DataFiles.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UiLoader.h"

#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>

#include <cmath>

namespace {

// Entry i here belongs to entry i of kPresetIds, and the loops over the presets run to a fixed 5,
// so the two arrays and those loops must change together.
constexpr int kPresets[] = {40, 100, 150, 200, 250};
constexpr int kPresetIds[] = {1056, 1057, 1058, 1059, 1060};
constexpr int kSlider = 1029;
constexpr int kNumber = 1019;
constexpr int kSpin = 1018;
constexpr int kFitWidth = 1023;
constexpr int kFitHeight = 1021;
constexpr int kHelp = 1434;

// The preview is laid out in pixels over the picture of bitmap 203 (160 x 159 shown). Its frame
// and the page inside it keep their places on that picture.
constexpr QRect kFrame(QPoint(3, 9), QPoint(152, 150)); // right and bottom edges included
// Exclusive edges, one past the inclusive kFrame: 3 + 150 = 153 and 9 + 142 = 151.
constexpr int kFrameRight = 153;
constexpr int kFrameBottom = 151;
constexpr int kPageLeft = 8;
constexpr int kPageTop = 14;
constexpr int kFrameWidth = 150;
constexpr int kFrameHeight = 142;
constexpr int kIconDownY = 119;
constexpr int kIconSize = 32;
constexpr pw::ColorRef kFrameColor = pw::rgb(192, 226, 192);

// The up-down runs like the zoom: up is larger. A vertical bar grows downwards, so it holds the
// mirrored value.
int spinToZoom(int value) {
    // The mapping is its own inverse, so it serves both directions: 100 gives 190, and 190 gives
    // 100 again.
    return C_ZoomDlg::kMinZoom + C_ZoomDlg::kMaxZoom - value;
}

} // namespace

class C_ZoomDlg::Preview : public QWidget {
public:
    Preview(C_ZoomDlg* dialog, QWidget* parent) : QWidget(parent), m_pDialog(dialog) {
        setFixedSize(160, 159);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        m_pDialog->PaintPreview(&painter);
    }

private:
    C_ZoomDlg* m_pDialog;
};

C_ZoomDlg::C_ZoomDlg(C_FormBaseView* view, QWidget* parent) : QDialog(parent), m_pView(view) {
    m_pTemplate = pw::Resources::loadDialog(141, this);
    if (!m_pTemplate)
        throw pw::MissingControl(QStringLiteral("141"), 0);
    setWindowTitle(m_pTemplate->windowTitle());
    setFixedSize(m_pTemplate->size());

    m_pSlider = pw::control<QSlider>(m_pTemplate, kSlider);
    m_pNumber = pw::control<QLineEdit>(m_pTemplate, kNumber);
    m_pSpin = pw::control<QScrollBar>(m_pTemplate, kSpin);
    m_pFitWidth = pw::control<QRadioButton>(m_pTemplate, kFitWidth);
    m_pFitHeight = pw::control<QRadioButton>(m_pTemplate, kFitHeight);
    for (int id : kPresetIds)
        pw::control<QRadioButton>(m_pTemplate, id);
    QWidget* place = m_pTemplate->findChild<QWidget*>(QStringLiteral("preview"));
    if (!place)
        throw pw::MissingControl(QStringLiteral("141"), 0);
    m_pPreview = new Preview(this, m_pTemplate);
    m_pPreview->move(place->pos());

    // The form window's client area less the scroll bar, and its size at the view's own scale.
    if (m_pView) {
        const int bar = m_pView->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_pView);
        m_sizeWindowPx = QSize(m_pView->width() - bar, m_pView->height() - bar);
        const float f = C_FormBaseView::ZoomFactor(100);
        m_sizeWindowMM = QSize(static_cast<int>(float(m_sizeWindowPx.width()) / f),
                               static_cast<int>(float(m_sizeWindowPx.height()) / f));
    }
    // Icons are shown at the system's icon size.
    m_iconDown = pw::Resources::iconImage(pw::icon::ZoomBelow).scaled(kIconSize, kIconSize);
    m_iconRight = pw::Resources::iconImage(pw::icon::ZoomRight).scaled(kIconSize, kIconSize);

    m_pSlider->setRange(kMinZoom, kMaxZoom);
    m_pSlider->setTickPosition(QSlider::TicksBothSides);
    m_pSlider->setTickInterval(10);
    m_pSlider->setPageStep(50);
    m_pSlider->setSingleStep(10);
    m_pSlider->setInvertedAppearance(true); // the smallest zoom at the top, as on a vertical track bar
    m_pSpin->setRange(kMinZoom, kMaxZoom);
    m_pSpin->setSingleStep(1);
    m_pSpin->setPageStep(1);
    Preset(0)->setChecked(true);

    m_pSlider->setToolTip(pw::Resources::string(61360));
    m_pNumber->setToolTip(pw::Resources::string(61361));
    m_pFitWidth->setToolTip(pw::Resources::string(61362));
    m_pFitHeight->setToolTip(pw::Resources::string(61363));

    // A button does not emit clicked for setChecked, so SetZoomValue can mark a preset without
    // running this handler; textEdited likewise stays silent on setText. valueChanged makes no
    // such distinction, hence the signal blockers around setValue.
    for (int i = 0; i < 5; ++i)
        connect(Preset(i), &QAbstractButton::clicked, this, [this, i] { OnPreset(kPresets[i]); });
    connect(m_pSlider, &QAbstractSlider::valueChanged, this, [this](int v) { OnSliderOrSpin(v); });
    connect(m_pSpin, &QAbstractSlider::valueChanged, this, [this](int v) { OnSliderOrSpin(spinToZoom(v)); });
    connect(m_pNumber, &QLineEdit::textEdited, this, [this] { OnNumberEdited(); });
    connect(m_pFitWidth, &QAbstractButton::clicked, this, [this] { OnFit(true); });
    connect(m_pFitHeight, &QAbstractButton::clicked, this, [this] { OnFit(false); });
    connect(pw::control<QPushButton>(m_pTemplate, 1), &QAbstractButton::clicked, this, &QDialog::accept);
    connect(pw::control<QPushButton>(m_pTemplate, 2), &QAbstractButton::clicked, this, &QDialog::reject);
    connect(pw::control<QPushButton>(m_pTemplate, kHelp), &QAbstractButton::clicked, this,
            [] { pw::openHelpTopic(pw::help::Zoom); });
    pw::control<QPushButton>(m_pTemplate, 1)->setDefault(true);

    // Comes last because it needs the preview, the window sizes and the slider range in place.
    SetZoom(m_wZoom);
}

C_ZoomDlg::~C_ZoomDlg() = default;

QRadioButton* C_ZoomDlg::Preset(int index) const {
    return pw::control<QRadioButton>(m_pTemplate, kPresetIds[index]);
}

void C_ZoomDlg::SetZoom(int zoom) {
    m_wZoom = zoom;
    ShowNumber(zoom);
    SetZoomValue(zoom);
}

void C_ZoomDlg::SetZoomValue(int zoom) {
    const int z = std::clamp(zoom, kMinZoom, kMaxZoom);
    {
        // Without the blocker the slider could call OnSliderOrSpin, whose ShowNumber would
        // overwrite the text being typed: a first digit 1 on the way to 120 would turn into 40.
        const QSignalBlocker block(m_pSlider);
        m_pSlider->setValue(z);
    }
    m_wZoom = z;
    // Rounds to the nearest ten, halves up, so a preset is also marked for values near it: 95 to
    // 104 mark 100, while 105 rounds to 110 and marks none.
    for (int i = 0; i < 5; ++i)
        Preset(i)->setChecked((z + 5) / 10 == kPresets[i] / 10);
    ComputePreview(z);
    m_pPreview->update();
}

void C_ZoomDlg::EnableZoomControls(bool enable) {
    m_pSlider->setEnabled(enable);
    m_pNumber->setEnabled(enable);
    m_pSpin->setEnabled(enable);
    for (int i = 0; i < 5; ++i)
        Preset(i)->setEnabled(enable);
}

void C_ZoomDlg::ShowNumber(int zoom) {
    m_pNumber->setText(pw::formatD(zoom));
    const QSignalBlocker block(m_pSpin);
    m_pSpin->setValue(spinToZoom(std::clamp(zoom, kMinZoom, kMaxZoom)));
}

// m_nFitZoom holds the zoom of the last fit that found one, 0 for none. The fit choice stays
// marked while the zoom equals it and is dropped at the first different value.
void C_ZoomDlg::UncheckFitsUnless(int zoom) {
    if (m_nFitZoom == zoom)
        return;
    m_pFitWidth->setChecked(false);
    m_pFitHeight->setChecked(false);
    m_nFitZoom = 0;
}

void C_ZoomDlg::OnPreset(int zoom) {
    SetZoomValue(zoom);
    ShowNumber(m_wZoom);
    UncheckFitsUnless(m_wZoom);
}

void C_ZoomDlg::OnSliderOrSpin(int zoom) {
    SetZoomValue(zoom);
    ShowNumber(m_wZoom);
    UncheckFitsUnless(m_wZoom);
}

// The text stays as typed while the zoom in use is clamped: with 12 in the box, slider, up-down
// and preview stand at 40. The fit check gets the typed number, so 12 also drops a fit at 40.
void C_ZoomDlg::OnNumberEdited() {
    const int z = pw::parseInt(m_pNumber->text());
    SetZoomValue(z);
    {
        const QSignalBlocker block(m_pSpin);
        m_pSpin->setValue(spinToZoom(m_wZoom));
    }
    UncheckFitsUnless(z);
}

// Tries each whole zoom and keeps the one with the smallest gap between the window's pixels and
// the page's extent plus 50. In a window 1000 pixels wide, extents of 940 and 960 both miss by 10,
// and the smaller zoom, met first, stays. A gap of 10000 or more is not taken.
int C_ZoomDlg::FindFitZoom(bool width) const {
    if (!m_pView || !m_pView->GetDocument())
        return 0;
    const DocRect page = m_pView->GetPageRect();
    const double target = width ? m_sizeWindowPx.width() : std::abs(m_sizeWindowPx.height());
    int best = 10000;
    int winner = 0;
    for (int z = kMinZoom; z <= kMaxZoom; ++z) {
        const QSize p = m_pView->DocToClientSizeAt(QSize(page.Width(), page.Height()), z);
        const double extent = width ? p.width() : p.height();
        const double d = std::fabs(target - extent - 50.0);
        if (d < best) { // a later zoom must be strictly better
            best = static_cast<int>(d);
            winner = z;
        }
    }
    return winner;
}

void C_ZoomDlg::OnFit(bool width) {
    (width ? m_pFitWidth : m_pFitHeight)->setChecked(true);
    (width ? m_pFitHeight : m_pFitWidth)->setChecked(false);
    const int z = FindFitZoom(width);
    if (z == 0)
        return; // no zoom comes near: the zoom stays as it is
    SetZoomValue(z);
    ShowNumber(m_wZoom);
    EnableZoomControls(true);
    m_nFitZoom = m_wZoom;
}

// The number box, not m_wZoom, decides the answer: text that reads as 0 gives 40, a minus sign
// gives 250.
void C_ZoomDlg::accept() {
    // Text that is not a number reads as 0, a minus sign as a very large number.
    const quint32 typed = pw::parseULong(m_pNumber->text());
    m_wZoom = static_cast<int>(std::clamp<quint32>(typed, kMinZoom, kMaxZoom));
    // The result code is the zoom, 40 to 250, so it cannot be mistaken for Rejected (0). It is not
    // Accepted (1) either, so QDialog emits finished but not accepted.
    done(m_wZoom);
}

// Sets the page's scaled size against the window's to place the preview's edges. A page 2100 wide
// at 150 percent gives 3150 + 100 = 3250. Against a window of 5000 the ratio is 0.65 and the right
// edge falls at 3 + 97 = 100; against 2600 it is 1.25, so the page overflows and the edge stops at
// 153.
void C_ZoomDlg::ComputePreview(int zoom) {
    const int w = m_pView ? m_pView->GetPageRect().Width() : 0;
    const int h = m_pView ? m_pView->GetPageRect().Height() : 0;
    m_nPreviewWidth = static_cast<int>(static_cast<long long>(w) * zoom / 100 + 100);
    m_nPreviewHeight = static_cast<int>(static_cast<long long>(h) * zoom / 100 + 100);
    // A window of no size makes every page overflow (the ratios become infinite).
    m_dRatioWidth = double(m_nPreviewWidth) / m_sizeWindowMM.width();
    m_dRatioHeight = double(m_nPreviewHeight) / m_sizeWindowMM.height();
    m_bOverflowRight = !(m_dRatioWidth < 1.0);
    m_bOverflowDown = !(m_dRatioHeight < 1.0);
    const int right =
        m_bOverflowRight ? kFrameRight : kFrame.left() + static_cast<int>(kFrameWidth * m_dRatioWidth);
    const int bottom =
        m_bOverflowDown ? kFrameBottom : kFrame.top() + static_cast<int>(kFrameHeight * m_dRatioHeight);
    m_rcPreviewPage = pw::rectFromEdges(kPageLeft, kPageTop, right, bottom);
}

void C_ZoomDlg::PaintPreview(QPainter* painter) {
    const QImage picture = pw::Resources::bitmap(pw::bmp::ZoomPreview);
    if (!picture.isNull())
        painter->drawImage(QPoint(0, 0), picture, QRect(0, 0, 160, 159));
    pw::Dc dc(painter);
    dc.setPen(pw::Pen{pw::PenStyle::Solid, 0, kFrameColor});
    dc.setBrush(pw::Brush{pw::Brush::Solid, kFrameColor, 0});
    dc.drawRectangle(pw::rectFromEdges(kFrame.left(), kFrame.top(), kFrameRight, kFrameBottom));

    const QRect page = m_rcPreviewPage;
    const int right = pw::rectRight(page);
    const int bottom = pw::rectBottom(page);
    dc.setPen(pw::Pen{pw::PenStyle::Solid, 0, 0});
    dc.setBrush(pw::Brush{pw::Brush::Solid, 0xFFFFFF, 0});
    dc.drawRectangle(page);
    dc.setPen(pw::Pen{pw::PenStyle::Solid, 0, 0xFFFFFF});
    if (m_bOverflowDown) {
        dc.drawImage(QPoint(kPageLeft + (right - kPageLeft) / 2 - 16, kIconDownY), m_iconDown);
        // White over the page's black bottom border, so the page seems to run on below the window.
        dc.drawLine(QPoint(kPageLeft + 1, bottom - 1), QPoint(right - 1, bottom - 1));
    }
    if (m_bOverflowRight) {
        dc.drawImage(QPoint(right - 32, kPageTop + (bottom - kPageTop) / 2 - 16), m_iconRight);
        dc.drawLine(QPoint(right - 1, kPageTop + 1), QPoint(right - 1, bottom));
    }
}

// Defined here because Preview is incomplete in the header, where its pointer could not convert to
// QWidget.
QWidget* C_ZoomDlg::PreviewWidget() const {
    return m_pPreview;
}
