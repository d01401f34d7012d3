#pragma once

#include "app/views/print/FormPrint.h"
#include "platform/ui/TemplateDialog.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPrinter;
class QRadioButton;
class QScrollBar;

// The print dialog (template 308): the page range, the copies, the parts printed, the printer and
// the reference point of each page. It edits the request in place: the range, copies and parts at
// OK ("Tisk"), the reference points while the user types. It prints nothing itself; the printer
// it holds (the default printer at first, or a PDF file when none is installed) goes to the print
// routine. The printer and what the set-up chose stay for the rest of the run: every later dialog
// offers them again.
class C_PrintDialog : public pw::TemplateDialog {
    Q_OBJECT
public:
    C_PrintDialog(QWidget* parent, C_PrintDlgInfo* request);
    ~C_PrintDialog() override;

    QPrinter& Printer() const { return *m_printer; }
    // The printer set-up: the print system's dialog by default; tests answer for it. Its copies
    // go back to 1, as the print routine makes the copies itself.
    using SetupRunner = std::function<bool(QPrinter& printer, QWidget* parent)>;
    static void SetSetupRunner(SetupRunner runner);
    // Tests start from the default printer again, as a new run would.
    static void ForgetPrinter();

    int WorkingRange() const { return m_nRange; }
    int WorkingPartsMode() const { return m_nPartsMode; }
    int SelectedReference() const { return m_nSelected; }

    void OnPrinterSetup();

protected:
    void OnOK() override;

private:
    void SetRange(int range);
    void SetPartsMode(int mode);
    void ShowReference(int row);
    void OnCoordinateEdited(bool x);
    void BindSpin(QScrollBar* spin, QLineEdit* edit, int minimum, int maximum);

    C_PrintDlgInfo* m_pRequest;
    QPrinter* m_printer; // the run's, not owned
    int m_nRange;
    int m_nPartsMode;
    int m_nSelected = -1;
    QRadioButton* m_all;
    QRadioButton* m_current;
    QRadioButton* m_fromTo;
    QRadioButton* m_byMode;
    QRadioButton* m_byChoice;
    QLineEdit* m_from;
    QLineEdit* m_to;
    QLineEdit* m_copies;
    QScrollBar* m_spinFrom;
    QScrollBar* m_spinTo;
    QScrollBar* m_spinCopies;
    QCheckBox* m_form;
    QCheckBox* m_text;
    QCheckBox* m_background;
    QLineEdit* m_x;
    QLineEdit* m_y;
    QLabel* m_field;
    QListWidget* m_list;
};
