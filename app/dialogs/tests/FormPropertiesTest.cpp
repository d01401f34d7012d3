/*
 * Drives the form properties command from start to finish with no user present. Run installs a
 * dialog runner, RunFormProperties hands that runner its sheet, the test's callback reads and
 * clicks, and the sheet's result goes back as the runner's answer. The tests then compare the
 * command's bool with what the document holds afterwards. The dialog runner and the help opener
 * are shared by the whole program, so TearDown empties both after each test.
 */
#include "app/dialogs/form/FormDialogs.h"
#include "app/dialogs/form/FormInfoDlg.h"

#include "app/model/document/FormDoc.h"

#include "platform/ui/DataFiles.h"
#include "platform/ui/ResourceLibrary.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UiLoader.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Found through argument-dependent lookup, so it has to stay in QString's own namespace, the
// global one. It lets a failed comparison print readable text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

class FormPropertiesTest : public ::testing::Test {
protected:
    // The library is loaded once for the suite and shared through the static pointer; a failed
    // load fails the suite here.
    static void SetUpTestSuite() {
        library = std::make_unique<pw::ResourceLibrary>();
        ASSERT_TRUE(library->load());
    }
    static void TearDownTestSuite() { library.reset(); }
    void SetUp() override {
        // The description has a line break so that the tests also cover its way into the
        // multi-line edit and back.
        doc.GetDocInfo() = C_DocInfo{"Faktura", "Novák", "První řádek\nDruhý řádek"};
        doc.SetTitle("Bez názvu1");
    }
    // The installed callbacks refer to locals of the finished test, so they must not stay behind
    // for the next one.
    void TearDown() override {
        FormDialogs::SetDialogRunner({});
        pw::setHelpOpener({});
    }

    // Runs the command with the sheet driven by drive; answers what the command answered.
    bool Run(const std::function<void(C_FormInfoDlg&)>& drive) {
        // The runner holds drive by reference and so belongs to this one call; each Run installs
        // its own.
        FormDialogs::SetDialogRunner([&](QDialog& d) {
            // A cast to a reference throws std::bad_cast if the command opens some other dialog,
            // which fails the test at once.
            auto& sheet = dynamic_cast<C_FormInfoDlg&>(d);
            sheet.show();
            drive(sheet);
            // The click made inside drive sets the result. A callback that presses no button
            // leaves it at 0, the same as Cancel.
            return sheet.result();
        });
        return RunFormProperties(doc, nullptr);
    }
    static QString Field(C_FormInfoDlg& sheet, int id) {
        return pw::control<QLabel>(sheet.CommonPage()->Template(), id)->text();
    }

    static inline std::unique_ptr<pw::ResourceLibrary> library;
    C_FormDoc doc;
};

TEST_F(FormPropertiesTest, AnUnsavedFormShowsItsTitleAndUnknownFileFieldsAndTheSheetAnswersHelp) {
    QStringList opened;
    pw::setHelpOpener([&](const QString& path) {
        // Keeps the bare file name, so the expectation does not depend on where the help files
        // lie.
        opened << QFileInfo(path).fileName();
        return true;
    });
    const bool changed = Run([&](C_FormInfoDlg& sheet) {
        EXPECT_EQ(sheet.windowTitle(), "Vlastnosti");
        EXPECT_EQ(sheet.Tabs()->count(), 2);
        EXPECT_EQ(sheet.Tabs()->tabText(0), "Obecné");
        EXPECT_EQ(sheet.Tabs()->tabText(1), "Informace");
        EXPECT_FALSE(sheet.Tabs()->tabIcon(0).isNull());
        EXPECT_EQ(Field(sheet, 1111), "Bez názvu1");
        for (int id : {1230, 1371, 1372, 1373, 1112})
            EXPECT_EQ(Field(sheet, id), "( není známo )") << id;
        EXPECT_EQ(sheet.FilePage()->NameEdit()->text(), "Faktura");
        EXPECT_EQ(sheet.FilePage()->DescriptionEdit()->toPlainText(), "První řádek\nDruhý řádek");
        // Help follows the current tab: this click comes with tab 0 showing and gives 18005, the
        // next one with tab 1 and gives 18006.
        QTest::mouseClick(sheet.HelpButton(), Qt::LeftButton);
        sheet.Tabs()->setCurrentIndex(1);
        QTest::mouseClick(sheet.HelpButton(), Qt::LeftButton);
        EXPECT_EQ(sheet.findChildren<QPushButton*>().size(), 3); // no Apply
        QTest::mouseClick(sheet.CancelButton(), Qt::LeftButton);
    });
    EXPECT_FALSE(changed);
    EXPECT_EQ(opened, (QStringList{"18005.html", "18006.html"}));
}

TEST_F(FormPropertiesTest, ASavedFormShowsItsFileAndOkStoresTheEditedTexts) {
    QTemporaryDir dir;
    const QString path = dir.filePath("faktura.pwf");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The block ends right after this, which closes the file, so that the size and time read
        // later are final.
        f.write(QByteArray(1536, 'x'));
    }
    doc.SetPathName(path);
    const QDateTime written = QFileInfo(path).lastModified();
    const bool changed = Run([&](C_FormInfoDlg& sheet) {
        // With a path set, this field shows the file's name in place of the title.
        EXPECT_EQ(Field(sheet, 1111), "faktura.pwf");
        EXPECT_EQ(Field(sheet, 1230),
                  QDir::toNativeSeparators(QFileInfo(dir.path()).absoluteFilePath() + "/"));
        // 1536 / 1024 is 1.5, and the sheet shows whole kilobytes rounded down, hence 1.
        EXPECT_EQ(Field(sheet, 1112), "1536 bytes   ( 1 Kb )");
        EXPECT_EQ(Field(sheet, 1372), C_FormCommonInfoPage::FormatTime(written));
        EXPECT_NE(Field(sheet, 1373), "( není známo )");
        sheet.Tabs()->setCurrentIndex(1);
        QLineEdit* author = sheet.FilePage()->AuthorEdit();
        // Selecting first makes the keystrokes replace the old author instead of adding to it.
        author->selectAll();
        QTest::keyClicks(author, "Svoboda");
        QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(changed);
    // The title and the description were not touched and must come back unchanged, line break
    // included.
    EXPECT_EQ(doc.GetDocInfo(), (C_DocInfo{"Faktura", "Svoboda", "První řádek\nDruhý řádek"}));
    EXPECT_TRUE(doc.IsModified());

    // Cancel keeps the author; a file that has gone shows nothing read from the disk.
    doc.SetModifiedFlag(false);
    // The document keeps its path, so the sheet has a name to look for but no file behind it.
    QFile::remove(path);
    EXPECT_FALSE(Run([&](C_FormInfoDlg& sheet) {
        for (int id : {1230, 1371, 1372, 1373, 1112})
            EXPECT_EQ(Field(sheet, id), "( není známo )") << id;
        sheet.FilePage()->AuthorEdit()->setText("X");
        QTest::mouseClick(sheet.CancelButton(), Qt::LeftButton);
    }));
    EXPECT_EQ(doc.GetDocInfo().m_strAuthor, "Svoboda");
    EXPECT_FALSE(doc.IsModified());
}

TEST(FormPropertiesTimeTest, TimesAreWrittenDayMonthYearThenTheClock) {
    const QDateTime t(QDate(2026, 3, 9), QTime(7, 5, 4), Qt::LocalTime);
    // Day and month are filled with a space to two places, minutes and seconds with a zero: 9
    // becomes " 9", while 5 minutes become "05". The hour gets no zero.
    EXPECT_EQ(C_FormCommonInfoPage::FormatTime(t), " 9. 3.2026   7:05:04");
}
