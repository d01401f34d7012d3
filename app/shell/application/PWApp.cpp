/*
 * Brings the program up, routes its commands and takes it down again. InitInstance builds
 * resources, registry, settings, main frame, form template and project pane in that order, because
 * later parts read or point to earlier ones. Dialogs are reached through a table of replaceable
 * hooks, whose default set looks the application up through GetApp when called. Settings,
 * remembered folders and the recent-file list are shared by the commands; ExitInstance writes the
 * recent list, the destructor the rest. The destructor also clears the pointers lent to dialog
 * classes before their targets go.
 */
#include "app/shell/application/PWApp.h"

#include "app/shell/application/FormDocTemplate.h"
#include "app/shell/application/FormulaCommand.h"
#include "app/shell/frame/ChildFrame.h"
#include "app/shell/frame/MainFrame.h"
#include "app/shell/frame/PageViewAdapter.h"
#include "app/shell/frame/StatusText.h"
#include "app/shell/frame/Toolboxes.h"

#include "app/shell/dialogs/AboutDlg.h"
#include "app/shell/dialogs/FileFormDlg.h"
#include "app/shell/dialogs/NewDlg.h"
#include "app/shell/dialogs/SplashWnd.h"
#include "app/shell/dialogs/TipDlg.h"
#include "app/shell/printing/Folders_Settings.h"
#include "app/shell/printing/OptionsSheet.h"
#include "app/shell/printing/PrintCommand.h"
#include "app/shell/projects/ProjectViewCtrl.h"

#include "app/dialogs/form/FormDialogs.h"
#include "app/dialogs/form/FormInfoDlg.h"
#include "app/dialogs/form/FormPageSizePage.h"
#include "app/dialogs/formula/FormulaWizDlg.h"
#include "app/dialogs/pictures/BmpDialog.h"
#include "app/dialogs/pictures/PictureDlg.h"
#include "app/dialogs/pictures/PicturePropertySheet.h"
#include "app/dialogs/settings/ObjSettPropertySheet.h"
#include "app/model/document/FormDoc.h"
#include "app/model/document/Page.h"
#include "app/model/objects/ItemDefaults.h"
#include "app/views/def/FormDefView.h"
#include "app/views/fill/FillToolbarCombos.h"
#include "app/views/fill/FormFillView.h"
#include "app/views/page/FormPageView.h"

#include "platform/Registry.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/ResourceLibrary.h"
#include "platform/ui/Resources.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMdiArea>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QWindow>

namespace {

// The page-settings command: the paper colour of the page shown and the size of every page. A
// smaller paper takes the objects whose position lies beyond it, after a warning; the document
// keeps them in the pages' undo histories.
void RunPageSettings(C_FormBaseView& view, QWidget* parent) {
    C_FormDoc* doc = view.GetDocument();
    C_Page* page = view.GetCurrentPage();
    if (!doc || !page)
        return;
    // The sheet works in units ten times coarser than the document: a page width of 2100 is shown
    // as 210 and multiplied back to 2100 below.
    C_FormInfo info;
    info.paperColour = page->GetBackgroundColor();
    info.width = doc->GetPageWidth() / 10;
    info.height = doc->GetPageHeight() / 10;
    if (!RunPageSizeSheet(info, parent))
        return;
    // The colour is applied before the size is looked at, so it stays even when the size is
    // unchanged or the warning further down is refused. A width of -1 from the sheet means there
    // is no size to apply.
    page->SetBackgroundColor(info.paperColour);
    view.InvalidateAll();
    if (info.width == -1)
        return;
    const int width = info.width * 10;
    const int height = info.height * 10;
    if (width == doc->GetPageWidth() && height == doc->GetPageHeight())
        return;
    // One object beyond the new paper is enough to ask, so both loops stop at the first: the break
    // leaves the inner one, the flag the outer one. Only an object's position counts, not its
    // extent. With a new width of 2100 an object at x 2100 still lies inside and one at 2101 does
    // not.
    bool outside = false;
    for (C_Page* p = doc->GetFirstPage(); p && !outside; p = doc->GetNextPage(p))
        for (const auto& item : p->GetItemList()) {
            const QPoint pos = item->GetPosition();
            if (pos.x() > width || pos.y() > height) {
                outside = true;
                break;
            }
        }
    if (outside && pw::MessageBoxFromIds(pw::str::Warning, pw::str::FieldsOutsidePage, {}, pw::mb::YesNo,
                                         pw::mb::IconWarning) != pw::mb::IdYes)
        return;
    doc->SetPageSize(width, height);
}

const QString kRecentSection = QStringLiteral("Recent File List");

// Gives the folder with exactly one slash at its end: "/home/u/a.pww" gives "/home/u/", while a
// file in the root gives "/", which already ends in one and gets no second.
QString folderOf(const QString& path) {
    QString dir = QFileInfo(path).absolutePath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

// The suffix is what follows the last dot, so "plan.old.PWP" counts as a project too.
bool isProjectPath(const QString& path) {
    return QFileInfo(path).suffix().compare(QLatin1String("pwp"), Qt::CaseInsensitive) == 0;
}

// What the project tree asks of the program: forms open through the application, the pane and
// the status bar are the main frame's, the folders are the settings'.
class C_AppProjectHost : public C_ProjectHost {
public:
    explicit C_AppProjectHost(C_PWApp* app) : m_app(app) {}
    void OpenFormFile(const QString& path) override { m_app->OpenFormFile(path); }
    void SetStatusKind(int kind) override {
        // While a form window is the active view its view owns the panes (a project opened at
        // start-up, a count changing behind it); the tree sets its own when it becomes active.
        C_MainFrame* frame = m_app->MainFrame();
        if (frame && (m_app->IsProjectTreeActiveView() || !frame->HasActiveFormWindow()))
            frame->SetStatusBarMode(kind);
    }
    void SetStatusPane(int pane, const QString& text) override {
        if (C_MainFrame* frame = m_app->MainFrame())
            frame->SetPaneText(pane, text);
    }
    void ShowProjectPane(bool show) override { m_app->ShowProjectPane(show); }
    void ProjectPathUsed(const QString& path) override {
        // The path is remembered only while this setting is on; OpenStartUpProject reads it at the
        // next start.
        if (m_app->Settings()->LastOpened)
            m_app->Settings()->PrjFileName = path;
    }
    // A folder set in the options wins; while that is empty, the folder used last serves instead.
    // FormsStartFolder follows the same rule.
    QString ProjectsStartFolder() override {
        return m_app->Settings()->ProjectsPath.isEmpty() ? m_app->Folders().ProjectPath
                                                         : m_app->Settings()->ProjectsPath;
    }
    QString FormsStartFolder() override {
        return m_app->Settings()->FormsPath.isEmpty() ? m_app->Folders().FormsPath
                                                      : m_app->Settings()->FormsPath;
    }
    void SetLastProjectFolder(const QString& folder) override { m_app->Folders().ProjectPath = folder; }

private:
    // Not owned: the application creates this host and holds it.
    C_PWApp* m_app;
};

} // namespace

// Skips the first argument, the program's own name. An argument with a leading dash is never taken
// as a file, known or not, and the first one without a dash wins. "-embedding a.pww b.pww" after
// the program name therefore gives no splash and the file a.pww. Leaving out the splash also
// leaves out the tip at start-up.
C_CommandLineInfo C_CommandLineInfo::Parse(const QStringList& arguments) {
    C_CommandLineInfo info;
    for (const QString& arg : arguments.mid(1)) {
        if (arg.startsWith(QLatin1Char('-'))) {
            const QString name = arg.mid(1);
            if (name.compare(QLatin1String("Embedding"), Qt::CaseInsensitive) == 0 ||
                name.compare(QLatin1String("Automation"), Qt::CaseInsensitive) == 0)
                info.showSplash = false;
        } else if (info.fileName.isEmpty()) {
            info.fileName = arg;
        }
    }
    return info;
}

// Builds the table with the real dialogs. It is made before the application object that receives
// it, so the entries that need the application ask GetApp at the moment they are called and do
// nothing useful when there is none.
C_ShellHooks C_ShellHooks::Defaults() {
    C_ShellHooks h;
    h.showLoadFailure = [] { pw::ResourceLibrary::createLoadFailureBox()->exec(); };
    h.showSplash = [](int milliseconds) -> QWidget* {
        return C_NewSplashWnd::Create(unsigned(milliseconds));
    };
    h.showTipAtStartup = [](QWidget* parent) {
        if (C_PWApp* app = C_PWApp::GetApp())
            C_TipDlg::ShowAtStartup(*app->Registry(), parent);
    };
    h.runTip = [](QWidget* parent) {
        if (C_PWApp* app = C_PWApp::GetApp()) {
            C_TipDlg dlg(*app->Registry(), parent);
            dlg.DoModal();
        }
    };
    h.runAbout = [](QWidget* parent) {
        C_AboutDlg dlg(parent);
        dlg.DoModal();
    };
    h.runNewDialog = [](QWidget* parent) {
        C_NewDlg dlg(parent);
        if (dlg.DoModal() != QDialog::Accepted)
            return;
        C_PWApp* app = C_PWApp::GetApp();
        if (app && app->FormTemplate() && dlg.selectedIndex() == C_NewDlg::NewForm)
            app->FormTemplate()->NewDocument(dlg.documentName());
        else if (app && app->ProjectTree() && dlg.selectedIndex() == C_NewDlg::NewProject)
            app->ProjectTree()->NewProject(dlg.documentName());
    };
    h.chooseOpen = &C_FileFormDlg::ChooseOpen;
    h.chooseSave = [](QWidget* parent, const QString& title, const QString& filter, const QString& path) {
        C_FileFormDlg dlg(false, QStringLiteral(".pww"), path, filter, parent);
        dlg.setWindowTitle(title);
        // Clearing the option makes the dialog ask before an existing file is replaced.
        dlg.setOption(QFileDialog::DontConfirmOverwrite, false);
        return dlg.DoModal() == QDialog::Accepted ? dlg.GetPathName() : QString();
    };
    h.installedPrinters = [] { return QPrinterInfo::availablePrinterNames(); };
    h.screenFonts = &C_PWApp::EnumScreenFonts;
    h.runOptions = [](QWidget* parent, C_SettingsInfo& settings, int page) {
        C_OptionsHooks options;
        options.chooseProject = [](QWidget* owner, const QString& title) {
            C_FileFormDlg dlg(true, QStringLiteral(".pwp"), QString(),
                              pw::Resources::string(pw::str::ProjectFilter), owner);
            dlg.setWindowTitle(title);
            return dlg.DoModal() == QDialog::Accepted ? dlg.GetPathName() : QString();
        };
        options.chooseFolder = [parent](const QString& caption, const QString& prompt,
                                        const QString& initial) {
            return ChooseFolder(caption, prompt, initial, parent);
        };
        options.setFlatStyle = [](bool flat) {
            if (C_PWApp* app = C_PWApp::GetApp(); app && app->MainFrame())
                app->MainFrame()->SetFlatStyle(flat);
        };
        return RunOptionsSheet(parent, settings, page, options);
    };
    h.runObjectSettings = &RunObjectSettings;
    h.askPaperSize = [](QWidget* parent, int* widthMm, int* heightMm) {
        return FormDialogs::AskPaperSize(widthMm, heightMm, parent);
    };
    // The answer tells whether the command was dealt with, not whether something changed: a
    // cancelled dialog still gives true. Toolboxes and the formula command come first because they
    // need no document here. The views are redrawn only when the properties or background dialog
    // reports a change.
    h.runViewDialog = [](int commandId, C_FormBaseView& view, QWidget* parent) {
        if (C_Toolboxes::IsToolboxCommand(commandId)) {
            C_PWApp* app = C_PWApp::GetApp();
            return app && app->MainFrame() && app->MainFrame()->Toolboxes().Show(commandId);
        }
        if (commandId == pw::cmd::Formula) {
            if (auto* def = dynamic_cast<C_FormDefView*>(&view))
                RunFormulaCommand(*def);
            return true;
        }
        C_FormDoc* doc = view.GetDocument();
        if (!doc)
            return false;
        switch (commandId) {
        case pw::cmd::FormProperties:
            if (RunFormProperties(*doc, parent))
                doc->UpdateAllViews(nullptr, HINT_REDRAW_ALL);
            return true;
        case pw::cmd::PageBackground:
            if (C_Page* page = view.GetCurrentPage(); page && RunPageBackground(*page, parent))
                doc->UpdateAllViews(nullptr, HINT_REDRAW_ALL);
            return true;
        case pw::cmd::PageSettings:
            RunPageSettings(view, parent);
            return true;
        default:
            return false;
        }
    };
    // Each mode has its own view; both are wired to the frame here, also when the window swaps them.
    h.viewFactory = [](C_FormDoc* doc, C_ViewKind kind, QWidget* parent) -> std::unique_ptr<C_ShellView> {
        C_PWApp* app = C_PWApp::GetApp();
        C_MainFrame* frame = app ? app->MainFrame() : nullptr;
        // Both views are constructed with the main frame, so without one no view can be made and
        // the caller gets null.
        if (!frame)
            return nullptr;
        if (kind == C_ViewKind::Fill) {
            auto view = std::make_unique<C_FormFillView>(doc, frame, parent);
            // The frame outlives its form windows' views.
            if (C_FillToolbarCombos* combos = frame->FillCombos())
                view->SetFillToolbarUpdater(
                    [combos](const FONT_PARAMS* p) { combos->UpdateFromFontParams(p); });
            return std::make_unique<C_PageViewAdapter>(std::move(view));
        }
        return std::make_unique<C_PageViewAdapter>(std::make_unique<C_FormDefView>(doc, frame, parent));
    };
    return h;
}

// Registers itself as the one GetApp returns, which the default hooks depend on. The router
// receives a function rather than a list, because the route changes with the active form window
// and must be worked out from the current state.
C_PWApp::C_PWApp(C_ShellHooks hooks, C_AppEnvironment env)
    : m_hooks(std::move(hooks)), m_env(std::move(env)) {
    s_app = this;
    m_autoSave.setObjectName(QStringLiteral("autoSave"));
    connect(&m_autoSave, &QTimer::timeout, this, [this] { AutoSaveTimerProc(); });
    m_router.SetRoute([this] { return Route(); });
}

// Saves first, while registry, settings and resources still exist, then tears down. An object that
// was never started has none of these, hence the tests. ExitInstance runs here only if it has not
// run already, so the recent list is not written twice. SaveObjectDefaults may put up a message,
// which needs its text from the resource library.
C_PWApp::~C_PWApp() {
    if (!m_exited)
        ExitInstance();
    if (m_settings)
        SaveSettings();
    if (m_objectDefaults)
        SaveObjectDefaults();
    if (m_registry) {
        StoreItemDefaults(*m_registry);
        m_registry->sync();
    }
    // Closes without asking: the questions about modified forms belong to the frame's canClose,
    // set in InitInstance. The windows go while the frame that holds them is still there.
    if (m_template)
        m_template->CloseAll();
    // These classes keep pointers or callbacks that lead into the application, its registry and
    // its settings. They are emptied before the registry is released below and the settings go
    // with the object; otherwise they would be left pointing at freed memory.
    pw::setMessageBoxOwner(nullptr);
    C_FormDefView::SetObjectSettingsRunner({});
    C_BmpDialog::SetSettings(nullptr);
    C_PictureDlg::SetHooks({});
    C_FormulaWizDlg::SetSettings(nullptr);
    C_FormBaseView::SetPrintHandler({});
    delete m_frame.data();
    m_template.reset();
    m_registry.reset();
    // Last: nothing read from the library may outlive it.
    m_resources.reset();
    // Another instance may have registered itself since; its entry is left alone.
    if (s_app == this)
        s_app = nullptr;
}

void C_PWApp::InstallPictureDialogHooks() {
    // The crop page measures real coordinates against the active form's paper and loads from the
    // settings' picture folder, else from the folder it loaded from last.
    C_PictureDlgHooks hooks;
    // Gives the paper in the document's own units, the ones RunPageSettings divides by ten, and no
    // value when no form window is active.
    hooks.activeFormPaper = [this]() -> std::optional<QSize> {
        C_ChildFrame* child = m_frame ? m_frame->ActiveChild() : nullptr;
        if (!child || !child->Document())
            return std::nullopt;
        return QSize(child->Document()->GetPageWidth(), child->Document()->GetPageHeight());
    };
    hooks.picturesFolder = [this] { return m_settings ? m_settings->PicturesPath : QString(); };
    hooks.lastPictureFolder = [this] { return m_folders.PicturePath; };
    hooks.setLastPictureFolder = [this](const QString& folder) { m_folders.PicturePath = folder; };
    C_PictureDlg::SetHooks(std::move(hooks));
}

C_MainFrame* C_PWApp::MainFrame() const {
    return m_frame.data();
}

C_PWApp* C_PWApp::GetApp() {
    return s_app;
}

QString C_PWApp::DataFolder() const {
    return m_env.dataFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                      : m_env.dataFolder;
}

QString C_PWApp::ObjectDefaultsPath() const {
    return QDir(DataFolder()).filePath(QStringLiteral("objcfg.dat"));
}

// Lists the targets from the nearest to the most general: the active form's view and document
// before the template, its window, the frame and the project tree, with the application last.
// Parts that do not exist are left out, so the route is usable during start-up and take-down too.
// The document's target is added only with an active form window, as its commands act on that
// form.
std::vector<C_CommandTarget*> C_PWApp::Route() const {
    std::vector<C_CommandTarget*> route;
    C_ChildFrame* child = m_frame ? m_frame->ActiveChild() : nullptr;
    if (child) {
        route.push_back(child->View());
        if (m_template)
            route.push_back(m_template->DocumentTarget());
    }
    if (m_template)
        route.push_back(m_template.get());
    if (child)
        route.push_back(child);
    if (m_frame)
        route.push_back(m_frame.data());
    if (m_projectTree)
        route.push_back(m_projectTree.data());
    // The list holds non-const pointers because commands change their targets, while this method
    // is const.
    route.push_back(const_cast<C_PWApp*>(this));
    return route;
}

// Gives false only when the main frame cannot be loaded; Run then ends with code 1. A resource
// library that fails to load is reported and start-up goes on. The library comes first because the
// settings already take a text from it.
bool C_PWApp::InitInstance(const QStringList& arguments) {
    m_resources = std::make_unique<pw::ResourceLibrary>(m_env.resourceLibrary);
    if (!m_env.resourceDirs.isEmpty())
        m_resources->setSearchDirs(m_env.resourceDirs);
    if (!m_resources->load() && m_hooks.showLoadFailure)
        m_hooks.showLoadFailure();

    m_cmdInfo = C_CommandLineInfo::Parse(arguments);
    // A guarded pointer, since the splash window may be deleted before it is raised near the end
    // of start-up.
    QPointer<QWidget> splash;
    if (m_cmdInfo.showSplash && m_hooks.showSplash)
        splash = m_hooks.showSplash(3000);

    m_registry = m_env.settingsFolder.isEmpty() ? std::make_unique<pw::Registry>()
                                                : std::make_unique<pw::Registry>(m_env.settingsFolder);
    // Reads File1 onwards and skips entries that are empty or too long, so gaps close up: with
    // File1 and File3 filled and File2 empty, the list has two entries and the old File3 becomes
    // the second.
    m_recent.clear();
    for (int i = 1; i <= kRecentFiles; ++i) {
        const QString path = m_registry->profileString(kRecentSection, QStringLiteral("File%1").arg(i));
        if (!path.isEmpty() && path.size() <= kMaxSettingsText)
            m_recent << path;
    }
    // Needs the registry opened above, and must come before the frame, which is given the settings
    // pointer and the flat style.
    LoadSettings();
    LoadObjectDefaults();
    m_fonts = m_hooks.screenFonts ? m_hooks.screenFonts() : C_FontList();
    // The object-settings sheet's text pages offer the same list.
    ObjectSettings::SetScreenFonts(pw::fonts::FaceNames(m_fonts));
    C_FormDefView::SetObjectSettingsRunner(m_hooks.runObjectSettings);

    auto* frame = new C_MainFrame(&m_router);
    if (!frame->LoadFrame()) {
        delete frame;
        return false;
    }
    // Set only after the frame has loaded, so a frame that failed is deleted above and never
    // reaches the route or the destructor.
    m_frame = frame;
    m_frame->SetFontList(pw::fonts::FaceNames(m_fonts));
    m_frame->SetSettings(m_settings.get());
    m_frame->SetFlatStyle(m_settings->FlatStyle);
    // The first recent-file entry carries the text for an empty list. OnUpdateCommand overwrites
    // it with a file name later, so it is kept here to be put back when the list becomes empty.
    if (QAction* recent = m_frame->Action(pw::cmd::RecentFileFirst))
        m_recentEmptyText = recent->text();
    // The template's callbacks read settings and folders when they are called, so a folder changed
    // in the options counts at once. A missing chooser gives an empty path, which the template
    // takes as cancelled.
    C_FormDocTemplate::Hooks th;
    th.chooseOpen = [this](const QString& title, const QString& filter, const QString& dir) {
        return m_hooks.chooseOpen ? m_hooks.chooseOpen(m_frame, title, filter, dir) : QString();
    };
    th.chooseSave = [this](const QString& title, const QString& filter, const QString& path) {
        return m_hooks.chooseSave ? m_hooks.chooseSave(m_frame, title, filter, path) : QString();
    };
    th.formsFolder = [this] {
        return m_settings->FormsPath.isEmpty() ? m_folders.FormsPath : m_settings->FormsPath;
    };
    th.fileUsed = [this](const QString& path) { AddToRecentFileList(path); };
    th.backupFolder = DataFolder();
    // Handed on only when the shell has such a hook. The template uses the default page size when
    // it is missing, whereas a wrapper around an empty function would throw when called.
    if (m_hooks.askPaperSize)
        th.askPaperSize = [this](int* widthMm, int* heightMm) {
            return m_hooks.askPaperSize(m_frame, widthMm, heightMm);
        };
    m_template = std::make_unique<C_FormDocTemplate>(m_frame, m_hooks.viewFactory, std::move(th));
    if (m_hooks.runViewDialog)
        m_frame->viewDialog = [this](int commandId, C_FormBaseView& view) {
            return m_hooks.runViewDialog(commandId, view, m_frame);
        };
    // New picture objects ask for their file in the picture dialog, which keeps its preview
    // switch in the program's settings.
    // The views' print command prints through the print dialog.
    InstallPrintCommand();
    C_BmpDialog::SetSettings(m_registry.get());
    C_FormulaWizDlg::SetSettings(m_settings.get());
    InstallPictureChooser([this]() -> QWidget* { return m_frame; });
    InstallPictureDialogHooks();
    CreateProjectPane();
    // Forms are asked about first, then the project, and the windows close only after both have
    // agreed. Cancelling at the project therefore leaves every form window open, though forms
    // saved on the way stay saved.
    m_frame->canClose = [this] {
        if (!m_template->SaveAllModified())
            return false;
        if (m_projectTree && !m_projectTree->SaveModified())
            return false;
        m_template->CloseAll();
        return true;
    };
    pw::setMessageBoxOwner(m_frame);
    // Without a window manager a maximised window keeps its size: take the screen's.
    if (QScreen* screen = m_frame->screen())
        m_frame->setGeometry(screen->availableGeometry());
    m_frame->showMaximized();
    // Shown, it takes the keyboard, also where no window manager hands it over.
    m_frame->activateWindow();
    // Installed on the application object, so eventFilter sees the events of all widgets and
    // catches dialogs wherever they are opened.
    qApp->installEventFilter(this);
    // The frame just shown and activated may cover the splash window.
    if (splash)
        splash->raise();

    // A form or a project by its last three characters, in any case.
    const QString ending = m_cmdInfo.fileName.right(3).toLower();
    bool projectOpened = false;
    if (ending == QLatin1String("pww"))
        OpenFormFile(m_cmdInfo.fileName);
    else if (ending == QLatin1String("pwp") && m_projectTree)
        projectOpened = m_projectTree->LoadProject(m_cmdInfo.fileName);
    // Only a project opened from the command line keeps the remembered one from loading. A form
    // named there leaves projectOpened false, so that project still opens beside it.
    OpenStartUpProject(projectOpened);

    if (m_cmdInfo.showSplash && m_hooks.showTipAtStartup) {
        m_hooks.showTipAtStartup(m_frame);
        // The keyboard comes back from the tip, which without a window manager nobody else does.
        m_frame->activateWindow();
    }
    // Passes 1 as the minimum period, while DoOptions passes 3 when it starts the timer again.
    if (m_settings->AutoSave)
        StartAutoSave(1);
    return true;
}

// Every path returns false, so the event still reaches its widget; this only watches. The cheap
// test for the event type comes first because the filter is called for each event in the program.
bool C_PWApp::eventFilter(QObject* watched, QEvent* event) {
    // X hands the keyboard of a window that goes to the root window; without a window manager
    // nobody passes it on, and no shortcut reaches the program until a click. A modal dialog
    // that had the keyboard gives it to the modal dialog still open below it, or to its owner.
    if (event->type() != QEvent::Hide || !watched->isWidgetType())
        return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow() || !window->isModal() || !window->windowHandle())
        return false;
    // The widget layer has let go of the dialog by now; the window system's focus has not: it is
    // on the dialog, or on a popup over it (the list of a file name's completions).
    const QWindow* focus = QGuiApplication::focusWindow();
    // When the focus is on some other window, the dialog did not hold the keyboard and there is
    // nothing to pass on.
    if (!focus || (focus != window->windowHandle() && focus->type() != Qt::Popup))
        return false;
    // The call below runs later from the event loop, by which time the owner may have been
    // deleted; the guarded pointer then reads null. A dialog without a parent falls back to the
    // main frame.
    QPointer<QWidget> owner = window->parentWidget() ? window->parentWidget()->window() : m_frame.data();
    // Once the dialog has left the modal stack.
    QMetaObject::invokeMethod(
        this,
        [owner] {
            // Looked up when the queued call runs: with a dialog opened from another dialog, this
            // finds the lower one, which gets the keyboard before the owner does.
            QWidget* next = QApplication::activeModalWidget();
            if (!next)
                next = owner;
            if (next && next->isVisible() && !next->isActiveWindow())
                next->activateWindow();
        },
        Qt::QueuedConnection);
    return false;
}

// Marks the exit so that the destructor does not repeat it. Each slot is written, also those past
// the end of the list, where value(i) gives an empty text: this wipes older entries that would
// otherwise come back at the next start.
int C_PWApp::ExitInstance() {
    m_exited = true;
    m_autoSave.stop();
    if (m_registry) {
        for (int i = 0; i < kRecentFiles; ++i)
            m_registry->writeProfileString(kRecentSection, QStringLiteral("File%1").arg(i + 1),
                                           m_recent.value(i));
        m_registry->sync();
    }
    return 0;
}

// ExitInstance also runs after a failed start. The recent list was read before the frame was
// loaded, so what gets written back then is the list as it was, not an empty one.
int C_PWApp::Run(const QStringList& arguments) {
    if (!InitInstance(arguments)) {
        ExitInstance();
        return 1;
    }
    QApplication::setQuitOnLastWindowClosed(true);
    const int rc = QApplication::exec();
    ExitInstance();
    return rc;
}

// The untitled name falls back to a fixed text when the library has none, and the home folder is
// passed on with a slash at its end. The undo depth is set on the document class here, before the
// first form is opened.
void C_PWApp::LoadSettings() {
    m_settings = std::make_unique<C_SettingsInfo>();
    const QString home = m_env.homeFolder.isEmpty() ? QDir::homePath() : m_env.homeFolder;
    QString untitled = pw::Resources::string(pw::str::Untitled);
    if (untitled.isEmpty())
        untitled = QStringLiteral("nepojmenované");
    const QStringList printers = m_hooks.installedPrinters ? m_hooks.installedPrinters() : QStringList();
    LoadSettingsInfo(*m_registry, *m_settings, m_folders, printers, untitled,
                     home.endsWith(QLatin1Char('/')) ? home : home + QLatin1Char('/'));
    C_FormDoc::SetUndoDepth(m_settings->UndoDepth());
}

void C_PWApp::SaveSettings() {
    if (m_registry && m_settings)
        SaveSettingsInfo(*m_registry, *m_settings, m_folders);
}

// Object defaults come from two places, the file in the data folder and the registry; the
// destructor writes both back.
void C_PWApp::LoadObjectDefaults() {
    m_objectDefaults = std::make_unique<C_ObjectDefaults>();
    m_objectDefaults->Load(ObjectDefaultsPath());
    LoadItemDefaults(*m_registry);
}

// Creates the data folder first, since it may not exist yet and the file could not be written
// without it. A failure is reported with the path in the platform's notation.
void C_PWApp::SaveObjectDefaults() {
    QDir().mkpath(DataFolder());
    if (!m_objectDefaults->Save(ObjectDefaultsPath()))
        pw::MessageBoxFromIds(pw::str::Error, pw::str::SettingsUnwritable,
                              QDir::toNativeSeparators(ObjectDefaultsPath()), pw::mb::IconWarning);
}

C_ProjectViewCtrl* C_PWApp::ProjectTree() const {
    return m_projectTree.data();
}

// The host is made first because the tree takes a pointer to it. The pane starts hidden and
// appears through ShowProjectPane, called by the tree's host or the view command.
void C_PWApp::CreateProjectPane() {
    m_projectHost = std::make_unique<C_AppProjectHost>(this);
    const QString title = QStringLiteral("Projekt");
    m_projectPane = new QDockWidget(title, m_frame);
    m_projectPane->setObjectName(QStringLiteral("projectPane"));
    // The pane holds its one tab, the project tree, with the folder picture of the pane's tabs.
    auto* tabs = new QTabWidget(m_projectPane);
    tabs->setObjectName(QStringLiteral("projectTabs"));
    tabs->setTabPosition(QTabWidget::South);
    tabs->setDocumentMode(true);
    m_projectTree = new C_ProjectViewCtrl(m_projectHost.get(), tabs);
    const QImage pictures = pw::Resources::bitmap(pw::bmp::ProjectPaneTabs);
    // The bitmap holds three pictures of equal width side by side and the leftmost is used: from
    // one 48 wide, the first 16 columns. Without the bitmap the tab has a title but no icon.
    const QImage folder =
        pictures.isNull() ? QImage() : pictures.copy(0, 0, pictures.width() / 3, pictures.height());
    tabs->addTab(m_projectTree, folder.isNull() ? QIcon() : QIcon(QPixmap::fromImage(folder)), title);
    m_projectPane->setWidget(tabs);
    m_frame->addDockWidget(Qt::LeftDockWidgetArea, m_projectPane);
    m_projectPane->hide();
    // Must follow the creation of the tree, which serves as the context object of the connection.
    TrackProjectTreeActivation();
}

void C_PWApp::OpenStartUpProject(bool projectOpened) {
    if (projectOpened || !m_projectTree || !m_settings->OpenPrjOnStartUp || m_settings->PrjFileName.isEmpty())
        return;
    // Nobody chose the file at this moment: one that is gone opens nothing, without a message.
    m_projectTree->LoadProject(m_settings->PrjFileName, false);
}

// With the tree as context, Qt drops the connection when the tree is destroyed, so the callback
// cannot outlast it.
void C_PWApp::TrackProjectTreeActivation() {
    connect(qApp, &QApplication::focusChanged, m_projectTree,
            [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
}

// Keeps track of whether the tree or a form is the active view, which is not the same as having
// the focus. Going from the tree to a toolbar and then into a form, the tree stays active on the
// toolbar and hands over only when the focus lands inside the active form window. A null widget,
// as when the program loses the focus, changes nothing.
void C_PWApp::OnFocusChanged(QWidget* now) {
    if (!now || !m_projectTree || !m_frame)
        return;
    const bool inTree = now == m_projectTree || m_projectTree->isAncestorOf(now);
    if (inTree && !m_treeIsActiveView) {
        m_treeIsActiveView = true;
        m_projectTree->OnActivateView(true, m_frame->HasActiveFormWindow());
        return;
    }
    // Toolbars, menus and dialogs take the focus without becoming the active view.
    C_ChildFrame* child = m_frame->ActiveChild();
    if (inTree || !m_treeIsActiveView || !child || !child->isAncestorOf(now))
        return;
    // The tree is told that it is no longer active before the form's view is activated, so the
    // view acts last.
    m_treeIsActiveView = false;
    m_projectTree->OnActivateView(false, true);
    if (C_ShellView* view = child->View())
        view->OnActivate(true);
}

// Turns the writing systems Qt reports for each family into a character set and adds the family to
// the list under it.
C_FontList C_PWApp::EnumScreenFonts() {
    C_FontList fonts;
    for (const QString& family : QFontDatabase::families()) {
        QList<int> systems;
        for (QFontDatabase::WritingSystem ws : QFontDatabase::writingSystems(family))
            systems << int(ws);
        pw::fonts::AddFont(fonts, family, pw::fonts::CharsetOfWritingSystems(systems));
    }
    return fonts;
}

void C_PWApp::ShowProjectPane(bool show) {
    if (m_projectPane)
        m_projectPane->setVisible(show);
}

// A project replaces the one that is open, so that one's changes are settled first; a cancel
// leaves both the project and the remembered folder as they were. For a form the folder is
// remembered before opening, and so also when the file cannot be read.
void C_PWApp::OpenFormOrProjectFile(const QString& path) {
    if (isProjectPath(path)) {
        if (m_projectTree && m_projectTree->SaveModified()) {
            m_folders.ProjectPath = folderOf(path);
            m_projectTree->LoadProject(path);
        }
        return;
    }
    m_folders.FormsPath = folderOf(path);
    m_template->OpenDocumentFile(path);
}

// Unlike OpenFormOrProjectFile, this leaves the remembered forms folder alone. The null result for
// a form that did not open is what OnCommand uses to drop a recent entry.
C_FormDoc* C_PWApp::OpenFormFile(const QString& path) {
    if (path.isEmpty() || !m_template)
        return nullptr;
    return m_template->OpenDocumentFile(path);
}

// Moves the path to the front without doubling it: using b in a, b, c gives b, a, c. Paths are
// made absolute so that relative names match, but links are not resolved, and a file reached
// through a link gets its own entry. The oldest entries fall off the end.
void C_PWApp::AddToRecentFileList(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    m_recent.removeAll(absolute);
    m_recent.prepend(absolute);
    while (m_recent.size() > kRecentFiles)
        m_recent.removeLast();
}

void C_PWApp::UpdateAllDocuments() {
    if (!m_template)
        return;
    for (C_ChildFrame* f : m_template->Frames())
        f->Document()->UpdateAllViews(nullptr, HINT_REDRAW_ALL);
}

void C_PWApp::AutoSaveTimerProc() {
    if (m_template)
        m_template->BackupDocuments();
}

// The timer counts milliseconds: 5 minutes become 300000. Starting it while it runs begins the
// period anew.
void C_PWApp::StartAutoSave(int minimumMinutes) {
    m_autoSave.start(m_settings->AutoSavePeriodMinutes(minimumMinutes) * 60 * 1000);
}

// When the sheet is not confirmed, nothing below happens. Otherwise the settings are saved at once
// rather than at exit, and the undo depth, the open views and the template are brought up to date
// with them.
void C_PWApp::DoOptions(int page) {
    if (!m_hooks.runOptions || !m_hooks.runOptions(m_frame, *m_settings, page))
        return;
    SelectCurrentCalibration(*m_settings);
    SaveSettings();
    C_FormDoc::SetUndoDepth(m_settings->UndoDepth());
    UpdateAllDocuments();
    if (m_template)
        m_template->BroadcastSettingsChanged(1, 0);
    // One backup pass runs right away, whatever the automatic-backup switch says. Then the timer
    // is stopped and started again only if the switch is on, so a new period counts from now.
    AutoSaveTimerProc();
    m_autoSave.stop();
    if (m_settings->AutoSave)
        StartAutoSave(3);
}

void C_PWApp::OnFileNew() {
    if (m_hooks.runNewDialog)
        m_hooks.runNewDialog(m_frame);
    else if (m_template)
        m_template->NewDocument();
}

// Offers forms and projects in one dialog. The form's filter text is the fourth of the parts that
// newlines separate in the document string (section counts from 0): "a\nb\nc\nd" would give "d".
// The file ending of the choice later decides which kind is opened.
void C_PWApp::OnOpenFormOrProject() {
    if (!m_hooks.chooseOpen || !m_template)
        return;
    // The form template's filter, then the projects'.
    const QString filter = pw::Resources::string(pw::str::FormDocument).section(QLatin1Char('\n'), 3, 3) +
                           QStringLiteral("|*.pww|") + pw::Resources::string(pw::str::ProjectFilter) +
                           QStringLiteral("|");
    const QString start = m_settings->FormsPath.isEmpty() ? m_folders.FormsPath : m_settings->FormsPath;
    const QString path =
        m_hooks.chooseOpen(m_frame, pw::Resources::string(pw::str::OpenTitle), filter, start);
    if (path.isEmpty())
        return;
    OpenFormOrProjectFile(path);
}

// True means that the command belongs here, even when nothing could be done, for instance because
// the template is missing. False is left for ids this class does not know.
bool C_PWApp::OnCommand(int id) {
    if (id >= pw::cmd::RecentFileFirst && id < pw::cmd::RecentFileFirst + kRecentFiles) {
        const int index = id - pw::cmd::RecentFileFirst;
        if (index < m_recent.size()) {
            // A copy, not a reference: a successful open moves the path to the front of this same
            // list. For that reason a failed entry is also removed by its text and not by its
            // index.
            const QString path = m_recent[index];
            // A file that no longer opens leaves the list.
            if (!OpenFormFile(path))
                m_recent.removeAll(path);
        }
        return true;
    }
    switch (id) {
    case pw::cmd::FileNew:
        OnFileNew();
        return true;
    case pw::cmd::FileOpen:
        OnOpenFormOrProject();
        return true;
    case pw::cmd::ImportVersion1:
        if (m_template)
            m_template->ImportV1Form();
        return true;
    case pw::cmd::ProjectOpen:
        // The open project is settled first; when its prompt is cancelled the dialog does not
        // appear.
        if (m_projectTree && m_projectTree->SaveModified())
            m_projectTree->OpenProjectDialog();
        return true;
    case pw::cmd::ViewProjectPane:
        // Asks whether the pane would show within the frame, which holds also while the frame
        // itself is hidden, so the toggle does not depend on the frame's state.
        ShowProjectPane(!(m_projectPane && m_projectPane->isVisibleTo(m_frame)));
        return true;
    case pw::cmd::Options:
        DoOptions(0);
        return true;
    case pw::cmd::PrintSettings:
        DoOptions(2);
        return true;
    case pw::cmd::TipOfTheDay:
        if (m_hooks.runTip)
            m_hooks.runTip(m_frame);
        return true;
    case pw::cmd::HelpAbout:
        if (m_hooks.runAbout)
            m_hooks.runAbout(m_frame);
        return true;
    case pw::cmd::AppExit:
        if (m_frame)
            m_frame->close();
        return true;
    default:
        return false;
    }
}

// Recent entries beyond the list are hidden, except the first: with an empty list it stays visible
// but disabled and shows the text kept from the menu.
bool C_PWApp::OnUpdateCommand(C_CmdUI& ui) {
    if (ui.id >= pw::cmd::RecentFileFirst && ui.id < pw::cmd::RecentFileFirst + kRecentFiles) {
        const int index = ui.id - pw::cmd::RecentFileFirst;
        if (index < m_recent.size()) {
            ui.Enable(true);
            ui.SetVisible(true);
            QString shown = QDir::toNativeSeparators(m_recent[index]);
            // A single ampersand in a menu text marks the access key, so those in the path are
            // doubled to show as themselves. The entry's number gets the real mark: the first
            // reads "&1" and then the path. The path is put in last, so a percent sign in it is
            // not taken for a placeholder.
            shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
            ui.SetText(QStringLiteral("&%1 %2").arg(index + 1).arg(shown));
        } else if (index == 0) {
            ui.Enable(false);
            ui.SetVisible(true);
            ui.SetText(m_recentEmptyText);
        } else {
            ui.Enable(false);
            ui.SetVisible(false);
        }
        return true;
    }
    switch (ui.id) {
    case pw::cmd::FileNew:
    case pw::cmd::FileOpen:
    case pw::cmd::ImportVersion1:
    case pw::cmd::AppExit:
        ui.Enable(true);
        return true;
    case pw::cmd::ProjectOpen:
        ui.Enable(m_projectTree != nullptr);
        return true;
    case pw::cmd::ViewProjectPane:
        // The command is available only while a project is open; the check mark is worked out
        // apart from that, from the pane alone.
        ui.Enable(m_projectTree && m_projectTree->isProjectOpen());
        ui.SetCheck(m_projectPane && m_projectPane->isVisibleTo(m_frame));
        return true;
    case pw::cmd::Options:
    case pw::cmd::PrintSettings:
        // Commands whose dialog hook is missing are disabled, since OnCommand would have nothing
        // to run for them.
        ui.Enable(static_cast<bool>(m_hooks.runOptions));
        return true;
    case pw::cmd::TipOfTheDay:
        ui.Enable(static_cast<bool>(m_hooks.runTip));
        return true;
    case pw::cmd::HelpAbout:
        ui.Enable(static_cast<bool>(m_hooks.runAbout));
        return true;
    default:
        return false;
    }
}
