#include "ShellTestSupport.h"

#include "app/shell/dialogs/FileFormDlg.h"
#include "app/shell/dialogs/NewDlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// The application's commands with the shell's own dialogs behind them.
class DialogWiringTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        const C_ShellHooks defaults = C_ShellHooks::Defaults();
        hooks.chooseOpen = defaults.chooseOpen;
        hooks.chooseSave = defaults.chooseSave;
        hooks.runNewDialog = defaults.runNewDialog;
    }
    void TearDown() override {
        C_FileFormDlg::setChooser({});
        ShellTest::TearDown();
    }
};

TEST_F(DialogWiringTest, OpenAndSaveAsGoThroughTheOpenDialogWithPreview) {
    const QString file = writeForm(QStringLiteral("vybraný.pww"));
    QStringList filters;
    C_FileFormDlg::setChooser([&](C_FileFormDlg& dlg) {
        filters = dlg.nameFilters();
        return dlg.acceptMode() == QFileDialog::AcceptOpen ? file : path(QStringLiteral("jinam.pww"));
    });
    ASSERT_TRUE(start());
    ASSERT_TRUE(app->Router().Execute(pw::cmd::FileOpen));
    ASSERT_EQ(windows().size(), 1u);
    EXPECT_EQ(active()->Document()->GetTitle(), QStringLiteral("vybraný.pww"));
    EXPECT_EQ(filters,
              (QStringList{"Pagewright formulář (*.pww *.PWW)", "Pagewright projekt (*.pwp *.PWP)"}));
    EXPECT_EQ(app->Folders().FormsPath, QDir(dir.path()).absolutePath() + QLatin1Char('/'));

    ASSERT_TRUE(app->Router().Execute(pw::cmd::FileSaveAs));
    EXPECT_EQ(active()->Document()->GetTitle(), QStringLiteral("jinam.pww"));
    EXPECT_EQ(read(path(QStringLiteral("jinam.pww"))), read(file));
}

TEST_F(DialogWiringTest, NewMakesAFormNamedInTheNewDialog) {
    ASSERT_TRUE(start());
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<C_NewDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->nameEdit()->setText(QStringLiteral("Přihláška"));
        dlg->control<QPushButton>(1)->click();
    });
    ASSERT_TRUE(app->Router().Execute(pw::cmd::FileNew));
    ASSERT_EQ(windows().size(), 1u);
    EXPECT_EQ(active()->Document()->GetTitle(), QStringLiteral("Přihláška"));
    EXPECT_EQ(active()->View()->Kind(), C_ViewKind::Definition);
}

} // namespace
