/*
 * Puts known values into the settings store or the data folder, runs the program in-process
 * through start() and quit(), and checks both what it loaded and what it wrote back. The store is
 * shared by the test and the program through env.settingsFolder, so each Registry used for
 * preparing lives in its own block that ends before start(). Checks on live state come between
 * start() and quit(); checks on saved state come after quit(), when the settings have been written
 * and app is gone. Message boxes collect in the fixture's boxes, which outlives the program, so
 * messages from the exit can be examined too.
 */
#include "ShellTestSupport.h"

#include "platform/Registry.h"

#include <QAction>

namespace {

using SettingsLifecycleTest = ShellTest;

const QString kPrintTests = QStringLiteral("Settings\\PrintTests");

TEST_F(SettingsLifecycleTest, APreparedSettingsFileSurvivesStartAndQuit) {
    // The path is 5 + 500 + 12 = 517 characters long and has to come back whole, both in memory
    // and in the store after quit().
    const QString longPath =
        QStringLiteral("/srv/") + QString(500, QLatin1Char('p')) + QStringLiteral("/projekt.pwp");
    {
        pw::Registry r(env.settingsFolder);
        r.writeString(kPrintTests + QStringLiteral("\\Printer0"), u"PrinterName", QStringLiteral("Laser"));
        r.writeString(kPrintTests + QStringLiteral("\\Printer0\\Setting0"), u"SettingName",
                      QStringLiteral("A4"));
        r.writeNumber(kPrintTests + QStringLiteral("\\Printer0\\Setting0"), u"PXoffset", -15);
        r.writeNumber(kPrintTests + QStringLiteral("\\Printer0\\Setting0"), u"LYoffset", -3);
        // Printer1 is skipped without ending the read: Printer2 is still expected in the list and
        // moves up to number 1 when the settings are written.
        r.writeNumber(kPrintTests + QStringLiteral("\\Printer1"), u"MoveToCenter", 1); // no name: stale
        r.writeString(kPrintTests + QStringLiteral("\\Printer2"), u"PrinterName", QStringLiteral("Stará"));
        // Numbers 3 and 4 are absent, so this entry lies behind a gap. It is expected neither in
        // the loaded list nor in the store after quit().
        r.writeString(kPrintTests + QStringLiteral("\\Printer5"), u"PrinterName",
                      QStringLiteral("Za mezerou"));
        // Both names differ in case from the stored "Laser" and "A4". The offsets -15 and -3
        // expected below belong to that setting, so the match has to ignore case, while the name
        // itself keeps the spelling LASER.
        r.writeString(kPrintTests, u"ActualPrinter", QStringLiteral("LASER"));
        r.writeString(kPrintTests, u"ActualPrinterSett", QStringLiteral("a4"));
        // From here come values outside their range or of the wrong form: a grid step of 0 becomes
        // 4, -40 undo steps become 0, and the word in AutoSaveMin reads as 0.
        r.writeString(u"Settings", u"GridStep", QStringLiteral("0"));
        r.writeString(u"Settings", u"UndoRedo", QStringLiteral("1"));
        r.writeString(u"Settings", u"UndoRedoSteps", QStringLiteral("-40"));
        r.writeString(u"Settings", u"AutoSaveMin", QStringLiteral("pět"));
        // The length is given because a QByteArray built from the literal alone would stop at the
        // first zero byte and be empty.
        r.writeBinary(u"Settings", u"FlatStyle", QByteArray("\0\0", 2));
        r.writeString(u"Settings", u"PrjFileName", longPath);
        // A negative position is legitimate and stays -20, unlike the negative undo depth above.
        r.writeString(u"Toolbox", u"TextToolBoxX", QStringLiteral("-20"));
        ASSERT_TRUE(r.sync());
    }
    ASSERT_TRUE(start());
    C_SettingsInfo* s = app->Settings();
    // An assertion rather than an expectation, because the next line indexes the third entry.
    ASSERT_EQ(s->printers.size(), 3u); // Laser, Stará, then the installed Tiskárna
    EXPECT_EQ(s->printers[2].PrinterName, QStringLiteral("Tiskárna"));
    EXPECT_EQ(s->ActualPrinter, QStringLiteral("LASER"));
    EXPECT_EQ(s->PXoffset, -15);
    EXPECT_EQ(s->LYoffset, -3);
    EXPECT_EQ(s->GridStep, 4);
    EXPECT_EQ(s->UndoRedoSteps, 0);
    // The corrected depth must also reach the document class, which keeps it statically for the
    // forms.
    EXPECT_EQ(C_FormDoc::GetUndoDepth(), 0);
    EXPECT_EQ(s->AutoSaveMin, 0);
    EXPECT_EQ(s->PrjFileName, longPath);
    EXPECT_EQ(s->toolboxRects[TB_TEXT].left(), -20);
    EXPECT_EQ(app->Folders().FormsPath, path(QStringLiteral("home/")));
    // Unusable values are corrected silently, with no message at start-up.
    EXPECT_TRUE(boxes.empty());
    // s points into the program's settings and must not be used after this call.
    quit();

    pw::Registry r(env.settingsFolder);
    // The corrected values are written back, not the ones that were read.
    EXPECT_EQ(r.readString(u"Settings", u"GridStep"), QStringLiteral("4"));
    EXPECT_EQ(r.readString(u"Settings", u"UndoRedoSteps"), QStringLiteral("0"));
    EXPECT_EQ(r.readString(u"Settings", u"PrjFileName"), longPath);
    EXPECT_EQ(r.readString(kPrintTests + QStringLiteral("\\Printer0\\Setting0"), u"PXoffset"),
              QStringLiteral("-15"));
    // Printers are renumbered without gaps on writing: Laser stays 0, the printer read from
    // Printer2 becomes 1 and the installed one becomes 2.
    EXPECT_EQ(r.readString(kPrintTests + QStringLiteral("\\Printer1"), u"PrinterName"),
              QStringLiteral("Stará"));
    EXPECT_EQ(r.readString(kPrintTests + QStringLiteral("\\Printer2"), u"PrinterName"),
              QStringLiteral("Tiskárna"));
    EXPECT_FALSE(r.keyExists(kPrintTests + QStringLiteral("\\Printer5")));
    EXPECT_EQ(r.readString(kPrintTests, u"ActualPrinter"), QStringLiteral("LASER"));
    EXPECT_EQ(r.readString(u"Path", u"MainAppPath"), path(QStringLiteral("home/")));

    // A second start reads what the first one wrote.
    ASSERT_TRUE(start());
    // Still three: the installed printer is now in the store as well and must not be added a
    // second time.
    EXPECT_EQ(app->Settings()->printers.size(), 3u);
    EXPECT_EQ(app->Settings()->PXoffset, -15);
}

TEST_F(SettingsLifecycleTest, ObjcfgDatIsReadAtStartAndWrittenWholeAtTheEnd) {
    // The bytes run from 200 down to 101, so each is distinct and nonzero, and a shifted or
    // zero-filled read would show.
    QByteArray head(100, '\0');
    for (int i = 0; i < head.size(); ++i)
        head[i] = char(200 - i);
    // SetUp creates just the home folder, and writeFile does not create the folders in a path.
    QDir().mkpath(env.dataFolder);
    writeFile(QStringLiteral("data/objcfg.dat"), head);
    ASSERT_TRUE(start());
    EXPECT_EQ(app->ObjectDefaults()->bytes().left(100), head);
    quit();
    const QByteArray written = read(path(QStringLiteral("data/objcfg.dat")));
    // The short file is completed on writing: its own 100 bytes first, then the defaults from
    // offset 100 on.
    EXPECT_EQ(written, head + C_ObjectDefaults::defaultBytes().mid(100));
}

TEST_F(SettingsLifecycleTest, AnObjcfgDatThatCannotBeWrittenIsReported) {
    // A plain file under the data folder's name keeps the folder from being created, so writing
    // objcfg.dat has to fail.
    writeFile(QStringLiteral("data"), QByteArray("a file where the folder should be"));
    ASSERT_TRUE(start());
    // The unusable folder passes without a message at start; the one report comes from the write
    // at exit.
    EXPECT_TRUE(boxes.empty());
    quit();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith(pw::Resources::string(pw::str::SettingsUnwritable)));
    EXPECT_TRUE(boxes[0].text.endsWith(QStringLiteral("objcfg.dat")));
}

TEST_F(SettingsLifecycleTest, RecentFilesAreKeptInTheProfileAndShownInTheMenu) {
    // Six files are one more than the list holds. Opened in order, they leave f5, f4, f3, f2, f1,
    // with f0 pushed out.
    QStringList files;
    for (int i = 0; i < 6; ++i)
        files << writeForm(QStringLiteral("f%1.pww").arg(i));
    ASSERT_TRUE(start({files[0]}));
    for (int i = 1; i < 6; ++i)
        app->OpenFormFile(files[i]);
    app->OpenFormFile(files[3]); // already open: moves nothing
    ASSERT_EQ(app->RecentFiles().size(), 5);
    EXPECT_EQ(app->RecentFiles().front(), files[5]);
    quit();

    pw::Registry r(env.settingsFolder);
    EXPECT_EQ(r.profileString(u"Recent File List", u"File1"), files[5]);
    EXPECT_EQ(r.profileString(u"Recent File List", u"File5"), files[1]);

    // f4 is second in the list, which is why the command below is RecentFileFirst + 1.
    QFile::remove(files[4]);
    ASSERT_TRUE(start());
    QAction* first = frame()->Action(pw::cmd::RecentFileFirst);
    ASSERT_NE(first, nullptr);
    // The update pass puts the file's name into the action, so it has to run before the text is
    // read.
    frame()->UpdateAction(first);
    EXPECT_EQ(first->text(), QStringLiteral("&1 ") + files[5]);
    EXPECT_TRUE(first->isEnabled());
    // A file that no longer opens is reported and leaves the list.
    ASSERT_TRUE(app->Router().Execute(pw::cmd::RecentFileFirst + 1));
    // boxes was not cleared between the two runs, so this also shows that the first one reported
    // nothing.
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(app->RecentFiles().size(), 4);
    EXPECT_FALSE(app->RecentFiles().contains(files[4]));
    // Removing the second entry leaves f5 in front. The single window afterwards is f5's, as the
    // failed open left none behind.
    ASSERT_TRUE(app->Router().Execute(pw::cmd::RecentFileFirst));
    EXPECT_EQ(windows().size(), 1u);
}

TEST_F(SettingsLifecycleTest, TheAutoSaveTimerFollowsTheSettings) {
    struct Case {
        const char* autoSave;
        const char* minutes;
        bool running;
        int intervalMinutes;
    };
    // Periods below one minute are raised to 1 and long ones are cut to 1440, one day. That is
    // 86,400,000 ms, which fits the timer's int, whereas 99999 minutes would be 5,999,940,000 ms
    // and would not.
    const Case cases[] = {{"0", "5", false, 0},
                          {"1", "0", true, 1},
                          {"1", "-4", true, 1},
                          {"1", "2", true, 2},
                          {"1", "99999", true, 1440}};
    for (const Case& c : cases) {
        {
            // quit() writes the settings at the end of each pass, so both values are set anew
            // before the next start.
            pw::Registry r(env.settingsFolder);
            r.writeString(u"Settings", u"AutoSave", QString::fromLatin1(c.autoSave));
            r.writeString(u"Settings", u"AutoSaveMin", QString::fromLatin1(c.minutes));
        }
        ASSERT_TRUE(start());
        EXPECT_EQ(app->AutoSaveTimer().isActive(), c.running) << c.minutes;
        if (c.running) {
            EXPECT_EQ(app->AutoSaveTimer().interval(), c.intervalMinutes * 60000) << c.minutes;
        }
        quit();
    }
    // After the options sheet's OK the period is at least 3 minutes, and one pass runs at once.
    {
        pw::Registry r(env.settingsFolder);
        r.writeString(u"Settings", u"AutoSave", QStringLiteral("1"));
        r.writeString(u"Settings", u"AutoSaveMin", QStringLiteral("2"));
    }
    // Stands in for the sheet and answers OK without changing a setting. It must be set before
    // start(), which hands the hooks to the program.
    hooks.runOptions = [](QWidget*, C_SettingsInfo&, int) { return true; };
    const QString file = writeForm(QStringLiteral("o.pww"));
    ASSERT_TRUE(start({file}));
    // Gives the autosave pass an unsaved change to work on.
    windows()[0]->Document()->SetModifiedFlag(true);
    ASSERT_TRUE(app->Router().Execute(pw::cmd::Options));
    // The stored 2 minutes are accepted at start, as in the table above, and it is the OK that
    // raises them to 3, or 180,000 ms.
    EXPECT_EQ(app->AutoSaveTimer().interval(), 3 * 60000);
    EXPECT_TRUE(QFile::exists(file + QStringLiteral(".zaloha")));
}

} // namespace
