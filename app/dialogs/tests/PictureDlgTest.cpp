#include "app/dialogs/pictures/PictureDlg.h"

#include "app/dialogs/pictures/BmpDialog.h"
#include "app/dialogs/tests/PictureFixtures.h"

#include "imaging/Bitmap.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ResourceLibrary.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UiLoader.h"

#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QPoint& p, std::ostream* os) {
    *os << '(' << p.x() << ", " << p.y() << ')';
}
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << '(' << r.x() << ", " << r.y() << ' ' << r.width() << 'x' << r.height() << ')';
}

namespace {

using picture_fixtures::Bmp;
using picture_fixtures::SolidBmp;

QRgb Colour(const CKV_Bitmap& b, int x, int y) {
    const DWORD c = b.GetRGBColor(x, b.GetHeight() - 1 - y);
    return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The map from page fractions to picture pixels that the corners define.
QPointF Map(const std::array<QPoint, 3>& c, double u, double v) {
    return QPointF(c[0].x() * (1 - v) + c[1].x() * (v - u) + c[2].x() * u,
                   c[0].y() * (1 - v) + c[1].y() * (v - u) + c[2].y() * u);
}

} // namespace

class PictureDlgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        library = std::make_unique<pw::ResourceLibrary>();
        ASSERT_TRUE(library->load());
    }
    static void TearDownTestSuite() { library.reset(); }
    void SetUp() override {
        C_PictureDlgHooks hooks;
        hooks.activeFormPaper = [this]() -> std::optional<QSize> { return paper; };
        hooks.picturesFolder = [] { return QString(); };
        hooks.lastPictureFolder = [this] { return lastFolder; };
        hooks.setLastPictureFolder = [this](const QString& f) { lastFolder = f; };
        C_PictureDlg::SetHooks(hooks);
        pw::setMessageBoxHandler([this](const pw::MessageBoxRequest& r) {
            messages << r.caption + " | " + r.text;
            return pw::mb::IdOk;
        });
    }
    void TearDown() override {
        C_PictureDlg::SetHooks({});
        C_PictureDlg::SetSaveChooser({});
        C_BmpDialog::SetRunner({});
        pw::setMessageBoxHandler({});
    }
    QString File(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    std::unique_ptr<CKV_Bitmap> Picture(const QByteArray& bmp) {
        auto b = std::make_unique<CKV_Bitmap>();
        EXPECT_EQ(b->LoadImage(File("fixture.bmp", bmp)), 0);
        return b;
    }
    // The load dialog answers with path (empty: cancelled).
    void ChooseInLoadDialog(const QString& path) {
        C_BmpDialog::SetRunner([path](C_BmpDialog& d) {
            if (path.isEmpty())
                return int(QDialog::Rejected);
            d.selectFile(path);
            return int(QDialog::Accepted);
        });
    }
    static QString Message(int caption, int text, const QString& extra = {}) {
        return pw::Resources::string(caption) + " | " + pw::Resources::string(text) + extra;
    }
    static QStringList Labels(const C_PictureDlg& page) {
        QStringList out;
        for (int id = 1255; id <= 1260; ++id)
            out << pw::control<QLabel>(page.Template(), id)->text();
        return out;
    }
    static QPushButton* Button(const C_PictureDlg& page, int id) {
        return pw::control<QPushButton>(page.Template(), id);
    }
    // A point in magnifier k, dx and dy pixels from its top-left corner.
    static QPoint InMagnifier(const C_PictureDlg& page, int k, int dx, int dy) {
        return page.ZoomRect(k).topLeft() + QPoint(dx, dy);
    }
    // Moves the viewfinder of point k so that its top-left corner lies at offset from the
    // picture frame's, then clicks d pixels into its magnifier.
    static void Place(C_PictureDlg& page, int k, QPoint offset, QPoint d) {
        page.SetActivePoint(k);
        const QSize f = page.FinderRect().size();
        QTest::mouseClick(&page, Qt::LeftButton, {},
                          page.PictureRect().topLeft() + offset + QPoint(f.width() / 2, f.height() / 2));
        QTest::mouseClick(&page, Qt::LeftButton, {}, InMagnifier(page, k, d.x(), d.y()));
    }

    static inline std::unique_ptr<pw::ResourceLibrary> library;
    QTemporaryDir dir;
    std::optional<QSize> paper = QSize(2100, 2970);
    QString lastFolder;
    QStringList messages;
};

TEST_F(PictureDlgTest, StartsFromACopyOfTheCallersPictureWithItsControlsSet) {
    auto caller = Picture(SolidBmp(40, 30, qRgb(200, 0, 0)));
    C_PictureDlg page(caller.get());
    EXPECT_EQ(page.Caption(), "Ořezat");
    ASSERT_TRUE(page.m_pWorking);
    EXPECT_NE(page.m_pWorking.get(), caller.get());
    EXPECT_EQ(page.m_pWorking->GetWidth(), 40);
    EXPECT_FALSE(page.m_pUndo);
    EXPECT_EQ(page.LoadStatus(), 0);
    // A picture smaller than the frame is shown 1:1, never enlarged.
    EXPECT_EQ(page.Scale(), 1.0);
    EXPECT_EQ(page.OverviewRect().size(), QSize(40, 30));
    EXPECT_EQ(page.Zoom(), 4);
    EXPECT_EQ(page.PageSizeMM(), QSize(210, 297));
    EXPECT_EQ(pw::control<QSpinBox>(page.Template(), 1291)->value(), 210);
    EXPECT_EQ(page.ActivePoint(), 0);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(page.PointPixel(k), QPoint(-1, -1));
    EXPECT_EQ(Labels(page), QStringList(6, "0"));
    EXPECT_TRUE(Button(page, 1247)->isEnabled());
    EXPECT_FALSE(Button(page, 1062)->isEnabled());
    // Outside real-coordinates mode the points are the corners and the millimetres are off.
    EXPECT_EQ(pw::control<QRadioButton>(page.Template(), 1243)->text(), "Levý dolní roh");
    EXPECT_FALSE(pw::control<QSpinBox>(page.Template(), 1111)->isEnabled());
    EXPECT_EQ(pw::control<QRadioButton>(page.Template(), 1240)->toolTip(), pw::Resources::string(61377));

    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    const QImage shown = page.grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(page.OverviewRect().center())), QColor(200, 0, 0));
    EXPECT_TRUE(Button(page, 1249)->isEnabled()); // a picture can be saved

    // Without a picture, or with an empty one, there is nothing to show.
    CKV_Bitmap empty;
    C_PictureDlg none(&empty);
    EXPECT_FALSE(none.m_pWorking);
    EXPECT_EQ(none.LoadStatus(), 1);
    // Without an active form window the page size is unknown.
    paper.reset();
    C_PictureDlg noForm;
    EXPECT_EQ(noForm.PageSizeMM(), QSize(0, 0));
}

TEST_F(PictureDlgTest, TheViewfinderStaysInsideTheOverview) {
    auto caller = Picture(SolidBmp(1000, 800, qRgb(90, 90, 90)));
    C_PictureDlg page(caller.get());
    const QRect o = page.OverviewRect();
    ASSERT_LT(page.Scale(), 1.0);
    ASSERT_EQ(o.size(), QSize(int(1000 * page.Scale()), int(800 * page.Scale())));
    // The viewfinder shows a magnifier's area at a quarter of its size.
    const QSize full(page.ZoomRect(0).width() / 4, page.ZoomRect(0).height() / 4);
    EXPECT_EQ(page.FinderRect(), QRect(page.PictureRect().topLeft(), full));
    // Centred on the press, it spans whole halves on each side.
    const QSize half(full.width() / 2, full.height() / 2);
    const QSize even = half * 2;
    const int right = o.x() + o.width(), bottom = o.y() + o.height();
    struct Case {
        QPoint press;
        QRect finder;
    };
    // One pixel in from the left and top edges, flush with the right and bottom edges.
    const Case cases[] = {
        {o.topLeft(), QRect(o.topLeft() + QPoint(1, 1), full)},
        {QPoint(right, bottom), QRect(QPoint(right - full.width(), bottom - full.height()), full)},
        {QPoint(o.x() + 1, bottom - 1), QRect(QPoint(o.x() + 1, bottom - full.height()), full)},
        {o.center(), QRect(o.center() - QPoint(half.width(), half.height()), even)},
    };
    for (const Case& c : cases) {
        QTest::mouseClick(&page, Qt::LeftButton, {}, c.press);
        EXPECT_EQ(page.FinderRect(), c.finder) << c.press.x() << "," << c.press.y();
        EXPECT_EQ(page.FinderOffset(0), c.finder.topLeft() - page.PictureRect().topLeft());
    }
    // A drag goes on moving it; a drag far outside the overview does nothing there.
    QTest::mousePress(&page, Qt::LeftButton, {}, o.center());
    const QPoint to = o.center() + QPoint(10, 5);
    QMouseEvent drag(QEvent::MouseMove, QPointF(to), QPointF(), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&page, &drag);
    EXPECT_EQ(page.FinderRect(), QRect(to - QPoint(half.width(), half.height()), even));
    const QRect before = page.FinderRect();
    QMouseEvent away(QEvent::MouseMove, QPointF(right + 40, bottom + 40), QPointF(), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&page, &away);
    EXPECT_EQ(page.FinderRect(), before);
    // With Shift held the drag does not move it.
    QMouseEvent shifted(QEvent::MouseMove, QPointF(o.center()), QPointF(), Qt::NoButton, Qt::LeftButton,
                        Qt::ShiftModifier);
    QCoreApplication::sendEvent(&page, &shifted);
    EXPECT_EQ(page.FinderRect(), before);
    QTest::mouseRelease(&page, Qt::LeftButton, {}, o.center());
}

TEST_F(PictureDlgTest, AClickInAMagnifierPlacesItsPoint) {
    C_PictureDlg probe;
    const QSize frame = probe.PictureRect().size();
    // Twice the frame: the overview is at scale 0.5.
    auto caller = Picture(SolidBmp(frame.width() * 2, frame.height() * 2, qRgb(0, 0, 0)));
    C_PictureDlg page(caller.get());
    ASSERT_EQ(page.Scale(), 0.5);

    page.SetActivePoint(1);
    const QSize f = page.FinderRect().size();
    page.MoveViewfinder(page.PictureRect().topLeft() + QPoint(10, 20) +
                        QPoint(f.width() / 2, f.height() / 2));
    ASSERT_EQ(page.FinderOffset(1), QPoint(10, 20));
    page.SetActivePoint(0);
    QTest::mouseClick(&page, Qt::LeftButton, {}, InMagnifier(page, 1, 8, 12));
    EXPECT_EQ(page.ActivePoint(), 1);
    EXPECT_TRUE(pw::control<QRadioButton>(page.Template(), 1243)->isChecked());
    EXPECT_FALSE(pw::control<QRadioButton>(page.Template(), 1240)->isChecked());
    // trunc((10 + 8 / 4) / 0.5), trunc((20 + 12 / 4) / 0.5)
    EXPECT_EQ(page.PointPixel(1), QPoint(24, 46));
    EXPECT_EQ(Labels(page), (QStringList{"0", "0", "24", "46", "0", "0"}));
    EXPECT_EQ(page.PointPixel(0), QPoint(-1, -1));
    // The stored viewfinder of the point is where it was.
    EXPECT_EQ(page.FinderOffset(1), QPoint(10, 20));
}

TEST_F(PictureDlgTest, TheZoomResizesTheViewfinderAroundItsCorner) {
    auto caller =
        Picture(Bmp(600, 500, [](int x, int y) { return (x / 8 + y / 8) % 2 ? qRgb(255, 255, 255) : 0; }));
    C_PictureDlg page(caller.get());
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    page.MoveViewfinder(page.OverviewRect().center());
    const QPoint corner = page.FinderRect().topLeft();
    const QSize zoomFrame = page.ZoomRect(0).size();
    const int radios[] = {1183, 1184, 1295, 1296, 1096};
    for (int zoom = 4; zoom <= 8; ++zoom) {
        QTest::mouseClick(pw::control<QRadioButton>(page.Template(), radios[zoom - 4]), Qt::LeftButton);
        EXPECT_EQ(page.Zoom(), zoom);
        const QSize f(zoomFrame.width() / zoom / 2 * 2, zoomFrame.height() / zoom / 2 * 2);
        EXPECT_EQ(page.FinderRect(), QRect(corner, f)) << zoom;
    }
    // Without a picture there is nothing to zoom: the choice stays at 4.
    C_PictureDlg empty;
    QTest::mouseClick(pw::control<QRadioButton>(empty.Template(), 1296), Qt::LeftButton);
    EXPECT_EQ(empty.Zoom(), 4);
    EXPECT_TRUE(pw::control<QRadioButton>(empty.Template(), 1183)->isChecked());

    // The magnifier shows the viewfinder's area: its top-left pixel is the picture's pixel under
    // the viewfinder's top-left corner.
    const QImage shown = page.grab().toImage();
    const QPoint src(int(page.FinderOffset(0).x() / page.Scale()),
                     int(page.FinderOffset(0).y() / page.Scale()));
    const QRgb expected = (src.x() / 8 + src.y() / 8) % 2 ? qRgb(255, 255, 255) : 0;
    EXPECT_EQ(QColor(shown.pixel(page.ZoomRect(0).topLeft() + QPoint(1, 1))), QColor(expected));
}

TEST_F(PictureDlgTest, CutStraightensThePictureAndUndoTakesOneStepBack) {
    // A white picture with a black square whose corners the user marks.
    auto caller = Picture(Bmp(120, 100, [](int x, int y) {
        return x >= 20 && x < 80 && y >= 10 && y < 70 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    }));
    C_PictureDlg page(caller.get());
    ASSERT_EQ(page.Scale(), 1.0);
    ChooseInLoadDialog({});
    QTest::mouseClick(Button(page, 1248), Qt::LeftButton); // cancelled: nothing changes
    EXPECT_EQ(page.m_pWorking->GetWidth(), 120);
    EXPECT_FALSE(page.m_pUndo);

    // Magnifier pixels at zoom 4 are picture pixels times 4.
    const QPoint corners[3] = {QPoint(20, 10), QPoint(20, 69), QPoint(79, 69)};
    for (int k = 0; k < 3; ++k)
        Place(page, k, corners[k] - QPoint(4, 4), QPoint(16, 16));
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(page.PointPixel(k), corners[k]);
    QTest::mouseClick(Button(page, 1247), Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    ASSERT_TRUE(page.m_pUndo);
    EXPECT_EQ(page.m_pUndo->GetWidth(), 120);
    EXPECT_EQ(page.m_pWorking->GetWidth(), int(1.1 * 59));
    EXPECT_EQ(page.m_pWorking->GetHeight(), int(1.1 * 59));
    EXPECT_EQ(Colour(*page.m_pWorking, 30, 30), qRgb(0, 0, 0));
    EXPECT_TRUE(Button(page, 1062)->isEnabled());
    // The cut leaves every point unplaced.
    EXPECT_EQ(Labels(page), QStringList(6, "0"));
    EXPECT_EQ(page.PointPixel(2), QPoint(-1, -1));
    // So cutting again says the points are equal.
    QTest::mouseClick(Button(page, 1247), Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{Message(61251, 61247)});

    // That failed cut replaced the undo picture by the cut one; undo goes back one step only.
    QTest::mouseClick(Button(page, 1062), Qt::LeftButton);
    EXPECT_EQ(page.m_pWorking->GetWidth(), int(1.1 * 59));
    EXPECT_FALSE(page.m_pUndo);
    EXPECT_FALSE(Button(page, 1062)->isEnabled());
    page.OnUndo();
    EXPECT_EQ(page.m_pWorking->GetWidth(), int(1.1 * 59));

    // Only OK hands the result to the caller.
    EXPECT_EQ(caller->GetWidth(), 120);
    page.OnOK();
    EXPECT_EQ(caller->GetWidth(), int(1.1 * 59));
    EXPECT_NE(page.m_pWorking.get(), caller.get());
}

TEST_F(PictureDlgTest, CutFailuresAreReported) {
    struct Case {
        const char* what;
        bool real;
        std::array<QPoint, 3> pixels; // placed at scale 1 through their magnifiers
        std::array<QPoint, 3> mm;
        bool form;
        int text;
    };
    const Case cases[] = {
        {"fourth corner outside", false, {QPoint(5, 5), QPoint(50, 90), QPoint(95, 5)}, {}, true, 61249},
        {"no form window", true, {QPoint(5, 5), QPoint(5, 60), QPoint(60, 60)}, {}, false, 61246},
        {"equal points", true, {QPoint(5, 5), QPoint(5, 5), QPoint(60, 60)}, {}, true, 61247},
        // Points typed far from the corners they stand for: the iteration does not settle.
        {"far points",
         true,
         {QPoint(5, 5), QPoint(5, 60), QPoint(60, 60)},
         {QPoint(200, 280), QPoint(190, 20), QPoint(10, 30)},
         true,
         61248},
    };
    for (const Case& c : cases) {
        auto caller = Picture(SolidBmp(100, 100, qRgb(10, 20, 30)));
        C_PictureDlg page(caller.get());
        if (c.real)
            QTest::mouseClick(pw::control<QCheckBox>(page.Template(), 1025), Qt::LeftButton);
        ASSERT_EQ(page.RealCoords(), c.real);
        for (int k = 0; k < 3; ++k) {
            page.SetPointMM(k, c.mm[k]);
            Place(page, k, c.pixels[k] - QPoint(4, 4), QPoint(16, 16));
        }
        if (!c.form)
            paper.reset();
        messages.clear();
        QTest::mouseClick(Button(page, 1247), Qt::LeftButton);
        EXPECT_EQ(messages, QStringList{Message(61251, c.text)}) << c.what;
        EXPECT_EQ(page.m_pWorking->GetWidth(), 100) << c.what;
        // A failed cut leaves a copy of the picture to undo to.
        ASSERT_TRUE(page.m_pUndo) << c.what;
        EXPECT_EQ(page.m_pUndo->GetWidth(), 100);
        paper = QSize(2100, 2970);
    }
    C_PictureDlg nothing;
    EXPECT_FALSE(Button(nothing, 1247)->isEnabled());
    nothing.OnCut();
    EXPECT_EQ(messages.last(), Message(61251, 61245));
}

TEST_F(PictureDlgTest, RealCoordinatesModeNamesThePointsAndEnablesTheMillimetres) {
    C_PictureDlg page;
    auto* check = pw::control<QCheckBox>(page.Template(), 1025);
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_TRUE(page.RealCoords());
    EXPECT_EQ(pw::control<QRadioButton>(page.Template(), 1240)->text(), "Bod &1");
    for (int id : {1111, 1238, 1114, 1241, 1112, 1244, 1291, 1293})
        EXPECT_TRUE(pw::control<QSpinBox>(page.Template(), id)->isEnabled()) << id;
    // What the user types is taken; what the page writes is shown.
    auto* y2 = pw::control<QSpinBox>(page.Template(), 1241);
    y2->setFocus();
    y2->selectAll();
    QTest::keyClicks(y2, "150");
    EXPECT_EQ(page.PointMM(1), QPoint(0, 150));
    QTest::keyClick(y2, Qt::Key_Up);
    EXPECT_EQ(page.PointMM(1), QPoint(0, 151));
    // Clearing the view unplaces the points but keeps the millimetres the edits show.
    page.ClearView();
    EXPECT_EQ(page.PointMM(1), QPoint(0, 151));
    EXPECT_EQ(y2->value(), 151);
    page.SetPageSizeMM(QSize(100, 200));
    EXPECT_EQ(pw::control<QSpinBox>(page.Template(), 1293)->value(), 200);
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_EQ(pw::control<QRadioButton>(page.Template(), 1246)->text(), "Pravý dolní roh");
    EXPECT_FALSE(y2->isEnabled());
}

TEST(PictureDlgCorners, TheSolvedCornersReproduceThePoints) {
    std::array<QPoint, 3> corners;
    // Points typed at the page's own corners: the corners are the points themselves.
    const std::array<QPoint, 3> at = {QPoint(31, 42), QPoint(35, 980), QPoint(702, 990)};
    ASSERT_EQ(
        C_PictureDlg::ComputeCorners({QPoint(0, 0), QPoint(0, 297), QPoint(210, 297)}, at, 210, 297, corners),
        0);
    EXPECT_EQ(corners, at);

    struct Case {
        const char* what;
        std::array<QPoint, 3> mm;
        std::array<QPoint, 3> pixel;
    };
    const Case cases[] = {
        {"near their corners",
         {QPoint(10, 12), QPoint(8, 280), QPoint(200, 285)},
         {QPoint(80, 95), QPoint(70, 2300), QPoint(1650, 2330)}},
        // Typed in another order than the corners: zeros on the diagonal, the rows are reordered,
        // and the corners still come out as top left, bottom left, bottom right.
        {"other order",
         {QPoint(0, 300), QPoint(0, 0), QPoint(200, 290)},
         {QPoint(110, 2400), QPoint(100, 90), QPoint(1623, 2351)}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(C_PictureDlg::ComputeCorners(c.mm, c.pixel, 210, 300, corners), 0) << c.what;
        for (int i = 0; i < 3; ++i) {
            const QPointF p = Map(corners, c.mm[i].x() / 210.0, c.mm[i].y() / 300.0);
            EXPECT_NEAR(p.x(), c.pixel[i].x(), 3.0) << c.what << " point " << i;
            EXPECT_NEAR(p.y(), c.pixel[i].y(), 3.0) << c.what << " point " << i;
        }
    }

    // No page size, or points far from their corners: no corners.
    const std::array<QPoint, 3> pixels = {QPoint(1, 1), QPoint(1, 50), QPoint(50, 50)};
    EXPECT_EQ(C_PictureDlg::ComputeCorners({QPoint(0, 0), QPoint(0, 297), QPoint(210, 297)}, pixels, 0, 297,
                                           corners),
              -4);
    EXPECT_EQ(C_PictureDlg::ComputeCorners({QPoint(0, 0), QPoint(0, 297), QPoint(210, 297)}, pixels, 210, -1,
                                           corners),
              -4);
    EXPECT_EQ(C_PictureDlg::ComputeCorners({QPoint(200, 280), QPoint(190, 20), QPoint(10, 30)}, pixels, 210,
                                           297, corners),
              -4);
    // Point 2 in the middle of the page: reordered, the iteration does not settle, and nothing
    // divides by zero.
    EXPECT_EQ(C_PictureDlg::ComputeCorners({QPoint(10, 10), QPoint(105, 150), QPoint(200, 290)},
                                           {QPoint(100, 90), QPoint(900, 1250), QPoint(1700, 2430)}, 210, 300,
                                           corners),
              -4);
    // Every point on one spot of the page: no order of the rows helps.
    EXPECT_EQ(C_PictureDlg::ComputeCorners({QPoint(50, 50), QPoint(50, 50), QPoint(50, 50)}, pixels, 100, 100,
                                           corners),
              -4);
}

TEST_F(PictureDlgTest, RealCoordinatesCutTheFormOutOfTheScan) {
    // A scan of a 100 x 50 mm form at 1 pixel per mm, lying at (10, 8) in a larger grey picture.
    auto caller = Picture(Bmp(130, 70, [](int x, int y) {
        return x >= 10 && x < 110 && y >= 8 && y < 58 ? qRgb(255, 255, 255) : qRgb(128, 128, 128);
    }));
    paper = QSize(1000, 500);
    C_PictureDlg page(caller.get());
    QTest::mouseClick(pw::control<QCheckBox>(page.Template(), 1025), Qt::LeftButton);
    // Three marks printed on the form near its corners, at known millimetres.
    const QPoint mm[3] = {QPoint(5, 5), QPoint(5, 45), QPoint(95, 45)};
    for (int k = 0; k < 3; ++k) {
        page.SetPointMM(k, mm[k]);
        Place(page, k, QPoint(10, 8) + mm[k] - QPoint(4, 4), QPoint(16, 16));
        ASSERT_EQ(page.PointPixel(k), QPoint(10, 8) + mm[k]);
    }
    QTest::mouseClick(Button(page, 1247), Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    // The corners found are the form's: (10, 8), (10, 58), (110, 58).
    EXPECT_EQ(page.m_pWorking->GetWidth(), int(1.1 * 100));
    EXPECT_EQ(page.m_pWorking->GetHeight(), int(1.1 * 50));
    EXPECT_EQ(Colour(*page.m_pWorking, 50, 25), qRgb(255, 255, 255));
}

TEST_F(PictureDlgTest, ALoadReplacesThePictureAndABadFileChangesNothing) {
    auto caller = Picture(SolidBmp(30, 20, qRgb(0, 0, 255)));
    C_PictureDlg page(caller.get());
    const QString good = File("scan.bmp", SolidBmp(50, 40, qRgb(0, 255, 0)));
    ChooseInLoadDialog(good);
    QTest::mouseClick(Button(page, 1248), Qt::LeftButton);
    ASSERT_EQ(page.LoadStatus(), 0);
    EXPECT_EQ(page.m_pWorking->GetWidth(), 50);
    ASSERT_TRUE(page.m_pUndo);
    EXPECT_EQ(page.m_pUndo->GetWidth(), 30);
    EXPECT_EQ(page.FileName(), "scan.bmp");
    EXPECT_EQ(lastFolder, dir.path() + "/");
    // The next load dialog opens there, unless the settings name a folder for pictures.
    QString opened;
    C_BmpDialog::SetRunner([&opened](C_BmpDialog& d) {
        opened = d.directory().absolutePath();
        return int(QDialog::Rejected);
    });
    page.OnLoad();
    EXPECT_EQ(opened, dir.path());
    QTemporaryDir pictures;
    C_PictureDlgHooks hooks = C_PictureDlg::Hooks();
    hooks.picturesFolder = [&pictures] { return pictures.path(); };
    C_PictureDlg::SetHooks(hooks);
    page.OnLoad();
    EXPECT_EQ(opened, pictures.path());
    EXPECT_EQ(page.m_pWorking->GetWidth(), 50);
    EXPECT_TRUE(Button(page, 1247)->isEnabled());
    EXPECT_TRUE(Button(page, 1062)->isEnabled());
    EXPECT_EQ(pw::control<QProgressBar>(page.Template(), 1261)->value(), 0);

    QByteArray truncated = SolidBmp(50, 50, qRgb(1, 2, 3));
    truncated.truncate(300);
    QByteArray huge = SolidBmp(2, 2, 0);
    huge.replace(18, 8, QByteArray("\xFF\xFF\x00\x00\xFF\xFF\x00\x00", 8)); // 65535 x 65535, no pixels
    QByteArray negative = SolidBmp(2, 2, 0);
    negative.replace(18, 4, QByteArray("\x00\x00\x00\x80", 4));
    // A PCX header promising a large picture with almost no data.
    QByteArray pcx(128, '\0');
    pcx[0] = 10, pcx[1] = 5, pcx[2] = 1, pcx[3] = 8;
    pcx[8] = char(0xFF), pcx[9] = char(0x7F), pcx[10] = char(0xFF), pcx[11] = char(0x7F);
    pcx[65] = 1, pcx[66] = char(0xFF), pcx[67] = char(0x7F);
    pcx.append(QByteArray(20, char(0xC1)));
    struct Case {
        QString path;
        int text;
    };
    const Case cases[] = {
        {File("truncated.bmp", truncated), 62323},
        {File("huge.bmp", huge), 62323},
        {File("negative.bmp", negative), 62323},
        {File("text.bmp", "not a picture at all"), 62323},
        {File("hostile.pcx", pcx), 62323},
        {File("junk.pcx", QByteArray(4000, '\x0A')), 62323},
        {File("empty.pcx", {}), 62323},
        {File("picture.tif", SolidBmp(8, 8, 0)), 62321},
        {dir.filePath("missing.bmp"), 62322},
    };
    for (const Case& c : cases) {
        messages.clear();
        EXPECT_NE(page.LoadFile(c.path), 0);
        EXPECT_EQ(messages, QStringList{Message(62320, c.text, c.path)}) << c.path.toStdString();
        // The picture, its undo copy and the view stay as they were.
        EXPECT_EQ(page.LoadStatus(), 0);
        ASSERT_TRUE(page.m_pWorking);
        EXPECT_EQ(page.m_pWorking->GetWidth(), 50);
        EXPECT_EQ(Colour(*page.m_pWorking, 3, 3), qRgb(0, 255, 0));
        EXPECT_EQ(page.m_pUndo->GetWidth(), 30);
    }
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    EXPECT_EQ(QColor(page.grab().toImage().pixel(page.OverviewRect().center())), QColor(0, 255, 0));

    // The first picture of a page that had none.
    C_PictureDlg empty;
    messages.clear();
    EXPECT_NE(empty.LoadFile(cases[0].path), 0);
    EXPECT_FALSE(empty.m_pWorking);
    EXPECT_EQ(empty.LoadStatus(), 1);
    EXPECT_EQ(empty.LoadFile(good), 0);
    EXPECT_EQ(empty.LoadStatus(), 0);
    EXPECT_FALSE(empty.m_pUndo);
}

TEST_F(PictureDlgTest, SaveWritesThePictureAndReportsAFailure) {
    auto caller = Picture(SolidBmp(30, 20, qRgb(9, 99, 199)));
    C_PictureDlg page(caller.get());
    QString answer = dir.filePath("out.pcx");
    QString offered;
    C_PictureDlg::SetSaveChooser([&](QWidget*, const QString& name) {
        offered = name;
        return answer;
    });
    // Placed points go with a save.
    Place(page, 0, QPoint(0, 0), QPoint(8, 8));
    ASSERT_NE(page.PointPixel(0), QPoint(-1, -1));
    QTest::mouseClick(Button(page, 1249), Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(page.PointPixel(0), QPoint(-1, -1));
    EXPECT_EQ(page.FileName(), "out.pcx");
    CKV_Bitmap back;
    ASSERT_EQ(back.LoadImage(answer), 0);
    EXPECT_EQ(back.GetWidth(), 30);
    EXPECT_EQ(Colour(back, 2, 2), qRgb(9, 99, 199));

    // The next save is offered beside the last one.
    QTest::mouseClick(Button(page, 1249), Qt::LeftButton);
    EXPECT_EQ(offered, answer);

    struct Case {
        QString path;
        int result;
        int text;
    };
    const Case cases[] = {
        {dir.filePath("out.png"), -1, 62325},
        {dir.filePath("no/such/folder/out.bmp"), -2, 62326},
    };
    for (const Case& c : cases) {
        messages.clear();
        answer = c.path;
        EXPECT_EQ(page.OnSave(), c.result);
        EXPECT_EQ(messages, QStringList{Message(62324, c.text, c.path)});
    }
    answer.clear();
    messages.clear();
    EXPECT_EQ(page.OnSave(), 0); // cancelled
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PictureDlgTest, OKHandsTheResultOnOnlyWhenThereIsOne) {
    auto caller = Picture(SolidBmp(30, 20, qRgb(50, 60, 70)));
    const QString other = File("other.bmp", SolidBmp(12, 10, qRgb(1, 1, 1)));
    {
        C_PictureDlg cancelled(caller.get());
        ASSERT_EQ(cancelled.LoadFile(other), 0);
    }
    EXPECT_EQ(caller->GetWidth(), 30); // no OK: the caller's picture is untouched
    {
        C_PictureDlg confirmed(caller.get());
        ASSERT_EQ(confirmed.LoadFile(other), 0);
        confirmed.OnOK();
    }
    EXPECT_EQ(caller->GetWidth(), 12);
    EXPECT_EQ(Colour(*caller, 0, 0), qRgb(1, 1, 1));
    // Without a caller's picture the result stays with the page.
    C_PictureDlg alone;
    ASSERT_EQ(alone.LoadFile(other), 0);
    alone.OnOK();
    ASSERT_TRUE(alone.m_pWorking);
    EXPECT_EQ(alone.m_pWorking->GetWidth(), 12);
}

TEST_F(PictureDlgTest, TheOverviewIsDrawnIntoAnotherPagesFrame) {
    auto caller = Picture(SolidBmp(60, 40, qRgb(250, 120, 0)));
    C_PictureDlg page(caller.get());
    // Another page with a frame 1250 where the crop page has its own.
    QWidget other;
    other.resize(page.size());
    auto* frame = new QFrame(&other);
    frame->setObjectName("c1250");
    frame->setGeometry(QRect(page.Control(1250)->mapTo(&page, QPoint(0, 0)), page.Control(1250)->size()));
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    page.DrawPicture(&other);
    const QImage shown = other.grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(page.OverviewRect().center())), QColor(250, 120, 0));
    EXPECT_NE(QColor(shown.pixel(page.OverviewRect().bottomRight() + QPoint(3, 3))), QColor(250, 120, 0));
    // A change of the picture shows there too.
    page.m_pWorking->Negative();
    page.RebuildFromPicture();
    EXPECT_EQ(QColor(other.grab().toImage().pixel(page.OverviewRect().center())), QColor(5, 135, 255));
}
