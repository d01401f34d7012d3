// What the screen shows is where the printer puts the ink: captions, text objects and field values
// in the faces forms use, at several heights and styles, drawn by the view at 100 % and 200 %
// against the same pages printed to a PDF file by the print routine and rendered at 600 dpi by an
// independent renderer. Every glyph's left edge, every text's end and the top and bottom of its
// ink lie within one screen pixel of their place on paper, measured from the page's corner.

#include "ViewTestSupport.h"

#include "app/model/fields/ISingleText.h"
#include "app/model/objects/FontParams.h"
#include "app/model/objects/ItemText.h"
#include "app/views/print/FormPrint.h"
#include "platform/Dc.h"
#include "testsupport/InkRuns.h"

#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>

namespace {

constexpr double kPaperDpi = 600;
constexpr double kDotsPerUnit = kPaperDpi / 254.0;
// The part of each page the texts use (units from the page's corner).
constexpr int kUsedWidth = 2100;
constexpr int kUsedHeight = 2000;

// A black square in the page's corner: it tells where the corner lies on the rendered sheet,
// whatever margin the printer keeps, and on a whole pixel of every printer resolution.
class CornerMark : public C_Item {
public:
    CornerMark() : C_Item(KIND_BOX) { SetPoints({0, 0}, {40, 40}); }
    std::unique_ptr<C_Item> Clone() const override { return std::make_unique<CornerMark>(*this); }
    std::unique_ptr<C_Backup> CreateBackup() override { return nullptr; }
    void Draw(pw::Dc* dc) override { dc->fillSolidRect(GetRect().ToQRect(), 0); }
    const char* className() const override { return "CornerMark"; }
};

// One text to compare: where it lies on its page (units), and whether its glyphs stand apart
// (letters separated by spaces), so that every glyph's left edge can be told; of the others the
// text's start and end are compared.
struct Sample {
    std::string what;
    int page = 0;
    QRect band;
    bool apart = false;
};

// A page as an image. origin: where the page's corner lies, in pixels of the image; scale: image
// pixels per unit.
struct Sheet {
    QImage image;
    QPointF origin;
    double scale = 1;
};

using pw::test::InkRun;

// The part of an image a band of a page (units) covers.
QRect PixelsOf(const Sheet& s, const QRect& band) {
    const double k = s.scale;
    const int x0 = int(std::ceil(s.origin.x() + band.left() * k));
    const int x1 = int(s.origin.x() + (band.left() + band.width()) * k);
    const int y0 = int(std::ceil(s.origin.y() + band.top() * k));
    const int y1 = int(s.origin.y() + (band.top() + band.height()) * k);
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

// The runs of ink inside a band of a page, their edges in screen pixels of the given scale from
// the page's corner.
std::vector<InkRun> InkRuns(const Sheet& s, const QRect& band, double screenScale) {
    std::vector<InkRun> runs = pw::test::InkRunsOf(s.image, PixelsOf(s, band));
    for (InkRun& r : runs) {
        r.left = (r.left - s.origin.x()) / s.scale * screenScale;
        r.right = (r.right - s.origin.x()) / s.scale * screenScale;
    }
    return runs;
}

// Where the ink of a band begins and ends downwards, the same way (the rows of the band read as
// columns).
InkRun InkRows(const Sheet& s, const QRect& band, double screenScale) {
    const QRect area = PixelsOf(s, band);
    const QImage turned = s.image.copy(area).transformed(QTransform(0, 1, 1, 0, 0, 0));
    const std::vector<InkRun> runs = pw::test::InkRunsOf(turned, turned.rect());
    if (runs.empty())
        return {};
    const auto toScreen = [&](double y) { return (area.top() + y - s.origin.y()) / s.scale * screenScale; };
    return {toScreen(runs.front().left), toScreen(runs.back().right)};
}

std::string Dump(const std::vector<InkRun>& runs) {
    QString s;
    for (const InkRun& r : runs)
        s += QStringLiteral(" %1-%2").arg(r.left, 0, 'f', 1).arg(r.right, 0, 'f', 1);
    return s.toStdString();
}

FONT_PARAMS FontOf(const char* face, int size, int style) {
    FONT_PARAMS f(face);
    f.SetFaceAndSize(face, std::uint16_t(size));
    f.SetStyle(style == 1, style == 2, false, false);
    return f;
}

class PrintFidelityTest : public ViewTest {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
            GTEST_SKIP() << "pdftoppm is not installed";
        ASSERT_TRUE(dir.isValid());
    }

    // The printed pages, rendered at 600 dpi, the page's corner found by the mark.
    std::vector<Sheet> Print(C_FormBaseView& view) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("texts.pdf"));
        C_PrintDlgInfo request = MakePrintRequest(doc, {});
        request.nPartsMode = 1;
        request.bForm = true;
        request.bFilledText = true;
        request.bBackground = false;
        EXPECT_EQ(PrintForm(view, request, printer, {}), C_PrintResult::Printed);
        std::vector<Sheet> sheets;
        // The used part of the sheet and a margin of up to 2 cm.
        const int w = int((kUsedWidth + 200) * kDotsPerUnit);
        const int h = int((kUsedHeight + 200) * kDotsPerUnit);
        QProcess::execute(QStandardPaths::findExecutable("pdftoppm"),
                          {"-r", QString::number(kPaperDpi), "-gray", "-W", QString::number(w), "-H",
                           QString::number(h), dir.filePath("texts.pdf"), dir.filePath("p")});
        QDir d(dir.path());
        for (const QString& name : d.entryList({"p-*.pgm"}, QDir::Files, QDir::Name)) {
            Sheet s;
            s.image = QImage(d.filePath(name)).convertToFormat(QImage::Format_RGB32);
            s.scale = kDotsPerUnit;
            s.origin = MarkCorner(s.image);
            sheets.push_back(s);
        }
        return sheets;
    }

    // The top-left corner of the mark: the first row and column with ink near the sheet's corner.
    static QPointF MarkCorner(const QImage& image) {
        int left = image.width(), top = image.height();
        const int reach = int(300 * kDotsPerUnit);
        for (int y = 0; y < std::min(reach, image.height()); ++y)
            for (int x = 0; x < std::min(reach, image.width()); ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                }
        return QPointF(left, top);
    }

    // The page as the view draws it at the zoom, from the page's corner.
    static Sheet Screen(C_FormBaseView& view, C_Page* page, int zoom) {
        view.SetZoom(zoom);
        view.SetCurrentPage(page);
        pw::Dc mapping(96, 96, QSize(1, 1));
        view.PrepareDC(&mapping);
        Sheet s;
        s.scale = mapping.mapping().viewportExtent.width() / 1000.0;
        s.image = QImage(int(kUsedWidth * s.scale) + 1, int(kUsedHeight * s.scale) + 1, QImage::Format_RGB32);
        s.image.fill(Qt::white);
        pw::Dc dc(&s.image);
        view.PrepareDC(&dc);
        dc.setViewportOrigin(QPoint(0, 0));
        view.DrawPage(&dc);
        return s;
    }

    QTemporaryDir dir;
};

TEST_F(PrintFidelityTest, EveryGlyphPrintsWithinAPixelOfTheScreen) {
    doc.SetPageSize(2100, 2970);
    const char* faces[] = {"Arial", "Times New Roman", "Courier New"};
    const char* styles[] = {"regular", "bold", "italic"};
    const int heights[] = {30, 50, 80, 120};
    // Letters with and without marks, apart; and a run of words whose end shows any drift.
    const QString apart = QStringLiteral("\u0158 e \u010D \u017D \u016F \u0148 \u0160");
    const QString words = QStringLiteral("\u017Dlu\u0165ou\u010Dk\u00FD k\u016F\u0148 \u00FAp\u011Bl");

    std::vector<Sample> samples;
    int pageIndex = 0;
    for (const char* face : faces) {
        for (int style = 0; style < 3; ++style, ++pageIndex) {
            C_Page* page = doc.AppendPage();
            page->AddItem(std::make_unique<CornerMark>());
            int top = 100;
            for (int h : heights) {
                const std::string what =
                    std::string(face) + " " + styles[style] + " " + std::to_string(h / 10) + " mm";
                const FONT_PARAMS font = FontOf(face, h, style);
                auto text = std::make_unique<C_ItemText>();
                text->SetFontParams(font);
                text->SetText(apart);
                text->SetPosition({61, top + h + 20});
                samples.push_back(
                    {what + " text object", pageIndex, text->GetRect().ToQRect().normalized(), true});
                page->AddItem(std::move(text));
                auto plain = std::make_unique<C_ItemText>();
                plain->SetFontParams(font);
                plain->SetText(words);
                plain->SetPosition({61, top + 2 * h + 60});
                samples.push_back(
                    {what + " text object, words", pageIndex, plain->GetRect().ToQRect().normalized()});
                page->AddItem(std::move(plain));
                // A field with its caption above the box, its outline hidden.
                const int boxTop = top + 3 * h + 80;
                const int box = h * 6 / 5 + 20;
                auto field = std::make_unique<C_ISingleText>();
                field->SetPoints({57, boxTop + box}, {1237, boxTop});
                field->m_nWidth = -1;
                field->SetCaptionParams(font);
                field->SetCaption(words);
                field->SetCaptionPosition(0, 0);
                field->SetTextParams(font);
                field->SetText(apart);
                samples.push_back({what + " caption", pageIndex, QRect(40, top + 2 * h + 65, 1500, h + 10)});
                samples.push_back({what + " value", pageIndex, QRect(60, boxTop + 2, 1175, box - 4), true});
                page->AddItem(std::move(field));
                top = boxTop + box + 60;
            }
        }
    }

    auto view = MakeView(0, QSize(400, 400), 1020, C_FormPageView::Mode::Fill);
    const std::vector<Sheet> paper = Print(*view);
    ASSERT_EQ(int(paper.size()), doc.GetPageCount());

    for (int zoom : {100, 200}) {
        std::vector<Sheet> screen;
        for (int i = 0; i < doc.GetPageCount(); ++i)
            screen.push_back(Screen(*view, doc.GetPageAt(i), zoom));
        const double px = screen[0].scale;
        for (const Sample& s : samples) {
            SCOPED_TRACE(testing::Message() << s.what << " at " << zoom << " %");
            const std::vector<InkRun> onPaper = InkRuns(paper[size_t(s.page)], s.band, px);
            const std::vector<InkRun> onScreen = InkRuns(screen[size_t(s.page)], s.band, px);
            ASSERT_FALSE(onPaper.empty());
            ASSERT_FALSE(onScreen.empty());
            const InkRun rowsOnPaper = InkRows(paper[size_t(s.page)], s.band, px);
            const InkRun rowsOnScreen = InkRows(screen[size_t(s.page)], s.band, px);
            std::vector<double> off{
                onScreen.front().left - onPaper.front().left, onScreen.back().right - onPaper.back().right,
                rowsOnScreen.left - rowsOnPaper.left, rowsOnScreen.right - rowsOnPaper.right};
            if (s.apart) {
                EXPECT_EQ(onScreen.size(), onPaper.size())
                    << "paper" << Dump(onPaper) << "\nscreen" << Dump(onScreen);
                for (size_t i = 0; i < onPaper.size() && i < onScreen.size(); ++i)
                    off.push_back(onScreen[i].left - onPaper[i].left);
            }
            double worst = 0;
            for (double d : off)
                worst = std::max(worst, std::abs(d));
            EXPECT_LE(worst, 1.0) << "paper" << Dump(onPaper) << ", rows" << Dump({rowsOnPaper}) << "\nscreen"
                                  << Dump(onScreen) << ", rows" << Dump({rowsOnScreen});
        }
    }
}

} // namespace
