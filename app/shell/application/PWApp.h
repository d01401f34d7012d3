#pragma once

#include "app/shell/frame/CommandTarget.h"
#include "app/shell/frame/ShellView.h"

#include "app/model/appsettings/FontList.h"
#include "app/model/appsettings/ObjectDefaults.h"
#include "app/model/appsettings/SettingsInfo.h"
#include "app/model/undo/URAction.h"

#include "platform/ui/MessageBox.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class C_FormBaseView;
class C_FormDoc;
class C_FormDocTemplate;
class C_Item;
class C_Page;
class C_MainFrame;
class C_ProjectHost;
class C_ProjectViewCtrl;
class QDockWidget;
class QWidget;

namespace pw {
class Registry;
class ResourceLibrary;
} // namespace pw

// What the command line asks for. Only arguments that start with "-" are switches; the first
// other argument is the file to open. -Embedding and -Automation forbid the splash and the tip.
struct C_CommandLineInfo {
    QString fileName;
    bool showSplash = true;
    static C_CommandLineInfo Parse(const QStringList& arguments);
};

// The windows other parts of the program show for the application, and the lists it asks the
// system for; tests replace them. A missing function leaves its command disabled.
struct C_ShellHooks {
    std::function<void()> showLoadFailure; // the box when the resource library cannot be loaded
    // The splash window it shows (nullptr when none), kept above the main frame once that shows.
    std::function<QWidget*(int milliseconds)> showSplash;
    std::function<void(QWidget* parent)> showTipAtStartup; // shows only when its option is on
    std::function<void(QWidget* parent)> runTip;
    std::function<void(QWidget* parent)> runAbout;
    std::function<void(QWidget* parent)> runNewDialog; // when missing, New makes a new form
    // The options sheet on a page; true when it closed with OK.
    std::function<bool(QWidget* parent, C_SettingsInfo& settings, int page)> runOptions;
    // File dialogs; filters in the program's "text|patterns|" form. The chosen path, or empty.
    std::function<QString(QWidget* parent, const QString& title, const QString& filter, const QString& dir)>
        chooseOpen;
    std::function<QString(QWidget* parent, const QString& title, const QString& filter, const QString& path)>
        chooseSave;
    std::function<QStringList()> installedPrinters;
    // The screen-font families with their character sets, in the font system's order.
    std::function<C_FontList()> screenFonts;
    // The object-settings sheet of the definition view's selection (its undo action, or null).
    std::function<std::unique_ptr<C_URAction>(C_Page* page, const std::vector<C_Item*>& selection,
                                              unsigned* lastPage, QWidget* parent)>
        runObjectSettings;
    C_ViewFactory viewFactory;
    // The page size of a new form (false: cancelled, no form); missing: the model's default size.
    std::function<bool(QWidget* parent, int* widthMm, int* heightMm)> askPaperSize;
    // The dialogs of other layers that a view's command opens (form properties); false when the
    // command has none.
    std::function<bool(int commandId, C_FormBaseView& view, QWidget* parent)> runViewDialog;

    // The program's own: message boxes and file dialogs of Qt, printers of the print system,
    // fonts of the font database, the plain page view.
    static C_ShellHooks Defaults();
};

// Where the application keeps and finds its files.
struct C_AppEnvironment {
    QString settingsFolder; // the settings store and the profile; empty: the user's configuration
    QString dataFolder;     // objcfg.dat, backups of forms never saved; empty: the user's data folder
    QString homeFolder;     // the default of every folder setting; empty: the user's home
    QString resourceLibrary = QStringLiteral("pwres");
    QStringList resourceDirs; // empty: beside the program
};

// The application object: start-up and shut-down, the settings, the printer list, the object
// defaults, the recent files, the form template, the auto-save timer and the application's
// commands. There is one at a time; the rest of the shell reaches it through GetApp().
class C_PWApp : public QObject, public C_CommandTarget {
public:
    static constexpr int kRecentFiles = 5;

    explicit C_PWApp(C_ShellHooks hooks = C_ShellHooks::Defaults(), C_AppEnvironment env = {});
    // Shut-down: settings, objcfg.dat and the per-kind defaults are written, the main frame goes,
    // the resource library is freed last.
    ~C_PWApp() override;

    static C_PWApp* GetApp();

    // The start-up sequence; false when the main frame cannot be made (the program then ends).
    bool InitInstance(const QStringList& arguments);
    // Stops the auto-save timer and writes the recent-file list.
    int ExitInstance();
    // Start-up, event loop, exit: the program's exit code.
    int Run(const QStringList& arguments);

    static int MessageBoxFromIds(unsigned captionId, unsigned textId, const QString& extra = {},
                                 unsigned style = pw::mb::Ok, unsigned style2 = 0) {
        return pw::MessageBoxFromIds(captionId, textId, extra, style, style2);
    }

    C_MainFrame* MainFrame() const;
    // The project pane's tree, which holds the open project; null before start-up.
    C_ProjectViewCtrl* ProjectTree() const;
    // Shows or hides the project pane.
    void ShowProjectPane(bool show);
    // True while the project tree, not a form window, is the view the user works in.
    bool IsProjectTreeActiveView() const { return m_treeIsActiveView; }
    C_FormDocTemplate* FormTemplate() const { return m_template.get(); }
    C_CommandRouter& Router() { return m_router; }
    C_SettingsInfo* Settings() const { return m_settings.get(); }
    C_AppFolders& Folders() { return m_folders; }
    C_ObjectDefaults* ObjectDefaults() const { return m_objectDefaults.get(); }
    const C_FontList& FontList() const { return m_fonts; }
    // The character set of the screen font of that face (case counts); 0 when it is not installed.
    unsigned char GetFontCharset(const QString& face) const {
        return pw::fonts::GetFontCharset(m_fonts, face);
    }
    // Every family of the font database with its character set, each once.
    static C_FontList EnumScreenFonts();
    const QStringList& RecentFiles() const { return m_recent; }
    pw::Registry* Registry() const { return m_registry.get(); }
    const QTimer& AutoSaveTimer() const { return m_autoSave; }
    QString ObjectDefaultsPath() const;
    QString DataFolder() const;

    // Opens a form through the template; an empty path does nothing.
    C_FormDoc* OpenFormFile(const QString& path);
    void AddToRecentFileList(const QString& path);

    void LoadSettings();
    void SaveSettings();
    void LoadObjectDefaults();
    void SaveObjectDefaults();
    // The options sheet and what follows its OK.
    void DoOptions(int page);
    // Every view of every open form redraws.
    void UpdateAllDocuments();
    void AutoSaveTimerProc();
    void StartAutoSave(int minimumMinutes);

    bool OnCommand(int id) override;
    bool OnUpdateCommand(C_CmdUI& ui) override;

protected:
    // Gives the keyboard back to the window below a modal dialog that closes.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnOpenFormOrProject();
    void CreateProjectPane();
    void InstallPictureDialogHooks();
    // A file the user chose or named: a form or, by its suffix, a project.
    void OpenFormOrProjectFile(const QString& path);
    void OnFileNew();
    std::vector<C_CommandTarget*> Route() const;
    // The project of the settings, when no project came on the command line.
    void OpenStartUpProject(bool projectOpened);
    // The project tree becomes the active view when it takes the focus, and gives way when a
    // form window's view takes it.
    void TrackProjectTreeActivation();
    void OnFocusChanged(QWidget* now);

    static inline C_PWApp* s_app = nullptr;

    C_ShellHooks m_hooks;
    C_AppEnvironment m_env;
    std::unique_ptr<pw::ResourceLibrary> m_resources;
    std::unique_ptr<pw::Registry> m_registry;
    std::unique_ptr<C_SettingsInfo> m_settings;
    C_AppFolders m_folders;
    std::unique_ptr<C_ObjectDefaults> m_objectDefaults;
    C_FontList m_fonts;
    QStringList m_recent;
    QString m_recentEmptyText; // the menu item's own text, shown while the list is empty
    C_CommandLineInfo m_cmdInfo;
    C_CommandRouter m_router;
    QPointer<C_MainFrame> m_frame;
    std::unique_ptr<C_FormDocTemplate> m_template;
    std::unique_ptr<C_ProjectHost> m_projectHost; // outlives the tree, which goes with the frame
    QPointer<QDockWidget> m_projectPane;
    QPointer<C_ProjectViewCtrl> m_projectTree;
    QTimer m_autoSave;
    bool m_exited = false;
    bool m_treeIsActiveView = false;
};
