// The print routine prints to PDF files here; an independent renderer (pdftoppm) reads the pages
// back, so what is checked is what a printer would put on paper.

#include "ReferenceDeviceValue.h"
#include "ViewTestSupport.h"

#include "app/model/appsettings/SettingsInfo.h"
#include "app/model/fields/ISingleText.h"
#include "app/model/objects/Item2DBarcode.h"
#include "app/views/print/FormPrint.h"
#include "imaging/Bitmap.h"
#include "platform/Dc.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ResourceIds.h"

#include <QDir>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <optional>

namespace {

// Prints small made-up forms to PDF files through PrintForm, renders the sheets back to images and
// compares the colours or ink found there with what the request, the printer and the calibration
// ask for. A printing test builds pages with marks of known colour, takes a request from
// MakePrintRequest, changes the fields under test, prints and then reads the file with Render.
// Form positions are tenths of a millimetre and turn into pixels as units * dpi / 254. The fixture
// owns the temporary folder and collects the message box texts. Tests of the origin, calibration
// and request rules call those functions directly and need no renderer.
constexpr pw::ColorRef kObjectColor = pw::rgb(0, 0, 255);
constexpr pw::ColorRef kValueColor = pw::rgb(0, 255, 0);
constexpr pw::ColorRef kPageColor = pw::rgb(255, 0, 0);

// An object that fills its rectangle in one colour as an object and in another as a value.
class MarkItem : public C_Item {
public:
    // The second point is made from width and height because QRect::bottomRight() lies one unit
    // short of left + width. A mark of 100 units thus really spans 100 units, and its edges can be
    // compared with computed dots.
    MarkItem(QRect r, int kind = KIND_BOX) : C_Item(static_cast<std::uint8_t>(kind)) {
        SetPoints(r.topLeft(), r.topLeft() + QPoint(r.width(), r.height()));
    }
    std::unique_ptr<C_Item> Clone() const override { return std::make_unique<MarkItem>(*this); }
    std::unique_ptr<C_Backup> CreateBackup() override { return nullptr; }
    void Draw(pw::Dc* dc) override { dc->fillSolidRect(GetRect().ToQRect(), kObjectColor); }
    void DrawValue(pw::Dc* dc) override {
        ++valueDraws;
        const QRect r = GetRect().ToQRect();
        // The value goes below the object, with a gap of 20 units, so both can be sampled on the
        // same sheet. A mark at y 200 with height 200 covers 200 to 400 as an object and 420 to
        // 620 as a value.
        dc->fillSolidRect(r.translated(0, r.height() + 20), kValueColor);
    }
    void BeginValueOutput() override { ++begins; }
    void EndValueOutput() override { ++ends; }
    const char* className() const override { return "MarkItem"; }
    // Counters for the tests: how often the value was drawn, and whether each start of value
    // output was matched by an end.
    int valueDraws = 0;
    int begins = 0;
    int ends = 0;
};

struct Pdf {
    QString path;
    int dpi = 600;
};

// The pages of a PDF file rendered at dpi, optionally only the part crop (pixels) of each.
std::vector<QImage> Render(const QString& pdf, int dpi, QRect crop = {}) {
    // A missing renderer or PDF gives an empty vector, not a failure here, so callers must check
    // the number of sheets before they index it.
    const QString renderer = QStandardPaths::findExecutable("pdftoppm");
    std::vector<QImage> pages;
    if (renderer.isEmpty() || !QFileInfo::exists(pdf))
        return pages;
    QTemporaryDir dir;
    QStringList args{"-r", QString::number(dpi), "-png"};
    // The default crop is a null rectangle and leaves the whole page. Otherwise the crop is in
    // pixels at the chosen dpi, so the same numbers cover a smaller part of the paper at 600 dpi
    // than at 100.
    if (!crop.isNull())
        args << "-x" << QString::number(crop.x()) << "-y" << QString::number(crop.y()) << "-W"
             << QString::number(crop.width()) << "-H" << QString::number(crop.height());
    args << pdf << dir.filePath("p");
    QProcess::execute(renderer, args);
    QDir d(dir.path());
    // The renderer pads page numbers to equal length, so sorting by name gives page order even
    // past nine pages. The images are loaded into memory here because the temporary folder is
    // deleted when the function returns.
    for (const QString& name : d.entryList({"p-*.png"}, QDir::Files, QDir::Name))
        pages.push_back(QImage(d.filePath(name)).convertToFormat(QImage::Format_RGB32));
    return pages;
}

pw::ColorRef At(const QImage& image, int x, int y) {
    const QRgb c = image.pixel(x, y);
    return pw::rgb(qRed(c), qGreen(c), qBlue(c));
}

// The leftmost column holding the colour in row y, -1 when none.
int LeftEdge(const QImage& image, int y, pw::ColorRef color) {
    // The match is exact, so a pixel blended with its neighbour at a soft edge does not count as
    // the colour. The row must lie inside the image; TopEdge has the same condition for its
    // column.
    for (int x = 0; x < image.width(); ++x)
        if (At(image, x, y) == color)
            return x;
    return -1;
}
int TopEdge(const QImage& image, int x, pw::ColorRef color) {
    for (int y = 0; y < image.height(); ++y)
        if (At(image, x, y) == color)
            return y;
    return -1;
}

// Where a logical point of a sheet lands on a 600-dpi device with the printer mapping and origin.
QPoint DeviceOf(QPoint logical, QPoint origin) {
    // The expected place comes from the same mapping class the program draws with, so its rounding
    // is included. The origin is subtracted: with origin (-50, 0) a point at x = 200 lands where x
    // = 250 would, about dot 590.
    pw::Dc dc(600, 600, QSize(10000, 10000));
    dc.setPrinterMapping();
    dc.setWindowOrigin(origin);
    return dc.logicalToDevice(logical);
}

class FormPrintTest : public ViewTest {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
            GTEST_SKIP() << "pdftoppm is not installed";
        ASSERT_TRUE(dir.isValid());
        // The handler is shared by the whole program, so the old one is kept and put back in
        // TearDown. Answering OK at once keeps a reported error from waiting for a user, and the
        // text is stored for the tests to count and compare.
        previous = pw::setMessageBoxHandler([this](const pw::MessageBoxRequest& r) {
            messages.push_back(r.text);
            return pw::mb::IdOk;
        });
    }
    void TearDown() override {
        pw::setMessageBoxHandler(previous);
        ViewTest::TearDown();
    }

    // A PDF printer at 600 dpi without margins, so the printable area is the sheet.
    std::unique_ptr<QPrinter> PdfPrinter(const QString& name, QPageSize size = QPageSize(QPageSize::A4)) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(dir.filePath(name));
        // Must agree with the 600 dpi used in DeviceOf and in the renderings that compare edges,
        // otherwise the rounding to dots would differ.
        printer->setResolution(600);
        printer->setFullPage(false);
        printer->setPageSize(size);
        printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        return printer;
    }

    // A form of pages with one object mark each, at x = 100 + 200 × page index.
    std::unique_ptr<C_FormPageView> MarkedForm(int pages, C_FormPageView::Mode mode) {
        auto view = MakeView(pages, QSize(400, 400), 1000, mode);
        // The marks are 100 units wide with gaps of 100, so no two pages share a marked spot and a
        // sheet can be told from its mark alone. Four pages give marks starting at 100, 300, 500
        // and 700.
        for (int i = 0; i < pages; ++i)
            Page(i)->AddItem(std::make_unique<MarkItem>(QRect(100 + 200 * i, 100, 100, 100)));
        return view;
    }

    // Which page's mark each rendered sheet shows (at 100 dpi), -1 for none.
    static std::vector<int> SheetsOf(const std::vector<QImage>& sheets, int pages) {
        std::vector<int> out;
        for (const QImage& s : sheets) {
            int found = -1;
            for (int i = 0; i < pages; ++i) {
                // Samples the middle of the mark page i would have: x = 150, 350, 550 and 750
                // units become pixels 59, 137, 216 and 295. A crop must therefore start at the
                // sheet's corner and be wide enough for the last page.
                const int x = int((150 + 200 * i) * 100 / 254.0);
                if (At(s, x, int(150 * 100 / 254.0)) == kObjectColor)
                    found = i;
            }
            out.push_back(found);
        }
        return out;
    }

    QTemporaryDir dir;
    pw::MessageBoxHandler previous;
    QStringList messages;
};

TEST_F(FormPrintTest, EachModePrintsItsOwnPartsAndTheUsersChoiceInOrder) {
    QImage scan(40, 40, QImage::Format_RGB32);
    scan.fill(QColor(255, 255, 0));
    ASSERT_TRUE(scan.save(dir.filePath("scan.bmp"), "BMP"));

    struct Case {
        const char* what;
        C_FormPageView::Mode mode;
        int partsMode;
        bool form, text, background;
        pw::ColorRef atObject, atValue, elsewhere;
    };
    const pw::ColorRef white = pw::rgb(255, 255, 255), yellow = pw::rgb(255, 255, 0);
    // With partsMode 0 the view's mode decides and the three flags must be ignored, so the first
    // two cases set the form and text flags against the expected result. With partsMode 1 the
    // flags decide and the mode must not matter: "all three" prints values although the view is in
    // definition mode. The red page colour shows only in definition mode's own output, the yellow
    // picture only when the user asks for it.
    const Case cases[] = {
        {"definition mode", C_FormPageView::Mode::Definition, 0, false, true, true, kObjectColor, kPageColor,
         kPageColor},
        {"fill mode", C_FormPageView::Mode::Fill, 0, true, false, true, white, kValueColor, white},
        {"form and picture", C_FormPageView::Mode::Fill, 1, true, false, true, kObjectColor, yellow, yellow},
        {"picture and values", C_FormPageView::Mode::Definition, 1, false, true, true, yellow, kValueColor,
         yellow},
        {"all three", C_FormPageView::Mode::Definition, 1, true, true, true, kObjectColor, kValueColor,
         yellow},
        {"nothing", C_FormPageView::Mode::Definition, 1, false, false, false, white, white, white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        C_FormDoc form;
        form.AppendPage();
        // The view points to the form, so the form is declared first and outlives it.
        C_FormPageView view(c.mode, &form, &shell);
        view.OnInitialUpdate();
        C_Page* page = form.GetPageAt(0);
        page->SetBackgroundColor(kPageColor);
        auto picture = std::make_unique<CKV_Bitmap>();
        ASSERT_EQ(picture->LoadImage(dir.filePath("scan.bmp")), 0);
        page->SetBackground(std::move(picture));
        // The page owns the mark; this pointer is kept to read the counters after printing and
        // stays good as long as the form does.
        auto* mark =
            static_cast<MarkItem*>(page->AddItem(std::make_unique<MarkItem>(QRect(200, 200, 200, 200))));

        C_PrintDlgInfo request = MakePrintRequest(form, {});
        request.nPartsMode = c.partsMode;
        request.bForm = c.form;
        request.bFilledText = c.text;
        request.bBackground = c.background;
        auto printer = PdfPrinter("parts.pdf");
        ASSERT_EQ(PrintForm(view, request, *printer, {}), C_PrintResult::Printed);
        // Destroying the printer lets go of the PDF before the renderer opens it, and the next
        // case writes to the same name.
        printer.reset();
        const auto sheets = Render(dir.filePath("parts.pdf"), 100, QRect(0, 0, 400, 400));
        ASSERT_EQ(sheets.size(), 1u);
        // 100 dpi: a tenth of a millimetre is 100 / 254 pixels.
        const auto px = [](int units) { return int(units * 100 / 254.0); };
        // The three points are the middle of the object (pixel 118, 118), the middle of the value
        // (118, 204) and a place outside both (393, 39). All lie within the 400 pixel crop.
        EXPECT_EQ(At(sheets[0], px(300), px(300)), c.atObject);
        EXPECT_EQ(At(sheets[0], px(300), px(520)), c.atValue);
        EXPECT_EQ(At(sheets[0], px(1000), px(100)), c.elsewhere);
        EXPECT_EQ(mark->begins, mark->ends);
        // The condition yields true or false, compared as 1 or 0: one page in one copy draws its
        // value exactly once or not at all.
        EXPECT_EQ(mark->valueDraws, c.partsMode == 0 ? c.mode == C_FormPageView::Mode::Fill : c.text);
    }
}

TEST_F(FormPrintTest, RangesAndCopiesComeOutInOrder) {
    auto view = MarkedForm(4, C_FormPageView::Mode::Definition);
    // Set to a page other than the first, so that the CurrentPage case, which expects index 2
    // twice, cannot pass by printing the first page.
    view->SetCurrentPage(Page(2));
    struct Case {
        int range, from, to, copies;
        std::vector<int> sheets;
    };
    // From and to count pages from 1, the expected sheets from 0. Reversed limits are swapped (3
    // to 1 prints 0, 1, 2) and limits outside the form are cut to it (3 to 99 prints 2, 3). Copies
    // of one page follow each other, so pages 1 to 2 in three copies give 0, 0, 0, 1, 1, 1.
    // AllPages ignores the limits.
    const Case cases[] = {
        {C_PrintDlgInfo::FromTo, 3, 1, 1, {0, 1, 2}},
        {C_PrintDlgInfo::FromTo, 1, 2, 3, {0, 0, 0, 1, 1, 1}},
        {C_PrintDlgInfo::FromTo, 0, 1, 1, {0}},
        {C_PrintDlgInfo::FromTo, 3, 99, 1, {2, 3}},
        {C_PrintDlgInfo::FromTo, -7, 2, 2, {0, 0, 1, 1}},
        {C_PrintDlgInfo::AllPages, 9, 9, 1, {0, 1, 2, 3}},
        {C_PrintDlgInfo::CurrentPage, 1, 1, 2, {2, 2}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << n);
        C_PrintDlgInfo request = MakePrintRequest(doc, {});
        request.nRange = c.range;
        request.nFrom = c.from;
        request.nTo = c.to;
        request.nCopies = c.copies;
        const QString name = QStringLiteral("range%1.pdf").arg(n++);
        auto printer = PdfPrinter(name);
        ASSERT_EQ(PrintForm(*view, request, *printer, {}), C_PrintResult::Printed);
        printer.reset();
        EXPECT_EQ(SheetsOf(Render(dir.filePath(name), 100, QRect(0, 0, 400, 100)), 4), c.sheets);
    }
}

TEST_F(FormPrintTest, NoCopiesOrAnEmptyRangeStartNoJob) {
    auto view = MarkedForm(2, C_FormPageView::Mode::Definition);
    struct Case {
        int range, from, to, copies;
    };
    // The form has two pages, and these ranges lie wholly outside it, so cutting them to the form
    // must leave nothing instead of the nearest page. 5 to 3 stays empty after its limits are
    // swapped.
    const Case cases[] = {
        {C_PrintDlgInfo::AllPages, 1, 1, 0}, {C_PrintDlgInfo::AllPages, 1, 1, -3},
        {C_PrintDlgInfo::FromTo, 3, 9, 1},   {C_PrintDlgInfo::FromTo, 5, 3, 1},
        {C_PrintDlgInfo::FromTo, -5, -1, 1}, {C_PrintDlgInfo::FromTo, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.range << " " << c.from << ".." << c.to << " x" << c.copies);
        C_PrintDlgInfo request = MakePrintRequest(doc, {});
        request.nRange = c.range;
        request.nFrom = c.from;
        request.nTo = c.to;
        request.nCopies = c.copies;
        auto printer = PdfPrinter("none.pdf");
        EXPECT_EQ(PrintForm(*view, request, *printer, {}), C_PrintResult::NothingToPrint);
        printer.reset();
        // The job must be turned down before the printer is started, since starting it would
        // create the file. As no case leaves a file behind, they can share one name.
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("none.pdf")));
    }
    EXPECT_TRUE(messages.isEmpty());
}

// A PDF that cannot be written, or one not named yet, is reported and nothing is printed; once the
// set-up names a file the same printer prints there.
TEST_F(FormPrintTest, AnUnwritableOrUnnamedPdfIsReportedAndTheNextFileNamedPrints) {
    auto view = MarkedForm(1, C_FormPageView::Mode::Definition);
    for (const QString& file : {dir.filePath("no/such/folder/out.pdf"), QString()}) {
        SCOPED_TRACE(file.toStdString());
        // Messages are counted per file name, so those of the previous pass must go first.
        messages.clear();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        EXPECT_EQ(PrintForm(*view, MakePrintRequest(doc, {}), printer, {}), C_PrintResult::PrinterFailed);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(pw::Resources::string(pw::str::PrinterInitFailed)));
        if (!file.isEmpty()) {
            EXPECT_TRUE(messages[0].contains(QStringLiteral("out.pdf")));
        }

        const QString named = dir.filePath("named.pdf");
        // The previous pass left this file; without removing it the check below would succeed even
        // if nothing were printed now.
        QFile::remove(named);
        printer.setOutputFileName(named);
        EXPECT_EQ(PrintForm(*view, MakePrintRequest(doc, {}), printer, {}), C_PrintResult::Printed);
        EXPECT_TRUE(QFileInfo::exists(named));
        // Still the one message from the failed attempt: the successful print adds none.
        EXPECT_EQ(messages.size(), 1);
    }
}

TEST_F(FormPrintTest, APrinterThatVanishedIsReported) {
    auto view = MarkedForm(1, C_FormPageView::Mode::Definition);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(QStringLiteral("Tiskárna, která už není"));
    // Whether an unknown name is refused depends on the print system. Where it is taken as a
    // native printer, the failure cannot be provoked and the test is skipped.
    if (printer.isValid() && printer.outputFormat() == QPrinter::NativeFormat)
        GTEST_SKIP() << "the print system accepted an unknown printer";
    // Without the printer the job goes nowhere: Qt falls back to a PDF without a file name.
    const C_PrintResult result = PrintForm(*view, MakePrintRequest(doc, {}), printer, {});
    EXPECT_EQ(result, C_PrintResult::PrinterFailed);
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(FormPrintTest, ReferencePointCalibrationAndCentringMoveThePageByTheirDots) {
    auto view = MakeView(2, QSize(400, 400));
    // The size matters for centring: on A4, 2100 units wide, a form of 1480 leaves (2100 - 1480) /
    // 2 = 310 on each side.
    doc.SetPageSizeRaw(1480, 2100);
    for (int i = 0; i < 2; ++i)
        Page(i)->AddItem(std::make_unique<MarkItem>(QRect(200, 300, 100, 100)));
    const QPoint corner(200, 300); // the mark's top left corner

    struct Case {
        const char* what;
        C_PrintCalibration calibration;
        QPoint refMove; // how far the second page's reference point is moved
        QPoint origin;  // the window origin the second sheet must print with
    };
    // A reference point moved right or down makes the origin smaller and the print follows it; a
    // positive calibration makes the origin larger and the print moves left and up. Calibration is
    // in millimetres, the rest in tenths: -3 mm gives -30, the reference moved by 20 gives -20,
    // together -50.
    const Case cases[] = {
        {"nothing", {}, {0, 0}, {0, 0}},
        {"reference 5 mm right", {}, {50, 0}, {-50, 0}},
        {"reference 5 mm down", {}, {0, 50}, {0, -50}},
        {"calibration 5 mm", {5, 5, 0, 0, false}, {0, 0}, {50, 50}},
        {"calibration -3 mm and reference", {-3, 0, 0, 0, false}, {20, 0}, {-50, 0}},
        {"centring A4", {0, 0, 0, 0, true}, {0, 0}, {-310, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        C_PrintDlgInfo request = MakePrintRequest(doc, {});
        // Entries only for pages with fields: here made by hand, one per page.
        for (int i = 0; i < 2; ++i)
            request.listPageRefs.push_back({"", "", 200, 400, 200, 400, i});
        // Only the current position is changed; the original one in the same entry stays, and the
        // shift is the difference of the two. Just the second page is moved, so the first sheet
        // proves that a shift does not spread to other pages.
        request.listPageRefs[1].nX += c.refMove.x();
        request.listPageRefs[1].nY += c.refMove.y();
        auto printer = PdfPrinter("shift.pdf");
        ASSERT_EQ(PrintForm(*view, request, *printer, c.calibration), C_PrintResult::Printed);
        printer.reset();
        // The crop leaves room for the largest moves: centring puts the left edge near dot 1205 of
        // 1600, and the reference moved down puts the top edge near dot 827 of 1200.
        const auto sheets = Render(dir.filePath("shift.pdf"), 600, QRect(0, 0, 1600, 1200));
        ASSERT_EQ(sheets.size(), 2u);
        const QPoint first = DeviceOf(corner, PrintWindowOrigin(c.calibration, {}, {{1480, 2100}}));
        const QPoint second = DeviceOf(corner, c.origin);
        // The scan runs 10 dots inside the mark, which is about 236 dots high and wide, so it
        // still crosses the mark when an edge is a few dots off and then reports the wrong edge,
        // not -1.
        EXPECT_EQ(LeftEdge(sheets[0], first.y() + 10, kObjectColor), first.x());
        EXPECT_EQ(TopEdge(sheets[0], first.x() + 10, kObjectColor), first.y());
        EXPECT_EQ(LeftEdge(sheets[1], second.y() + 10, kObjectColor), second.x());
        EXPECT_EQ(TopEdge(sheets[1], second.x() + 10, kObjectColor), second.y());
    }
    // 5 mm and 31 mm at 600 dpi, each edge rounded to its dot.
    EXPECT_NEAR(DeviceOf(corner, {-50, 0}).x() - DeviceOf(corner, {0, 0}).x(), 50 * 600 / 254.0, 1.0);
    EXPECT_NEAR(DeviceOf(corner, {-310, 0}).x() - DeviceOf(corner, {0, 0}).x(), 310 * 600 / 254.0, 1.0);
}

TEST_F(FormPrintTest, APdfPrintsFromTheSheetsCornerWhateverMarginsItHas) {
    auto view = MarkedForm(1, C_FormPageView::Mode::Definition);
    const QPoint corner(100, 100); // the mark's top left corner
    const QPoint expected = DeviceOf(corner, {0, 0});
    struct Case {
        const char* what;
        std::optional<QMarginsF> margins; // millimetres; none leaves the print system's own
    };
    const Case cases[] = {{"the print system's margins", std::nullopt},
                          {"25 mm margins", QMarginsF(25, 25, 25, 25)},
                          {"no margins", QMarginsF(0, 0, 0, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("corner.pdf"));
        printer.setResolution(600);
        printer.setFullPage(false);
        if (c.margins)
            printer.setPageMargins(*c.margins, QPageLayout::Millimeter);
        // Margins must not move the print: the corner of the mark is expected near dot 236 in each
        // case. If the 25 mm margins counted, it would move by about 590 dots and fall outside the
        // 800 dot crop, and the edge search would return -1.
        ASSERT_EQ(PrintForm(*view, MakePrintRequest(doc, {}), printer, {}), C_PrintResult::Printed);
        // The printer is left as the set-up made it, for the next job.
        EXPECT_FALSE(printer.fullPage());
        const auto sheets = Render(dir.filePath("corner.pdf"), 600, QRect(0, 0, 800, 800));
        ASSERT_EQ(sheets.size(), 1u);
        EXPECT_EQ(LeftEdge(sheets[0], expected.y() + 10, kObjectColor), expected.x());
        EXPECT_EQ(TopEdge(sheets[0], expected.x() + 10, kObjectColor), expected.y());
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(FormPrintTest, FilledCharactersLandWhereTheReferenceDeviceLaysThemOut) {
    auto view = MakeView(1, QSize(400, 400), 1000, C_FormPageView::Mode::Fill);
    auto field = std::make_unique<C_ISingleText>();
    field->SetPoints({123, 250}, {1257, 150});
    FONT_PARAMS font("Times");
    font.SetFaceAndSize("Times", 50);
    field->SetTextParams(font);
    // Spaces keep the letters apart, and each of these letters is one unbroken stretch of ink from
    // left to right, so ten letters give ten runs.
    field->SetText("H I D E N B L K P R");
    C_ISingleText* f = static_cast<C_ISingleText*>(Page(0)->AddItem(std::move(field)));

    auto printer = PdfPrinter("values.pdf");
    ASSERT_EQ(PrintForm(*view, MakePrintRequest(doc, {}), *printer, {}), C_PrintResult::Printed);
    printer.reset();
    const auto sheets = Render(dir.filePath("values.pdf"), 600, QRect(0, 0, 3200, 800));
    ASSERT_EQ(sheets.size(), 1u);

    // The same value on the reference device: 600 dpi, the printer mapping, nothing else.
    const QImage reference = ValueOnReferenceDevice(*f, QSize(3200, 800));
    // Returns the left edge of each run of columns with ink. A run starts at a column with ink
    // that follows one without, which makes the comparison independent of the shapes inside a
    // letter.
    const auto runs = [](const QImage& image) {
        std::vector<int> lefts;
        bool inside = false;
        for (int x = 0; x < image.width(); ++x) {
            bool ink = false;
            // The field spans y 150 to 250 units, about rows 354 to 591. The rows searched stay
            // inside that, clear of its top and bottom edges. Pixels lighter than middle grey are
            // not taken as ink.
            for (int y = 380; y < 560 && !ink; ++y)
                ink = qGray(image.pixel(x, y)) < 128;
            if (ink && !inside)
                lefts.push_back(x);
            inside = ink;
        }
        return lefts;
    };
    const std::vector<int> printed = runs(sheets[0]);
    const std::vector<int> laidOut = runs(reference);
    ASSERT_EQ(laidOut.size(), 10u);
    // Equal counts are required before the loop, which indexes both lists by the same number.
    ASSERT_EQ(printed.size(), laidOut.size());
    for (size_t i = 0; i < laidOut.size(); ++i)
        EXPECT_NEAR(printed[i], laidOut[i], 1) << "character " << i;
}

// Calibration is in millimetres and becomes tenths: upright sheets use its first pair, so 1 and 2
// give 10 and 20, landscape sheets the second pair, 30 and 40. The reference shift is added and
// the free space A or B subtracted. For the wide form at the end, (2100 - 2105) / 2 is -2 after
// truncation, and subtracting it gives 10 + 2 = 12; rounding down would give 13.
TEST(FormPrintRules, WindowOriginFollowsOrientationCentringAndRotation) {
    const C_PrintCalibration cal{1, 2, 3, 4, false};
    C_PrintCalibration centred = cal;
    centred.MoveToCenter = true;
    struct Case {
        C_PrintCalibration calibration;
        bool landscape;
        int rotation;
        QPoint expected;
    };
    // Form 1480 x 2000 on A4 (2100 x 2970), reference shift (7, -9).
    const Case cases[] = {
        {cal, false, 90, {10 + 7, 20 - 9}},
        {centred, false, 90, {10 + 7 - 310, 20 - 9}},
        // Landscape, turned by 90: B = 2970 - 1480 = 1490; with centring A = (2100 - 2000) / 2.
        {cal, true, 90, {30 + 7 - 1490, 40 - 9}},
        {centred, true, 90, {30 + 7 - 1490, 40 - 9 - 50}},
        // Turned by 270: A = 2100 - 2000, or its half when centring; B stays 0.
        {cal, true, 270, {30 + 7, 40 - 9 - 100}},
        {centred, true, 270, {30 + 7, 40 - 9 - 50}},
    };
    for (const Case& c : cases) {
        // The order is form size, paper size, landscape, rotation. Both sizes are given for the
        // upright position even when landscape is set, and the rule itself swaps the sides.
        const C_SheetGeometry sheet{{1480, 2000}, {2100, 2970}, c.landscape, c.rotation};
        EXPECT_EQ(PrintWindowOrigin(c.calibration, {7, -9}, sheet), c.expected)
            << c.landscape << " " << c.rotation << " " << c.calibration.MoveToCenter;
    }
    // Halves are truncated towards zero: a form wider than the sheet.
    EXPECT_EQ(PrintWindowOrigin(centred, {}, {{2105, 100}, {2100, 2970}, false, 90}).x(), 10 + 2);
}

TEST(FormPrintRules, ThePrinterChosenGetsItsOwnCalibration) {
    C_SettingsInfo s;
    // Each printer has a name, its own centring flag and a list of named settings. The names
    // differ in upper and lower case from those looked up later, because matching must ignore
    // case.
    s.printers = {{"Laser", false, {{"A", 1, 1, 1, 1}, {"B", 2, 2, 2, 2}}},
                  {"Jehličková", true, {{"X", 7, 8, 9, 10}, {"b", 5, 6, 7, 8}}},
                  {"Prázdná", true, {}}};
    s.ActualPrinter = "laser";
    s.ActualPrinterSett = "B";
    ASSERT_TRUE(SelectCurrentCalibration(s));
    EXPECT_EQ(CalibrationForPrinter(s, ""), (C_PrintCalibration{2, 2, 2, 2, false}));      // a PDF file
    EXPECT_EQ(CalibrationForPrinter(s, "LASER"), (C_PrintCalibration{2, 2, 2, 2, false})); // the current
    // Another printer takes its own setting of the same name as the current one: "B" finds "b". A
    // printer without settings gets zeros but keeps its centring flag, and an unknown one gets the
    // default calibration.
    EXPECT_EQ(CalibrationForPrinter(s, "Jehličková"), (C_PrintCalibration{5, 6, 7, 8, true}));
    EXPECT_EQ(CalibrationForPrinter(s, "Prázdná"), (C_PrintCalibration{0, 0, 0, 0, true}));
    EXPECT_EQ(CalibrationForPrinter(s, "Neznámá"), C_PrintCalibration{});
    // No printer here has a setting "Z", so the lookup falls back to the first in the printer's
    // list, "X" with 7, 8, 9, 10.
    s.ActualPrinterSett = "Z";
    EXPECT_EQ(CalibrationForPrinter(s, "Jehličková"), (C_PrintCalibration{7, 8, 9, 10, true}));
}

TEST_F(ViewTest, ThePrintRequestHasOneReferencePerPageWithAField) {
    auto view = MakeView(3, QSize(300, 300));
    // An item that is not a field comes first on the page and must be passed over when the
    // reference is chosen.
    Page(0)->AddItem(std::make_unique<CountingItem>(QPoint(10, 10), QPoint(50, 50)));
    auto a = std::make_unique<C_ISingleText>();
    a->SetPoints({100, 300}, {400, 200});
    a->SetCaption("Jméno");
    Page(0)->AddItem(std::move(a));
    auto b = std::make_unique<C_ISingleText>();
    b->SetPoints({250, 1000}, {500, 900});
    b->SetCaption("Druhé");
    Page(2)->AddItem(std::move(b));
    // A second field on the same page, placed higher up but added later. The first one added stays
    // the reference, so position on the page does not decide.
    auto c = std::make_unique<C_ISingleText>();
    c->SetPoints({10, 100}, {20, 50});
    Page(2)->AddItem(std::move(c));

    // The callback gets the page number counted from 1 and returns the name to show, while
    // nPageIndex counts from 0.
    const C_PrintDlgInfo r = MakePrintRequest(doc, [](int n) { return QStringLiteral("Strana %1").arg(n); });
    EXPECT_EQ(r.nRange, C_PrintDlgInfo::AllPages);
    EXPECT_EQ(r.nFrom, 1);
    EXPECT_EQ(r.nTo, 1);
    EXPECT_EQ(r.nPageCount, 3);
    EXPECT_EQ(r.nCopies, 1);
    EXPECT_EQ(r.nPartsMode, 0);
    EXPECT_TRUE(r.bForm);
    EXPECT_FALSE(r.bFilledText);
    EXPECT_TRUE(r.bBackground);
    // The middle page has no field and gets no entry, so an entry's place in the list is not its
    // page: the second entry belongs to page index 2. The current and original positions start
    // equal, which means no shift.
    ASSERT_EQ(r.listPageRefs.size(), 2u);
    EXPECT_EQ(r.listPageRefs[0].strPageName, "Strana 1");
    EXPECT_EQ(r.listPageRefs[0].strFieldName, "Jméno");
    EXPECT_EQ(QPoint(r.listPageRefs[0].nX, r.listPageRefs[0].nY), QPoint(100, 300));
    EXPECT_EQ(QPoint(r.listPageRefs[0].nOrigX, r.listPageRefs[0].nOrigY), QPoint(100, 300));
    EXPECT_EQ(r.listPageRefs[1].strPageName, "Strana 3");
    EXPECT_EQ(r.listPageRefs[1].strFieldName, "Druhé");
    EXPECT_EQ(QPoint(r.listPageRefs[1].nX, r.listPageRefs[1].nY), QPoint(250, 1000));
    EXPECT_EQ(r.listPageRefs[1].nPageIndex, 2);
}

} // namespace

namespace {

TEST_F(FormPrintTest, ABarcodeThatCannotBeMadeAgainIsReportedOncePerJob) {
    auto view = MakeView(2, QSize(400, 400));
    auto field = std::make_unique<C_ISingleText>();
    field->SetPoints({100, 300}, {400, 200});
    field->SetText(QString(2000, QLatin1Char('x'))); // more than a symbol carries
    Page(0)->AddItem(std::move(field));
    for (int i = 0; i < 2; ++i) {
        auto code = std::make_unique<C_Item2DBarcode>();
        code->SetPoints({500, 800}, {900, 500});
        Page(i)->AddItem(std::move(code));
    }
    C_PrintDlgInfo request = MakePrintRequest(doc, {});
    // Two pages with a barcode each, in two copies, make four sheets. The failure must neither
    // stop the job nor be reported for each sheet: the result is still Printed, with a single
    // message.
    request.nCopies = 2;
    auto printer = PdfPrinter("codes.pdf");
    EXPECT_EQ(PrintForm(*view, request, *printer, {}), C_PrintResult::Printed);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], pw::Resources::string(C_Item2DBarcode::IDS_2DBAR_TOO_LONG));
}

} // namespace
