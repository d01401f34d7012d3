/*
 * Sends modal dialogs through one replaceable function kept for the whole program, or through
 * exec() while none is set, and builds the paper-size question on top of that.
 */
#include "app/dialogs/form/FormDialogs.h"

#include "app/dialogs/form/PageDlg.h"

#include <QPointer>

namespace FormDialogs {
namespace {

DialogRunner& Runner() {
    static DialogRunner runner;
    return runner;
}

} // namespace

DialogRunner SetDialogRunner(DialogRunner runner) {
    DialogRunner old = std::move(Runner());
    Runner() = std::move(runner);
    return old;
}

int Run(QDialog& dialog) {
    if (Runner())
        return Runner()(dialog);
    return dialog.exec();
}

bool AskPaperSize(int* widthMm, int* heightMm, QWidget* parent) {
    C_PageDlg dialog(parent);
    if (Run(dialog) != QDialog::Accepted)
        return false;
    *widthMm = dialog.width;
    *heightMm = dialog.height;
    return true;
}

std::function<bool(int* widthMm, int* heightMm)> PaperSizeCallback(QWidget* parent) {
    // QPointer turns null when the parent is destroyed before the callback runs; the dialog then
    // opens without a parent.
    return [owner = QPointer<QWidget>(parent)](int* widthMm, int* heightMm) {
        return AskPaperSize(widthMm, heightMm, owner.data());
    };
}

} // namespace FormDialogs
