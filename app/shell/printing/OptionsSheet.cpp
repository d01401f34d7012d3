/*
 * Runs the options sheet and prints the calibration test pages. The sheet builds its page objects
 * at once but opens each one, filling its controls, when its tab is first shown. Leaving a tab or
 * pressing OK makes opened pages validate, and OK lets them apply their values only after they all
 * pass. The test print is separate: it makes one printer per orientation and draws the same square
 * on each.
 */
#include "app/shell/printing/OptionsSheet.h"

#include "app/shell/printing/Folders_Settings.h"
#include "app/shell/printing/Page_Settings.h"
#include "app/shell/printing/PrintSettingsDlg.h"
#include "app/shell/printing/Projects_Settings.h"
#include "app/shell/printing/Settings.h"
#include "app/shell/printing/Toolbars_Settings.h"
#include "platform/ui/MessageBox.h"

#include "platform/Dc.h"
#include "platform/ui/DataFiles.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UiLoader.h"

#include <QDialogButtonBox>
#include <QPixmap>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// While the function is empty, RunOptionsSheet runs the sheet with exec; setting an empty one
// brings that back.
std::function<int(C_SettingsSheet&)>& sheetRunner() {
    static std::function<int(C_SettingsSheet&)> runner;
    return runner;
}

} // namespace

C_SettingsSheet::C_SettingsSheet(QWidget* parent, int firstPage, C_SettingsInfo& settings,
                                 C_OptionsHooks hooks)
    : QDialog(parent), m_settings(settings), m_hooks(std::move(hooks)) {
    QString title = pw::Resources::string(pw::str::SettingsTitle);
    setWindowTitle(title.isEmpty() ? QStringLiteral("Nastavení") : title);
    // The order of these lines is the order of the tabs, of their images and of the page numbers
    // callers pass. The pages get m_hooks, because the hooks argument has already been moved from.
    m_pages.push_back(std::make_unique<C_Settings>(162, pw::help::OptionsGeneral, m_settings, m_hooks));
    m_pages.push_back(std::make_unique<C_Page_Settings>(163, pw::help::OptionsPage, m_settings, m_hooks));
    m_pages.push_back(std::make_unique<C_PrintSettingsDlg>(166, pw::help::OptionsPrint, m_settings, m_hooks));
    m_pages.push_back(
        std::make_unique<C_Projects_Settings>(168, pw::help::OptionsProjects, m_settings, m_hooks));
    m_pages.push_back(
        std::make_unique<C_Toolbars_Settings>(167, pw::help::OptionsToolbars, m_settings, m_hooks));
    // Help topic 0 means the page has none, and the help button then does nothing.
    m_pages.push_back(std::make_unique<C_Folders_Settings>(379, 0, m_settings, m_hooks));

    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    // Every page's tab shows at once, as a sheet's tabs do; the sheet widens to hold them.
    m_tabs->setUsesScrollButtons(false);
    m_tabs->tabBar()->setElideMode(Qt::ElideNone);
    // Tab images: the pieces of bitmap 365, 16 pixels each, green transparent.
    const QImage strip = pw::Resources::bitmap(pw::bmp::OptionsTabs);
    for (size_t i = 0; i < m_pages.size(); ++i) {
        QWidget* w = m_pages[i]->Widget();
        // Templates place their controls themselves; the tab keeps the template's size.
        w->setMinimumSize(w->size());
        QIcon icon;
        // A page gets an image only when its whole piece lies within the strip: the sixth needs a
        // width of 96. A narrower or absent strip leaves the later tabs with text alone.
        if (!strip.isNull() && strip.width() >= 16 * int(i + 1)) {
            // The conversion gives each pixel an alpha channel, so that writing 0 below makes it
            // transparent. The comparison masks the alpha out and looks at the colour alone.
            QImage piece =
                strip.copy(16 * int(i), 0, 16, strip.height()).convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < piece.height(); ++y)
                for (int x = 0; x < piece.width(); ++x)
                    if ((piece.pixel(x, y) & 0xFFFFFF) == 0x00FF00)
                        piece.setPixel(x, y, 0);
            icon = QIcon(QPixmap::fromImage(piece));
        }
        m_tabs->addTab(w, icon, w->windowTitle());
    }
    layout->addWidget(m_tabs);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok =
        buttons->addButton(pw::Resources::string(pw::str::ButtonOk), QDialogButtonBox::AcceptRole);
    QPushButton* cancel =
        buttons->addButton(pw::Resources::string(pw::str::ButtonCancel), QDialogButtonBox::RejectRole);
    QPushButton* help = buttons->addButton(QStringLiteral("&Nápověda"), QDialogButtonBox::HelpRole);
    ok->setObjectName(QStringLiteral("c1"));
    cancel->setObjectName(QStringLiteral("c2"));
    help->setObjectName(QStringLiteral("c9"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] {
        if (const int topic = m_pages[static_cast<size_t>(m_tabs->currentIndex())]->Help())
            pw::openHelpTopic(topic);
    });
    layout->addWidget(buttons);
    // Connected after the tabs are added, since adding the first one already changes the current
    // index.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) { OnTabChanged(index); });
    ShowPage(firstPage);
    // Page 0, or a number out of range, turns no tab and so sends no signal; the page on show is
    // therefore opened here. For other pages OnTabChanged has already done it, and a second Open
    // does nothing.
    m_nShownPage = m_tabs->currentIndex();
    OpenPage(m_nShownPage);
}

C_SettingsSheet::~C_SettingsSheet() {
    // The tab widget owns the page widgets; the page objects only refer to them.
}

QWidget* C_SettingsSheet::PageTemplate(int page) const {
    return page >= 0 && page < static_cast<int>(m_pages.size()) ? m_pages[static_cast<size_t>(page)]->Widget()
                                                                : nullptr;
}

bool C_SettingsSheet::WasOpened(int page) const {
    return page >= 0 && page < static_cast<int>(m_pages.size()) &&
           m_pages[static_cast<size_t>(page)]->Opened();
}

void C_SettingsSheet::ShowPage(int page) {
    if (page >= 0 && page < m_tabs->count())
        m_tabs->setCurrentIndex(page);
}

void C_SettingsSheet::OnTabChanged(int page) {
    if (m_bTurningBack)
        return;
    // The page being left checks what it holds first, shown while it says what is wrong; only
    // then do the tabs turn.
    const int left = m_nShownPage;
    if (left >= 0 && left < static_cast<int>(m_pages.size()) &&
        m_pages[static_cast<size_t>(left)]->Opened()) {
        C_OptionsPage& leaving = *m_pages[static_cast<size_t>(left)];
        // The tab widget has already turned when this runs. Going from page 0 to page 2, it is set
        // back to 0, page 0 validates, and only then is it set to 2. The flag makes the signals of
        // these two moves return at once instead of validating again.
        m_bTurningBack = true;
        m_tabs->setCurrentIndex(left);
        const bool valid = leaving.Validate();
        if (valid)
            m_tabs->setCurrentIndex(page);
        m_bTurningBack = false;
        // m_nShownPage still names the refused page, so the next click on another tab checks it
        // again.
        if (!valid) {
            leaving.FocusRefused();
            return;
        }
    }
    m_nShownPage = page;
    OpenPage(page);
}

void C_SettingsSheet::OpenPage(int page) {
    if (page >= 0 && page < static_cast<int>(m_pages.size()))
        m_pages[static_cast<size_t>(page)]->Open();
}

void C_SettingsSheet::OnOK() {
    // Checking comes in a loop of its own, so that one refusal stops the sheet before any page's
    // Apply has run. Pages never opened are skipped in both loops: their controls still hold the
    // template's contents, not the settings, and applying them would overwrite the settings with
    // those.
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i]->Opened() && !m_pages[i]->Validate()) {
            m_tabs->setCurrentIndex(static_cast<int>(i));
            m_pages[i]->FocusRefused();
            return;
        }
    for (const auto& page : m_pages)
        if (page->Opened())
            page->Apply();
    accept();
}

bool RunOptionsSheet(QWidget* parent, C_SettingsInfo& settings, int page, const C_OptionsHooks& hooks) {
    C_SettingsSheet sheet(parent, page, settings, hooks);
    // The runner takes the place of exec and must return a dialog code, as anything but Accepted
    // counts as cancelled.
    const int result = sheetRunner() ? sheetRunner()(sheet) : sheet.exec();
    return result == QDialog::Accepted;
}

void SetOptionsSheetRunner(std::function<int(C_SettingsSheet& sheet)> runner) {
    sheetRunner() = std::move(runner);
}

bool PrintTestPage(QPrinter& printer, const QString& printerName, bool landscape) {
    pw::Dc dc(&printer);
    if (!dc.isActive())
        return false;
    // Tenths of a millimetre with y up, from the top left corner of the printable area.
    dc.setMapMode(pw::MapMode::LoMetric);
    dc.setPen(pw::Pen{pw::PenStyle::Solid, 0, 0});
    dc.setBrush(pw::Brush{pw::Brush::Hollow, 0, 0});
    // 1000 units of a tenth of a millimetre make 100 mm, and the bottom edge is negative because y
    // points up. The text in the square states this size, so the two must change together.
    dc.drawRectangle(pw::rectFromEdges(0, 0, 1000, -1000));
    dc.setFont(pw::Font(QStringLiteral("Arial"), 40));
    const QString name = landscape ? QStringLiteral("Landscape") : QStringLiteral("Portrait");
    dc.setTextAlign(pw::TextAlign::Left | pw::TextAlign::Top);
    // The labels stand 2 mm in from the sides, with their tops 5 mm and 95 mm below the upper
    // edge.
    dc.drawText({20, -50}, name);
    dc.drawText({20, -950}, name);
    dc.setTextAlign(pw::TextAlign::Right | pw::TextAlign::Top);
    dc.drawText({980, -50}, name);
    dc.drawText({980, -950}, name);
    dc.setTextAlign(pw::TextAlign::Center | pw::TextAlign::Top);
    dc.drawText({500, -400}, QStringLiteral("Printed on ") + printerName);
    dc.drawText({500, -450}, QStringLiteral("Čtverec měří 100 x 100 mm"));
    return true;
}

bool RunTestPrint(
    const QString& printerName,
    const std::function<std::unique_ptr<QPrinter>(const QString& name, bool landscape)>& factory) {
    const auto make = [&](bool landscape) -> std::unique_ptr<QPrinter> {
        // A given factory does the whole job, paper and orientation included; the settings below
        // are for the printer made here.
        if (factory)
            return factory(printerName, landscape);
        if (QPrinterInfo::printerInfo(printerName).isNull())
            return nullptr;
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setPrinterName(printerName);
        // Keeps the origin at the corner of the printable area, where PrintTestPage expects it,
        // rather than at the corner of the paper.
        printer->setFullPage(false);
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        return printer;
    };
    bool printed = false;
    // Portrait comes first, each orientation as a print job of its own. The first failure shows
    // the message and ends the run, so when only landscape fails the user sees the error and the
    // result is still true.
    for (bool landscape : {false, true}) {
        std::unique_ptr<QPrinter> printer = make(landscape);
        if (printer) {
            // The name has to be set before drawing starts, as the print job takes it then.
            printer->setDocName(landscape ? QStringLiteral("Print Test - landscape")
                                          : QStringLiteral("Print Test - portrait"));
            if (PrintTestPage(*printer, printerName, landscape)) {
                printed = true;
                continue;
            }
        }
        pw::MessageBoxFromIds(pw::str::Error, pw::str::PrinterInitFailed,
                              printerName.isEmpty() ? QString() : QStringLiteral("\n\n") + printerName,
                              pw::mb::IconError);
        return printed;
    }
    return printed;
}
