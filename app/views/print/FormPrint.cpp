/*
 * Turns a print request into sheets on a QPrinter. MakePrintRequest seeds the request with one
 * reference point per page that holds a field. The points may then be moved, and PrintForm reads
 * the difference back as a shift of the whole page. PrintForm settles the parts and the page range
 * first and opens the device context after that, so an empty job leaves the printer alone. For
 * each sheet it sets the window origin from PrintWindowOrigin and then draws the page. The
 * calibration comes in as an argument, as chosen by CalibrationForPrinter. Ranges and references
 * count pages from 0, while the request's from and to count from 1.
 */
#include "app/views/print/FormPrint.h"

#include "app/model/appsettings/SettingsInfo.h"
#include "app/model/document/FormDoc.h"
#include "app/model/document/Page.h"
#include "app/model/objects/Item.h"
#include "app/model/objects/Item2DBarcode.h"
#include "app/views/page/FormBaseView.h"
#include "platform/Dc.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ResourceIds.h"

#include <QPageLayout>
#include <QPrinter>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>

C_PrintDlgInfo MakePrintRequest(const C_FormDoc& doc, const std::function<QString(int page)>& pageLabel) {
    C_PrintDlgInfo request;
    request.nPageCount = doc.GetPageCount();
    request.strWindowText = doc.GetTitle();
    for (int i = 0; i < doc.GetPageCount(); ++i) {
        for (const auto& item : doc.GetPageAt(i)->GetItemList()) {
            // The first item with a column becomes the page's reference, and the break below ends
            // the search there. A page without such an item gets no entry, so the list can be
            // shorter than the form; nPageIndex, not the place in the list, tells which page an
            // entry belongs to.
            C_ItemColumn* field = item->GetColumn();
            if (!field)
                continue;
            myPageRef ref;
            // An empty pageLabel is allowed and gives the bare number.
            ref.strPageName = pageLabel ? pageLabel(i + 1) : QString::number(i + 1);
            ref.strFieldName = field->GetCaption();
            const QPoint p = item->GetPosition();
            // Requested and original position start equal, so an entry nobody edits shifts its
            // page by zero.
            ref.nX = ref.nOrigX = p.x();
            ref.nY = ref.nOrigY = p.y();
            ref.nPageIndex = i;
            request.listPageRefs.push_back(ref);
            break;
        }
    }
    return request;
}

// With 5 pages, a request from 9 to 3 is swapped to 3 to 9, cut to 3 to 5 and returned as {2, 4}.
// From 7 to 9 becomes 7 to 5 after the cut and is returned empty. The default C_PrintPageRange,
// first 0 and last -1, is the empty one.
C_PrintPageRange ResolvePrintRange(const C_PrintDlgInfo& request, int pageCount, int currentIndex) {
    if (pageCount <= 0)
        return {};
    switch (request.nRange) {
    case C_PrintDlgInfo::CurrentPage:
        if (currentIndex < 0 || currentIndex >= pageCount)
            return {};
        return {currentIndex, currentIndex};
    case C_PrintDlgInfo::FromTo: {
        int from = request.nFrom;
        int to = request.nTo;
        if (from > to)
            std::swap(from, to);
        // Page numbers 0 and 1 both name the first page; the range is kept inside the form.
        from = std::max(from, 1);
        to = std::min(to, pageCount);
        if (from > to)
            return {};
        return {from - 1, to - 1};
    }
    // Any value other than CurrentPage and FromTo prints the whole form.
    default:
        return {0, pageCount - 1};
    }
}

C_PrintCalibration CalibrationForPrinter(const C_SettingsInfo& settings, const QString& printerName) {
    C_PrintCalibration current{settings.PXoffset, settings.PYoffset, settings.LXoffset, settings.LYoffset,
                               settings.MoveToCenter};
    if (printerName.isEmpty())
        return current;
    const int index = FindPrinter(settings, printerName);
    if (index < 0)
        return {};
    // Indices are compared instead of names, so a name that FindPrinter matches without regard to
    // case still counts as the current printer and gets the current offsets.
    if (index == FindPrinter(settings, settings.ActualPrinter))
        return current;
    const C_Printer& printer = settings.printers[static_cast<size_t>(index)];
    // Centring belongs to the printer and not to one of its calibrations, so it is kept even when
    // there are no offsets to take.
    if (printer.settings.empty())
        return {0, 0, 0, 0, printer.MoveToCenter};
    // The list is known not to be empty here, so falling back to index 0 is valid.
    int calibration = FindCalibration(printer, settings.ActualPrinterSett);
    if (calibration < 0)
        calibration = 0;
    const C_PrinterSetting& s = printer.settings[static_cast<size_t>(calibration)];
    return {s.PXoffset, s.PYoffset, s.LXoffset, s.LYoffset, printer.MoveToCenter};
}

// Calibrations are whole millimetres and are multiplied by 10 to match the rest. A and B are the
// free space by which the form is moved; being subtracted, they push the print right or down. In
// portrait, a form 2000 wide centred on a sheet 2100 wide gives A = 50, so with no offset and no
// shift the origin is x = -50 and the left edge prints at 50.
QPoint PrintWindowOrigin(const C_PrintCalibration& calibration, QPoint shift, const C_SheetGeometry& sheet) {
    const int W = sheet.form.width();
    const int H = sheet.form.height();
    const int SW = sheet.sheet.width();
    const int SH = sheet.sheet.height();
    const bool C = calibration.MoveToCenter;
    int A = 0;
    int B = 0;
    // The sheet is given in portrait, so in landscape the form's width runs along SH and its
    // height along SW. For a form 2000 x 1400 on 2100 x 2970 turned by 90, B = 970 moves it right,
    // and centring adds A = 350 downward. Turned by 270, there is no move to the right and A is
    // 700, or 350 when centred.
    if (sheet.landscape) {
        if (sheet.landscapeRotation == 270) {
            A = C ? (SW - H) / 2 : SW - H;
        } else {
            B = SH - W;
            if (C)
                A = (SW - H) / 2;
        }
        return {calibration.LXoffset * 10 + shift.x() - B, calibration.LYoffset * 10 + shift.y() - A};
    }
    if (C)
        A = (SW - W) / 2;
    return {calibration.PXoffset * 10 + shift.x() - A, calibration.PYoffset * 10 + shift.y() - B};
}

namespace {

// The sheet as the printer's page layout gives it, in portrait, tenths of a millimetre.
QSize PortraitSheet(const QPrinter& printer) {
    const QSizeF mm = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
    // A layout without a usable page size is treated as A4.
    if (mm.width() <= 0 || mm.height() <= 0)
        return {2100, 2970};
    const int a = static_cast<int>(std::lround(mm.width() * 10));
    const int b = static_cast<int>(std::lround(mm.height() * 10));
    // Sorting the two sides makes the result portrait even for a page size defined wider than
    // high.
    return {std::min(a, b), std::max(a, b)};
}

} // namespace

C_PrintResult PrintForm(C_FormBaseView& view, const C_PrintDlgInfo& request, QPrinter& printer,
                        const C_PrintCalibration& calibration, int landscapeRotation) {
    C_FormDoc* doc = view.GetDocument();
    if (!doc)
        return C_PrintResult::NothingToPrint;
    bool background = request.bBackground;
    bool form = request.bForm;
    bool filledText = request.bFilledText;
    if (request.nPartsMode == 0)
        view.GetPrintParts(&background, &form, &filledText);

    const int pageCount = doc->GetPageCount();
    // The page number is 1-based and the range wants an index. A view without a current page
    // counts as showing the first one.
    const int current = view.GetCurrentPage() ? doc->GetPageNumber(view.GetCurrentPage()) - 1 : 0;
    const C_PrintPageRange range = ResolvePrintRange(request, pageCount, current);
    // Nothing to print starts no job: an empty sheet would come out of the printer.
    if (range.IsEmpty() || request.nCopies <= 0)
        return C_PrintResult::NothingToPrint;

    // Lookup by page index. Entries for pages outside the form are dropped, a later entry for the
    // same page replaces an earlier one, and pages left null print unshifted. The pointers lead
    // into the request's own list.
    std::vector<const myPageRef*> refs(static_cast<size_t>(pageCount), nullptr);
    for (const myPageRef& ref : request.listPageRefs)
        if (ref.nPageIndex >= 0 && ref.nPageIndex < pageCount)
            refs[static_cast<size_t>(ref.nPageIndex)] = &ref;

    printer.setDocName(doc->GetPathName());
    // A PDF file has no unprintable border: its form origin is the sheet's corner, whatever margins
    // the set-up left. A real printer keeps the printable area's origin its calibrations were made for.
    const bool pdf = printer.outputFormat() == QPrinter::PdfFormat;
    const bool fullPage = printer.fullPage();
    if (pdf)
        printer.setFullPage(true);
    // Declared before dc, so it runs after dc is destroyed, on every way out of the function.
    const auto restoreFullPage = qScopeGuard([&printer, fullPage] { printer.setFullPage(fullPage); });
    // A PDF job without a file cannot start, and the print system's printer that tried stays busy
    // with it for good: no later set-up could name the file. It is not tried.
    const bool unnamedPdf = pdf && printer.outputFileName().isEmpty();
    pw::Dc dc(unnamedPdf ? nullptr : &printer);
    if (!dc.isActive()) {
        QString extra;
        if (pdf && !unnamedPdf)
            extra = QStringLiteral("\n\n") + printer.outputFileName();
        pw::MessageBoxFromIds(pw::str::Error, pw::str::PrinterInitFailed, extra, pw::mb::IconError);
        return C_PrintResult::PrinterFailed;
    }

    bool barcodeFailureShown = false;
    bool firstSheet = true;
    for (int index = range.first; index <= range.last; ++index) {
        C_Page* page = doc->GetPageAt(index);
        for (int copy = 0; copy < request.nCopies; ++copy) {
            // Painting begins on an open first sheet, so newPage goes between sheets: 2 pages in 3
            // copies call it 5 times.
            if (!firstSheet)
                printer.newPage();
            firstSheet = false;

            dc.setPrinterMapping();
            dc.setBackgroundMode(pw::BackgroundMode::Transparent);
            QPoint shift;
            // A field moved from x 200 to 230 gives a shift of -30. As points print at logical
            // minus origin, the whole page moves 30 to the right.
            if (const myPageRef* ref = refs[static_cast<size_t>(index)])
                shift = QPoint(ref->nOrigX - ref->nX, ref->nOrigY - ref->nY);
            C_SheetGeometry sheet;
            sheet.form = QSize(doc->GetPageWidth(), doc->GetPageHeight());
            sheet.sheet = PortraitSheet(printer);
            sheet.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
            sheet.landscapeRotation = landscapeRotation;
            dc.setWindowOrigin(PrintWindowOrigin(calibration, shift, sheet));
            dc.setViewportOrigin(QPoint(0, 0));

            const QRect pageRect(0, 0, doc->GetPageWidth(), doc->GetPageHeight());
            // The fill covers the whole form area, so it has to come before the background and the
            // items.
            if (form)
                dc.fillSolidRect(pageRect, page->GetBackgroundColor());
            if (background && page->HasBackground()) {
                page->RenderBackground(&dc);
                if (const QImage* picture = page->GetBackgroundDC())
                    dc.stretchImage(pageRect, *picture);
            }
            for (const auto& item : page->GetItemList()) {
                // Each item draws between a save and a restore, so what it changes in the context
                // does not reach the next item.
                const int level = dc.saveState();
                // The kind check is what makes the static_cast valid. The barcode is made again
                // for each copy, and a failure does not stop the item from being drawn.
                if (item->GetKind() == KIND_2DBARCODE) {
                    int message = 0;
                    auto* code = static_cast<C_Item2DBarcode*>(item.get());
                    if (code->Regenerate(doc, request.strWindowText, &message)) {
                        view.InvalidateItem(item.get());
                    } else if (!barcodeFailureShown && message != 0) {
                        barcodeFailureShown = true;
                        pw::MessageBoxFromIds(pw::str::AppName, static_cast<unsigned>(message), {},
                                              pw::mb::IconWarning);
                    }
                }
                if (form)
                    item->Draw(&dc);
                if (filledText) {
                    item->BeginValueOutput();
                    item->DrawValue(&dc);
                    item->EndValueOutput();
                }
                dc.restoreState(level);
            }
        }
    }
    return C_PrintResult::Printed;
}
