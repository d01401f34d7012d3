/*
 * Runs a modal two-tab sheet over a page's background picture and writes the result back when it
 * is confirmed. RunPageBackground builds the sheet, lets the second tab work on the first tab's
 * picture, and registers a confirm callback for the first tab. accept() runs the callbacks before
 * the dialog closes, so the picture has been copied back by the time the result is examined.
 * Whether the form counts as modified rests on a content comparison made just before that copy.
 */
#include "app/dialogs/pictures/PicturePropertySheet.h"

#include "app/dialogs/controls/SheetFrame.h"
#include "app/dialogs/pictures/PictureDlg.h"
#include "app/dialogs/pictures/PictureSetDlg.h"

#include "app/model/document/FormDoc.h"
#include "app/model/document/Page.h"
#include "app/model/settings/ObjectSettingsPage.h"

#include "imaging/Bitmap.h"
#include "platform/ui/DataFiles.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"

#include <QPushButton>
#include <QTabWidget>

#include <cstring>
#include <memory>

namespace {

PictureSheet::SheetRunner& sheetRunner() {
    static PictureSheet::SheetRunner runner;
    return runner;
}

// Whether two pictures hold the same image, so that confirming an untouched sheet does not mark
// the form modified.
bool SamePicture(const CKV_Bitmap& a, const CKV_Bitmap& b) {
    if (a.IsValid() != b.IsValid())
        return false;
    // Validity is equal here, so neither picture holds an image and there is nothing further to
    // compare.
    if (a.IsValid() != 1)
        return true;
    const BITMAP& ha = a.Header();
    const BITMAP& hb = b.Header();
    // Sizes come first in the chain because the final memcmp reads both buffers with a's length.
    // The palettes are compared over 256 entries, so a difference in an entry no pixel uses still
    // counts as a change.
    return ha.bmWidth == hb.bmWidth && ha.bmHeight == hb.bmHeight && ha.bmWidthBytes == hb.bmWidthBytes &&
           ha.bmBitsPixel == hb.bmBitsPixel && a.GetColorDepth() == b.GetColorDepth() &&
           a.GetBGColor() == b.GetBGColor() && a.GetRealWidth() == b.GetRealWidth() &&
           a.GetRealHeight() == b.GetRealHeight() &&
           std::memcmp(a.Palette(), b.Palette(), 256 * sizeof(DWORD)) == 0 &&
           std::memcmp(a.Bits(), b.Bits(), size_t(a.BufferLength())) == 0;
}

} // namespace

C_PicturePropertySheet::C_PicturePropertySheet(const QString& caption, QWidget* parent, unsigned firstPage)
    : QDialog(parent), m_nFirstPage(firstPage) {
    setWindowTitle(caption);
    const SheetFrame frame = BuildSheetFrame(this);
    m_pTabs = frame.tabs;
    m_pOk = frame.ok;
    m_pCancel = frame.cancel;
    m_pHelp = frame.help;
    connect(m_pHelp, &QPushButton::clicked, this, [this] {
        const int index = m_pTabs->currentIndex();
        if (index >= 0 && index < int(m_pages.size()))
            pw::openHelpTopic(m_pages[size_t(index)].helpContext);
    });
}

C_PicturePropertySheet::~C_PicturePropertySheet() = default;

void C_PicturePropertySheet::AddPage(QWidget* page, const QString& caption, int helpContext,
                                     std::function<void()> onOk) {
    if (!page)
        return;
    const int index = m_pTabs->addTab(page, caption);
    // m_pages grows in step with the tabs, so a tab index also finds its help topic; a null page
    // is skipped in both.
    m_pages.push_back({helpContext, std::move(onOk)});
    // Bitmap 318: scissors for the crop page, a landscape for the adjustment page.
    SetTabPicture(m_pTabs, index, pw::bmp::PictureSheetTabs, index);
}

void C_PicturePropertySheet::showEvent(QShowEvent* event) {
    if (m_nFirstPage < unsigned(m_pTabs->count()))
        m_pTabs->setCurrentIndex(int(m_nFirstPage));
    // unsigned(-1) is above any tab count, so a later show keeps the tab the user last chose.
    m_nFirstPage = unsigned(-1);
    QDialog::showEvent(event);
}

void C_PicturePropertySheet::accept() {
    for (const Page& page : m_pages)
        if (page.onOk)
            page.onOk();
    QDialog::accept();
}

PictureSheet::SheetRunner PictureSheet::SetSheetRunner(SheetRunner runner) {
    SheetRunner previous = std::move(sheetRunner());
    sheetRunner() = std::move(runner);
    return previous;
}

bool RunPageBackground(C_Page& page, QWidget* parent) {
    CKV_Bitmap* background = page.GetBackground();
    // The adjustment page is an ordinary page here; its data only names it.
    C_ObjectSettingsPage adjustData(IDD_PICTURE_PAGE, 10);
    C_PicturePropertySheet sheet(pw::Resources::string(pw::str::PictureSheetTitle), parent, 0);
    auto* crop = new C_PictureDlg(background);
    auto* adjust = new C_PictureSetDlg(adjustData);
    adjust->m_pCropPage = crop;
    bool changed = false;
    sheet.AddPage(crop, crop->Caption(), crop->HelpContext(), [&] {
        // The comparison must precede OnOK(), which overwrites the background; afterwards the two
        // would match and changed would stay false.
        if (background && crop->m_pWorking)
            changed = !SamePicture(*background, *crop->m_pWorking);
        crop->OnOK();
    });
    sheet.AddPage(adjust, adjust->Caption(), adjust->HelpContext());
    const int result = sheetRunner() ? sheetRunner()(sheet) : sheet.exec();
    if (result != QDialog::Accepted)
        return false;
    if (background) {
        page.RefreshBackgroundDC();
        if (changed && page.GetDocument())
            page.GetDocument()->SetModifiedFlag(true);
    } else if (crop->m_pWorking) {
        // The sheet still owns the crop page and its picture and destroys them on return, so the
        // page gets its own copy.
        page.SetBackground(std::unique_ptr<CKV_Bitmap>(crop->m_pWorking->Duplicate()));
    }
    return true;
}
