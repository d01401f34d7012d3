/*
 * Runs the page on which a picture is loaded, cropped by three points, saved and taken back one
 * step. The page works on its own copy of the caller's picture and hands it over in OnOK.
 * RenderPicture and ComputeScale derive the full image, the scale and the small overview from a
 * new picture, and an event filter paints them into the frames. The viewfinder in the overview
 * decides what the active magnifier shows, and a click in a magnifier becomes a picture pixel.
 * CutPicture gives these pixels, or corners computed from them, to the picture.
 */
#include "app/dialogs/pictures/PictureDlg.h"

#include "app/dialogs/controls/DialogWidgets.h"
#include "app/dialogs/pictures/BmpDialog.h"

#include "platform/ui/DataFiles.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UiLoader.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Control numbers in the dialog template. In the tables the place carries the meaning, so their
// entries must not be sorted: entry k of a table of three belongs to point k, counted from 0.
constexpr int kPictureFrame = 1250;
constexpr int kZoomFrames[3] = {1251, 1252, 1253};
constexpr int kPointRadios[3] = {1240, 1243, 1246};
// x and y of points 1, 2 and 3.
constexpr int kEdits[6] = {1111, 1238, 1114, 1241, 1112, 1244};
constexpr int kPixelLabels[6] = {1255, 1256, 1257, 1258, 1259, 1260};
constexpr int kPageWidth = 1291;
constexpr int kPageHeight = 1293;
// Entry i stands for the zoom 4 + i, which is also the id its radio button gets in m_pZoomGroup,
// so the last entry is zoom 8.
constexpr int kZoomRadios[5] = {1183, 1184, 1295, 1296, 1096};
constexpr int kRealCoords = 1025;
constexpr int kLoad = 1248;
constexpr int kCut = 1247;
constexpr int kSave = 1249;
constexpr int kUndo = 1062;
constexpr int kProgress = 1261;

constexpr int kCutCaption = 61251;

// The rectangles keep right and bottom exclusive, as the page's arithmetic needs.
int Right(const QRect& r) {
    return r.x() + r.width();
}
int Bottom(const QRect& r) {
    return r.y() + r.height();
}
QRect FromEdges(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left, bottom - top);
}

struct Shared {
    C_PictureDlgHooks hooks;
    C_PictureDlg::SaveChooser saveChooser;
};

Shared& State() {
    static Shared state;
    return state;
}

QString DefaultSaveChooser(QWidget* parent, const QString& fileName) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    dialog.setNameFilters({QStringLiteral("Windows Bitmap(*.bmp *.BMP)"),
                           QStringLiteral("PCX file (*.pcx *.PCX)"), QStringLiteral("All Files (*)")});
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

// The cut's result as the text of its message.
int CutMessage(int result) {
    // CutPicture answers its own failures as -1 to -4 and those of CKV_Bitmap::Cut lowered by 100,
    // so -101 here is Cut's -1. Codes of both kinds may share a text, and a code without a case
    // gets the text of the default branch.
    switch (result) {
    case -1:
    case -102:
        return 61245;
    case -2:
        return 61246;
    case -3:
    case -101:
        return 61247;
    case -4:
        return 61248;
    case -105:
        return 61250;
    default:
        return 61249;
    }
}

// The overview: every target pixel is the mean of the source pixels that fall into it, so thin
// dark lines of a scan stay visible. One source row is converted at a time, so a large picture
// never needs a second full-size copy.
QImage ShrinkToOverview(const QImage& source, int width, int height) {
    // A very long, thin picture can scale down to a height of 0; the null image then means there
    // is no overview to draw.
    if (source.isNull() || width < 1 || height < 1)
        return {};
    if (width == source.width() && height == source.height())
        return source.convertToFormat(QImage::Format_RGB32);
    QImage result(width, height, QImage::Format_RGB32);
    if (result.isNull())
        return {};
    const int w = source.width(), h = source.height();
    // The target column of each source column, worked out once for all rows. Shrinking 10 columns
    // to 4 gives 0 0 0 1 1 2 2 2 3 3. The product is formed in long long, as column times width
    // may not fit in an int.
    std::vector<int> column(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x)
        column[static_cast<size_t>(x)] = static_cast<int>(static_cast<long long>(x) * width / w);
    std::vector<quint64> sums(static_cast<size_t>(width) * 4);
    int row = 0;
    // Writes the means of the finished target row and clears the sums for the next one. It writes
    // to the row named by row, so row may move on only after the call.
    auto flush = [&] {
        QRgb* out = reinterpret_cast<QRgb*>(result.scanLine(row));
        for (int x = 0; x < width; ++x) {
            const quint64* s = &sums[static_cast<size_t>(x) * 4];
            const quint64 n = std::max<quint64>(s[3], 1);
            out[x] = qRgb(int(s[0] / n), int(s[1] / n), int(s[2] / n));
        }
        std::fill(sums.begin(), sums.end(), 0);
    };
    for (int y = 0; y < h; ++y) {
        // Source rows come in rising order, so their target rows do too, and one row of sums is
        // enough. With 10 rows shrunk to 4, rows 0 to 2 are summed and row 3, the first with
        // target 1, flushes them.
        const int target = static_cast<int>(static_cast<long long>(y) * height / h);
        if (target != row) {
            flush();
            row = target;
        }
        const QImage line = source.copy(0, y, w, 1).convertToFormat(QImage::Format_RGB32);
        if (line.isNull())
            return {};
        const QRgb* in = reinterpret_cast<const QRgb*>(line.constScanLine(0));
        for (int x = 0; x < w; ++x) {
            quint64* s = &sums[static_cast<size_t>(column[static_cast<size_t>(x)]) * 4];
            s[0] += static_cast<quint64>(qRed(in[x]));
            s[1] += static_cast<quint64>(qGreen(in[x]));
            s[2] += static_cast<quint64>(qBlue(in[x]));
            ++s[3];
        }
    }
    flush();
    return result;
}

// An inverting line of single pixels from (x0, y0) to (x1, y1), both included.
void InvertLine(QPainter& painter, int x0, int y0, int x1, int y1) {
    // Cutting a line at an edge can leave its start behind its end; drawLine would still draw it,
    // so it is dropped here.
    if (x0 > x1 || y0 > y1)
        return;
    painter.drawLine(QPoint(x0, y0), QPoint(x1, y1));
}

void SetUpInverting(QPainter& painter) {
    // Each pixel drawn is inverted, which shows on black and on white alike; the pen's colour
    // plays no part. Drawing a pixel twice restores it, so an outline must not overlap itself.
    // Width 0 keeps the pen one pixel wide.
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing, false);
}

} // namespace

void C_PictureDlg::SetHooks(C_PictureDlgHooks hooks) {
    State().hooks = std::move(hooks);
}

const C_PictureDlgHooks& C_PictureDlg::Hooks() {
    return State().hooks;
}

C_PictureDlg::SaveChooser C_PictureDlg::SetSaveChooser(SaveChooser chooser) {
    SaveChooser old = std::move(State().saveChooser);
    State().saveChooser = std::move(chooser);
    return old;
}

// The callback is handed to pictures, which may outlive the bar. The QPointer turns null when the
// bar is destroyed, and later calls then do nothing.
ProgressCallback C_PictureDlg::ProgressTo(QProgressBar* bar) {
    return [bar = QPointer<QProgressBar>(bar)](int position, int maximum) {
        if (!bar)
            return;
        if (bar->maximum() != maximum)
            bar->setRange(0, std::max(maximum, 0));
        bar->setValue(std::clamp(position, 0, std::max(maximum, 0)));
    };
}

// Builds the page from the dialog template. InitDialog has to run last because it needs the
// controls, the button groups and the working copy.
C_PictureDlg::C_PictureDlg(CKV_Bitmap* callerPicture, QWidget* parent)
    : QWidget(parent), m_pCallerPicture(callerPicture) {
    RegisterDialogWidgets();
    m_pTemplate = pw::Resources::loadDialog(IDD, this);
    if (!m_pTemplate)
        throw pw::MissingControl(QString::number(IDD), 0);
    m_pTemplate->setObjectName(QStringLiteral("d%1").arg(IDD));
    m_pTemplate->move(0, 0);
    resize(m_pTemplate->size());
    setMinimumSize(m_pTemplate->size());
    setWindowTitle(m_pTemplate->windowTitle());

    m_pPictureFrame = Control(kPictureFrame);
    for (int k = 0; k < 3; ++k) {
        m_pZoomFrames[k] = Control(kZoomFrames[k]);
        m_pPointRadios[k] = pw::control<QRadioButton>(m_pTemplate, kPointRadios[k]);
    }
    for (int i = 0; i < 6; ++i) {
        m_pEdits[i] = pw::control<QSpinBox>(m_pTemplate, kEdits[i]);
        m_pPixelLabels[i] = pw::control<QLabel>(m_pTemplate, kPixelLabels[i]);
    }
    m_pPageWidthEdit = pw::control<QSpinBox>(m_pTemplate, kPageWidth);
    m_pPageHeightEdit = pw::control<QSpinBox>(m_pTemplate, kPageHeight);
    m_pRealCoords = pw::control<QCheckBox>(m_pTemplate, kRealCoords);
    m_pLoadButton = pw::control<QPushButton>(m_pTemplate, kLoad);
    m_pCutButton = pw::control<QPushButton>(m_pTemplate, kCut);
    m_pSaveButton = pw::control<QPushButton>(m_pTemplate, kSave);
    m_pUndoButton = pw::control<QPushButton>(m_pTemplate, kUndo);
    m_progress = pw::control<QProgressBar>(m_pTemplate, kProgress);

    m_pPointGroup = new QButtonGroup(this);
    for (int k = 0; k < 3; ++k)
        m_pPointGroup->addButton(m_pPointRadios[k], k);
    m_pZoomGroup = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i)
        m_pZoomGroup->addButton(pw::control<QRadioButton>(m_pTemplate, kZoomRadios[i]), 4 + i);

    // The frames are painted by this page; filling them first makes their repaints their own.
    m_pPictureFrame->installEventFilter(this);
    for (QWidget* frame : m_pZoomFrames)
        frame->installEventFilter(this);
    m_crBackground = palette().color(QPalette::Window);

    // The page edits a duplicate, so the caller's picture stays as it was until OnOK.
    if (callerPicture && callerPicture->IsValid() == 1)
        m_pWorking.reset(callerPicture->Duplicate());

    // idClicked and clicked are not emitted by setChecked, so the setChecked calls elsewhere on
    // this page do not run these slots again.
    connect(m_pPointGroup, &QButtonGroup::idClicked, this, [this](int k) { SetActivePoint(k); });
    connect(m_pZoomGroup, &QButtonGroup::idClicked, this, [this](int zoom) { SetMagnifierZoom(zoom); });
    connect(m_pRealCoords, &QCheckBox::clicked, this, [this](bool on) {
        m_bRealCoords = on;
        EnableRealCoords(on);
    });
    connect(m_pLoadButton, &QPushButton::clicked, this, [this] {
        OnLoad();
        m_progress->setValue(0);
    });
    connect(m_pCutButton, &QPushButton::clicked, this, [this] { OnCut(); });
    connect(m_pSaveButton, &QPushButton::clicked, this, [this] { OnSaveButton(); });
    connect(m_pUndoButton, &QPushButton::clicked, this, [this] { OnUndo(); });
    for (QSpinBox* edit : m_pEdits)
        connect(edit, &QSpinBox::valueChanged, this, [this, edit](int value) { EditChanged(edit, value); });
    for (QSpinBox* edit : {m_pPageWidthEdit, m_pPageHeightEdit})
        connect(edit, &QSpinBox::valueChanged, this, [this, edit](int value) { EditChanged(edit, value); });

    InitDialog();
}

C_PictureDlg::~C_PictureDlg() = default;

QWidget* C_PictureDlg::Control(int id) const {
    return pw::control<QWidget>(m_pTemplate, id);
}

QString C_PictureDlg::Caption() const {
    return m_pTemplate->windowTitle();
}

void C_PictureDlg::OnHelp() {
    pw::openHelpTopic(kHelpContext);
}

// Brings the page to its start state. The zoom and the frame rectangles come first, as the
// viewfinder's size is computed from both, and ShowPicture follows once the state it draws from is
// set.
void C_PictureDlg::InitDialog() {
    m_pSaveButton->setEnabled(false);
    m_pCutButton->setEnabled(false);
    m_pUndoButton->setEnabled(false);

    m_nZoom = 4;
    m_pZoomGroup->button(4)->setChecked(true);

    auto inPage = [this](QWidget* frame) {
        return QRect(frame->mapTo(this, QPoint(0, 0)), frame->size()).adjusted(2, 2, -2, -2);
    };
    m_rcPicture = inPage(m_pPictureFrame);
    for (int k = 0; k < 3; ++k)
        m_rcZoom[k] = inPage(m_pZoomFrames[k]);

    m_finderPos = QPoint(0, 0);
    // The viewfinder is a magnifier's size divided by the zoom: a magnifier 120 pixels wide at
    // zoom 4 gives 30 pixels in the overview.
    m_finderSize = QSize(m_rcZoom[0].width() / m_nZoom, m_rcZoom[0].height() / m_nZoom);
    m_rcFinder = QRect(m_rcPicture.topLeft(), m_finderSize);
    m_rcOverview = m_rcPicture;

    m_bActive = {true, false, false};
    m_pPointRadios[0]->setChecked(true);

    m_bRealCoords = false;
    m_pRealCoords->setChecked(false);
    EnableRealCoords(false);

    for (int k = 0; k < 3; ++k) {
        m_ptMM[k] = QPoint(0, 0);
        m_ptFinder[k] = QPoint(0, 0);
        // (-1, -1) marks a point that is not placed yet; PaintPointMarks skips it.
        m_ptPixel[k] = QPoint(-1, -1);
    }
    for (QLabel* label : m_pPixelLabels)
        label->setText(QStringLiteral("0"));
    for (QSpinBox* edit : m_pEdits) {
        const QSignalBlocker block(edit);
        edit->setRange(0, 10000);
        edit->setValue(0);
    }

    // The page size is the active form's, in whole millimetres.
    m_nPageWidth = m_nPageHeight = 0;
    if (Hooks().activeFormPaper)
        if (const std::optional<QSize> paper = Hooks().activeFormPaper()) {
            // The form's paper comes in tenths of a millimetre: 2100 by 2970 becomes 210 by 297.
            // Without a form both stay 0, which ComputeCorners refuses.
            m_nPageWidth = paper->width() / 10;
            m_nPageHeight = paper->height() / 10;
        }
    for (auto [edit, value] :
         {std::pair(m_pPageWidthEdit, m_nPageWidth), std::pair(m_pPageHeightEdit, m_nPageHeight)}) {
        const QSignalBlocker block(edit);
        edit->setRange(0, 10000);
        edit->setValue(value);
    }

    // A value other than 0 means no picture is shown, and the viewfinder, the magnifiers and the
    // marks stay idle. ShowPicture sets 0 if there is a working picture.
    m_nLoadStatus = 1;
    m_pUndo.reset();
    m_nDragSource = 0;
    ShowPicture();

    for (int k = 0; k < 3; ++k)
        m_pPointRadios[k]->setToolTip(pw::Resources::string(61377 + k));
    for (int k = 0; k < 3; ++k) {
        m_pEdits[2 * k]->setToolTip(pw::Resources::string(61380));
        m_pEdits[2 * k + 1]->setToolTip(pw::Resources::string(61381));
    }
    m_pRealCoords->setToolTip(pw::Resources::string(61382));
    m_pLoadButton->setToolTip(pw::Resources::string(61383));
    m_pCutButton->setToolTip(pw::Resources::string(61384));
    m_pSaveButton->setToolTip(pw::Resources::string(61385));
    m_pUndoButton->setToolTip(pw::Resources::string(61386));
    m_pPageWidthEdit->setToolTip(pw::Resources::string(61387));
    m_pPageHeightEdit->setToolTip(pw::Resources::string(61388));
    for (QAbstractButton* zoom : m_pZoomGroup->buttons())
        zoom->setToolTip(pw::Resources::string(61389));
}

// Takes the size and the full image from the working picture. It must run before ComputeScale,
// which divides by the size and shrinks the image.
void C_PictureDlg::RenderPicture() {
    m_nPicWidth = m_pWorking ? m_pWorking->GetWidth() : 0;
    m_nPicHeight = m_pWorking ? m_pWorking->GetHeight() : 0;
    m_dcPicture = m_pWorking ? m_pWorking->ToImage() : QImage();
    // Dropped so that ComputeScale shrinks anew even when the new picture's overview has the same
    // size as the old one's.
    m_overview = QImage();
    m_progress->setRange(0, std::max(m_nPicWidth, 1));
    m_progress->setValue(0);
}

void C_PictureDlg::ShowPicture() {
    if (!m_pWorking)
        return;
    ClearView();
    m_pWorking->SetProgressBar(ProgressTo(m_progress));
    m_nLoadStatus = 0;
    RenderPicture();
    ComputeScale();
    // A picture the page starts with can be cropped at once, as a loaded one can.
    m_pCutButton->setEnabled(true);
    UpdateButtons();
}

void C_PictureDlg::ComputeScale() {
    if (m_nPicWidth > 0 && m_nPicHeight > 0) {
        // The smaller ratio makes the whole picture fit and keeps its proportions. A picture of
        // 2480 by 3508 in a frame inside of 496 by 877 has the ratios 0.2 and 0.25, so it is shown
        // at 0.2 as 496 by 701.
        m_dScaleX = double(m_rcPicture.width()) / m_nPicWidth;
        m_dScaleY = double(m_rcPicture.height()) / m_nPicHeight;
        m_dScale = std::min(m_dScaleX, m_dScaleY);
        // A picture is never shown larger than 1:1.
        if (m_dScale > 1.0)
            m_dScale = 1.0;
        // m_dScale is a divisor in PlacePoint and PaintMagnifier, so it must stay above 0; the
        // negated test catches NaN as well.
        if (!(m_dScale > 0.0))
            m_dScale = 1.0;
    } else {
        m_dScaleX = m_dScaleY = m_dScale = 1.0;
    }
    if (m_nLoadStatus != 0)
        return;
    // One pixel in from the frame's corner, as on the adjustment page.
    const QPoint corner = m_pPictureFrame->mapTo(this, QPoint(1, 1));
    const QSize size(static_cast<int>(m_nPicWidth * m_dScale), static_cast<int>(m_nPicHeight * m_dScale));
    m_rcOverview = QRect(corner, size);
    // Shrinking reads the whole picture, so it is left out while the overview already has this
    // size; RenderPicture empties the overview when the picture changes.
    if (m_overview.size() != size)
        m_overview = ShrinkToOverview(m_dcPicture, size.width(), size.height());
    RepaintFrames();
}

// Forgets the placed points and viewfinder positions, which belong to the pixels of one picture.
// The zoom and the active point stay.
void C_PictureDlg::ClearView() {
    // The millimetres stay: they are what the edits show, and the marks of the form they name
    // stay where they are in the next scan.
    for (int k = 0; k < 3; ++k) {
        m_ptFinder[k] = QPoint(0, 0);
        m_ptPixel[k] = QPoint(-1, -1);
    }
    m_finderPos = QPoint(0, 0);
    m_rcFinder = QRect(m_rcPicture.topLeft(), m_finderSize);
    for (QLabel* label : m_pPixelLabels)
        label->setText(QStringLiteral("0"));
    RepaintFrames();
}

void C_PictureDlg::RepaintFrames() {
    m_pPictureFrame->update();
    for (QWidget* frame : m_pZoomFrames)
        frame->update();
    for (const QPointer<QWidget>& frame : m_foreignFrames)
        if (frame)
            frame->update();
}

// The page position that, given to MoveViewfinder, puts the viewfinder's corner back where point k
// left it: MoveViewfinder takes off the same halves that are added here.
QPoint C_PictureDlg::StoredFinderCentre(int k) const {
    return m_ptFinder[k] + QPoint(m_finderSize.width() / 2, m_finderSize.height() / 2) +
           m_rcPicture.topLeft();
}

int C_PictureDlg::ActivePoint() const {
    for (int k = 0; k < 3; ++k)
        if (m_bActive[k])
            return k;
    return -1;
}

// Centres the viewfinder on pt, in page coordinates, holds it inside the overview and stores its
// corner for the active point, whose magnifier is then repainted. A coordinate of -1 keeps the
// present rectangle and only stores and repaints.
void C_PictureDlg::MoveViewfinder(QPoint pt) {
    if (m_nLoadStatus != 0)
        return;
    QRect finder = m_rcFinder;
    if (pt.x() != -1 && pt.y() != -1) {
        const int width = m_finderSize.width(), height = m_finderSize.height();
        int left = pt.x() - width / 2, right = pt.x() + width / 2;
        int top = pt.y() - height / 2, bottom = pt.y() + height / 2;
        // Held inside the overview: one pixel in from its left and top edges, flush with the others.
        const int oLeft = m_rcOverview.x(), oTop = m_rcOverview.y();
        const int oRight = Right(m_rcOverview), oBottom = Bottom(m_rcOverview);
        // The overview begins one pixel before m_rcPicture on both axes, so the added pixel makes
        // the leftmost m_finderPos.x() 0, not -1. The right and bottom edges are checked later and
        // win where the overview is smaller than the viewfinder.
        if (left <= oLeft) {
            left = oLeft + 1;
            right = oLeft + width + 1;
        }
        if (top <= oTop) {
            top = oTop + 1;
            bottom = oTop + height + 1;
        }
        if (right >= oRight) {
            left = oRight - width;
            right = oRight;
        }
        if (bottom >= oBottom) {
            top = oBottom - height;
            bottom = oBottom;
        }
        finder = FromEdges(left, top, right, bottom);
    }
    m_rcFinder = finder;
    m_finderPos = finder.topLeft() - m_rcPicture.topLeft();
    const int k = ActivePoint();
    if (k >= 0)
        m_ptFinder[k] = m_finderPos;
    DrawActiveMagnifier();
    m_pPictureFrame->update();
}

void C_PictureDlg::DrawActiveMagnifier() {
    const int k = ActivePoint();
    if (k >= 0 && m_nLoadStatus == 0)
        m_pZoomFrames[k]->update();
}

void C_PictureDlg::SetActivePoint(int k) {
    if (k < 0 || k > 2)
        return;
    // The flags must change before the move, as MoveViewfinder stores the position under the
    // active point; otherwise the point left behind would get this one's position.
    m_bActive = {k == 0, k == 1, k == 2};
    m_pPointRadios[k]->setChecked(true);
    MoveViewfinder(StoredFinderCentre(k));
}

// Turns a click in a magnifier into a picture pixel. The magnifier hit makes its point the active
// one, then the viewfinder goes back to that point's place, since the pixel is counted from the
// viewfinder's corner.
void C_PictureDlg::PlacePoint(int x, int y) {
    int k = -1;
    for (int i = 0; i < 3 && k < 0; ++i) {
        const QRect& r = m_rcZoom[i];
        if (x >= r.x() && x <= Right(r) && y >= r.y() && y <= Bottom(r))
            k = i;
    }
    if (k < 0)
        return;
    m_bActive = {k == 0, k == 1, k == 2};
    MoveViewfinder(StoredFinderCentre(k));
    m_pPointRadios[k]->setChecked(true);
    // Magnifier to overview is a division by the zoom, overview to picture one by the scale. With
    // the viewfinder at 40, a click 20 pixels into the magnifier, zoom 4 and scale 0.25, the pixel
    // is (40 + 5) / 0.25 = 180.
    const double px = (m_finderPos.x() + double(x - m_rcZoom[k].x()) / m_nZoom) / m_dScale;
    const double py = (m_finderPos.y() + double(y - m_rcZoom[k].y()) / m_nZoom) / m_dScale;
    m_ptPixel[k] = QPoint(static_cast<int>(px), static_cast<int>(py));
    ShowPixelLabels(k);
    m_pZoomFrames[k]->update();
    m_pPictureFrame->update();
}

void C_PictureDlg::ShowPixelLabels(int k) {
    m_pPixelLabels[2 * k]->setText(QString::number(static_cast<unsigned>(m_ptPixel[k].x())));
    m_pPixelLabels[2 * k + 1]->setText(QString::number(static_cast<unsigned>(m_ptPixel[k].y())));
}

void C_PictureDlg::SetMagnifierZoom(int zoom) {
    if (m_nLoadStatus != 0 || zoom < 4 || zoom > 8) {
        // Without a picture the zoom stays, and so does its radio button.
        if (QAbstractButton* radio = m_pZoomGroup->button(m_nZoom))
            radio->setChecked(true);
        return;
    }
    const int k = std::max(ActivePoint(), 0);
    MoveViewfinder(StoredFinderCentre(k));
    m_nZoom = zoom;
    // One size serves all three points, so every magnifier is repainted below, not just the active
    // one. For a 120 pixel magnifier, zoom 8 makes the viewfinder 15 wide.
    m_finderSize = QSize(m_rcZoom[0].width() / zoom, m_rcZoom[0].height() / zoom);
    // The viewfinder keeps its top-left corner and takes the new size.
    MoveViewfinder(StoredFinderCentre(k));
    for (QWidget* frame : m_pZoomFrames)
        frame->update();
    if (QAbstractButton* radio = m_pZoomGroup->button(zoom))
        radio->setChecked(true);
}

// Switches between the two meanings of the points. Off, they are the page's corners in the order
// the captions name, and CutPicture uses them as they are; on, they are marks at known
// millimetres.
void C_PictureDlg::EnableRealCoords(bool on) {
    for (QSpinBox* edit : m_pEdits)
        edit->setEnabled(on);
    m_pPageWidthEdit->setEnabled(on);
    m_pPageHeightEdit->setEnabled(on);
    static const char* const corners[3] = {"Levý horní roh", "Levý dolní roh", "Pravý dolní roh"};
    for (int k = 0; k < 3; ++k)
        m_pPointRadios[k]->setText(on ? QStringLiteral("Bod &%1").arg(k + 1) : QString::fromUtf8(corners[k]));
}

void C_PictureDlg::EditChanged(QSpinBox* edit, int value) {
    // Only what the user types or steps arrives here: the page's own writes are blocked.
    if (edit == m_pPageWidthEdit) {
        m_nPageWidth = value;
        return;
    }
    if (edit == m_pPageHeightEdit) {
        m_nPageHeight = value;
        return;
    }
    for (int i = 0; i < 6; ++i)
        if (m_pEdits[i] == edit) {
            if (i % 2 == 0)
                m_ptMM[i / 2].setX(value);
            else
                m_ptMM[i / 2].setY(value);
        }
}

void C_PictureDlg::SetPointMM(int k, QPoint mm) {
    m_ptMM[k] = mm;
    // The blockers keep EditChanged out, as the member is already set.
    const QSignalBlocker bx(m_pEdits[2 * k]), by(m_pEdits[2 * k + 1]);
    m_pEdits[2 * k]->setValue(mm.x());
    m_pEdits[2 * k + 1]->setValue(mm.y());
}

void C_PictureDlg::SetPageSizeMM(QSize size) {
    m_nPageWidth = size.width();
    m_nPageHeight = size.height();
    const QSignalBlocker bw(m_pPageWidthEdit), bh(m_pPageHeightEdit);
    m_pPageWidthEdit->setValue(size.width());
    m_pPageHeightEdit->setValue(size.height());
}

QWidget* C_PictureDlg::DialogOwner() {
    // The hidden page behind the adjustment page never shows: its dialogs belong to the window
    // the user works in.
    if (isVisible())
        return this;
    return QApplication::activeWindow();
}

void C_PictureDlg::OnLoad() {
    C_BmpDialog dialog(true, QStringLiteral("bmp"), {}, DialogOwner());
    const QString folder = PictureFolder();
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    const QString path = dialog.GetPathName();
    if (path.isEmpty())
        return;
    m_strFileName = dialog.GetFileName();
    m_strPathName = path;
    if (Hooks().setLastPictureFolder)
        Hooks().setLastPictureFolder(QFileInfo(path).absolutePath() + QLatin1Char('/'));
    LoadFile(path);
    update();
    m_pCutButton->setEnabled(true);
}

// Loads into a new object and swaps it in only after success. The picture it replaces becomes the
// undo step, so OnUndo can bring it back. Answers 0, or another value after telling the user.
int C_PictureDlg::LoadFile(const QString& fileName) {
    auto picture = std::make_unique<CKV_Bitmap>();
    picture->SetProgressBar(ProgressTo(m_progress));
    const int result = picture->LoadImage(fileName);
    if (result != 0 || picture->IsValid() != 1) {
        // The picture the user had stays, so that a wrong or damaged file loses nothing.
        const int text = result == -1   ? pw::str::PictureNotBmpOrPcx
                         : result == -2 ? pw::str::PictureUnreadable
                                        : pw::str::PictureDamaged;
        m_progress->setValue(0);
        pw::MessageBoxFromIds(pw::str::PictureLoadFailed, text, QDir::toNativeSeparators(fileName),
                              pw::mb::Ok | pw::mb::IconWarning);
        return result != 0 ? result : -3;
    }
    ClearView();
    if (m_pWorking)
        m_pUndo = std::move(m_pWorking);
    m_pWorking = std::move(picture);
    m_nLoadStatus = 0;
    RenderPicture();
    ComputeScale();
    UpdateButtons();
    return 0;
}

// The hooks are optional, so each is tested before it is called. With no folder from either, the
// answer is empty and OnLoad leaves the dialog's directory alone.
QString C_PictureDlg::PictureFolder() {
    QString folder = Hooks().picturesFolder ? Hooks().picturesFolder() : QString();
    if (folder.isEmpty() && Hooks().lastPictureFolder)
        folder = Hooks().lastPictureFolder();
    return folder;
}

// Answers 0 both for a saved picture and for a cancelled dialog, else the code of a failure the
// user has already been told of.
int C_PictureDlg::OnSave() {
    const SaveChooser& chooser = State().saveChooser;
    // The dialog opens beside the picture last loaded or saved, else in the pictures folder.
    QString offered = m_strPathName;
    if (offered.isEmpty()) {
        const QString folder = PictureFolder();
        offered = folder.isEmpty() ? m_strFileName : QDir(folder).filePath(m_strFileName);
    }
    const QString path =
        chooser ? chooser(DialogOwner(), offered) : DefaultSaveChooser(DialogOwner(), offered);
    if (path.isEmpty())
        return 0;
    m_strFileName = QFileInfo(path).fileName();
    m_strPathName = path;
    const int result = m_pWorking && m_pWorking->IsValid() == 1 ? m_pWorking->SaveImage(path, 1) : -1;
    if (result != 0)
        pw::MessageBoxFromIds(pw::str::PictureSaveFailed,
                              result == -1 ? pw::str::PictureSaveFormat : pw::str::PictureUnwritable,
                              QDir::toNativeSeparators(path), pw::mb::Ok | pw::mb::IconWarning);
    return result;
}

void C_PictureDlg::OnSaveButton() {
    if (!m_pWorking || m_pWorking->IsValid() != 1)
        return;
    OnSave();
    m_pWorking->SetProgressBar(ProgressTo(m_progress));
    RebuildFromPicture();
    DrawPicture(this);
    m_progress->setValue(0);
}

// Goes back one step. The move empties m_pUndo and destroys the picture it replaces, so there is
// no redo and the button goes off.
void C_PictureDlg::OnUndo() {
    if (m_pUndo) {
        m_pWorking = std::move(m_pUndo);
        m_pWorking->SetProgressBar(ProgressTo(m_progress));
        RenderPicture();
        ComputeScale();
        ClearView();
        DrawPicture(this);
        // (-1, -1) is no place but the sign to keep the rectangle ClearView has just reset and to
        // store it for the active point.
        MoveViewfinder(QPoint(-1, -1));
    }
    m_pUndoButton->setEnabled(false);
    UpdateButtons();
}

// Brings the view in line with a working picture that was changed in place. The points are dropped
// because they counted pixels of the picture as it was before.
void C_PictureDlg::RebuildFromPicture() {
    if (!m_pWorking || m_pWorking->IsValid() != 1)
        return;
    RenderPicture();
    ComputeScale();
    ClearView();
    DrawPicture(this);
    MoveViewfinder(QPoint(-1, -1));
    UpdateButtons();
}

void C_PictureDlg::OnCut() {
    const int result = CutPicture();
    if (result != 0) {
        pw::MessageBoxFromIds(kCutCaption, CutMessage(result), {}, pw::mb::Ok | pw::mb::IconWarning);
        return;
    }
    m_pUndoButton->setEnabled(true);
}

int C_PictureDlg::CutPicture() {
    if (!m_pWorking)
        return -1;
    // Cut changes the working picture itself, so the copy for undo has to be taken before it.
    m_pUndo.reset(m_pWorking->Duplicate());
    m_pWorking->SetProgressBar(ProgressTo(m_progress));
    // Without real coordinates the placed pixels are the corners themselves, in the order top
    // left, bottom left, bottom right.
    std::array<QPoint, 3> corners = m_ptPixel;
    if (m_bRealCoords) {
        if (!Hooks().activeFormPaper || !Hooks().activeFormPaper())
            return -2;
        // Two marks on the same pixel cannot fix a page; two that are not placed yet are equal
        // too, both being (-1, -1).
        if (m_ptPixel[0] == m_ptPixel[1] || m_ptPixel[1] == m_ptPixel[2] || m_ptPixel[2] == m_ptPixel[0])
            return -3;
        if (ComputeCorners(m_ptMM, m_ptPixel, m_nPageWidth, m_nPageHeight, corners) != 0)
            return -4;
    }
    const int result = m_pWorking->Cut(corners[0], corners[1], corners[2]);
    m_progress->setValue(0);
    if (result != 0)
        return result - 100;
    RebuildFromPicture();
    return 0;
}

// Finds the pixels of the page's corners from three marks whose millimetres and pixels are known.
// A mark at the shares u of the width and v of the height lies at TL (1 - v) + BL (v - u) + BR u,
// which is TL for 0 and 0, BL for 0 and 1, BR for 1 and 1. The three marks give six equations,
// solved by repeated approximation. On failure the answer is -4 and corners is left alone.
int C_PictureDlg::ComputeCorners(const std::array<QPoint, 3>& mm, const std::array<QPoint, 3>& pixel,
                                 int pageWidthMm, int pageHeightMm, std::array<QPoint, 3>& corners) {
    if (pageWidthMm <= 0 || pageHeightMm <= 0)
        return -4;
    // Rows 0 to 2 give the x components, rows 3 to 5 the y components; the unknowns are
    // (TLx, BLx, BRx, TLy, BLy, BRy).
    double m[6][6] = {};
    double rhs[6];
    for (int i = 0; i < 3; ++i) {
        // On a page of 210 by 297, a mark at 105, 297 has u 0.5 and v 1, so its row is 0, 0.5,
        // 0.5: halfway between bottom left and bottom right.
        const double u = (mm[i].x() * 10.0) / (pageWidthMm * 10.0);
        const double v = (mm[i].y() * 10.0) / (pageHeightMm * 10.0);
        m[i][0] = m[i + 3][3] = 1.0 - v;
        m[i][1] = m[i + 3][4] = v - u;
        m[i][2] = m[i + 3][5] = u;
        rhs[i] = pixel[i].x();
        rhs[i + 3] = pixel[i].y();
    }
    // Only rows (equations) move, so the solution stays in the order of the unknowns.
    // Rows with a zero on the diagonal are exchanged with later rows that have a value in that
    // column; a few passes settle every row, or the system has no usable order.
    bool zero = true;
    // The loop ends with the first pass that meets no zero on the diagonal. If the eighth still
    // met one, the system is refused, since the approximation divides by the diagonal.
    for (int pass = 0; pass < 8 && zero; ++pass) {
        zero = false;
        for (int i = 0; i < 6; ++i) {
            if (m[i][i] != 0.0)
                continue;
            zero = true;
            for (int j = i + 1; j < 6; ++j)
                if (m[i][j] != 0.0) {
                    std::swap(m[i], m[j]);
                    std::swap(rhs[i], rhs[j]);
                }
        }
    }
    if (zero)
        return -4;

    double oldX[6], newX[6];
    std::fill(std::begin(oldX), std::end(oldX), 0.1);
    std::fill(std::begin(newX), std::end(newX), 0.1);
    bool settled = false;
    double d = 0.0;
    // Jacobi's method: each sweep computes all unknowns from the values of the sweep before. Marks
    // at the corners themselves give ones on the diagonal and zeros elsewhere; the first sweep
    // then hits the pixels, and the second finds d = 0 and stops.
    for (int sweep = 0; sweep < 1000; ++sweep) {
        std::copy(std::begin(newX), std::end(newX), std::begin(oldX));
        d = 0.0;
        for (int i = 0; i < 6; ++i) {
            double sum = rhs[i];
            for (int j = 0; j < 6; ++j)
                if (j != i)
                    sum -= m[i][j] * oldX[j];
            newX[i] = sum / m[i][i];
            d += (newX[i] - oldX[i]) * (newX[i] - oldX[i]);
        }
        if (!std::isfinite(d))
            return -4;
        if (d < 0.1) {
            settled = true;
            break;
        }
    }
    // If 1000 sweeps did not settle, a last sum of squared changes of at most 3 is still accepted,
    // with the values from before the last sweep.
    const double* x = settled ? newX : oldX;
    if (!settled && d > 3.0)
        return -4;
    for (int i = 0; i < 6; ++i)
        // Corners far outside any picture are no corners; they would not convert to int either.
        if (!std::isfinite(x[i]) || std::abs(x[i]) > 1e9)
            return -4;
    QPoint result[3];
    for (int c = 0; c < 3; ++c)
        result[c] = QPoint(static_cast<int>(x[c]), static_cast<int>(x[c + 3]));
    corners = {result[0], result[1], result[2]};
    return 0;
}

// The working copy goes to the caller's picture only if it is valid; otherwise the caller keeps
// what it had.
void C_PictureDlg::OnOK() {
    if (m_pCallerPicture && m_pWorking && m_pWorking->IsValid() == 1)
        m_pWorking->CloneBitmap(m_pCallerPicture);
}

void C_PictureDlg::UpdateButtons() {
    m_pUndoButton->setEnabled(m_pUndo != nullptr);
    if (m_pWorking)
        m_pSaveButton->setEnabled(m_pWorking->IsValid() == 1);
}

// Repaints the page's own frames, or shows the overview in another page's picture frame. The first
// call for such a frame registers it with the event filter; later calls only ask for a repaint.
void C_PictureDlg::DrawPicture(QWidget* target) {
    if (!target)
        return;
    if (target == this) {
        RepaintFrames();
        return;
    }
    QWidget* frame = pw::findControl<QWidget>(target, kPictureFrame);
    if (!frame)
        return;
    const bool known = std::any_of(m_foreignFrames.begin(), m_foreignFrames.end(),
                                   [frame](const QPointer<QWidget>& f) { return f == frame; });
    if (!known) {
        m_foreignFrames.erase(std::remove(m_foreignFrames.begin(), m_foreignFrames.end(), nullptr),
                              m_foreignFrames.end());
        m_foreignFrames.emplace_back(frame);
        frame->installEventFilter(this);
        // An opaque frame repaints on its own, so asking from the page's paint event never makes
        // the page paint again.
        frame->setAutoFillBackground(true);
    }
    frame->update();
}

void C_PictureDlg::DrawOverview(QPainter& painter, bool withMagnifiers) {
    if (m_nLoadStatus != 0)
        return;
    if (!m_overview.isNull())
        painter.drawImage(m_rcOverview.topLeft(), m_overview);
    if (!withMagnifiers)
        return;
    for (int k = 0; k < 3; ++k)
        PaintMagnifier(painter, k);
    PaintPointMarks(painter);
}

void C_PictureDlg::PaintMagnifier(QPainter& painter, int k) const {
    if (m_nLoadStatus != 0 || m_dcPicture.isNull())
        return;
    const QRect& rc = m_rcZoom[k];
    const QPoint at = m_ptFinder[k];
    // The viewfinder is kept in overview pixels, so dividing by the scale gives picture pixels: at
    // 40, 30 wide and scale 0.25, the piece starts at pixel 160 and is 120 wide.
    const int sx = static_cast<int>(at.x() / m_dScale), sy = static_cast<int>(at.y() / m_dScale);
    const int sw = static_cast<int>(m_finderSize.width() / m_dScale);
    const int sh = static_cast<int>(m_finderSize.height() / m_dScale);
    if (sw <= 0 || sh <= 0)
        return;
    // The magnifier shows the viewfinder's area zoom times larger than the overview does, pixels
    // as blocks.
    const QImage piece = m_dcPicture.copy(sx, sy, sw, sh);
    painter.save();
    painter.setClipRect(rc);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rc, piece);
    const QPoint p = m_ptPixel[k];
    if (p.x() >= 0 && sx <= p.x() && p.x() <= sx + sw && sy <= p.y() && p.y() <= sy + sh) {
        // The way back from PlacePoint: pixel 180 in a piece that starts at 160, is 120 wide and
        // is drawn 120 wide lies 20 from the edge. At scale 1 a picture pixel is a block as wide
        // as the zoom, so half the zoom leads to its middle.
        const int mx = static_cast<int>((p.x() - sx) * rc.width() / double(sw)) + rc.x() + m_nZoom / 2;
        const int my = static_cast<int>((p.y() - sy) * rc.height() / double(sh)) + rc.y() + m_nZoom / 2;
        SetUpInverting(painter);
        // Arms of 5 pixels, cut at the magnifier's edges; the centre is inverted twice.
        const int left = mx - rc.x() <= 5 ? rc.x() : mx - 5;
        const int top = my - rc.y() <= 5 ? rc.y() : my - 5;
        const int right = Right(rc) - mx <= 5 ? Right(rc) : mx + 6;
        const int bottom = Bottom(rc) - my <= 5 ? Bottom(rc) : my + 6;
        InvertLine(painter, left, my, right - 1, my);
        InvertLine(painter, mx, top, mx, bottom - 1);
    }
    painter.restore();
}

void C_PictureDlg::PaintPointMarks(QPainter& painter) const {
    if (m_nLoadStatus != 0)
        return;
    painter.save();
    SetUpInverting(painter);
    // The arms are cut at the area the picture takes, so a mark near its edge does not run out
    // over the empty part of the frame.
    const int minX = m_rcPicture.x(), maxX = m_rcPicture.x() + static_cast<int>(m_nPicWidth * m_dScale);
    const int minY = m_rcPicture.y(), maxY = m_rcPicture.y() + static_cast<int>(m_nPicHeight * m_dScale);
    for (const QPoint& p : m_ptPixel) {
        if (p == QPoint(-1, -1))
            continue;
        const int cx = static_cast<int>(p.x() * m_dScale) + m_rcPicture.x();
        const int cy = static_cast<int>(p.y() * m_dScale) + m_rcPicture.y();
        InvertLine(painter, std::max(cx - 3, minX), cy, std::min(cx + 4, maxX) - 1, cy);
        InvertLine(painter, cx, std::max(cy - 3, minY), cx, std::min(cy + 4, maxY) - 1);
    }
    painter.restore();
}

void C_PictureDlg::PaintFrame(QWidget* frame, bool own) {
    // Composed in an image of the frame's inside, where the inverting marks work as on a screen
    // of old, then copied onto the frame; the frame's edge stays.
    const QRect inside = frame->rect().adjusted(1, 1, -1, -1);
    if (inside.isEmpty())
        return;
    // Own frames are drawn in page coordinates, so the painter is shifted by the frame's place on
    // the page; another page's frame uses its own coordinates.
    const QPoint origin = own ? frame->mapTo(this, QPoint(0, 0)) : QPoint(0, 0);
    QImage image(inside.size(), QImage::Format_RGB32);
    image.fill(own ? m_crBackground : frame->palette().color(QPalette::Window));
    {
        QPainter p(&image);
        p.translate(-(origin + inside.topLeft()));
        if (frame == m_pPictureFrame) {
            DrawOverview(p, false);
            PaintPointMarks(p);
            if (m_nLoadStatus == 0) {
                SetUpInverting(p);
                const QRect& f = m_rcFinder;
                const int l = f.x(), t = f.y(), r = Right(f), b = Bottom(f);
                // Each pixel of the outline once, so that it inverts cleanly.
                InvertLine(p, l, t, r - 1, t);
                // Every corner belongs to one side: (r, t) to this one, (r, b) to the bottom, (l,
                // b) to the left. A corner drawn by two sides would be inverted back.
                InvertLine(p, r, t, r, b - 1);
                InvertLine(p, l + 1, b, r, b);
                InvertLine(p, l, t + 1, l, b);
            }
        } else if (!own) {
            // Another page's frame at the same place as this page's: the overview alone.
            if (m_nLoadStatus == 0 && !m_overview.isNull())
                p.drawImage(QPoint(1, 1), m_overview);
        } else {
            for (int k = 0; k < 3; ++k)
                if (frame == m_pZoomFrames[k])
                    PaintMagnifier(p, k);
        }
    }
    QPainter painter(frame);
    painter.drawImage(inside.topLeft(), image);
}

// Takes over the painting of the page's own and the registered frames; true tells Qt the event is
// dealt with, so the frame does not paint over the result.
bool C_PictureDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint) {
        auto* frame = qobject_cast<QWidget*>(watched);
        const bool own = frame == m_pPictureFrame ||
                         std::find(m_pZoomFrames.begin(), m_pZoomFrames.end(), frame) != m_pZoomFrames.end();
        const bool foreign = !own && std::any_of(m_foreignFrames.begin(), m_foreignFrames.end(),
                                                 [frame](const QPointer<QWidget>& f) { return f == frame; });
        if (own || foreign) {
            // The frame's own edge first, then the picture inside it.
            frame->removeEventFilter(this);
            // With the filter still installed, sendEvent would come back here without end.
            QCoreApplication::sendEvent(frame, event);
            frame->installEventFilter(this);
            PaintFrame(frame, own);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void C_PictureDlg::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (m_crBackground != palette().color(QPalette::Window))
        m_crBackground = palette().color(QPalette::Window);
    UpdateButtons();
}

// A press decides where a drag counts: 0 for the overview, 1 to 3 for the magnifiers.
// mouseMoveEvent compares with this, so a drag begun in the overview places no point when it
// crosses a magnifier.
void C_PictureDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint pt = event->position().toPoint();
        if (pt.x() >= m_rcOverview.x() && pt.x() <= Right(m_rcOverview) && pt.y() >= m_rcOverview.y() &&
            pt.y() <= Bottom(m_rcOverview)) {
            MoveViewfinder(pt);
            m_nDragSource = 0;
        }
        // The x range is taken from the first magnifier for all three, so they have to stand in
        // one column.
        for (int k = 0; k < 3; ++k)
            if (pt.x() >= m_rcZoom[0].x() && pt.x() < Right(m_rcZoom[0]) && pt.y() >= m_rcZoom[k].y() &&
                pt.y() < Bottom(m_rcZoom[k])) {
                m_nDragSource = k + 1;
                PlacePoint(pt.x(), pt.y());
                break;
            }
    }
    QWidget::mousePressEvent(event);
}

void C_PictureDlg::mouseMoveEvent(QMouseEvent* event) {
    // Equality, not a mask: a second button held down stops the dragging, and so does Shift or
    // Ctrl.
    const bool onlyLeft = event->buttons() == Qt::LeftButton &&
                          !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
    if (onlyLeft) {
        const QPoint pt = event->position().toPoint();
        if (m_nDragSource == 0 && pt.x() >= m_rcOverview.x() && pt.x() <= Right(m_rcOverview) &&
            pt.y() >= m_rcOverview.y() && pt.y() <= Bottom(m_rcOverview))
            MoveViewfinder(pt);
        for (int k = 0; k < 3; ++k)
            if (m_nDragSource == k + 1 && pt.x() >= m_rcZoom[0].x() && pt.x() < Right(m_rcZoom[0]) &&
                pt.y() >= m_rcZoom[k].y() && pt.y() < Bottom(m_rcZoom[k]))
                PlacePoint(pt.x(), pt.y());
    }
    QWidget::mouseMoveEvent(event);
}
