#pragma once

#include "imaging/Bitmap.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPainter;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

// What the crop page needs of the program around it; a missing function answers "nothing".
struct C_PictureDlgHooks {
    // The paper size, in tenths of a millimetre, of the form in the active form window; nullopt
    // when no form window is active.
    std::function<std::optional<QSize>()> activeFormPaper;
    // The settings' folder for pictures (may be empty: the last picture folder serves).
    std::function<QString()> picturesFolder;
    // The last folder a picture was loaded from, with its trailing separator.
    std::function<QString()> lastPictureFolder;
    std::function<void(const QString& folder)> setLastPictureFolder;
};

// The crop page "Ořezat" (template 232): the user loads a BMP or PCX scan, marks three corners of
// the form in it (top left, bottom left, bottom right) with the help of an overview and three
// magnifiers, and the page replaces the picture by the straightened form. In real-coordinates
// mode the three points are any points whose positions on the form are known in millimetres; the
// page computes where the form's corners lie in the scan. The page also saves the picture and
// undoes the last change (one level).
//
// The page works on a working copy; the caller's picture changes only in OnOK(). It serves as a
// tab of a sheet and, never shown, as the keeper of the picture behind the adjustment page, which
// works on m_pWorking and m_pUndo directly and lets this page draw the overview into its own
// window (DrawPicture). Both templates place the frame of control 1250 at the same spot.
//
// Coordinates of frames, the viewfinder and the overview are pixels of this widget; rectangles
// keep the right and bottom edges exclusive (x + width), picture points are picture pixels with
// the top row 0.
class C_PictureDlg : public QWidget {
    Q_OBJECT
public:
    static constexpr int IDD = 232;
    static constexpr int kHelpContext = 18017;

    // The working picture is a copy of callerPicture when that holds an image; callerPicture is
    // not owned and may be null (the result then stays in m_pWorking for the caller to take).
    explicit C_PictureDlg(CKV_Bitmap* callerPicture = nullptr, QWidget* parent = nullptr);
    ~C_PictureDlg() override;

    static void SetHooks(C_PictureDlgHooks hooks);
    static const C_PictureDlgHooks& Hooks();
    // The folder pictures are loaded from: the settings' one, else the last one used.
    static QString PictureFolder();
    // The save dialog: answers the chosen full path or empty. The default is a file dialog with
    // the three save filters asking before it overwrites; tests answer it themselves.
    using SaveChooser = std::function<QString(QWidget* parent, const QString& fileName)>;
    static SaveChooser SetSaveChooser(SaveChooser chooser);
    // A progress callback that drives a progress bar while the bar exists.
    static ProgressCallback ProgressTo(QProgressBar* bar);

    // The tab text (the template's caption) and the help topic of the page.
    QString Caption() const;
    int HelpContext() const { return kHelpContext; }
    void OnHelp();
    QWidget* Template() const { return m_pTemplate; }
    // A control of the template by id; throws when the template lacks it.
    QWidget* Control(int id) const;

    // The sheet's OK: copies the working picture into the caller's picture when both exist and the
    // working picture holds an image.
    void OnOK();

    // Drawing. The overview, the magnifiers and the marks are painted from the 1:1 rendering of the
    // working picture; these calls schedule the repaint of what they name.
    // Paints the overview (and, when asked, the magnifiers and the point marks) with painter set
    // up in this widget's coordinates; nothing while m_nLoadStatus is not 0.
    void DrawOverview(QPainter& painter, bool withMagnifiers);
    // Draws the overview into target: this page (with magnifiers) or another page with a frame
    // 1250 at the same place (without them). Safe to call from target's paint event.
    void DrawPicture(QWidget* target);
    // After the working picture changed: re-measure, re-render, clear the points, redraw.
    void RebuildFromPicture();
    // The load button: the picture file dialog, then LoadFile.
    void OnLoad();
    // The save dialog and the save itself: 0 when cancelled, else the picture's save result
    // (-1 when there is no image). A failed save is reported to the user.
    int OnSave();
    void ComputeScale();
    // Moves the active point's viewfinder so that its centre is at pt (held inside the
    // overview); (-1, -1) only redraws it.
    void MoveViewfinder(QPoint pt);
    void DrawActiveMagnifier();
    // Replaces the working picture by the file's (the old one becomes the undo picture) and
    // answers 0. A file that does not load is reported to the user and changes nothing; the
    // answer is then the picture's load code (-1 not BMP or PCX, -2 unreadable, -3 damaged).
    int LoadFile(const QString& fileName);
    // The first rendering of a picture given at construction.
    void ShowPicture();
    // A click or drag at (x, y) inside a magnifier places that magnifier's point.
    void PlacePoint(int x, int y);
    // 0 done; -1 no working picture; -2 real coordinates without an active form; -3 two of the
    // points equal (real coordinates); -4 the corners cannot be computed; the picture's Cut codes
    // minus 100 otherwise.
    int CutPicture();
    void EnableRealCoords(bool on);
    // Empties the frames and unplaces all points.
    void ClearView();
    void SetMagnifierZoom(int zoom);
    // Makes point k (0 to 2) active and moves the viewfinder to its stored place.
    void SetActivePoint(int k);

    // The buttons "&Ořezat", "&Uložit ..." and "&Zpět".
    void OnCut();
    void OnSaveButton();
    void OnUndo();

    // The corners (top left, bottom left, bottom right, in picture pixels) of the form whose
    // points at mm[i] (millimetres from the page's top-left corner, y down) lie at pixel[i]:
    // 0 and corners filled, or -4 when they cannot be computed (no page size, no settling).
    static int ComputeCorners(const std::array<QPoint, 3>& mm, const std::array<QPoint, 3>& pixel,
                              int pageWidthMm, int pageHeightMm, std::array<QPoint, 3>& corners);

    // State, for the hosts and for tests.
    int LoadStatus() const { return m_nLoadStatus; }
    int Zoom() const { return m_nZoom; }
    double Scale() const { return m_dScale; }
    bool RealCoords() const { return m_bRealCoords; }
    int ActivePoint() const;
    QPoint PointPixel(int k) const { return m_ptPixel[k]; }
    QPoint PointMM(int k) const { return m_ptMM[k]; }
    void SetPointMM(int k, QPoint mm);
    QSize PageSizeMM() const { return {m_nPageWidth, m_nPageHeight}; }
    void SetPageSizeMM(QSize size);
    QRect PictureRect() const { return m_rcPicture; }
    QRect ZoomRect(int k) const { return m_rcZoom[k]; }
    QRect FinderRect() const { return m_rcFinder; }
    QRect OverviewRect() const { return m_rcOverview; }
    QPoint FinderOffset(int k) const { return m_ptFinder[k]; }
    QString FileName() const { return m_strFileName; }
    QString PathName() const { return m_strPathName; }
    CKV_Bitmap* CallerPicture() const { return m_pCallerPicture; }

    // The working picture (null when there is none) and the picture before the last load, cut or
    // adjustment (null when there is nothing to undo); both owned. The adjustment page changes
    // them directly and then calls RebuildFromPicture.
    std::unique_ptr<CKV_Bitmap> m_pWorking;
    std::unique_ptr<CKV_Bitmap> m_pUndo;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitDialog();
    void RenderPicture();
    void UpdateButtons();
    void ShowPixelLabels(int k);
    void RepaintFrames();
    QPoint StoredFinderCentre(int k) const;
    void PaintFrame(QWidget* frame, bool own);
    void PaintMagnifier(QPainter& painter, int k) const;
    void PaintPointMarks(QPainter& painter) const;
    void EditChanged(QSpinBox* edit, int value);
    QWidget* DialogOwner();

    QWidget* m_pTemplate = nullptr;
    QWidget* m_pPictureFrame = nullptr;
    std::array<QWidget*, 3> m_pZoomFrames{};
    QProgressBar* m_progress = nullptr;
    std::array<QRadioButton*, 3> m_pPointRadios{};
    std::array<QSpinBox*, 6> m_pEdits{};
    QSpinBox* m_pPageWidthEdit = nullptr;
    QSpinBox* m_pPageHeightEdit = nullptr;
    std::array<QLabel*, 6> m_pPixelLabels{};
    QButtonGroup* m_pPointGroup = nullptr;
    QButtonGroup* m_pZoomGroup = nullptr;
    QCheckBox* m_pRealCoords = nullptr;
    QPushButton* m_pLoadButton = nullptr;
    QPushButton* m_pCutButton = nullptr;
    QPushButton* m_pSaveButton = nullptr;
    QPushButton* m_pUndoButton = nullptr;
    // Frames of other pages the overview is drawn into.
    std::vector<QPointer<QWidget>> m_foreignFrames;

    QString m_strFileName;
    QString m_strPathName;
    QRect m_rcPicture;
    std::array<QRect, 3> m_rcZoom;
    QPoint m_finderPos; // the viewfinder's top-left corner relative to m_rcPicture's
    QSize m_finderSize;
    QRect m_rcFinder;
    QRect m_rcOverview;
    std::array<bool, 3> m_bActive{true, false, false};
    std::array<QPoint, 3> m_ptMM{};
    std::array<QPoint, 3> m_ptPixel{QPoint(-1, -1), QPoint(-1, -1), QPoint(-1, -1)};
    std::array<QPoint, 3> m_ptFinder{};
    CKV_Bitmap* m_pCallerPicture = nullptr;
    QImage m_dcPicture; // the working picture at 1:1
    QImage m_overview;  // m_dcPicture shrunk to the overview's size
    int m_nLoadStatus = 1;
    int m_nPicWidth = 0;
    int m_nPicHeight = 0;
    double m_dScaleX = 1.0;
    double m_dScaleY = 1.0;
    double m_dScale = 1.0;
    QColor m_crBackground;
    int m_nZoom = 4;
    bool m_bRealCoords = false;
    int m_nPageWidth = 0;
    int m_nPageHeight = 0;
    int m_nDragSource = 0;
};
