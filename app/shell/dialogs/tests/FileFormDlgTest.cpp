/*
 * Tests what the file dialog tells about a file, from the reader of the facts up to the panel that
 * shows them. The FileInfoTest cases write small files and check the size, date, comment and
 * version texts that C_FileInfo::Read leaves in its members. The FileFormDlgTest cases then drive
 * C_FileFormDlg, a Qt file dialog, through its currentChanged signal or its own child widgets, and
 * expect the panel to follow. Where no user can answer, a chooser function takes the place of the
 * modal loop. Waits are needed wherever Qt's file system model has to notice a file or a change
 * first.
 */
#include "ShellDialogTestSupport.h"

#include "app/shell/dialogs/FileFormDlg.h"
#include "app/shell/dialogs/FileInfo.h"
#include "platform/Cp1250.h"
#include "platform/ui/QtTranslations.h"

#include <QAbstractProxyModel>
#include <QComboBox>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>
#include <QTest>

#include <sys/stat.h>

#include <functional>

namespace {

// Builds the head of a project file in Windows-1250. Each comment line must bring its own CR LF,
// since "## EndComment" follows directly and has to begin a line; the version is passed without
// one.
QByteArray projectBytes(const QString& commentLines, const QString& version) {
    const QString text = QStringLiteral("Pagewright projekt\r\n## Comment\r\n") + commentLines +
                         QStringLiteral("## EndComment\r\n## Version\r\n") + version +
                         QStringLiteral("\r\n## EndVersion\r\n## PrjItem\r\n");
    return pw::toCp1250(text);
}

} // namespace

class FileInfoTest : public ShellDialogTest {};

// Kilobytes are cut off, not rounded: 1023 bytes give 0 and 1500 give 1.
TEST_F(FileInfoTest, SizeInWholeKilobytesAfterABlankAndTheDateInItsColumns) {
    const struct {
        qint64 bytes;
        const char* text;
    } sizes[] = {
        {0, " 0 Kb"}, {1023, " 0 Kb"}, {1024, " 1 Kb"}, {1500, " 1 Kb"}, {5 * 1024 * 1024, " 5120 Kb"}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.bytes);
        // Every pass writes the same name again; writeFile truncates, so the size is that of the
        // current row alone.
        C_FileInfo info(writeFile(QStringLiteral("a.pww"), QByteArray(int(s.bytes), 'a')));
        info.Read();
        EXPECT_EQ(info.m_size, QString::fromLatin1(s.text));
        // The date is that of a file just written, so only its form can be checked: day, month and
        // hour are padded with a blank, minutes and seconds with a zero.
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^[ 1-3]\\d\\.[ 1]\\d\\.\\d{4}  [ 12]\\d:\\d\\d:\\d\\d$"))
                .match(info.m_date)
                .hasMatch())
            << info.m_date.toStdString();
        EXPECT_EQ(info.m_comment, QString());
    }
    // A fixed time shows the padding: 5 becomes " 5", and hour 7 becomes " 7" after the two
    // separating blanks, which makes three blanks in a row.
    EXPECT_EQ(C_FileInfo::dateText(QDateTime(QDate(2026, 3, 5), QTime(7, 4, 9))),
              QStringLiteral(" 5. 3.2026   7:04:09"));
}

TEST_F(FileInfoTest, ProjectHeaderGivesCommentLinesAndVersionWhateverTheCase) {
    const QByteArray bytes =
        projectBytes(QStringLiteral("Faktury pro rok 2026\r\nÚčetní oddělení\r\n"), QStringLiteral("2.0"));
    for (const char* name : {"p.pwp", "P.PWP"}) {
        SCOPED_TRACE(name);
        C_FileInfo info(writeFile(QString::fromLatin1(name), bytes));
        info.Read();
        // CR LF turns into a single line feed, and the last comment line keeps its own. The
        // version comes without any line end.
        EXPECT_EQ(info.m_comment, QStringLiteral("Faktury pro rok 2026\nÚčetní oddělení\n"));
        EXPECT_EQ(info.m_version, QStringLiteral("2.0"));
    }
    // Markers in another case still count; a file without the blocks gives empty texts.
    C_FileInfo lower(writeFile(QStringLiteral("l.pwp"), "## comment\r\nx\r\n## endcomment\r\n"));
    lower.Read();
    EXPECT_EQ(lower.m_comment, QStringLiteral("x\n"));
    C_FileInfo bare(writeFile(QStringLiteral("b.pwp"), "Jen text\r\n"));
    bare.Read();
    EXPECT_EQ(bare.m_comment, QString());
    // A missing block is no error: size and date are still filled in.
    EXPECT_EQ(bare.m_version, QString());
    EXPECT_EQ(bare.m_size, QStringLiteral(" 0 Kb"));
    // Only the head of a project file is read.
    C_FileInfo late(writeFile(QStringLiteral("late.pwp"), QByteArray(70 * 1024, ';') + "\r\n" + bytes));
    // 70 * 1024 = 71680 filler bytes and a line end stand before the header, so the version block
    // lies beyond the part that is read.
    late.Read();
    EXPECT_EQ(late.m_version, QString());
}

TEST_F(FileInfoTest, NoRegularFileGivesEmptyTextsWithoutBlocking) {
    const QString fifo = dir.filePath(QStringLiteral("pipe.pwp"));
    // Opening a FIFO for reading blocks until a writer comes, and none ever does here. Read has to
    // look at the kind of file before it opens it, or the test hangs.
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    // /dev/zero would open at once but never reach an end; the directory, the missing file and the
    // empty path have no contents to read at all.
    for (const QString& path : {fifo, dir.path(), dir.filePath(QStringLiteral("none.pww")), QString(),
                                QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(path.toStdString());
        C_FileInfo info(path);
        info.Read();
        EXPECT_EQ(info.m_size, QString());
        EXPECT_EQ(info.m_date, QString());
        EXPECT_EQ(info.m_comment, QString());
    }
}

TEST(FileFormDlgFilters, EachPatternInBothCases) {
    // The pattern list in the description gives way to the generated one, so "(*.pww)" does not
    // appear twice. The double pipe at the end adds no empty filter.
    EXPECT_EQ(C_FileFormDlg::nameFiltersFromPipes(
                  QStringLiteral("Pagewright formulář (*.pww)|*.pww|Pagewright projekt (*.pwp)|*.pwp||")),
              (QStringList{QStringLiteral("Pagewright formulář (*.pww *.PWW)"),
                           QStringLiteral("Pagewright projekt (*.pwp *.PWP)")}));
    // The spelling given comes first and the other case after it: "*.PCX" gives "*.PCX *.pcx". A
    // pattern without letters, such as "*", has no second case and stands once.
    EXPECT_EQ(C_FileFormDlg::nameFiltersFromPipes(QStringLiteral("Obrázky|*.bmp;*.PCX|Vše|*|")),
              (QStringList{QStringLiteral("Obrázky (*.bmp *.BMP *.PCX *.pcx)"), QStringLiteral("Vše (*)")}));
    // An empty filter text gives an empty list, not a list with one empty filter.
    EXPECT_EQ(C_FileFormDlg::nameFiltersFromPipes(QString()), QStringList());
}

class FileFormDlgTest : public ShellDialogTest {};

TEST_F(FileFormDlgTest, PanelBesideTheListFollowsTheCurrentFile) {
    const QString project =
        writeFile(QStringLiteral("Zakázky.PWP"),
                  projectBytes(QStringLiteral("Řádek 1\r\nŘádek 2\r\n"), QStringLiteral("2.0")));
    const QString form = writeFile(QStringLiteral("form.pww"), QByteArray(1500, 'f'));
    const QString fifo = dir.filePath(QStringLiteral("roura.pww"));
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);

    C_FileFormDlg dlg(true, QStringLiteral(".pww"), QString(),
                      QStringLiteral("Pagewright formulář (*.pww)|*.pww|Pagewright projekt (*.pwp)|*.pwp||"));
    dlg.setDirectory(dir.path());
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    ASSERT_NE(dlg.panel(), nullptr);
    EXPECT_TRUE(dlg.panel()->isVisible());
    EXPECT_TRUE(dlg.isAncestorOf(dlg.panel()));
    // The panel is a child widget of the dialog, which works only with Qt's own dialog; a native
    // one has no widget layout to put it in.
    EXPECT_TRUE(dlg.testOption(QFileDialog::DontUseNativeDialog));
    // The extension is passed with its dot, while Qt's default suffix is kept without it.
    EXPECT_EQ(dlg.defaultSuffix(), QStringLiteral("pww"));

    // Emitting the signal directly skips the list, so this part does not depend on the model
    // having loaded the folder.
    emit dlg.currentChanged(project);
    EXPECT_EQ(dlg.commentText(), QStringLiteral("Řádek 1\nŘádek 2\n"));
    EXPECT_EQ(dlg.versionText(), QStringLiteral("2.0"));
    EXPECT_EQ(dlg.sizeText(), QStringLiteral(" 0 Kb"));
    EXPECT_FALSE(dlg.dateText().isEmpty());

    // Making a file current in the dialog's own list, as a click does, fills the panel too.
    auto* view = dlg.findChild<QListView*>(QStringLiteral("listView"));
    auto* files = dlg.findChild<QFileSystemModel*>();
    ASSERT_TRUE(view && files);
    const auto current = [&](const QString& path) {
        // QFileSystemModel gathers folder contents in the background, so the entry may not be
        // there yet. A failed ASSERT leaves just this lambda, not the test.
        ASSERT_TRUE(QTest::qWaitFor([&] { return files->index(path).isValid(); }, 5000));
        QModelIndex index = files->index(path);
        // A view accepts only indexes of its own model. When a proxy sits between the view and the
        // file system model, the index has to be mapped to it first.
        if (auto* proxy = qobject_cast<QAbstractProxyModel*>(view->model()))
            index = proxy->mapFromSource(index);
        view->setCurrentIndex(index);
    };
    current(form);
    EXPECT_EQ(dlg.sizeText(), QStringLiteral(" 1 Kb"));
    // The form follows a project in the panel, so these checks also show that the project's
    // comment and version are cleared.
    EXPECT_EQ(dlg.commentText(), QString());
    EXPECT_EQ(dlg.versionText(), QString());

    // The list does not show FIFOs (they are system files to it); a FIFO that becomes current in
    // any other way shows empty facts at once.
    emit dlg.currentChanged(fifo);
    // The form's " 1 Kb" was showing just before, so the empty text proves that the panel was
    // reset and no FIFO was waited on.
    EXPECT_EQ(dlg.sizeText(), QString());
    EXPECT_EQ(dlg.dateText(), QString());
}

TEST_F(FileFormDlgTest, SaveAsTellsOfTheNamedFileUntilItLeavesTheList) {
    const QString form = writeFile(QStringLiteral("faktura.pww"), QByteArray(3000, '\0'));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("jinde")));
    C_FileFormDlg dlg(false, QStringLiteral(".pww"), form,
                      QStringLiteral("Pagewright formulář (*.pww)|*.pww|Pagewright projekt (*.pwp)|*.pwp||"));
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    // No list entry was clicked: the path given to the constructor is enough to fill the panel.
    // 3000 bytes are 2 whole kilobytes.
    EXPECT_EQ(dlg.sizeText(), QStringLiteral(" 2 Kb"));
    EXPECT_FALSE(dlg.dateText().isEmpty());
    auto* name = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("faktura.pww"));

    // The ways the file leaves the list: another folder, another filter, the file deleted.
    struct Case {
        const char* name;
        // Does what takes the file out of the list. An ASSERT in it returns from the function
        // alone; the checks after the call still run.
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"another folder",
         [&] {
             // A double click on the folder in the list.
             auto* view = dlg.findChild<QListView*>(QStringLiteral("listView"));
             auto* files = dlg.findChild<QFileSystemModel*>();
             ASSERT_TRUE(view && files);
             const QString folder = dir.filePath(QStringLiteral("jinde"));
             ASSERT_TRUE(QTest::qWaitFor([&] { return files->index(folder).isValid(); }, 5000));
             QModelIndex index = files->index(folder);
             if (auto* proxy = qobject_cast<QAbstractProxyModel*>(view->model()))
                 index = proxy->mapFromSource(index);
             // visualRect is in viewport coordinates, so the clicks go to the viewport and not to
             // the view.
             const QPoint at = view->visualRect(index).center();
             QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
             QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
             EXPECT_EQ(dlg.directory(), QDir(folder));
         }},
        {"another filter",
         [&] {
             auto* types = dlg.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
             ASSERT_NE(types, nullptr);
             // One step down goes from the form filter to the project filter, number 1 in the
             // list, which hides faktura.pww.
             QTest::keyClick(types, Qt::Key_Down);
             EXPECT_EQ(dlg.selectedNameFilter(), dlg.nameFilters().at(1));
         }},
        {"file deleted", [&] { ASSERT_TRUE(QFile::remove(form)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is current again, as after a click on it.
        if (!QFileInfo::exists(form))
            writeFile(QStringLiteral("faktura.pww"), QByteArray(3000, '\0'));
        // Undoes what the case before may have left: the first filter again, then the start
        // folder. The signal comes last, because a change of filter or folder is just what empties
        // the panel.
        dlg.selectNameFilter(dlg.nameFilters().at(0));
        dlg.setDirectory(dir.path());
        emit dlg.currentChanged(form);
        // The panel must be filled before the file leaves, or the wait for an empty text would
        // succeed without proving anything.
        ASSERT_EQ(dlg.sizeText(), QStringLiteral(" 2 Kb"));
        c.leave();
        // The list changes some time after the action, so the text is polled for up to 5 seconds.
        // Once the size is empty, the date and the previewed path must be empty too.
        EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.sizeText().isEmpty(); }, 5000));
        EXPECT_EQ(dlg.dateText(), QString());
        EXPECT_EQ(dlg.previewedFile(), QString());
    }
}

TEST_F(FileFormDlgTest, AChooserStandsInForTheUser) {
    // setChooser returns the chooser it replaces; it is kept and put back at the end, so that
    // later tests do not get this one's answers.
    const C_FileFormDlg::Chooser previous = C_FileFormDlg::setChooser(
        [](C_FileFormDlg&) { return QStringLiteral("/data/Formuláře/FAKTURA.PWW"); });
    C_FileFormDlg dlg(true, QStringLiteral(".pww"), QString(), QString());
    EXPECT_EQ(dlg.DoModal(), QDialog::Accepted);
    EXPECT_EQ(dlg.GetPathName(), QStringLiteral("/data/Formuláře/FAKTURA.PWW"));
    // The extension keeps the case of the file name and drops the dot.
    EXPECT_EQ(dlg.GetFileExt(), QStringLiteral("PWW"));
    // This chooser looks at the dialog as ChooseOpen has set it up: title, folder and both
    // filters. It refers to the fixture's folder, so it must not stay installed after the test;
    // the next setChooser replaces it.
    C_FileFormDlg::setChooser([&](C_FileFormDlg& shown) {
        EXPECT_EQ(shown.windowTitle(), QStringLiteral("Otevřít"));
        EXPECT_EQ(shown.directory().absolutePath(), dir.path());
        EXPECT_EQ(shown.nameFilters().size(), 2);
        return dir.filePath(QStringLiteral("a.pww"));
    });
    EXPECT_EQ(C_FileFormDlg::ChooseOpen(
                  nullptr, QStringLiteral("Otevřít"),
                  QStringLiteral("Pagewright formulář (*.pww)|*.pww|Pagewright projekt (*.pwp)|*.pwp||"),
                  dir.path()),
              dir.filePath(QStringLiteral("a.pww")));
    // An empty path stands for a cancelled dialog, and DoModal then answers Rejected.
    C_FileFormDlg::setChooser([](C_FileFormDlg&) { return QString(); });
    C_FileFormDlg cancelled(true, QStringLiteral(".pww"), QString(), QString());
    EXPECT_EQ(cancelled.DoModal(), QDialog::Rejected);
    C_FileFormDlg::setChooser(previous);
}

TEST_F(FileFormDlgTest, SpeaksCzechOnceQtsTranslationIsInstalled) {
    ASSERT_TRUE(pw::installQtTranslations());
    C_FileFormDlg dlg(true, QStringLiteral(".pww"), QString(), QString());
    const QList<QLabel*> labels = dlg.findChildren<QLabel*>(QStringLiteral("fileNameLabel"));
    // Exactly one label must be found before labels[0] is used below.
    ASSERT_EQ(labels.size(), 1);
    // Only a difference from Qt's English text is asked for, so the wording of Qt's translation
    // may change. The accept button is compared in full, with its mnemonic.
    EXPECT_NE(labels[0]->text(), QStringLiteral("File &name:"));
    EXPECT_EQ(dlg.labelText(QFileDialog::Accept), QStringLiteral("&Otevřít"));
}
