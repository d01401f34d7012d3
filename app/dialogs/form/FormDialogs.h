#pragma once
#include <QDialog>

#include <functional>

class C_FormDoc;

// The form dialogs as the shell calls them.
namespace FormDialogs {

// Runs a modal dialog and answers QDialog::Accepted or Rejected. The default is exec(); tests
// show the dialog, drive it and close it themselves. Returns the previous runner; an empty one
// restores exec().
using DialogRunner = std::function<int(QDialog& dialog)>;
DialogRunner SetDialogRunner(DialogRunner runner);
int Run(QDialog& dialog);

// The page-size dialog of a new form: on OK *widthMm and *heightMm get the chosen size.
bool AskPaperSize(int* widthMm, int* heightMm, QWidget* parent);
// The same as the callback C_FormDoc::OnNewDocument takes.
std::function<bool(int* widthMm, int* heightMm)> PaperSizeCallback(QWidget* parent);

} // namespace FormDialogs
