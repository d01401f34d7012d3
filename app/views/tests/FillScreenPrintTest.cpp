// What the fill view shows while a field is typed into is where the printer puts the ink: the
// active editor's window grabbed from the view at 100 % and 200 %, and the inactive field in the
// view's page image, against the same value drawn on a 600-dpi printer.

#include "FillViewTestSupport.h"

#include "app/model/objects/FontParams.h"

#include <cmath>

namespace {

// Left and right edges of the runs of ink columns of an image in a band of rows.
struct InkRun {
    double left, right;
};

// limit: the grey below which a pixel is ink, half of the background's.
std::vector<InkRun> InkRuns(const QImage& image, int x0, int x1, int y0, int y1, double offset, double scale,
                            int limit = 128) {
    std::vector<InkRun> runs;
    bool inside = false;
    for (int x = std::max(x0, 0); x < std::min(x1, image.width()); ++x) {
        bool ink = false;
        for (int y = std::max(y0, 0); y < std::min(y1, image.height()) && !ink; ++y)
            ink = qGray(image.pixel(x, y)) < limit;
        if (ink && !inside)
            runs.push_back({(x + offset) * scale, 0});
        if (!ink && inside)
            runs.back().right = (x + offset) * scale;
        inside = ink;
    }
    return runs;
}

class FillScreenPrintTest : public FillViewTest {};

TEST_F(FillScreenPrintTest, TheEditorDrawsEveryCharacterWhereThePrinterDoes) {
    C_Page* page = doc.AppendPage();
    auto* field = Add<C_ISingleText>(page, {123, 150, 1134, 100});
    FONT_PARAMS font("Times");
    font.SetFaceAndSize("Times", 50);
    field->SetTextParams(font);
    field->SetText("H I D E N B L K P R");
    const QRect band(129, 155, 700, 90); // inside the box, in units of the page

    // The printer: 600 dpi, its mapping of 1016 units per 4 inches.
    const double paperK = 4.0 * 600 / 1016.0;
    QImage paper(int(1400 * paperK), int(400 * paperK), QImage::Format_RGB32);
    paper.setDotsPerMeterX(int(std::lround(600 / 0.0254)));
    paper.setDotsPerMeterY(int(std::lround(600 / 0.0254)));
    paper.fill(Qt::white);
    {
        pw::Dc dc(&paper);
        dc.setPrinter(true);
        dc.setPrinterMapping();
        field->DrawValue(&dc);
    }

    Show(QSize(1100, 500), 1020);
    Key(Qt::Key_Tab);
    ASSERT_EQ(ActiveItem(), field);
    for (int zoom : {100, 200}) {
        SCOPED_TRACE(testing::Message() << zoom << " %");
        view->SetZoom(zoom);
        // The focus elsewhere: no caret and no selection, the editor still shown.
        view->setFocus();
        C_EditorHostWidget* editor = view->GetActiveEditorWidget();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->isVisible());
        pw::Dc mapping(96, 96, view->viewport()->size());
        view->PrepareDC(&mapping);
        const double k = mapping.mapping().viewportExtent.width() / 1000.0;
        const QPoint origin = view->DocToClientPoint({0, 0});
        const QImage shown = editor->grab().toImage();
        const QRect g = editor->geometry();
        // Screen pixels from the page's left edge.
        const auto onPaper =
            InkRuns(paper, int(band.left() * paperK), int((band.left() + band.width()) * paperK),
                    int(band.top() * paperK), int((band.top() + band.height()) * paperK), 0, k / paperK);
        const int top = int(std::ceil(band.top() * k)) + origin.y() - g.y();
        const int bottom = int((band.top() + band.height()) * k) + origin.y() - g.y();
        // Half of the pale-yellow box's grey.
        const int yellow = qGray(qRgb(255, 255, 192)) / 2;
        const auto inEditor = InkRuns(shown, 0, shown.width(), top, bottom, g.x() - origin.x(), 1.0, yellow);
        auto dump = [](const char* what, const std::vector<InkRun>& runs) {
            QString s;
            for (const InkRun& r : runs)
                s += QStringLiteral(" %1-%2").arg(r.left, 0, 'f', 1).arg(r.right, 0, 'f', 1);
            return std::string(what) + s.toStdString();
        };
        SCOPED_TRACE(dump("paper", onPaper));
        SCOPED_TRACE(dump("editor", inEditor));
        ASSERT_EQ(inEditor.size(), onPaper.size());
        for (size_t i = 0; i < onPaper.size(); ++i)
            EXPECT_NEAR(inEditor[i].left, onPaper[i].left, 1.0) << "glyph " << i;

        // The same field inactive, as the page image shows it.
        view->CommitEdit();
        const QImage client = view->RenderClient();
        const auto inPage = InkRuns(client, int(band.left() * k) + origin.x(),
                                    int((band.left() + band.width()) * k) + origin.x(), top + g.y(),
                                    bottom + g.y(), -origin.x(), 1.0);
        SCOPED_TRACE(dump("page", inPage));
        ASSERT_EQ(inPage.size(), onPaper.size());
        for (size_t i = 0; i < onPaper.size(); ++i)
            EXPECT_NEAR(inPage[i].left, onPaper[i].left, 1.0) << "glyph " << i;
        view->ActivateColumn(field, 0);
    }
}

} // namespace
