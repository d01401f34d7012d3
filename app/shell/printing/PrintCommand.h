#pragma once

#include <functional>

class C_FormBaseView;
class C_PrintDialog;

// The print command of the page views (57607, Ctrl+P): builds the request of the view's form, runs
// the print dialog, lets the view end an edit in progress (C_FormBaseView::PrepareToPrint) and
// prints with the calibration of the printer chosen.
void RunPrintCommand(C_FormBaseView& view);

// Makes RunPrintCommand the views' print handler, which enables their print command.
void InstallPrintCommand();

// Tests answer the dialog without exec(): the function gets the dialog shown and answers
// QDialog::Accepted or Rejected. An empty function restores exec().
using PrintDialogRunner = std::function<int(C_PrintDialog& dialog)>;
void SetPrintDialogRunner(PrintDialogRunner runner);
