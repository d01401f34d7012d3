/*
 * Runs installFiles on a small installation in a temporary folder and compares snapshots of that
 * folder from before and after. files_ lists the new files in order, so a step's index points into
 * it: 0 is pw, 1 lib, 2 new.txt and 3 SP1_Readme.txt. The tests steer a run through two callbacks:
 * the commit, whose result accepts or refuses the installation, and a step hook, which returns
 * true to make that step fail or throws to stop the run dead. Tests that loop over failures need
 * the old installation back at the start of each round, either because the installer restored it
 * or through makeInstallation.
 */
#include "updater/Installer.h"
#include "updater/tests/CabinetWriter.h"
#include "updater/tests/InstallFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <utility>

namespace pwupdate {
namespace {

using test::snapshot;

constexpr unsigned kExecutable = 0755;
constexpr unsigned kReadOnly = 0440;

// ASSERT_EQ returns only from this helper, so a failed chmod marks the test as failed but the
// caller goes on.
void setMode(const QString& path, unsigned mode) {
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// An installation of three files and a service pack replacing two of them and adding two.
class InstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        makeInstallation();
        ASSERT_TRUE(QDir().mkpath(source()));
        for (const char* name : {"pw", "lib", "new.txt", "SP1_Readme.txt"}) {
            // The bytes carry the file's own name, such as "new lib", so a check also notices two
            // files swapped.
            put(source(), name, QByteArray("new ") + name);
            files_.append({QString::fromLatin1(name), QDir(source()).filePath(name)});
        }
    }

    void makeInstallation() {
        // removeRecursively also succeeds when the folder does not exist yet, which is the case on
        // the first call from SetUp.
        ASSERT_TRUE(QDir(install()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(install()));
        put(install(), "pw", "old program");
        setMode(QDir(install()).filePath("pw"), kExecutable);
        put(install(), "lib", "old library");
        // The mode is set after writing, since a read-only file could not be filled by an ordinary
        // user. The two replaced files get different modes, so a fixed mode given to both would be
        // noticed.
        setMode(QDir(install()).filePath("lib"), kReadOnly);
        put(install(), "form.pww", "the user's form");
    }

    // Every step a successful installation takes, in order, with the commit as a step of its own.
    QList<std::pair<InstallStep, int>> stepsOfASuccessfulRun() {
        QList<std::pair<InstallStep, int>> steps;
        // The hook lets every step pass and only writes down what it was asked, so the list
        // follows the installer itself and needs no change when steps are added.
        EXPECT_TRUE(installFiles(
                        install(), files_, [] { return true; },
                        [&](InstallStep step, int index) {
                            steps.append({step, index});
                            return false;
                        })
                        .ok);
        // The run has replaced the files, so the old installation is built again before the caller
        // takes its own snapshot.
        makeInstallation();
        return steps;
    }

    void put(const QString& dir, const char* name, const QByteArray& bytes) {
        ASSERT_TRUE(test::writeFile(QDir(dir).filePath(name), bytes));
    }
    QString install() const { return root_.filePath("install"); }
    QString source() const { return root_.filePath("source"); }

    QTemporaryDir root_;
    QList<InstallFile> files_;
};

TEST_F(InstallerTest, ReplacesAndAddsFilesKeepingTheReplacedFilesPermissions) {
    bool committed = false;
    const InstallResult result = installFiles(install(), files_, [&] {
        // Every file is in place when the commit runs (the old ones still kept aside).
        EXPECT_EQ(QDir(install()).entryList(QDir::Files).size(), 5);
        committed = true;
        return true;
    });
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(committed);

    const test::FolderSnapshot after = snapshot(install());
    // The map is sorted by name in code point order, so capital letters come first.
    EXPECT_EQ(after.keys(), (QStringList{"SP1_Readme.txt", "form.pww", "lib", "new.txt", "pw"}));
    EXPECT_EQ(after["pw"].bytes, "new pw");
    EXPECT_EQ(after["pw"].mode, kExecutable);
    EXPECT_EQ(after["lib"].bytes, "new lib");
    EXPECT_EQ(after["lib"].mode, kReadOnly);
    EXPECT_EQ(after["new.txt"].bytes, "new new.txt");
    EXPECT_EQ(after["form.pww"].bytes, "the user's form");
}

// Each case either makes one chosen step fail or lets all steps pass and refuses the commit. No
// round rebuilds the installation: the last check of a round shows that the next one starts from
// the same state.
TEST_F(InstallerTest, AnyFailureLeavesTheFolderExactlyAsItWas) {
    struct Case {
        const char* what;
        InstallStep step;
        int index;
        bool commit;
    };
    // Index -1 belongs to no file, so in the last case the hook never fails a step and the run
    // gets as far as the commit, which returns false.
    const Case cases[] = {
        {"copying the third file", InstallStep::Stage, 2, true},
        {"copying the last file", InstallStep::Stage, 3, true},
        {"renaming the first file into place", InstallStep::Replace, 0, true},
        {"renaming the third file into place", InstallStep::Replace, 2, true},
        {"renaming the last file into place", InstallStep::Replace, 3, true},
        {"the commit", InstallStep::Stage, -1, false},
    };
    const test::FolderSnapshot before = snapshot(install());
    for (const Case& c : cases) {
        bool committed = false;
        const InstallResult result = installFiles(
            install(), files_,
            [&] {
                committed = true;
                return c.commit;
            },
            [&](InstallStep step, int index) { return step == c.step && index == c.index; });
        EXPECT_FALSE(result.ok) << c.what;
        // commitFailed tells a refused commit from a failed file step, so it must be true in the
        // last case alone.
        EXPECT_EQ(result.commitFailed, !c.commit) << c.what;
        // A step that fails before the commit must keep the commit from running at all, and
        // failedPath names the target in the installation, not the source file. With index 2 that
        // is new.txt in the install folder.
        if (c.commit) {
            EXPECT_FALSE(committed) << c.what;
            EXPECT_EQ(result.failedPath, QDir(install()).filePath(files_[c.index].name)) << c.what;
        }
        EXPECT_EQ(snapshot(install()), before) << c.what;
    }
}

TEST_F(InstallerTest, AFailureAtAnyStepBeforeTheCommitLeavesTheFolderExactlyAsItWas) {
    const auto steps = stepsOfASuccessfulRun();
    const test::FolderSnapshot before = snapshot(install());
    for (qsizetype failing = 0; failing < steps.size(); ++failing) {
        // Discard steps come once the commit has succeeded, so a failure there must not bring the
        // old files back and does not fit the checks below.
        if (steps[failing].first == InstallStep::Discard)
            continue; // after the commit: the installation stands
        // Counts the hook's calls in this round. With failing at 2, calls 0 and 1 pass, call 2
        // fails, and the later calls made while undoing pass again, so the undo itself is never
        // disturbed and unrestored must be empty.
        int call = 0;
        bool committed = false;
        const InstallResult result = installFiles(
            install(), files_,
            [&] {
                committed = true;
                return true;
            },
            [&](InstallStep, int) { return call++ == failing; });
        const std::string what = "failing step " + std::to_string(failing);
        EXPECT_FALSE(result.ok) << what;
        EXPECT_FALSE(committed) << what;
        EXPECT_TRUE(result.unrestored.isEmpty()) << what;
        EXPECT_EQ(snapshot(install()), before) << what;
    }
}

// A run stopped dead, as by a power cut or a kill: the hook's exception leaves the installer at
// once, with none of its own clean-up.
struct Interrupted {};

// Stops a run at each point in turn and checks three things: what the folder holds right after the
// stop, what removeInterruptedInstall leaves, and whether a fresh run then ends in the same state
// as an undisturbed one.
TEST_F(InstallerTest, InterruptedAtAnyStepEveryFileHoldsItsOldOrNewBytesAndTheNextRunCompletes) {
    const auto steps = stepsOfASuccessfulRun();
    // One undisturbed run gives the state every repeated run must reach; the old installation is
    // then put back for the snapshot before.
    ASSERT_TRUE(installFiles(install(), files_, [] { return true; }).ok);
    const test::FolderSnapshot installed = snapshot(install());
    makeInstallation();
    const test::FolderSnapshot before = snapshot(install());

    // Every step, and the commit, which the hook does not see.
    for (qsizetype stop = 0; stop <= steps.size(); ++stop) {
        const std::string what = stop < steps.size() ? "interrupted at step " + std::to_string(stop)
                                                     : std::string("interrupted in the commit");
        int call = 0;
        try {
            installFiles(
                install(), files_,
                [&]() -> bool {
                    if (stop == steps.size())
                        throw Interrupted();
                    return true;
                },
                [&](InstallStep, int) {
                    if (call++ == stop)
                        throw Interrupted();
                    return false;
                });
            // Reached only when no exception came, which would mean that this round tested
            // nothing.
            ADD_FAILURE() << what << ": not interrupted";
        } catch (const Interrupted&) {
        }

        const test::FolderSnapshot after = snapshot(install());
        // No file of the old installation may be missing, even for a moment. The comparison covers
        // the mode too, so new bytes with the wrong permissions count as a failure.
        for (const QString& name : before.keys()) {
            ASSERT_TRUE(after.contains(name)) << what << ": " << name.toStdString() << " is gone";
            EXPECT_TRUE(after[name] == before[name] || after[name] == installed[name])
                << what << ": " << name.toStdString() << " holds " << after[name].bytes.toStdString()
                << " with mode " << std::oct << after[name].mode;
        }
        // A new file may be absent or complete, but a half-written one must never stand under its
        // final name. Partial copies are accepted only under names that isInstallerLeftover knows.
        for (const QString& name : after.keys()) {
            if (!before.contains(name) && !isInstallerLeftover(name)) {
                EXPECT_EQ(after[name], installed[name]) << what << ": " << name.toStdString();
            }
        }

        removeInterruptedInstall(install());
        // The installation has no dot files of its own, so any such name here was left by the
        // interrupted run.
        for (const QString& name : snapshot(install()).keys())
            EXPECT_FALSE(name.startsWith(u'.')) << what << ": " << name.toStdString() << " left";
        ASSERT_TRUE(installFiles(install(), files_, [] { return true; }).ok) << what;
        EXPECT_EQ(snapshot(install()), installed) << what;
        // The run that completed has put the new files in place, so the next round needs the old
        // ones again.
        makeInstallation();
    }
}

// Makes one rename fail and then makes steps of the undo fail as well. The result must list each
// file still holding new bytes and, if it replaced an old one, the hidden file where the old bytes
// are kept.
TEST_F(InstallerTest, AnUndoThatFailsNamesWhatIsLeftAndKeepsTheOldBytes) {
    struct Case {
        const char* what;
        int failingReplace;
        QList<int> failingRestores;
        QStringList unrestored; // holding the new bytes
        QStringList withOldBytes;
    };
    // In the first case new.txt (2) fails to go into place, pw (0) goes back and lib (1) does not,
    // so lib is listed with its old bytes. In the last case the readme (3) fails and new.txt
    // cannot be taken away; it replaced nothing, so it has no old bytes to name.
    const Case cases[] = {
        {"a replaced file", 2, {1}, {"lib"}, {"lib"}},
        {"two replaced files", 2, {0, 1}, {"pw", "lib"}, {"pw", "lib"}},
        {"a new file", 3, {2}, {"new.txt"}, {}},
    };
    for (const Case& c : cases) {
        const test::FolderSnapshot before = snapshot(install());
        const InstallResult result = installFiles(
            install(), files_, [] { return true; },
            [&](InstallStep step, int index) {
                return (step == InstallStep::Replace && index == c.failingReplace) ||
                       (step == InstallStep::Restore && c.failingRestores.contains(index));
            });
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_EQ(result.failedPath, QDir(install()).filePath(files_[c.failingReplace].name)) << c.what;

        const test::FolderSnapshot after = snapshot(install());
        QStringList unrestored, kept;
        for (const UnrestoredFile& file : result.unrestored) {
            const QString name = QFileInfo(file.target).fileName();
            unrestored.append(name);
            EXPECT_EQ(after[name].bytes, "new " + name.toLatin1()) << c.what;
            // An empty oldBytes means that the file is new and there is nothing to keep.
            if (file.oldBytes.isEmpty())
                continue;
            kept.append(name);
            ASSERT_EQ(QFileInfo(file.oldBytes).absolutePath(), QFileInfo(install()).absoluteFilePath());
            EXPECT_TRUE(isInstallerLeftover(QFileInfo(file.oldBytes).fileName())) << c.what;
            // The kept file must match the old one in its permissions as well as its bytes, so
            // renaming it back by hand restores the file fully.
            EXPECT_EQ(after[QFileInfo(file.oldBytes).fileName()], before[name]) << c.what;
        }
        // The lists are compared in order, so files are expected in the order of files_: pw before
        // lib.
        EXPECT_EQ(unrestored, c.unrestored) << c.what;
        EXPECT_EQ(kept, c.withOldBytes) << c.what;
        // Every other file is back as it was, and no other hidden file is left.
        for (const QString& name : after.keys()) {
            if (unrestored.contains(name))
                continue;
            if (isInstallerLeftover(name)) {
                // A leftover is allowed only if the result names it; otherwise the user would
                // never learn of it.
                EXPECT_TRUE(std::any_of(result.unrestored.begin(), result.unrestored.end(),
                                        [&](const UnrestoredFile& f) { return f.oldBytes.endsWith(name); }))
                    << c.what << ": " << name.toStdString();
            } else {
                EXPECT_EQ(after[name], before[name]) << c.what << ": " << name.toStdString();
            }
        }
        makeInstallation();
    }
}

TEST_F(InstallerTest, AFolderWhereAFileShouldGoIsRefusedBeforeAnythingIsReplaced) {
    // The folder is not empty, so it could not be replaced by a plain rename or removed by rmdir.
    // It stands at index 2, after two files that could be replaced, which shows that the refusal
    // comes in time.
    ASSERT_TRUE(QDir(install()).mkpath("new.txt/inside"));
    const test::FolderSnapshot before = snapshot(install());
    const InstallResult result = installFiles(install(), files_, [] { return true; });
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.failedPath, QDir(install()).filePath("new.txt"));
    EXPECT_EQ(snapshot(install()), before);
}

TEST_F(InstallerTest, AMissingOrReadOnlyFolderIsReportedAndLeftAlone) {
    EXPECT_FALSE(installFiles(root_.filePath("nowhere"), files_, [] { return true; }).ok);
    // The installer must not create the folder it was pointed to.
    EXPECT_FALSE(QFileInfo::exists(root_.filePath("nowhere")));

    const test::FolderSnapshot before = snapshot(install());
    setMode(install(), 0555);
    // The administrator writes into any folder: there this case cannot be shown.
    const bool refused = !QFile(QDir(install()).filePath("probe")).open(QIODevice::WriteOnly);
    // The probe exists only if the open succeeded, and then it must go before the snapshots are
    // compared.
    QFile::remove(QDir(install()).filePath("probe"));
    InstallResult result;
    if (refused)
        result = installFiles(install(), files_, [] { return true; });
    // The mode is put back before any check or skip can leave the test, so the temporary folder
    // can be cleaned up.
    setMode(install(), 0755);
    if (!refused)
        GTEST_SKIP() << "running as a user whom folder permissions do not stop";
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(snapshot(install()), before);
}

} // namespace
} // namespace pwupdate
