/*
 * Starts the program in-process with different command lines and checks which form windows,
 * messages and start-up screens result. Forms are produced by writeForm() in the fixture's
 * temporary folder and given to start(), which runs InitInstance; one test calls Run directly to
 * see its exit code. The fixture's boxes and loadFailures keep growing across several starts
 * within a test, so they are cleared or counted on from one run to the next. Changes to hooks and
 * env take effect with the next program object and therefore come before start().
 */
#include "ShellTestSupport.h"

#include "platform/ui/ResourceLibrary.h"

#include <QMdiArea>
#include <QMessageBox>

#include <sys/stat.h>

namespace {

using StartUpTest = ShellTest;

TEST_F(StartUpTest, AFormOnTheCommandLineOpensInOneTitledWindowAndSavesUnchanged) {
    const QString file = writeForm(QStringLiteral("žádost.pww"));
    // Read before the start, because the save below overwrites the same file.
    const QByteArray original = read(file);
    ASSERT_TRUE(start({file}));
    ASSERT_NE(frame(), nullptr);
    EXPECT_TRUE(frame()->windowState() & Qt::WindowMaximized);
    ASSERT_EQ(windows().size(), 1u);
    C_ChildFrame* w = windows()[0];
    EXPECT_EQ(w->windowTitle(), QStringLiteral("žádost.pww"));
    EXPECT_EQ(frame()->windowTitle(), QStringLiteral("Pagewright 2.12 Velto - [žádost.pww]"));
    // A form with objects opens for filling in; one without any opens in definition mode, as a
    // later test checks.
    EXPECT_EQ(w->View()->Kind(), C_ViewKind::Fill);
    EXPECT_TRUE(boxes.empty());

    ASSERT_TRUE(app->Router().Execute(pw::cmd::FileSave));
    const QByteArray saved = read(file);
    // An expectation, so that a wrong length does not stop the test before the loop has located
    // the first differing byte.
    EXPECT_EQ(saved.size(), original.size());
    // The shorter length bounds the loop, and it stops at the first difference, since one shifted
    // byte would make nearly all later ones differ.
    for (int i = 0; i < std::min(saved.size(), original.size()); ++i)
        if (saved[i] != original[i]) {
            // Prints up to 80 bytes as hex, starting 40 before the difference. Near the start
            // mid() cuts the range: at i = 0 it yields the first 40 bytes.
            ADD_FAILURE() << "first difference at " << i << ": "
                          << saved.mid(i - 40, 80).toHex().toStdString() << " vs "
                          << original.mid(i - 40, 80).toHex().toStdString();
            break;
        }
    EXPECT_FALSE(w->Document()->IsModified());
    // A form given on the command line enters the recent list too, under its absolute path.
    EXPECT_EQ(app->RecentFiles(), QStringList{QFileInfo(file).absoluteFilePath()});
}

TEST_F(StartUpTest, OpeningAnOpenFormAgainActivatesItsWindow) {
    const QString file = writeForm(QStringLiteral("a.pww"));
    const QString other = writeForm(QStringLiteral("b.pww"));
    // A second name for the same file, which comparing path text alone would take for another
    // form.
    ASSERT_TRUE(QFile::link(file, path(QStringLiteral("link.pww"))));
    ASSERT_TRUE(start({file}));
    ASSERT_TRUE(app->OpenFormFile(other));
    ASSERT_EQ(windows().size(), 2u);
    EXPECT_EQ(active()->Document()->GetTitle(), QStringLiteral("b.pww"));

    // The current folder belongs to the whole process, so it is kept here and restored after the
    // loop for the tests that follow.
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    // Four spellings of one file: absolute, relative, a detour through the parent folder with a
    // "./" in it, and the link.
    const QStringList names{file, QStringLiteral("a.pww"),
                            QStringLiteral("../") + QFileInfo(dir.path()).fileName() +
                                QStringLiteral("/./a.pww"),
                            path("link.pww")};
    for (const QString& name : names) {
        // b.pww is brought to the front before each try, otherwise a.pww would still be active
        // from the previous one and the check would prove nothing.
        frame()->MdiArea()->setActiveSubWindow(windows()[1]);
        C_FormDoc* doc = app->OpenFormFile(name);
        EXPECT_EQ(windows().size(), 2u) << name.toStdString();
        EXPECT_EQ(doc, windows()[0]->Document()) << name.toStdString();
        EXPECT_EQ(active(), windows()[0]) << name.toStdString();
    }
    QDir::setCurrent(cwd);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(StartUpTest, AnEmptyFormOpensInDefinitionMode) {
    const QString file = writeForm(QStringLiteral("prázdný.pww"), false);
    // The switch stands before the file and must not be taken for the file name.
    ASSERT_TRUE(start({QStringLiteral("-Embedding"), file}));
    ASSERT_EQ(windows().size(), 1u);
    EXPECT_EQ(windows()[0]->View()->Kind(), C_ViewKind::Definition);
    EXPECT_EQ(windows()[0]->windowTitle(), QStringLiteral("prázdný.pww"));
}

TEST_F(StartUpTest, WithoutTheResourceLibraryTheProgramEndsWithoutAWindow) {
    // Has to be set before start(), which passes env to the program.
    env.resourceLibrary = QStringLiteral("pwres-missing");
    EXPECT_FALSE(start());
    EXPECT_EQ(loadFailures, 1);
    EXPECT_EQ(frame(), nullptr);
    // Exit has to cope with a program whose InitInstance failed and which has no frame.
    quit();

    // Built by hand because start() calls InitInstance, while here Run must turn the same failure
    // into a nonzero exit code.
    app = std::make_unique<C_PWApp>(hooks, env);
    EXPECT_NE(app->Run({QStringLiteral("pw")}), 0);
    EXPECT_EQ(frame(), nullptr);
    // One more than before: each failed attempt reports once.
    EXPECT_EQ(loadFailures, 2);

    // The hook replaced the real box in both runs, so its wording is checked on a box created
    // separately.
    const std::unique_ptr<QMessageBox> box = pw::ResourceLibrary::createLoadFailureBox();
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Kritická chyba !"));
    EXPECT_EQ(box->text(), QStringLiteral("Nelze nahrát knihovnu PWRES.DLL"));
}

TEST_F(StartUpTest, BadFilesOnTheCommandLineAreReportedAndTheProgramRuns) {
    QByteArray damaged = formBytes();
    // Half a form still begins like a real one, so the damage shows up only while its contents are
    // being read.
    damaged.truncate(damaged.size() / 2);
    writeFile(QStringLiteral("damaged.pww"), damaged);
    writeFile(QStringLiteral("foreign.pww"), QByteArray("Tohle není formulář, jen text.\r\n"));
    writeFile(QStringLiteral("empty.pww"), QByteArray());
    // Opening a pipe for reading normally waits for a writer, so a program that opened it without
    // checking its type would hang here.
    ASSERT_EQ(::mkfifo(path(QStringLiteral("fifo.pww")).toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.pww")));

    struct Case {
        const char* name;
        int reason;
    };
    // A reason of 0 means that the end of the message is not compared. missing.pww is deliberately
    // not created.
    const Case cases[] = {
        {"damaged.pww", pw::str::OpenReasonDamaged}, {"foreign.pww", 0},
        {"empty.pww", pw::str::OpenReasonDamaged},   {"fifo.pww", pw::str::OpenReasonNotAFile},
        {"folder.pww", pw::str::OpenReasonNotAFile}, {"missing.pww", pw::str::OpenReasonUnreadable},
    };
    for (const Case& c : cases) {
        // The list outlives each run, so it is emptied to let the count below refer to this case
        // alone.
        boxes.clear();
        ASSERT_TRUE(start({path(QString::fromLatin1(c.name))})) << c.name;
        EXPECT_TRUE(windows().empty()) << c.name;
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_TRUE(boxes[0].text.startsWith(pw::Resources::string(pw::str::OpenFailed))) << c.name;
        EXPECT_TRUE(boxes[0].text.contains(QString::fromLatin1(c.name))) << c.name;
        if (c.reason) {
            EXPECT_TRUE(boxes[0].text.endsWith(pw::Resources::string(c.reason)))
                << c.name << " " << boxes[0].text.toStdString();
        }
        // The program goes on: a good form still opens.
        EXPECT_NE(app->OpenFormFile(writeForm(QStringLiteral("good.pww"))), nullptr) << c.name;
        quit();
    }

    // Another ending opens nothing and says nothing.
    boxes.clear();
    // The file exists, so the silence is due to its ending and not to a failed open.
    writeFile(QStringLiteral("NOTES.TXT"), QByteArray("x"));
    ASSERT_TRUE(start({path(QStringLiteral("NOTES.TXT"))}));
    EXPECT_TRUE(windows().empty());
    EXPECT_TRUE(boxes.empty());
    quit();
    // The ending counts in any case.
    QFile::copy(writeForm(QStringLiteral("x.pww")), path(QStringLiteral("FORMS.PWW")));
    ASSERT_TRUE(start({path(QStringLiteral("FORMS.PWW"))}));
    EXPECT_EQ(windows().size(), 1u);
}

TEST_F(StartUpTest, TheCommandLineKnowsOnlyDashSwitches) {
    struct Case {
        QStringList args;
        const char* file;
        bool splash;
    };
    // The first argument is the program's name and is passed over. An unknown switch such as -p is
    // ignored, the first file wins over later ones, and the two automation switches suppress the
    // splash. "/Embedding" counts as a file because paths here begin with a slash.
    const Case cases[] = {
        {{"pw"}, "", true},
        {{"pw", "/home/u/a.pww"}, "/home/u/a.pww", true},
        {{"pw", "-Embedding", "b.pww"}, "b.pww", false},
        {{"pw", "-automation"}, "", false},
        {{"pw", "-p", "c.pww", "d.pww"}, "c.pww", true},
        {{"pw", "/Embedding"}, "/Embedding", true},
    };
    for (const Case& c : cases) {
        // Parsing needs no running program and does not require the files to exist.
        const C_CommandLineInfo info = C_CommandLineInfo::Parse(c.args);
        EXPECT_EQ(info.fileName, QString::fromLatin1(c.file)) << c.args.join(' ').toStdString();
        EXPECT_EQ(info.showSplash, c.splash) << c.args.join(' ').toStdString();
    }
    int splashes = 0;
    int tips = 0;
    // Returning null means that no splash window exists, and start-up has to go on without one.
    hooks.showSplash = [&](int ms) -> QWidget* {
        EXPECT_EQ(ms, 3000);
        ++splashes;
        return nullptr;
    };
    hooks.showTipAtStartup = [&](QWidget* parent) {
        // The tip needs a parent, so the hook must run after there is a window to give it.
        EXPECT_NE(parent, nullptr);
        ++tips;
    };
    ASSERT_TRUE(start());
    quit();
    ASSERT_TRUE(start({QStringLiteral("-Embedding")}));
    // Two starts but one count each: the -Embedding run shows neither splash nor tip.
    EXPECT_EQ(splashes, 1);
    EXPECT_EQ(tips, 1);
}

} // namespace
