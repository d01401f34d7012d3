#include "updater/Installer.h"
#include "updater/tests/CabinetWriter.h"
#include "updater/tests/InstallFolder.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace pwupdate {
namespace {

using test::snapshot;

constexpr unsigned kExecutable = 0755;
constexpr unsigned kReadOnly = 0440;

void setMode(const QString& path, unsigned mode) {
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// An installation of three files and a service pack replacing two of them and adding two.
class InstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(install()));
        ASSERT_TRUE(QDir().mkpath(source()));
        put(install(), "pw", "old program");
        setMode(QDir(install()).filePath("pw"), kExecutable);
        put(install(), "lib", "old library");
        setMode(QDir(install()).filePath("lib"), kReadOnly);
        put(install(), "form.pww", "the user's form");
        for (const char* name : {"pw", "lib", "new.txt", "SP1_Readme.txt"}) {
            put(source(), name, QByteArray("new ") + name);
            files_.append({QString::fromLatin1(name), QDir(source()).filePath(name)});
        }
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
    EXPECT_EQ(after.keys(), (QStringList{"SP1_Readme.txt", "form.pww", "lib", "new.txt", "pw"}));
    EXPECT_EQ(after["pw"].bytes, "new pw");
    EXPECT_EQ(after["pw"].mode, kExecutable);
    EXPECT_EQ(after["lib"].bytes, "new lib");
    EXPECT_EQ(after["lib"].mode, kReadOnly);
    EXPECT_EQ(after["new.txt"].bytes, "new new.txt");
    EXPECT_EQ(after["form.pww"].bytes, "the user's form");
}

TEST_F(InstallerTest, AnyFailureLeavesTheFolderExactlyAsItWas) {
    struct Case {
        const char* what;
        InstallStep step;
        int index;
        bool commit;
    };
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
        EXPECT_EQ(result.commitFailed, !c.commit) << c.what;
        if (c.commit) {
            EXPECT_FALSE(committed) << c.what;
            EXPECT_EQ(result.failedPath, QDir(install()).filePath(files_[c.index].name)) << c.what;
        }
        EXPECT_EQ(snapshot(install()), before) << c.what;
    }
}

TEST_F(InstallerTest, AFolderWhereAFileShouldGoIsRefusedBeforeAnythingIsReplaced) {
    ASSERT_TRUE(QDir(install()).mkpath("new.txt/inside"));
    const test::FolderSnapshot before = snapshot(install());
    const InstallResult result = installFiles(install(), files_, [] { return true; });
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.failedPath, QDir(install()).filePath("new.txt"));
    EXPECT_EQ(snapshot(install()), before);
}

TEST_F(InstallerTest, AMissingOrReadOnlyFolderIsReportedAndLeftAlone) {
    EXPECT_FALSE(installFiles(root_.filePath("nowhere"), files_, [] { return true; }).ok);
    EXPECT_FALSE(QFileInfo::exists(root_.filePath("nowhere")));

    const test::FolderSnapshot before = snapshot(install());
    setMode(install(), 0555);
    // The administrator writes into any folder: there this case cannot be shown.
    const bool refused = !QFile(QDir(install()).filePath("probe")).open(QIODevice::WriteOnly);
    QFile::remove(QDir(install()).filePath("probe"));
    InstallResult result;
    if (refused)
        result = installFiles(install(), files_, [] { return true; });
    setMode(install(), 0755);
    if (!refused)
        GTEST_SKIP() << "running as a user whom folder permissions do not stop";
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(snapshot(install()), before);
}

} // namespace
} // namespace pwupdate
