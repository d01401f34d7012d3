#include "PrintingTestSupport.h"

#include "app/model/appsettings/SettingsInfo.h"
#include "app/model/document/FormDoc.h"
#include "app/model/fields/ISingleText.h"
#include "app/shell/printing/PrintCommand.h"
#include "app/shell/printing/PrintDialog.h"
#include "app/shell/printing/PrintDialogRules.h"
#include "app/views/page/FormPageView.h"
#include "app/views/page/ViewShell.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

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

} // namespace
