#include "PrintingTestSupport.h"

#include "app/model/appsettings/SettingsInfo.h"
#include "app/model/document/FormDoc.h"
#include "app/model/document/Page.h"
#include "app/model/fields/ISingleText.h"
#include "app/model/fields/ItemColumn.h"
#include "app/shell/printing/PrintCommand.h"
#include "app/shell/printing/PrintDialog.h"
#include "app/shell/printing/PrintDialogRules.h"
#include "app/views/page/FormPageView.h"
#include "app/views/page/ViewShell.h"
#include "app/views/tests/ReferenceDeviceValue.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace {

class Shell : public C_QuietViewShell {
public:
    Shell() : C_QuietViewShell(&settings) {}
    C_SettingsInfo settings;
};

// A view that can refuse to print, as the fill view does when its editor refuses to end.
class RefusingView : public C_FormPageView {
public:
    using C_FormPageView::C_FormPageView;
    bool PrepareToPrint() override {
        ++asked;
        return agree;
    }
    bool agree = true;
    int asked = 0;
};

// Answers the print system's printer set-up as a user does, once it is up: the PDF entry of its
// printer list, the file name typed into its output field, then its print button. Whatever else
// it leaves (paper, margins) stays.
void AnswerPrinterSetup(const QString& pdf, int attempts = 200) {
    QTimer::singleShot(attempts == 200 ? 0 : 10, [pdf, attempts] {
        auto* setup = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!setup) {
            if (attempts > 0)
                AnswerPrinterSetup(pdf, attempts - 1);
            else
                ADD_FAILURE() << "the printer set-up never came up";
            return;
        }
        auto* printers = setup->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* file = setup->findChild<QLineEdit*>(QStringLiteral("filename"));
        auto* buttons = setup->findChild<QDialogButtonBox*>();
        if (!printers || !file || !buttons || !buttons->button(QDialogButtonBox::Ok)) {
            ADD_FAILURE() << "the printer set-up lacks its printer list, file field or print button";
            setup->reject();
            return;
        }
        const int pdfEntry = printers->findText(QStringLiteral("PDF"), Qt::MatchContains);
        EXPECT_GE(pdfEntry, 0);
        printers->setCurrentIndex(pdfEntry);
        file->selectAll();
        QTest::keyClicks(file, pdf);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        if (setup->isVisible()) {
            ADD_FAILURE() << "the printer set-up refused the file " << pdf.toStdString();
            setup->reject();
        }
    });
}

// The ink of a rendered sheet: dark enough to count as printed.
bool Ink(const QImage& sheet, int x, int y) {
    return qGray(sheet.pixel(x, y)) < 160;
}

// The middle of the first run of ink along a row or a column, from..to (pixels); -1 for none.
double InkMiddle(const QImage& sheet, bool alongRow, int fixed, int from, int to) {
    int first = -1;
    int last = -1;
    for (int i = from; i < to; ++i) {
        const bool ink = alongRow ? Ink(sheet, i, fixed) : Ink(sheet, fixed, i);
        if (ink && first < 0)
            first = i;
        if (ink)
            last = i;
        else if (first >= 0)
            break;
    }
    return first < 0 ? -1 : (first + last) / 2.0;
}

// Where the first character within box starts: the leftmost column holding ink, and the topmost
// row holding ink in the dozen columns from there; (-1, -1) for none.
QPoint FirstCharacterCorner(const QImage& sheet, QRect box) {
    QPoint corner(-1, -1);
    for (int x = box.left(); x <= box.right() && corner.x() < 0; ++x)
        for (int y = box.top(); y <= box.bottom(); ++y)
            if (Ink(sheet, x, y)) {
                corner.setX(x);
                break;
            }
    if (corner.x() < 0)
        return corner;
    for (int y = box.top(); y <= box.bottom() && corner.y() < 0; ++y)
        for (int x = corner.x(); x < corner.x() + 12; ++x)
            if (Ink(sheet, x, y)) {
                corner.setY(y);
                break;
            }
    return corner;
}

// Tenths of a millimetre as dots at 600 dpi.
double Dots(int tenths) {
    return tenths * 600 / 254.0;
}

TEST(PrintDialogRules, CoordinatesAndLines) {
    EXPECT_EQ(printrules::CoordinateText(120), "12.0");
    EXPECT_EQ(printrules::CoordinateText(123), "12.30");
    EXPECT_EQ(printrules::CoordinateText(0), "0.0");
    EXPECT_EQ(printrules::CoordinateText(-55), "-5.50");
    struct Typed {
        const char* text;
        int tenths;
    };
    for (const Typed& t : {Typed{"12,5", 125}, Typed{"12.55", 125}, Typed{"7,5", 75}, Typed{"-3.09", -30},
                           Typed{"abc", 0}, Typed{"", 0}, Typed{"1e300", 0}, Typed{" 4 mm", 40}})
        EXPECT_EQ(printrules::ParseCoordinate(t.text), t.tenths) << t.text;
    myPageRef ref;
    ref.strPageName = "Strana 2";
    ref.nX = 250;
    ref.nY = 1000;
    EXPECT_EQ(printrules::ReferenceLine(ref), "Strana 2\t25.0 : 100.0");
    EXPECT_EQ(printrules::ClampCopies(0), 1);
    EXPECT_EQ(printrules::ClampCopies(-4), 1);
    EXPECT_EQ(printrules::ClampCopies(1001), 1000);
    EXPECT_EQ(printrules::ClampCopies(7), 7);
}

class PrintDialogTest : public PrintingTest {
protected:
    // Every test starts with the printer a new run starts with.
    void TearDown() override {
        C_PrintDialog::ForgetPrinter();
        PrintingTest::TearDown();
    }
    C_PrintDlgInfo Request(int pages, std::vector<myPageRef> refs = {}) {
        C_PrintDlgInfo r;
        r.nPageCount = pages;
        r.listPageRefs = std::move(refs);
        return r;
    }
};

TEST_F(PrintDialogTest, AOnePageFormOffersAllPagesOnly) {
    C_PrintDlgInfo request = Request(1);
    C_PrintDialog dialog(nullptr, &request);
    dialog.show();
    EXPECT_TRUE(dialog.control<QRadioButton>(1183)->isChecked());
    EXPECT_FALSE(dialog.control<QRadioButton>(1341)->isEnabled());
    EXPECT_FALSE(dialog.control(1111)->isEnabled());
    EXPECT_TRUE(dialog.control<QRadioButton>(1343)->isChecked());
    EXPECT_FALSE(dialog.control(1025)->isEnabled());
    EXPECT_TRUE(dialog.control<QCheckBox>(1025)->isChecked());
    EXPECT_EQ(dialog.control<QLineEdit>(1026)->text(), "1");
    EXPECT_EQ(dialog.control<QListWidget>(1000)->count(), 0);
    EXPECT_TRUE(dialog.control<QLineEdit>(1346)->text().isEmpty());
    EXPECT_EQ(dialog.Printer().copyCount(), 1);
}

TEST_F(PrintDialogTest, TheUsersChoiceAndTheRangeAreWrittenAtOk) {
    C_PrintDlgInfo request = Request(5);
    C_PrintDialog dialog(nullptr, &request);
    dialog.show();
    QTest::mouseClick(dialog.control(1097), Qt::LeftButton);
    EXPECT_TRUE(dialog.control(1025)->isEnabled());
    QTest::mouseClick(dialog.control(1344), Qt::LeftButton);
    QTest::mouseClick(dialog.control(1343), Qt::LeftButton);
    // Back to the current mode: disabled, but the marks stay and are written.
    EXPECT_FALSE(dialog.control(1344)->isEnabled());
    EXPECT_TRUE(dialog.control<QCheckBox>(1344)->isChecked());
    QTest::mouseClick(dialog.control(1341), Qt::LeftButton);
    EXPECT_TRUE(dialog.control(1111)->isEnabled());
    EXPECT_FALSE(dialog.control<QRadioButton>(1183)->isChecked());
    auto* from = dialog.control<QLineEdit>(1111);
    from->selectAll();
    QTest::keyClicks(from, "4");
    // The up-down steps the edit, up to the page count.
    for (int i = 0; i < 3; ++i)
        dialog.control<QScrollBar>(1363)->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(from->text(), "5");
    auto* copies = dialog.control<QLineEdit>(1026);
    copies->selectAll();
    QTest::keyClicks(copies, "5000");
    QTest::mouseClick(dialog.control(1), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(request.nRange, C_PrintDlgInfo::FromTo);
    EXPECT_EQ(request.nFrom, 5);
    EXPECT_EQ(request.nTo, 1);
    EXPECT_EQ(request.nCopies, 1000);
    EXPECT_EQ(request.nPartsMode, 0);
    EXPECT_TRUE(request.bFilledText);
}

// The controls are wider than their box and text: a click at their far end, in the blank, still
// toggles a check box and picks a radio button.
TEST_F(PrintDialogTest, AClickAnywhereInACheckBoxOrRadioButtonTakesIt) {
    C_PrintDlgInfo request = Request(5);
    C_PrintDialog dialog(nullptr, &request);
    dialog.show();
    QTest::mouseClick(dialog.control(1097), Qt::LeftButton);
    auto clickFarEnd = [](QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() - 2, w->height() / 2));
    };
    auto* form = dialog.control<QCheckBox>(1025);
    ASSERT_TRUE(form->isEnabled());
    const bool was = form->isChecked();
    clickFarEnd(form);
    EXPECT_NE(form->isChecked(), was);
    clickFarEnd(form);
    EXPECT_EQ(form->isChecked(), was);
    auto* current = dialog.control<QRadioButton>(1184);
    ASSERT_FALSE(current->isChecked());
    clickFarEnd(current);
    EXPECT_TRUE(current->isChecked());
    EXPECT_FALSE(dialog.control<QRadioButton>(1183)->isChecked());
}

TEST_F(PrintDialogTest, CancelWritesNothingButTheReferencePoints) {
    C_PrintDlgInfo request = Request(
        3, {{"Strana 1", "Jméno", 120, 300, 120, 300, 0}, {"Strana 2", "Adresa", 250, 1000, 250, 1000, 1}});
    C_PrintDialog dialog(nullptr, &request);
    dialog.show();
    auto* list = dialog.control<QListWidget>(1000);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), "Strana 2\t25.0 : 100.0");
    EXPECT_EQ(dialog.control<QLabel>(1355)->text(), "Jméno");
    EXPECT_EQ(dialog.control<QLineEdit>(1346)->text(), "12.0");
    list->setCurrentRow(1);
    EXPECT_EQ(dialog.control<QLabel>(1355)->text(), "Adresa");
    auto* x = dialog.control<QLineEdit>(1346);
    x->selectAll();
    QTest::keyClicks(x, "12,5");
    auto* y = dialog.control<QLineEdit>(1347);
    y->selectAll();
    QTest::keyClicks(y, "x");
    EXPECT_EQ(request.listPageRefs[1].nX, 125);
    EXPECT_EQ(request.listPageRefs[1].nY, 0);
    EXPECT_EQ(list->item(1)->text(), "Strana 2\t12.5 : 0.0");
    EXPECT_EQ(request.listPageRefs[0].nX, 120);
    QTest::mouseClick(dialog.control(1341), Qt::LeftButton);
    QTest::mouseClick(dialog.control(2), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(request.nRange, C_PrintDlgInfo::AllPages);
}

TEST_F(PrintDialogTest, PrinterSetupKeepsOneCopyForTheRoutine) {
    C_PrintDlgInfo request = Request(1);
    C_PrintDialog dialog(nullptr, &request);
    C_PrintDialog::SetSetupRunner([](QPrinter& printer, QWidget*) {
        printer.setCopyCount(4);
        printer.setOutputFormat(QPrinter::PdfFormat);
        return true;
    });
    QTest::mouseClick(dialog.control(1354), Qt::LeftButton);
    C_PrintDialog::SetSetupRunner({});
    EXPECT_EQ(dialog.Printer().copyCount(), 1);
    EXPECT_EQ(dialog.Printer().outputFormat(), QPrinter::PdfFormat);
}

TEST_F(PrintDialogTest, ThePrintCommandPrintsOnlyWhenTheViewAgrees) {
    QTemporaryDir dir;
    Shell shell;
    C_FormDoc doc;
    doc.AppendPage();
    auto field = std::make_unique<C_ISingleText>();
    field->SetPoints({100, 300}, {400, 200});
    field->SetCaption("Jméno");
    doc.GetPageAt(0)->AddItem(std::move(field));
    RefusingView view(C_FormPageView::Mode::Definition, &doc, &shell);
    view.OnInitialUpdate();
    InstallPrintCommand();
    const QString pdf = dir.filePath("job.pdf");
    QStringList seen;
    SetPrintDialogRunner([&](C_PrintDialog& dialog) {
        seen << dialog.control<QListWidget>(1000)->item(0)->text();
        dialog.Printer().setOutputFormat(QPrinter::PdfFormat);
        dialog.Printer().setOutputFileName(pdf);
        QTest::mouseClick(dialog.control(1), Qt::LeftButton);
        return dialog.result();
    });
    for (bool agree : {false, true}) {
        view.agree = agree;
        EXPECT_TRUE(view.OnCommand(57607));
        EXPECT_EQ(QFileInfo::exists(pdf), agree);
    }
    SetPrintDialogRunner({});
    C_FormBaseView::SetPrintHandler({});
    EXPECT_EQ(view.asked, 2);
    EXPECT_EQ(seen.value(0), "Strana 1\t10.0 : 30.0");
    EXPECT_TRUE(messages.isEmpty());
}

// The example form printed twice in one run, the way a user does: the first time the printer
// set-up sends the job to a PDF file, the second time Ctrl+P and "Tisk" alone go to the same file.
// The PDF keeps the margins the set-up gave it; what is stored lands on its dot.
TEST_F(PrintDialogTest, TheExampleFormPrintsWhereItIsStoredAndAgainWithTheSameSetUp) {
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    QTemporaryDir dir;
    Shell shell;
    C_FormDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(QStringLiteral(PW_DATA_DIR "/example.pww")));
    C_FormPageView view(C_FormPageView::Mode::Definition, &doc, &shell);
    view.OnInitialUpdate();
    InstallPrintCommand();
    const QString pdf = dir.filePath("objednavka.pdf");
    int run = 0;
    SetPrintDialogRunner([&](C_PrintDialog& dialog) {
        dialog.show();
        if (run++ == 0) {
            AnswerPrinterSetup(pdf);
            QTest::mouseClick(dialog.control(1354), Qt::LeftButton);
        } else {
            // The filled-in values alone; each box clicked on its mark.
            QTest::mouseClick(dialog.control(1097), Qt::LeftButton);
            for (int box : {1025, 1344, 1345})
                QTest::mouseClick(dialog.control(box), Qt::LeftButton, {},
                                  QPoint(5, dialog.control(box)->height() / 2));
        }
        QTest::mouseClick(dialog.control(1), Qt::LeftButton);
        return dialog.result();
    });
    const QSize area(2600, 2600);
    EXPECT_TRUE(view.OnCommand(57607));
    const std::vector<QImage> form = RenderPdf(pdf, 600, area.width(), area.height());
    ASSERT_TRUE(QFile::remove(pdf));
    EXPECT_TRUE(view.OnCommand(57607));
    const std::vector<QImage> values = RenderPdf(pdf, 600, area.width(), area.height());
    SetPrintDialogRunner({});
    C_FormBaseView::SetPrintHandler({});
    EXPECT_TRUE(messages.isEmpty()) << messages.value(0).toStdString();
    ASSERT_EQ(form.size(), 1u);
    ASSERT_EQ(values.size(), 1u);

    // The line under the title at y 300, the left and top edges of the box at (120, 340).
    EXPECT_NEAR(InkMiddle(form[0], false, int(Dots(1000)), int(Dots(280)), int(Dots(320))), Dots(300), 1.0);
    EXPECT_NEAR(InkMiddle(form[0], true, int(Dots(1000)), int(Dots(100)), int(Dots(160))), Dots(120), 1.0);
    EXPECT_NEAR(InkMiddle(form[0], false, int(Dots(1000)), int(Dots(320)), int(Dots(380))), Dots(340), 1.0);

    // The first character of the first value, against the same value on the reference device.
    C_Item* field = nullptr;
    for (const auto& item : doc.GetPageAt(0)->GetItemList())
        if (item->GetColumn() && item->GetColumn()->GetCaption() == QStringLiteral("Odběratel:")) {
            field = item.get();
            break;
        }
    ASSERT_NE(field, nullptr);
    const QImage reference = ValueOnReferenceDevice(*field, area);
    // Around the start of the value in its field at (200, 440)-(1900, 510).
    const QRect start(int(Dots(150)), int(Dots(380)), int(Dots(110)), int(Dots(200)));
    const QPoint laidOut = FirstCharacterCorner(reference, start);
    const QPoint printed = FirstCharacterCorner(values[0], start);
    ASSERT_GE(laidOut.x(), 0);
    EXPECT_NEAR(printed.x(), laidOut.x(), 1);
    EXPECT_NEAR(printed.y(), laidOut.y(), 1);
    EXPECT_NEAR(laidOut.x(), Dots(200), 40) << "the value starts at its field";
}

} // namespace
