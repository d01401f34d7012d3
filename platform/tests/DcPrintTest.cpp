#include "platform/Dc.h"

#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

bool isDark(QRgb c) {
    return qGray(c) < 64;
}

// The printer mapping on a PDF page, read back through an independent renderer.
TEST(DcPrintTest, PrinterMappingPlacesFiguresAndTextOnThePdfPage) {
    const QString renderer = QStandardPaths::findExecutable("pdftoppm");
    if (renderer.isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("page.pdf");
    {
        QPdfWriter writer(pdf);
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        pw::Dc dc(&writer);
        ASSERT_TRUE(dc.isActive());
        EXPECT_TRUE(dc.isPrinter());
        EXPECT_EQ(dc.dpiX(), 300);
        dc.setPrinterMapping();
        // 10 mm from the left, 20 mm from the top, 10 by 5 mm.
        dc.fillSolidRect(QRect(100, 200, 100, 50), 0);
        dc.setFont(pw::Font("Arial", 100));
        dc.setTextAlign(pw::TextAlign::Left | pw::TextAlign::Top);
        dc.drawText(QPoint(300, 200), "HH");
    }
    const QString base = dir.filePath("page");
    QProcess::execute(renderer, {"-r", "300", "-png", "-singlefile", pdf, base});
    QImage page(base + ".png");
    ASSERT_FALSE(page.isNull());
    // 100 units are 118 dots at 300 dpi.
    EXPECT_TRUE(isDark(page.pixel(121, 239)));
    EXPECT_TRUE(isDark(page.pixel(233, 292)));
    EXPECT_FALSE(isDark(page.pixel(115, 260)));
    EXPECT_FALSE(isDark(page.pixel(240, 260)));
    EXPECT_FALSE(isDark(page.pixel(180, 299)));
    // The text's cell is 118 dots high from the top at 236; its ink lies inside it, right of 354.
    int left = page.width(), top = page.height(), bottom = -1;
    for (int y = 200; y < 400; ++y)
        for (int x = 300; x < 700; ++x)
            if (isDark(page.pixel(x, y))) {
                left = std::min(left, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_GE(left, 354);
    EXPECT_LT(left, 375);
    EXPECT_GT(top, 236);
    EXPECT_LT(bottom, 236 + 118);
    EXPECT_GT(bottom - top, 60);
}

} // namespace
