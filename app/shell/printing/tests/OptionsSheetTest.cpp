/*
 * Drives the whole options sheet through its real widgets and checks what reaches the settings and
 * the stored file. The fixture saves one printer and some values to a registry in a temporary
 * directory, loads them back and keeps the file's bytes. RunAndSave then runs the sheet with a
 * function playing the user, saves only after OK and answers the new bytes. Other tests measure
 * the layout, read the captions of the folder pickers, or print the test square to PDF and measure
 * it.
 */
#include "PrintingTestSupport.h"

#include "app/model/appsettings/SettingsInfo.h"
#include "app/shell/printing/OptionsSheet.h"
#include "platform/Registry.h"
#include "platform/ui/UiLoader.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// A file that cannot be opened gives an empty array; SetUp refuses that, so two failed reads
// cannot pass as equal files.
QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class OptionsSheetTest : public PrintingTest {
protected:
    void SetUp() override {
        PrintingTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        C_SettingsInfo s;
        s.printers = {{"Laser", false, {{"A4", 1, 2, 3, 4}, {"Obálky", 5, 6, 7, 8}}}};
        s.ActualPrinter = "Laser";
        s.ActualPrinterSett = "A4";
        s.UndoRedo = true;
        s.UndoRedoSteps = 30;
        s.AutoSaveMin = 10;
        s.PrjFileName = "/home/u/p.pwp";
        s.FormsPath = "/home/u/formy/";
        {
            pw::Registry r(dir.path());
            SaveSettingsInfo(r, s, folders);
        }
        pw::Registry r(dir.path());
        // Loaded rather than copied from s, so each test starts from what the storage gives back.
        LoadSettingsInfo(r, settings, folders, {}, "nepojmenované", "/home/u/");
        stored = Bytes(r.settingsFile());
        ASSERT_FALSE(stored.isEmpty());
    }
    // What DoOptions does after the sheet: save only on OK. Answers the file's bytes.
    QByteArray RunAndSave(int page, const std::function<int(C_SettingsSheet&)>& user) {
        // The runner stands in for the sheet's own run: the sheet is shown without waiting, the
        // user function acts on it directly, and its answer is taken as the sheet's result.
        SetOptionsSheetRunner([&](C_SettingsSheet& sheet) {
            sheet.show();
            return user(sheet);
        });
        const bool ok = RunOptionsSheet(nullptr, settings, page, hooks);
        // The runner holds references to this call's arguments, so it must not outlive the call.
        SetOptionsSheetRunner({});
        pw::Registry r(dir.path());
        if (ok)
            SaveSettingsInfo(r, settings, folders);
        // Pending values have to be on disk before the raw bytes are read.
        r.sync();
        return Bytes(r.settingsFile());
    }
    // Ids repeat between pages: 1111 is an edit on pages 1, 3 and 5, and 1025 a check box on pages
    // 2 and 3. A control is therefore found by page and id together.
    template <class T = QWidget>
    static T* Control(C_SettingsSheet& sheet, int page, int id) {
        return pw::control<T>(sheet.PageTemplate(page), id);
    }
    static void Type(QLineEdit* edit, const QString& text) {
        // With the old text selected, the first key typed replaces it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // The sheet's buttons are found by the name "c" and their id; the tests use 1 for OK and 2 for
    // Cancel. The result is read after the click, so an OK that a page refuses shows as something
    // other than Accepted.
    static int Press(C_SettingsSheet& sheet, int id) {
        QTest::mouseClick(sheet.findChild<QPushButton*>(QStringLiteral("c%1").arg(id)), Qt::LeftButton);
        return sheet.result();
    }

    QTemporaryDir dir;
    C_SettingsInfo settings;
    C_AppFolders folders;
    C_OptionsHooks hooks;
    QByteArray stored;
};

TEST_F(OptionsSheetTest, CancelAfterEditingEveryPageLeavesTheFileAsItWas) {
    const QByteArray after = RunAndSave(C_SettingsSheet::General, [&](C_SettingsSheet& sheet) {
        QTest::mouseClick(Control(sheet, 0, 1063), Qt::LeftButton);
        Type(Control<QLineEdit>(sheet, 0, 1062), "99");
        // Pages that were never opened keep their values even at OK, so each one is opened here to
        // make the cancel count for it.
        for (int page = 1; page < 6; ++page)
            sheet.ShowPage(page);
        Type(Control<QLineEdit>(sheet, 1, 1111), "9");
        Type(Control<QLineEdit>(sheet, 2, 1074), "-15");
        // Add changes the list of calibrations at once, but in the page's copy, which Cancel
        // drops.
        QTest::mouseClick(Control(sheet, 2, 1079), Qt::LeftButton);
        QTest::mouseClick(Control(sheet, 4, 1277), Qt::LeftButton);
        QTest::mouseClick(Control(sheet, 5, 1510), Qt::LeftButton);
        return Press(sheet, 2);
    });
    // Had the sheet answered OK, the edits would have been saved and the bytes would differ.
    EXPECT_EQ(after, stored);
}

TEST_F(OptionsSheetTest, OkWritesWhatChangedOnThePagesOpened) {
    // Starts as the opposite of the expected value, so a hook that is never called fails the test.
    bool flat = true;
    hooks.setFlatStyle = [&](bool on) { flat = on; };
    const QByteArray after = RunAndSave(C_SettingsSheet::Print, [&](C_SettingsSheet& sheet) {
        EXPECT_EQ(sheet.Tabs()->currentIndex(), 2);
        EXPECT_EQ(Control<QComboBox>(sheet, 2, 1000)->currentText(), "A4");
        EXPECT_EQ(Control<QLineEdit>(sheet, 2, 1074)->text(), "1");
        Type(Control<QLineEdit>(sheet, 2, 1074), "-15");
        // Text that is no number counts as zero: the fourth offset was 4 and is expected as 0
        // after OK.
        Type(Control<QLineEdit>(sheet, 2, 1076), "x");
        sheet.ShowPage(C_SettingsSheet::Toolbars);
        QTest::mouseClick(Control(sheet, 4, 1277), Qt::LeftButton);
        sheet.ShowPage(C_SettingsSheet::Folders);
        // An empty folder shows its box checked and an empty, disabled edit.
        EXPECT_TRUE(Control<QCheckBox>(sheet, 5, 1511)->isChecked());
        EXPECT_FALSE(Control(sheet, 5, 1112)->isEnabled());
        EXPECT_EQ(Control<QLineEdit>(sheet, 5, 1111)->text(), "/home/u/formy/");
        // Checking the box empties the edit beside it, and OK then stores an empty path.
        QTest::mouseClick(Control(sheet, 5, 1510), Qt::LeftButton);
        EXPECT_TRUE(Control<QLineEdit>(sheet, 5, 1111)->text().isEmpty());
        return Press(sheet, 1);
    });
    EXPECT_NE(after, stored);
    EXPECT_EQ(settings.printers[0].settings[0], (C_PrinterSetting{"A4", -15, 2, 3, 0}));
    EXPECT_FALSE(settings.FlatStyle);
    EXPECT_FALSE(flat);
    EXPECT_TRUE(settings.FormsPath.isEmpty());
    // Pages never opened keep their values.
    EXPECT_EQ(settings.UndoRedoSteps, 30);
    EXPECT_EQ(settings.PrjFileName, "/home/u/p.pwp");

    // Read back through another registry to check the file itself. The loaded PXoffset is the
    // first offset of the current calibration, "A4", hence -15.
    pw::Registry r(dir.path());
    C_SettingsInfo back;
    C_AppFolders f;
    LoadSettingsInfo(r, back, f, {}, "nepojmenované", "/home/u/");
    EXPECT_EQ(back.printers, settings.printers);
    EXPECT_EQ(back.PXoffset, -15);
    EXPECT_FALSE(back.FlatStyle);
}

TEST_F(OptionsSheetTest, TheCalibrationPageRunsItsOperationsThroughItsControls) {
    // Added after loading, so the sheet opens with two printers whose names differ only in case.
    settings.printers.push_back({"laser", true, {{"Štítky", -1, -2, -3, -4}}});
    RunAndSave(C_SettingsSheet::Print, [&](C_SettingsSheet& sheet) {
        auto* printers = Control<QComboBox>(sheet, 2, 1148);
        auto* box = Control<QComboBox>(sheet, 2, 1000);
        auto* px = Control<QLineEdit>(sheet, 2, 1074);
        auto* ly = Control<QLineEdit>(sheet, 2, 1076);
        QWidget* add = Control(sheet, 2, 1079);
        QWidget* rename = Control(sheet, 2, 1390);
        QWidget* remove = Control(sheet, 2, 1081);
        // Czech names typed as a keyboard layout delivers them.
        auto typeName = [box](const QString& text) {
            box->lineEdit()->selectAll();
            for (QChar c : text) {
                // The event carries the character as its text, with key code 0. The edit inserts
                // the text, so letters such as á and ř need no key code of their own.
                QKeyEvent press(QEvent::KeyPress, 0, {}, QString(c));
                QCoreApplication::sendEvent(box->lineEdit(), &press);
                QKeyEvent release(QEvent::KeyRelease, 0, {}, QString(c));
                QCoreApplication::sendEvent(box->lineEdit(), &release);
            }
        };
        auto names = [box] {
            QStringList n;
            for (int i = 0; i < box->count(); ++i)
                n << box->itemText(i);
            return n;
        };
        EXPECT_EQ(printers->count(), 2);
        EXPECT_EQ(names(), (QStringList{"A4", "Obálky"}));

        // What is typed stays with its calibration when another one is chosen by keyboard.
        Type(px, "-7");
        box->setFocus();
        // A key press counts as the user's choice, for which the box emits activated;
        // setCurrentIndex would not. Down stores -7 in "A4" and loads 5 from "Obálky"; Up then has
        // to find -7 in "A4", not the 1 it started with.
        QTest::keyClick(box, Qt::Key_Down);
        EXPECT_EQ(box->currentText(), "Obálky");
        EXPECT_EQ(px->text(), "5");
        QTest::keyClick(box, Qt::Key_Up);
        EXPECT_EQ(px->text(), "-7");

        // Add takes the typed name with zero offsets.
        typeName("Formulář B");
        QTest::mouseClick(add, Qt::LeftButton);
        EXPECT_EQ(names(), (QStringList{"A4", "Obálky", "Formulář B"}));
        EXPECT_EQ(box->currentIndex(), 2);
        EXPECT_EQ(px->text(), "0");
        // Typed into the new entry, whose offsets have just been set to zero.
        Type(ly, "12");

        // Rename keeps the offsets of the entry; an empty name renames nothing.
        typeName("Formulář C");
        QTest::mouseClick(rename, Qt::LeftButton);
        EXPECT_EQ(names(), (QStringList{"A4", "Obálky", "Formulář C"}));
        // The rename that follows gets an empty name, so the list has to stay as it is.
        box->lineEdit()->clear();
        QTest::mouseClick(rename, Qt::LeftButton);
        EXPECT_EQ(names(), (QStringList{"A4", "Obálky", "Formulář C"}));

        // Delete selects the entry before; the last one cannot go.
        QTest::mouseClick(remove, Qt::LeftButton);
        EXPECT_EQ(names(), (QStringList{"A4", "Obálky"}));
        EXPECT_EQ(box->currentText(), "Obálky");
        QTest::mouseClick(remove, Qt::LeftButton);
        EXPECT_EQ(names(), (QStringList{"A4"}));
        // The editor refuses to delete the last entry, and the page shows this by disabling the
        // button.
        EXPECT_FALSE(remove->isEnabled());
        // The value typed first has lasted through an added entry, a rename and two deletions.
        EXPECT_EQ(px->text(), "-7");

        // The other printer of the same name in another case has its own calibrations; going back
        // finds the edits made to the first.
        printers->setFocus();
        QTest::keyClick(printers, Qt::Key_Down);
        EXPECT_EQ(names(), (QStringList{"Štítky"}));
        EXPECT_TRUE(Control<QCheckBox>(sheet, 2, 1025)->isChecked());
        // The printers box has the focus, so Up goes back to "Laser". Its list is the shortened
        // one, which shows that deletions are kept per printer as well as offsets.
        QTest::keyClick(printers, Qt::Key_Up);
        EXPECT_EQ(names(), (QStringList{"A4"}));
        EXPECT_EQ(px->text(), "-7");

        // A name typed without Add becomes a calibration at OK, current, with what is typed.
        typeName("Nový");
        // The box holds a name that matches nothing, but the offsets shown are still those of
        // "A4". The 3 therefore replaces the -7 there, and "Nový" is added with zeros.
        Type(px, "3");
        return Press(sheet, 1);
    });
    ASSERT_EQ(settings.printers.size(), 2u);
    // The shown calibration keeps what was typed; the new one starts at zero.
    EXPECT_EQ(settings.printers[0].settings,
              (std::vector<C_PrinterSetting>{{"A4", 3, 2, 3, 4}, {"Nový", 0, 0, 0, 0}}));
    EXPECT_EQ(settings.printers[1].settings, (std::vector<C_PrinterSetting>{{"Štítky", -1, -2, -3, -4}}));
    EXPECT_EQ(settings.ActualPrinter, "Laser");
    EXPECT_EQ(settings.ActualPrinterSett, "Nový");
}

TEST_F(OptionsSheetTest, EnterInTheCalibrationBoxIsTheSheetsOkWithTheTypedName) {
    QStringList shown;
    RunAndSave(C_SettingsSheet::Print, [&](C_SettingsSheet& sheet) {
        auto* box = Control<QComboBox>(sheet, 2, 1000);
        box->setFocus();
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), "Test 2");
        // By default an editable QComboBox inserts its text as an entry at Return. The list read
        // right after must still hold just the two entries of the page.
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        // The box keeps only the page's own entries.
        for (int i = 0; i < box->count(); ++i)
            shown << box->itemText(i);
        // No button is clicked, so this result can come only from Return.
        return sheet.result();
    });
    EXPECT_EQ(shown, (QStringList{"A4", "Obálky"}));
    ASSERT_EQ(settings.printers.size(), 1u);
    // The two loaded calibrations and "Test 2", which OK has added to the settings though the box
    // never listed it.
    EXPECT_EQ(settings.printers[0].settings.size(), 3u);
    EXPECT_EQ(settings.ActualPrinterSett, "Test 2");
}

TEST_F(OptionsSheetTest, EveryTabOfTheSheetShowsWhole) {
    RunAndSave(C_SettingsSheet::General, [&](C_SettingsSheet& sheet) {
        // Pending show and layout events have to run first, or the tabs have no final geometry to
        // measure.
        QApplication::processEvents();
        QTabBar* bar = sheet.Tabs()->tabBar();
        EXPECT_EQ(bar->count(), 6);
        for (int i = 0; i < bar->count(); ++i) {
            const QRect r = bar->tabRect(i);
            // A tab scrolled out of the bar or cut at its edge fails here; the next check catches
            // a tab too narrow for its text.
            EXPECT_TRUE(bar->rect().contains(r)) << i;
            EXPECT_GE(r.width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i))) << i;
        }
        // The test only looks, so the sheet is left without saving.
        return int(QDialog::Rejected);
    });
}

TEST_F(OptionsSheetTest, TheCalibrationPageShowsItsButtonsAndPictureWhole) {
    RunAndSave(C_SettingsSheet::Print, [&](C_SettingsSheet& sheet) {
        QApplication::processEvents();
        QWidget* page = sheet.PageTemplate(C_SettingsSheet::Print);
        for (int id : {1079, 1390, 1081, 1073}) {
            auto* button = pw::control<QPushButton>(page, id);
            QStyleOptionButton option;
            option.initFrom(button);
            // The width needed is that of the caption plus the margin the style puts around it.
            // The "&" that marks the shortcut letter is not drawn and must not be counted.
            const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
            const QString text = button->text().remove(QLatin1Char('&'));
            EXPECT_LE(button->fontMetrics().horizontalAdvance(text) + margin, button->width()) << id;
        }
        // The picture lies inside its group, below the group's title.
        auto* preview = page->findChild<QLabel*>(QStringLiteral("preview"));
        auto* group = page->findChild<QGroupBox*>(QStringLiteral("g_preview"));
        EXPECT_FALSE(preview->pixmap().isNull());
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        // The style leaves room for the title only if the option names the label and carries its
        // text; otherwise a picture overlapping the title could pass.
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect inside =
            group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, group);
        // Taken in logical pixels, like widget geometry; on a dense screen the pixmap itself has
        // more.
        const QSize picture = preview->pixmap().deviceIndependentSize().toSize();
        QRect drawn(QPoint(0, 0), picture);
        // The picture is measured as centred on its label, and may be larger than the label. Label
        // geometry and group position are taken in the same parent's coordinates, so the contents
        // rectangle, which counts from the group's own corner, is moved by group->pos().
        drawn.moveCenter(preview->geometry().center());
        EXPECT_TRUE(inside.translated(group->pos()).contains(drawn))
            << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height() << " in "
            << inside.translated(group->pos()).x() << "," << inside.translated(group->pos()).y() << " "
            << inside.width() << "x" << inside.height();
        return int(QDialog::Rejected);
    });
}

TEST_F(OptionsSheetTest, GeneralAndProjectPagesFollowTheirChecks) {
    // Switched off, so that the project page opens with its four dependent controls disabled.
    settings.OpenPrjOnStartUp = false;
    RunAndSave(C_SettingsSheet::General, [&](C_SettingsSheet& sheet) {
        EXPECT_TRUE(Control(sheet, 0, 1062)->isEnabled());
        EXPECT_FALSE(Control(sheet, 0, 1064)->isEnabled());
        QTest::mouseClick(Control(sheet, 0, 1063), Qt::LeftButton);
        EXPECT_TRUE(Control(sheet, 0, 1064)->isEnabled());
        Type(Control<QLineEdit>(sheet, 0, 1064), "25");
        // Auto-save goes off again after 25 was typed: the edit is disabled, yet OK has to store
        // the 25 along with the cleared flag.
        QTest::mouseClick(Control(sheet, 0, 1063), Qt::LeftButton);
        EXPECT_FALSE(Control(sheet, 0, 1064)->isEnabled());
        sheet.ShowPage(C_SettingsSheet::Projects);
        for (int id : {1391, 1392, 1111, 1393})
            EXPECT_FALSE(Control(sheet, 3, id)->isEnabled()) << id;
        QTest::mouseClick(Control(sheet, 3, 1025), Qt::LeftButton);
        EXPECT_TRUE(Control(sheet, 3, 1111)->isEnabled()); // "Aktuální" is the choice
        // Choosing the last project makes the path pointless, so its edit is disabled, and the
        // other radio button has to give way.
        QTest::mouseClick(Control(sheet, 3, 1391), Qt::LeftButton);
        EXPECT_FALSE(Control(sheet, 3, 1111)->isEnabled());
        EXPECT_FALSE(Control<QRadioButton>(sheet, 3, 1392)->isChecked());
        return Press(sheet, 1);
    });
    EXPECT_FALSE(settings.AutoSave);
    EXPECT_EQ(settings.AutoSaveMin, 25);
    EXPECT_TRUE(settings.OpenPrjOnStartUp);
    EXPECT_TRUE(settings.LastOpened);
}

TEST_F(OptionsSheetTest, AGridStepOutsideItsRangeKeepsTheUserOnItsPage) {
    // Noted while each message is up, because the tab shown afterwards would not tell which page
    // the user saw behind it.
    std::vector<int> tabBehindMessage;
    RunAndSave(C_SettingsSheet::PageSettings, [&](C_SettingsSheet& sheet) {
        // The handler answers at once in place of a message box, which would wait for a user.
        pw::setMessageBoxHandler([&](const pw::MessageBoxRequest& r) {
            messages.push_back(r.text);
            tabBehindMessage.push_back(sheet.Tabs()->currentIndex());
            return pw::mb::IdOk;
        });
        QTabBar* bar = sheet.Tabs()->tabBar();
        auto* step = Control<QLineEdit>(sheet, 1, 1111);
        // Counts the messages expected so far: each of the five rounds tries one tab and one OK,
        // which makes ten in the end.
        int shown = 0;
        for (const char* bad : {"99", "0", "51", "abc", ""}) {
            Type(step, bad);
            // Turning to another tab is refused on the page, as OK is.
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(C_SettingsSheet::General).center());
            EXPECT_EQ(sheet.Tabs()->currentIndex(), C_SettingsSheet::PageSettings) << bad;
            EXPECT_EQ(messages.size(), ++shown) << bad;
            // The refusal has to come before the other page is opened, since OK applies the pages
            // that were opened.
            EXPECT_FALSE(sheet.WasOpened(C_SettingsSheet::General)) << bad;
            EXPECT_NE(Press(sheet, 1), QDialog::Accepted) << bad;
            EXPECT_EQ(sheet.Tabs()->currentIndex(), C_SettingsSheet::PageSettings) << bad;
            EXPECT_EQ(messages.size(), ++shown) << bad;
        }
        // 50 is accepted and 51 was refused, so 50 is the largest step allowed.
        Type(step, "50");
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(C_SettingsSheet::General).center());
        EXPECT_EQ(sheet.Tabs()->currentIndex(), C_SettingsSheet::General);
        return Press(sheet, 1);
    });
    EXPECT_EQ(messages.size(), 10);
    // The message stands over the page it is about.
    EXPECT_EQ(tabBehindMessage, std::vector<int>(10, int(C_SettingsSheet::PageSettings)));
    EXPECT_EQ(settings.GridStep, 50);
}

TEST_F(OptionsSheetTest, ACalibrationNameIsTakenAsTypedNeverCompleted) {
    // This name begins with "Dop", the text typed below, so any completion would turn one into the
    // other.
    settings.printers[0].settings.push_back({"Dopisy", 9, 9, 9, 9});
    RunAndSave(C_SettingsSheet::Print, [&](C_SettingsSheet& sheet) {
        auto* box = Control<QComboBox>(sheet, 2, 1000);
        // Typed as a person types: into the window that has the keyboard.
        QApplication::setActiveWindow(&sheet);
        // The edit needs the keyboard focus, so that a completer would act here as it does for a
        // user.
        box->lineEdit()->setFocus();
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), "Dop");
        EXPECT_EQ(box->currentText(), "Dop");
        Type(Control<QLineEdit>(sheet, 2, 1074), "-3");
        return Press(sheet, 1);
    });
    // The typed offsets stay with the calibration shown; "Dopisy" keeps its own.
    EXPECT_EQ(settings.printers[0].settings,
              (std::vector<C_PrinterSetting>{
                  {"A4", -3, 2, 3, 4}, {"Obálky", 5, 6, 7, 8}, {"Dopisy", 9, 9, 9, 9}, {"Dop", 0, 0, 0, 0}}));
    EXPECT_EQ(settings.ActualPrinterSett, "Dop");
}

TEST_F(OptionsSheetTest, EachFolderPickerShowsItsCaptionAndPrompt) {
    // One row of the folders page: the check box that stands for an empty folder, the button that
    // opens the picker, and the two texts the picker has to show.
    struct Case {
        int check, browse;
        const char* caption;
        const char* prompt;
    };
    const Case cases[] = {
        {1510, 1508, "Adresář s formuláři", "Vyberte adresář, kde jsou uloženy formuláře"},
        {1511, 1509, "Adresář s projekty", "Vyberte adresář, kde jsou uloženy projekty"},
        {1512, 1513, "Adresář s databázemi", "Vyberte adresář, kde jsou uloženy databáze"},
        {1514, 1515, "Adresář s obrázky", "Vyberte adresář, kde jsou uloženy obrázky"},
    };
    // The program's own picker, as the folders page runs it without a hook.
    RunAndSave(C_SettingsSheet::Folders, [&](C_SettingsSheet& sheet) {
        for (const Case& k : cases) {
            // Only the forms folder is set by the fixture. A row whose folder is empty opens with
            // its box checked, so the box is cleared before its picker is asked for.
            if (Control<QCheckBox>(sheet, 5, k.check)->isChecked())
                QTest::mouseClick(Control(sheet, 5, k.check), Qt::LeftButton);
            QString title, prompt;
            // The picker is modal, so the click on the button returns only once it is closed. This
            // function is queued before the click and runs inside the picker's event loop, where
            // it reads the texts and rejects the dialog.
            QTimer::singleShot(0, [&] {
                QWidget* picker = QApplication::activeModalWidget();
                // Without a picker both texts stay empty and the comparisons fail, instead of the
                // test using a null pointer.
                if (!picker)
                    return;
                title = picker->windowTitle();
                // A hidden label counts as no prompt.
                if (auto* label = picker->findChild<QLabel*>("prompt"); label && label->isVisible())
                    prompt = label->text();
                static_cast<QDialog*>(picker)->reject();
            });
            QTest::mouseClick(Control(sheet, 5, k.browse), Qt::LeftButton);
            EXPECT_EQ(title, QString::fromUtf8(k.caption));
            EXPECT_EQ(prompt, QString::fromUtf8(k.prompt));
        }
        return int(QDialog::Rejected);
    });
}

TEST_F(OptionsSheetTest, TheTestPrintDrawsItsSquareAt100MmInBothOrientations) {
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    std::vector<QString> files;
    std::vector<QPoint> printable; // where the printable area begins, dots
    // Called once for each orientation. Each call notes its file and where its printable area
    // begins, so files[n] and printable[n] belong together.
    const auto factory = [&](const QString&, bool landscape) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setResolution(600);
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        // The left and top margins differ, so an offset applied to the wrong axis would be
        // noticed.
        printer->setPageMargins(QMarginsF(10, 15, 10, 10), QPageLayout::Millimeter);
        files.push_back(dir.filePath(landscape ? "landscape.pdf" : "portrait.pdf"));
        // Asked from the printer after the margins are set, as the layout may round them.
        printable.push_back(printer->pageLayout().paintRectPixels(600).topLeft());
        printer->setOutputFileName(files.back());
        return printer;
    };
    ASSERT_TRUE(RunTestPrint("Laser", factory));
    ASSERT_EQ(files.size(), 2u);
    for (size_t n = 0; n < files.size(); ++n) {
        const QString& file = files[n];
        SCOPED_TRACE(file.toStdString());
        // Rendered at the printer's own 600 dpi, so one pixel is one dot. 2800 pixels are enough:
        // the square begins about 354 dots down and is 2362 high, ending near 2717.
        const auto pages = RenderPdf(file, 600, 2800, 2800);
        ASSERT_EQ(pages.size(), 1u);
        const QImage& page = pages[0];
        const auto dark = [&](int x, int y) { return qGray(page.pixel(x, y)) < 128; };
        // The outline's outer edges along a row and a column through the square's middle.
        const auto edges = [&](bool across) {
            // -1 means nothing dark was found yet. The first dark pixel stays in first while last
            // moves on with each further one, so together they give the outer edges. Row 1550 and
            // column 1400 run close to the middle: the square spans about 236 to 2598 across and
            // 354 to 2717 down.
            int first = -1, last = -1;
            for (int i = 0; i < 2800; ++i)
                if (across ? dark(i, 1550) : dark(1400, i)) {
                    first = first < 0 ? i : first;
                    last = i;
                }
            return std::pair(first, last);
        };
        const auto [left, right] = edges(true);
        const auto [top, bottom] = edges(false);
        // From the printable area's corner (the print system keeps margins in whole points, about
        // 10 and 15 mm here); 100 mm are 2362.2 dots.
        EXPECT_NEAR(left, printable[n].x(), 1.0);
        EXPECT_NEAR(top, printable[n].y(), 1.0);
        // 15 mm are 354.3 dots. A point is 600 / 72 = 8.3 dots, so rounding the margin to whole
        // points moves it by up to 4.2, which the tolerance of 6 covers.
        EXPECT_NEAR(top, 15 * 600 / 25.4, 6.0);
        // Both edge pixels belong to the square, hence the 1 added to the difference.
        EXPECT_NEAR(right - left + 1, 2362.2, 1.0);
        EXPECT_NEAR(bottom - top + 1, 2362.2, 1.0);
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(OptionsSheetTest, APrinterThatCannotBeOpenedForTheTestIsReported) {
    // The factory answers with no printer. The test print then has to fail and show one message
    // that names the printer, so the user knows which one is meant.
    ASSERT_FALSE(RunTestPrint("Tiskárna, která není", [](const QString&, bool) { return nullptr; }));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("Tiskárna, která není"));
}

} // namespace
