#include "ShellDialogTestSupport.h"

#include "app/shell/dialogs/FileFormDlg.h"

#include <QAbstractProxyModel>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QTest>
#include <QTreeView>

#include <cstdio>
#include <cstdlib>

namespace {

class ProgramLocaleTest : public ShellDialogTest {};

// The main of these tests starts like the program's, under an English environment.
TEST_F(ProgramLocaleTest, FileDialogsSpeakCzechWhileNumbersKeepTheirPoint) {
    const QString form = writeFile(QStringLiteral("žádost.pww"), QByteArray(1500, '\0'));
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("archiv"));
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        // An earlier dialog left a narrow size column behind (the file dialogs keep their
        // columns from one run to the next).
        C_FileFormDlg earlier(true, QStringLiteral(".pww"), QString(), QString());
        auto* details = earlier.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(details, nullptr);
        details->header()->resizeSection(1, 30);
    }
    C_FileFormDlg dlg(true, QStringLiteral(".pww"), QString(),
                      QStringLiteral("Pagewright formulář (*.pww)|*.pww|Pagewright projekt (*.pwp)|*.pwp||"));
    dlg.setDirectory(dir.path());
    dlg.setViewMode(QFileDialog::Detail);
    dlg.show();
    auto* files = dlg.findChild<QFileSystemModel*>();
    ASSERT_NE(files, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QModelIndex i = files->index(form, 1);
            return i.isValid() && !files->data(i).toString().isEmpty();
        },
        5000));
    const auto column = [&](int c) { return files->data(files->index(form, c)).toString(); };
    const QLocale czech(QLocale::Czech, QLocale::CzechRepublic);
    EXPECT_EQ(column(1), czech.formattedDataSize(1500)) << column(1).toStdString();
    EXPECT_TRUE(column(1).contains(QLatin1Char(','))) << column(1).toStdString();
    EXPECT_EQ(column(2), QStringLiteral("neznámý"));
    EXPECT_EQ(files->data(files->index(folder, 2)).toString(), QStringLiteral("Složka"));
    EXPECT_EQ(column(3), czech.toString(QFileInfo(form).lastModified(), QLocale::ShortFormat));
    EXPECT_EQ(files->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Velikost"));
    // The size shows whole in its column.
    auto* details = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(details, nullptr);
    EXPECT_GT(details->header()->sectionSize(1), details->fontMetrics().horizontalAdvance(column(1)));
    dlg.reject();

    // Nothing the program writes or reads as a number follows the locale.
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", 7.5);
    EXPECT_STREQ(text, "7.5");
    EXPECT_EQ(std::strtod("12.5", nullptr), 12.5);
    EXPECT_EQ(QString::number(7.5), QStringLiteral("7.5"));
    // Programs the program starts get the user's own environment.
    EXPECT_EQ(qgetenv("LC_ALL"), QByteArray("C.UTF-8"));
}

} // namespace
