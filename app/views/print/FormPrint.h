#pragma once

#include <QPoint>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class C_FormBaseView;
class C_FormDoc;
class QPrinter;
struct C_SettingsInfo;

// One page's reference point of a print request: where the page's first field (in drawing order)
// is to print. The print dialog edits nX and nY; the difference to the field's own position shifts
// the whole page. Tenths of a millimetre; the position is the field's lower left corner.
struct myPageRef {
    QString strPageName;  // "Strana <n>"
    QString strFieldName; // the reference field's caption
    int nX = 0;
    int nY = 0;
    int nOrigX = 0;
    int nOrigY = 0;
    int nPageIndex = 0; // 0-based
};

// The print request: built by the print command, completed by the print dialog, read by the print
// routine.
struct C_PrintDlgInfo {
    enum Range { CurrentPage = 0, FromTo = 1, AllPages = 2 };
    int nRange = AllPages;
    int nFrom = 1; // 1-based
    int nTo = 1;
    int nPageCount = 0;
    int nCopies = 1;
    int nPartsMode = 0; // 0 the parts the view's mode prints, 1 the three flags
    bool bForm = true;
    bool bFilledText = false;
    bool bBackground = true;
    std::vector<myPageRef> listPageRefs; // one per page that holds a field, in page order
    // The active form window's text: the header of the two-dimensional barcodes' data.
    QString strWindowText;
};

// The request as the print command starts it: all pages, one copy, the current mode's parts, one
// reference entry per page with a field. pageLabel formats the 1-based page number.
C_PrintDlgInfo MakePrintRequest(const C_FormDoc& doc, const std::function<QString(int page)>& pageLabel);

// The 0-based pages a request prints, first to last; empty when it prints none. A from-to range
// is put in order and clamped to the form's pages; a range wholly beyond the form is empty.
struct C_PrintPageRange {
    int first = 0;
    int last = -1;
    bool IsEmpty() const { return last < first; }
    int Count() const { return IsEmpty() ? 0 : last - first + 1; }
};
C_PrintPageRange ResolvePrintRange(const C_PrintDlgInfo& request, int pageCount, int currentIndex);

// The calibration a job prints with, whole millimetres, and whether the printer centres the paper.
struct C_PrintCalibration {
    int PXoffset = 0;
    int PYoffset = 0;
    int LXoffset = 0;
    int LYoffset = 0;
    bool MoveToCenter = false;
    bool operator==(const C_PrintCalibration&) const = default;
};

// The calibration for the printer a job goes to. The current printer (and a job to a PDF file,
// which has no printer name) prints with the current calibration; another known printer with its
// calibration of the current calibration's name, else its first one; an unknown printer with none.
// Names are matched exactly first, else without regard to case.
C_PrintCalibration CalibrationForPrinter(const C_SettingsInfo& settings, const QString& printerName);

// What the sheet's geometry gives the mapping of one page: the form's width and height, the sheet
// in portrait (tenths of a millimetre), the orientation and, for landscape, the angle by which the
// driver turns the page (270 or 90; the print system cannot tell, 90 is assumed).
struct C_SheetGeometry {
    QSize form;
    QSize sheet{2100, 2970};
    bool landscape = false;
    int landscapeRotation = 90;
};

// The window origin of a sheet (tenths of a millimetre): a point prints at logical − origin.
// shift is the page's reference shift (original position − requested position).
QPoint PrintWindowOrigin(const C_PrintCalibration& calibration, QPoint shift, const C_SheetGeometry& sheet);

// How a print job ended.
enum class C_PrintResult {
    Printed,        // the job ran
    NothingToPrint, // no copies or an empty range: no job was started
    PrinterFailed,  // the printer could not be opened; the user was told
};

// The print routine: prints the request's pages through the printer (HighResolution, fullPage
// false; a PDF file prints from the sheet's corner), each page nCopies times in a row, with the
// parts of the view's mode or of the request, each page shifted by the calibration and its
// reference point. Two-dimensional barcodes are made again of the current values before they are
// drawn (a failure is reported once per job). The caller ends an edit in progress first
// (C_FormBaseView::PrepareToPrint).
C_PrintResult PrintForm(C_FormBaseView& view, const C_PrintDlgInfo& request, QPrinter& printer,
                        const C_PrintCalibration& calibration, int landscapeRotation = 90);
