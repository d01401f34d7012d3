#pragma once

#include "app/model/appsettings/SettingsInfo.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QPrinter;
class QTabWidget;

// What the options sheet needs of the program around it; a missing function does nothing.
struct C_OptionsHooks {
    // The toolbars' flat look, changed at once when the sheet closes with OK.
    std::function<void(bool flat)> setFlatStyle;
    // The project chooser of the projects page: the chosen path, or empty.
    std::function<QString(QWidget* parent, const QString& title)> chooseProject;
    // The folder picker of the folders page: the chosen folder, or empty.
    std::function<QString(const QString& caption, const QString& prompt, const QString& initial)>
        chooseFolder;
    // The printer a test page goes to (tests print to PDF); nullptr when it cannot be opened.
    std::function<std::unique_ptr<QPrinter>(const QString& name, bool landscape)> testPrinter;
};

class C_OptionsPage;

// The options sheet "Nastavení": six pages over the settings record (general, page, printer
// calibration, projects, toolbars, folders). A page reads the settings when the user first opens
// it; OK writes the pages that were opened (a page may refuse and keep the sheet open); Cancel
// writes nothing.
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
    void OpenPage(int page);

    C_SettingsInfo& m_settings;
    C_OptionsHooks m_hooks;
    QTabWidget* m_tabs = nullptr;
    std::vector<std::unique_ptr<C_OptionsPage>> m_pages;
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
