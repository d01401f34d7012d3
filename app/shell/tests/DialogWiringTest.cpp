/*
 * Checks that the application's commands reach the shell's own dialogs and that the choice made
 * there comes back as a title, a remembered folder or a page background. The fixture puts the
 * default open, save and new hooks in place before a test calls start(). Callbacks set on the
 * dialog classes then answer in the user's place, except for the new dialog, which is worked by a
 * timer while it is open.
 */
#include "ShellTestSupport.h"

#include "app/shell/dialogs/FileFormDlg.h"
#include "app/shell/dialogs/NewDlg.h"

#include "app/shell/projects/ProjectModel.h"
#include "app/shell/projects/ProjectViewCtrl.h"

#include "app/dialogs/pictures/BmpDialog.h"
#include "app/dialogs/pictures/PictureDlg.h"
#include "app/dialogs/pictures/PicturePropertySheet.h"
#include "app/model/document/Page.h"
#include "imaging/Bitmap.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace {

// The application's commands with the shell's own dialogs behind them.
class DialogWiringTest : public ShellTest {
protected:
    // The base set-up runs first so that it cannot overwrite these three hooks; the other hooks
    // stay as it left them.
    void SetUp() override {
        ShellTest::SetUp();
        const C_ShellHooks defaults = C_ShellHooks::Defaults();
        hooks.chooseOpen = defaults.chooseOpen;
        hooks.chooseSave = defaults.chooseSave;
        hooks.runNewDialog = defaults.runNewDialog;
    }
    // The callbacks are set on the classes and capture locals of a test by reference, so they must
    // not outlive it.
    void TearDown() override {
        C_FileFormDlg::setChooser({});
        PictureSheet::SetSheetRunner({});
        C_BmpDialog::SetRunner({});
        ShellTest::TearDown();
    }
};

TEST_F(DialogWiringTest, OpenAndSaveAsGoThroughTheOpenDialogWithPreview) {
    const QString file = writeForm(QStringLiteral("vybraný.pww"));
    QStringList filters;
    C_FileFormDlg::setChooser([&](C_FileFormDlg& dlg) {
        filters = dlg.nameFilters();
        // One chooser serves both commands, and the accept mode tells opening from saving. filters
        // is overwritten on each call, so it is checked before Save As runs.
        return dlg.acceptMode() == QFileDialog::AcceptOpen ? file : path(QStringLiteral("jinam.pww"));
    });
    ASSERT_TRUE(start());
    ASSERT_TRUE(app->Router().Execute(pw::cmd::FileOpen));
    ASSERT_EQ(windows().size(), 1u);
    EXPECT_EQ(active()->Document()->GetTitle(), QStringLiteral("vybraný.pww"));
    EXPECT_EQ(filters,
              (QStringList{"Pagewright formulář (*.pww *.PWW)", "Pagewright projekt (*.pwp *.PWP)"}));
    // Folders are remembered as absolute paths with a trailing slash.
    EXPECT_EQ(app->Folders().FormsPath, QDir(dir.path()).absolutePath() + QLatin1Char('/'));

    ASSERT_TRUE(app->Router().Execute(pw::cmd::FileSaveAs));
    EXPECT_EQ(active()->Document()->GetTitle(), QStringLiteral("jinam.pww"));
    // Saving an unchanged form under a new name gives the same bytes.
    EXPECT_EQ(read(path(QStringLiteral("jinam.pww"))), read(file));
}

TEST_F(DialogWiringTest, AProjectChosenInTheOpenDialogMakesItsFolderTheLastProjectsFolder) {
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("projekty")));
    const QString project = path(QStringLiteral("projekty/zakázky.pwp"));
    // A real project file is needed here, because the open command loads what the dialog returns.
    pw::projects::ProjectModel model;
    model.NewProject(project, QStringLiteral("Zakázky"), QStringLiteral("Formuláře"));
    ASSERT_TRUE(model.SaveProject());
    const QString folder = QFileInfo(project).absolutePath() + QLatin1Char('/');

    // Ctrl+O opens the project; the project tree's own open dialog then starts in its folder.
    QStringList startFolders;
    C_FileFormDlg::setChooser([&](C_FileFormDlg& dlg) {
        startFolders << dlg.directory().absolutePath() + QLatin1Char('/');
        // The default suffix tells the two dialogs apart: the one for forms returns the project,
        // and the project tree's own gets an empty path, which counts as cancelled. Its start
        // folder has been recorded by then.
        return dlg.defaultSuffix() == QLatin1String("pww") ? project : QString();
    });
    ASSERT_TRUE(start());
    ASSERT_TRUE(app->Router().Execute(pw::cmd::FileOpen));
    ASSERT_TRUE(app->ProjectTree()->isProjectOpen());
    EXPECT_EQ(app->Folders().ProjectPath, folder);
    ASSERT_TRUE(app->Router().Execute(pw::cmd::ProjectOpen));
    ASSERT_EQ(startFolders.size(), 2);
    EXPECT_EQ(startFolders[1], folder);
    // The folder is remembered for the next start.
    quit();
    ASSERT_TRUE(start());
    EXPECT_EQ(app->Folders().ProjectPath, folder);
}

TEST_F(DialogWiringTest, NewMakesAFormNamedInTheNewDialog) {
    ASSERT_TRUE(start());
    // The dialog is modal and blocks Execute, so the code that fills it in is queued first and
    // runs in the dialog's event loop.
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<C_NewDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->nameEdit()->setText(QStringLiteral("Přihláška"));
        // Control 1 confirms the dialog; the new window checked below depends on it.
        dlg->control<QPushButton>(1)->click();
    });
    ASSERT_TRUE(app->Router().Execute(pw::cmd::FileNew));
    ASSERT_EQ(windows().size(), 1u);
    EXPECT_EQ(active()->Document()->GetTitle(), QStringLiteral("Přihláška"));
    EXPECT_EQ(active()->View()->Kind(), C_ViewKind::Definition);
}

TEST_F(DialogWiringTest, PageBackgroundGivesTheCurrentPageThePictureLoadedInTheSheet) {
    // A small grey scan, saved where the user picks it.
    CKV_Bitmap scan;
    BITMAP header;
    header.bmWidth = 8;
    header.bmHeight = 6;
    header.bmBitsPixel = 8;
    header.bmWidthBytes = 8;
    // Six rows of 8 bytes give the 48 bytes passed to Recreate. The header only points at this
    // buffer, so it has to live through that call.
    std::vector<BYTE> pixels(48, 90);
    header.bmBits = pixels.data();
    DWORD palette[256];
    // Each entry repeats its index in the three low bytes, so the pixel value 90 (0x5A) becomes
    // the grey 0x5A5A5A.
    for (int i = 0; i < 256; ++i)
        palette[i] = DWORD(i) * 0x010101;
    scan.Recreate(&header, 48, CD_GRAYSCALE, nullptr, 0, palette, 100.0, 100.0);
    const QString file = path(QStringLiteral("sken.bmp"));
    ASSERT_EQ(scan.SaveImage(file, 1), 0);
    // Must be set before the sheet runs, since OnLoad on the crop page opens this dialog from
    // inside the sheet's runner.
    C_BmpDialog::SetRunner([&](C_BmpDialog& d) {
        d.selectFile(file);
        d.show();
        d.accept();
        return d.result();
    });
    // An empty form opens in definition mode.
    ASSERT_TRUE(start({writeForm(QStringLiteral("prázdný.pww"), false)}));
    ASSERT_NE(active(), nullptr);
    ASSERT_EQ(active()->View()->Kind(), C_ViewKind::Definition);
    C_FormDoc* doc = active()->Document();
    // Start from a clear flag, so that IsModified at the end proves the background set it.
    doc->SetModifiedFlag(false);
    int runs = 0;
    PictureSheet::SetSheetRunner([&](C_PicturePropertySheet& sheet) {
        ++runs;
        sheet.show();
        auto* crop = qobject_cast<C_PictureDlg*>(sheet.Tabs()->widget(0));
        EXPECT_NE(crop, nullptr);
        if (crop) {
            // The crop page measures against the active form's paper, in whole millimetres.
            EXPECT_EQ(crop->PageSizeMM(), QSize(doc->GetPageWidth() / 10, doc->GetPageHeight() / 10));
            // Loading only fills the sheet; the OK click below is what accepts the picture for the
            // page.
            crop->OnLoad();
        }
        sheet.OkButton()->click();
        return sheet.result();
    });
    ASSERT_TRUE(app->Router().Execute(pw::cmd::PageBackground));
    // The command must open the sheet exactly once; 0 would mean that the callback and its checks
    // never ran.
    EXPECT_EQ(runs, 1);
    C_Page* page = doc->GetFirstPage();
    ASSERT_TRUE(page->HasBackground());
    // The width of the scan in pixels, which shows that the picture on the page is the one from
    // the file.
    EXPECT_EQ(page->GetBackgroundWidth(), 8);
    EXPECT_TRUE(doc->IsModified());
    // The load remembered its folder for the next picture.
    EXPECT_EQ(app->Folders().PicturePath, QDir(dir.path()).absolutePath() + QLatin1Char('/'));
}

} // namespace
