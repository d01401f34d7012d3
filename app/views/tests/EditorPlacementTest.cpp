// Switching a field into editing moves none of its text: the view grabbed before a field is
// activated and while its editor lies over it shows the value's ink on the same pixels.

#include "FillViewTestSupport.h"

#include "app/model/objects/FontParams.h"

#include <QPixmap>

namespace {

// The pixels of a grabbed view that black text covers by more than half, inside a rectangle of
// the client area. Red tells it on both backgrounds: the page's white and the editor's pale
// yellow have the same red.
QRegion InkOf(const QImage& image, const QRect& area) {
    QRegion ink;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (qRed(image.pixel(x, y)) < 128)
                ink += QRect(x, y, 1, 1);
        }
    }
    return ink;
}

QString Describe(const QRegion& region) {
    const QRect b = region.boundingRect();
    int pixels = 0;
    for (const QRect& r : region)
        pixels += r.width() * r.height();
    return QStringLiteral("%1 pixels in (%2, %3) - (%4, %5)")
        .arg(pixels)
        .arg(b.left())
        .arg(b.top())
        .arg(b.right())
        .arg(b.bottom());
}

class EditorPlacementTest : public FillViewTest {
protected:
    C_Page* page = nullptr;

    void SetUp() override {
        FillViewTest::SetUp();
        page = doc.AppendPage();
    }

    static FONT_PARAMS Font(const char* face, int size, int alignment = 0, int rotation = 0) {
        FONT_PARAMS f(face);
        f.SetFaceAndSize(face, std::uint16_t(size));
        if (alignment)
            f.SetAlignment(alignment);
        if (rotation)
            f.SetRotation(rotation);
        return f;
    }

    // The view's pixels with the field inactive and with its editor shown (the focus back on the
    // view, so that neither caret nor selection is drawn), at each zoom.
    void ExpectTextStays(C_Item* item, const char* what) {
        Show(QSize(1000, 950), 1020);
        C_ItemColumn* field = item->GetColumn();
        ASSERT_NE(field, nullptr);
        for (int zoom : {100, 200}) {
            SCOPED_TRACE(testing::Message() << what << " at " << zoom << " %");
            view->SetZoom(zoom);
            view->CommitEdit();
            view->setFocus();
            QCoreApplication::processEvents();
            // The field's outline is left out: the editor's window covers the field's edges.
            const QRect area =
                pw::normalizedRect(view->DocToClientRect(item->GetRect())).adjusted(3, 3, -3, -3);
            const QRegion before = InkOf(view->viewport()->grab().toImage(), area);
            ASSERT_TRUE(view->viewport()->rect().contains(area));
            ASSERT_FALSE(before.isEmpty());

            ASSERT_TRUE(view->ActivateColumn(field, 0));
            C_EditorHostWidget* editor = view->GetActiveEditorWidget();
            ASSERT_NE(editor, nullptr);
            view->setFocus();
            QCoreApplication::processEvents();
            ASSERT_TRUE(editor->isVisible());
            const QRegion during = InkOf(view->viewport()->grab().toImage(), area);
            EXPECT_TRUE(during.xored(before).isEmpty())
                << Describe(during.xored(before)).toStdString()
                << " differ; before: " << Describe(before).toStdString()
                << "; editing: " << Describe(during).toStdString();
        }
    }
};

TEST_F(EditorPlacementTest, ASingleLineValueStaysWhereItIsDrawn) {
    struct Case {
        const char* face;
        int size;
        int alignment;
        int rotation;
        QRect rect;
    };
    // Odd positions and sizes, so that the field's corner falls between pixels.
    const Case cases[] = {
        {"Arial", 45, 0, 0, {123, 157, 1134, 101}},
        {"Times New Roman", 37, pw::TextAlign::Right, 0, {77, 311, 853, 83}},
        {"Courier New", 52, pw::TextAlign::Center, 0, {201, 439, 977, 129}},
        // Turned: the text starts at another corner of the field.
        {"Arial", 41, 0, 900, {1000, 97, 93, 1011}},
        {"Times New Roman", 39, pw::TextAlign::Right, 2700, {1120, 103, 89, 987}},
    };
    for (const Case& c : cases) {
        auto* field = Add<C_ISingleText>(page, c.rect);
        field->SetTextParams(Font(c.face, c.size, c.alignment, c.rotation));
        field->SetText("Pla\u0165te \u010Dlensk\u00FD p\u0159\u00EDsp\u011Bvek 1 234,50");
        ExpectTextStays(field, c.rotation ? "turned" : c.face);
        view.reset();
    }
}

TEST_F(EditorPlacementTest, AMultiLineValueStaysWhereItIsDrawn) {
    auto* field = Add<C_IMultiText>(page, {131, 143, 713, 331});
    field->SetTextParams(Font("Times New Roman", 41));
    field->SetText(
        "\u017Dlu\u0165ou\u010Dk\u00FD k\u016F\u0148 \u00FAp\u011Bl \u010F\u00E1belsk\u00E9 \u00F3dy "
        "a pokra\u010Doval dal\u0161\u00EDm \u0159\u00E1dkem");
    ExpectTextStays(field, "multi-line");
}

TEST_F(EditorPlacementTest, AFormattedValueStaysWhereItIsDrawn) {
    auto* field = Add<C_IFormatedText>(page, {117, 171, 853, 97});
    field->SetCells(1, 10);
    field->SetTextParams(Font("Arial", 43));
    field->SetText("8504231234");
    ExpectTextStays(field, "formatted");
}

TEST_F(EditorPlacementTest, AChoiceValueStaysWhereItIsDrawn) {
    auto* field = Add<C_ICombo>(page, {139, 219, 761, 93});
    field->AddChoice(QStringLiteral("\u010Cesk\u00E9 Bud\u011Bjovice"));
    field->AddChoice(QStringLiteral("\u00DAst\u00ED nad Labem"));
    field->SetTextParams(Font("Times New Roman", 47));
    field->SetText(QStringLiteral("\u010Cesk\u00E9 Bud\u011Bjovice"));
    ExpectTextStays(field, "choice");
}

} // namespace
