// The fill view prints what is being typed: its edit ends before the print routine reads the
// values, as the print command asks it to (C_FormBaseView::PrepareToPrint).

#include "FillViewTestSupport.h"

#include "app/views/print/FormPrint.h"

#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

class FillPrintTest : public FillViewTest {};

TEST_F(FillPrintTest, TheValueBeingTypedIsPrinted) {
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    C_Page* page = doc.AppendPage();
    auto* field = Add<C_ISingleText>(page, {100, 300, 800, 100});
    Show();
    Click(CentreOf(field));
    ASSERT_EQ(ActiveItem(), field);
    QTest::keyClicks(Focus(), "HHHH");
    EXPECT_EQ(field->GetText(), "");

    ASSERT_TRUE(view->PrepareToPrint());
    EXPECT_EQ(field->GetText(), "HHHH");
    EXPECT_EQ(view->GetActiveField(), nullptr);

    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("fill.pdf"));
    printer.setResolution(600);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    ASSERT_EQ(PrintForm(*view, MakePrintRequest(doc, {}), printer, {}), C_PrintResult::Printed);
    QProcess::execute(QStandardPaths::findExecutable("pdftoppm"),
                      {"-r", "100", "-gray", "-singlefile", "-W", "400", "-H", "200",
                       dir.filePath("fill.pdf"), dir.filePath("fill")});
    const QImage sheet(dir.filePath("fill.pgm"));
    ASSERT_FALSE(sheet.isNull());
    // Only the value prints in fill mode: ink inside the box (100 dpi: 39 to 354 across, 118 to
    // 157 down), none of the box's outline right of
    // the value.
    int ink = 0, outline = 0;
    for (int x = 45; x < 350; ++x) {
        for (int y = 121; y < 155; ++y)
            ink += qGray(sheet.pixel(x, y)) < 128;
    }
    for (int x = 250; x < 350; ++x) // right of the value
        outline += qGray(sheet.pixel(x, 118)) < 128 || qGray(sheet.pixel(x, 157)) < 128;
    EXPECT_GT(ink, 50);
    EXPECT_EQ(outline, 0);
}

} // namespace
