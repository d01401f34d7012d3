/*
 * Takes one print from the view's form to the paper. A single local request passes through the
 * steps: the dialog edits it through a pointer and PrintForm reads the result. An installed runner
 * replaces only the dialog's exec(), so the steps around it stay the same.
 */
#include "app/shell/printing/PrintCommand.h"

#include "app/model/appsettings/SettingsInfo.h"
#include "app/model/document/FormDoc.h"
#include "app/shell/printing/PrintDialog.h"
#include "app/views/page/FormBaseView.h"
#include "app/views/print/FormPrint.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"

#include <QPrinter>

namespace {

PrintDialogRunner& dialogRunner() {
    static PrintDialogRunner runner;
    return runner;
}

} // namespace

void SetPrintDialogRunner(PrintDialogRunner runner) {
    dialogRunner() = std::move(runner);
}

void RunPrintCommand(C_FormBaseView& view) {
    C_FormDoc* doc = view.GetDocument();
    if (!doc)
        return;
    C_PrintDlgInfo request = MakePrintRequest(*doc, [](int page) {
        QString label = pw::Resources::string(pw::str::PageNumber);
        if (label.isEmpty())
            label = QStringLiteral("Strana %d");
        return label.replace(QStringLiteral("%d"), QString::number(page));
    });
    C_PrintDialog dialog(&view, &request);
    const int result = dialogRunner() ? dialogRunner()(dialog) : dialog.exec();
    // The test order matters: a cancelled dialog returns before PrepareToPrint, so an edit in
    // progress goes on. When the view answers false, nothing is printed.
    if (result != QDialog::Accepted || !view.PrepareToPrint())
        return;
    QPrinter& printer = dialog.Printer();
    // Stays at its defaults when the view has no shell or the shell no settings. PDF output is
    // looked up without a printer name.
    C_PrintCalibration calibration;
    if (C_ViewShell* shell = view.GetShell())
        if (const C_SettingsInfo* settings = shell->GetSettings())
            calibration = CalibrationForPrinter(
                *settings, printer.outputFormat() == QPrinter::PdfFormat ? QString() : printer.printerName());
    PrintForm(view, request, printer, calibration);
}

void InstallPrintCommand() {
    C_FormBaseView::SetPrintHandler(&RunPrintCommand);
}
