#pragma once

#include "app/model/appsettings/SettingsInfo.h"
#include "app/shell/printing/OptionsPage.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QPrinter;
class QTabWidget;

class C_OptionsPage;

// The options sheet "Nastavení": six pages over the settings record (general, page, printer
// calibration, projects, toolbars, folders). A page reads the settings when the user first opens
// it; a page may refuse what it holds, and then keeps the user on it, whether the user turns to
// another page or presses OK; OK writes the pages that were opened; Cancel writes nothing.
class C_SettingsSheet : public QDialog {
    Q_OBJECT
public:
    enum Page { General = 0, PageSettings = 1, Print = 2, Projects = 3, Toolbars = 4, Folders = 5 };

    C_SettingsSheet(QWidget* parent, int firstPage, C_SettingsInfo& settings, C_OptionsHooks hooks = {});
    ~C_SettingsSheet() override;

    QTabWidget* Tabs() const { return m_tabs; }
    // The page's loaded template (its controls are named by id).
    QWidget* PageTemplate(int page) const;
    bool WasOpened(int page) const;
    void ShowPage(int page);

    void OnOK();

private:
    void OnTabChanged(int page);
    void OpenPage(int page);

    C_SettingsInfo& m_settings;
    C_OptionsHooks m_hooks;
    QTabWidget* m_tabs = nullptr;
    std::vector<std::unique_ptr<C_OptionsPage>> m_pages;
    int m_nShownPage = -1;
    bool m_bTurningBack = false;
};

// Runs the sheet on a page; true when it closed with OK (the settings then hold what changed).
bool RunOptionsSheet(QWidget* parent, C_SettingsInfo& settings, int page, const C_OptionsHooks& hooks = {});
// Tests answer the sheet without exec(): QDialog::Accepted or Rejected. Empty restores exec().
void SetOptionsSheetRunner(std::function<int(C_SettingsSheet& sheet)> runner);

// The test print of the calibration page: one portrait and one landscape page on the printer, a
// 100 mm square from the top-left corner of the printable area, the orientation's name in its
// corners and the printer's name in the middle. A printer that cannot be opened is reported.
// False when nothing was printed.
bool RunTestPrint(
    const QString& printerName,
    const std::function<std::unique_ptr<QPrinter>(const QString& name, bool landscape)>& factory = {});
// One test page on a printer that is set up already (paper, orientation).
bool PrintTestPage(QPrinter& printer, const QString& printerName, bool landscape);
