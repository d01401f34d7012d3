#include "app/shell/printing/PrintDialog.h"
#include "app/shell/printing/tests/PrintingTestSupport.h"
#include "app/views/print/FormPrint.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTest>
#include <QTimer>

namespace {

// The print system's set-up names its PDF proposal after the print job on X11 only: these tests
// run there.
class PrinterSetupTest : public PrintingTest {
protected:
    void TearDown() override {
        C_PrintDialog::ForgetPrinter();
        PrintingTest::TearDown();
    }
};

// A print names its job by the form's whole path. The set-up then proposes a PDF file named after
// the form in a folder that is there, not the form's path appended to the home folder.
TEST_F(PrinterSetupTest, ThePdfFileProposedAfterAPrintLiesInAFolderThatIsThere) {
    C_PrintDlgInfo request;
    request.nPageCount = 1;
    C_PrintDialog dialog(nullptr, &request);
    dialog.show();
    QPrinter& printer = dialog.Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString());
    const QString job = QStringLiteral("/no/such/folder/objednavka.pww");
    printer.setDocName(job);
    QString proposed;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* setup = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (auto* file = setup ? setup->findChild<QLineEdit*>(QStringLiteral("filename")) : nullptr) {
            seen = true;
            proposed = file->text();
        }
        if (setup)
            setup->reject();
    });
    QTest::mouseClick(dialog.control(1354), Qt::LeftButton);
    ASSERT_TRUE(seen) << "the printer set-up has no file field";
    EXPECT_EQ(QFileInfo(proposed).fileName(), "objednavka.pdf") << proposed.toStdString();
    EXPECT_TRUE(QFileInfo(proposed).dir().exists()) << proposed.toStdString();
    // The job keeps its name.
    EXPECT_EQ(printer.docName(), job);
}

} // namespace
