/*
 * Tests C_UpdateLogic without a window, from opening on the stored settings to a finished or
 * refused update. A test prepares the installation, version and cabinet through the fixture, calls
 * open, which runs OnInitDialog, and then usually OnInstall. It then compares the recorded
 * messages and statuses, the folder's snapshot, the version on disk and the temporary folder.
 * expectRefused holds the checks for refusals that leave everything as it was; tests with another
 * outcome spell out their own. Steps of the copying are made to fail through fault_.
 */
#include "updater/UpdateLogic.h"
#include "updater/UpdaterIds.h"
#include "updater/UpdaterStrings.h"
#include "updater/tests/UpdateFixture.h"

#include <sys/stat.h>

namespace pwupdate {
namespace {

using test::CabEntry;
using test::servicePack;
using test::snapshot;
using test::writeCabinet;

// Looks up the texts in the given order, so a whole sequence of messages or statuses can be
// compared at once.
QStringList texts(std::initializer_list<int> ids) {
    QStringList result;
    for (int id : ids)
        result.append(string(id));
    return result;
}

// Builds the full message for a refused update: the reason, an empty line, and the sentence that
// nothing was changed.
QString refusal(const QString& reason) {
    return reason + QStringLiteral("\n\n") + string(IDS_NOTHING_CHANGED);
}

class UpdateLogicTest : public test::UpdateFixture {
protected:
    // A logic opened on the current settings, as the dialog opens it.
    std::unique_ptr<C_UpdateLogic> open() {
        auto logic = std::make_unique<C_UpdateLogic>(environment());
        // Set before OnInitDialog, so that any status shown from then on is read from this logic.
        // The caller owns the logic and must keep it alive while it works; logic_ only points to
        // it.
        logic_ = logic.get();
        logic->OnInitDialog();
        return logic;
    }

    // Presses Install and expects the service pack refused with reason: the installation and the
    // version exactly as before and no extraction folder left.
    void expectRefused(const QString& reason, const char* what) {
        // The state is taken from the folder and the disk on each call, and the records are
        // cleared, so a test may call this many times in a row.
        const test::FolderSnapshot before = snapshot(installDir_);
        const std::optional<QString> version = storedVersion();
        messages_.clear();
        statuses_.clear();
        auto logic = open();
        // Opening alone does not look at the cabinet, so Install is still offered; the refusal
        // comes only from OnInstall. A failure here returns from this helper, not from the test.
        ASSERT_TRUE(logic->installEnabled()) << what;
        logic->OnInstall();
        EXPECT_TRUE(logic->finished()) << what;
        // Exactly one message is allowed, and it must say that nothing was changed.
        EXPECT_EQ(messages_, QStringList{refusal(reason)}) << what;
        EXPECT_EQ(statuses_, texts({IDS_UPDATING, IDS_CANNOT_UPDATE})) << what;
        EXPECT_EQ(snapshot(installDir_), before) << what;
        EXPECT_EQ(storedVersion(), version) << what;
        EXPECT_TRUE(QDir(tmp()).isEmpty()) << what;
        // The readme belongs to a successful update and must not be opened here.
        EXPECT_TRUE(opened_.isEmpty()) << what;
    }
};

TEST_F(UpdateLogicTest, OpeningShowsTheServicePackAndWhatIsInstalled) {
    const QString longFolder =
        root_.filePath(QStringLiteral(u"Programy/Pagewright s velmi dlouhým názvem instalačního adresáře, "
                                      u"který je delší než sto dvacet sedm bajtů/2.1/bin"));
    // Guards the case itself: many of the letters take two bytes in UTF-8, so the length is
    // measured in bytes, not characters.
    ASSERT_GT(longFolder.toUtf8().size(), 127);
    struct Case {
        const char* what;
        bool otherPathValue; // the Path key holds some other value
        std::optional<QString> mainAppPath;
        std::optional<QString> version;
        QStringList messages;
        QString installDir;
        QString installed;
        int status;
        bool enabled;
    };
    const QString noPath = string(IDS_NO_PATH);
    // A missing Path key means no installation, while a key without a usable main path gives
    // another message, which also stands in place of the folder. An empty path counts as a missing
    // one. The installed version is shown whether or not there is a path, and stays empty if none
    // is stored. Even the version this service pack brings, 2.12, may be installed again, so
    // Install stays enabled.
    const Case cases[] = {
        {"no installation", false, {}, {}, texts({IDS_NO_INSTALLATION}), {}, {}, IDS_CANNOT_UPDATE, false},
        {"no installation, a version",
         false,
         {},
         "2.12",
         texts({IDS_NO_INSTALLATION}),
         {},
         "Pagewright 2.12 Velto",
         IDS_CANNOT_UPDATE,
         false},
        {"no path value", true, {}, {}, {noPath}, noPath, {}, IDS_CANNOT_UPDATE, false},
        {"an empty path", false, "", "2.1", {noPath}, noPath, "Pagewright 2.1", IDS_CANNOT_UPDATE, false},
        {"no version", false, "/opt/pw", {}, {}, "/opt/pw", {}, IDS_ASK_UPDATE, true},
        {"another version", false, "/opt/pw", "2.11", {}, "/opt/pw", "Pagewright 2.11", IDS_ASK_UPDATE, true},
        {"this version",
         false,
         "/opt/pw",
         "2.12",
         {},
         "/opt/pw",
         "Pagewright 2.12 Velto",
         IDS_ASK_UPDATE,
         true},
        {"a path of more than 127 bytes",
         false,
         longFolder,
         "2.1",
         {},
         longFolder,
         "Pagewright 2.1",
         IDS_ASK_UPDATE,
         true},
    };
    for (const Case& c : cases) {
        // Both keys are removed first, so no value from an earlier case remains.
        registry_->removeKey(pw::Registry::kPath);
        registry_->removeKey(pw::Registry::kRegistration);
        if (c.otherPathValue)
            registry_->writeString(pw::Registry::kPath, u"Other", QStringLiteral("x"));
        if (c.mainAppPath)
            registry_->writeString(pw::Registry::kPath, kMainAppPath, *c.mainAppPath);
        if (c.version)
            registry_->writeString(pw::Registry::kRegistration, kCurrentVersion, *c.version);
        ASSERT_TRUE(registry_->sync());
        messages_.clear();

        auto logic = open();
        // The title and the target describe the service pack, so they are the same whatever is
        // stored.
        EXPECT_EQ(logic->m_strTitle, QStringLiteral("Pagewright 2.x Velto Service Pack 1")) << c.what;
        EXPECT_EQ(logic->m_strTarget, QStringLiteral("Pagewright 2.12 Velto")) << c.what;
        EXPECT_EQ(logic->m_strTargetVersion, QStringLiteral("2.12")) << c.what;
        EXPECT_EQ(messages_, c.messages) << c.what;
        EXPECT_EQ(logic->m_strInstallDir, c.installDir) << c.what;
        EXPECT_EQ(logic->m_strInstalled, c.installed) << c.what;
        EXPECT_EQ(logic->m_strStatus, string(c.status)) << c.what;
        EXPECT_EQ(logic->installEnabled(), c.enabled) << c.what;
        // Closing must be possible in every case, also when updating is not.
        EXPECT_TRUE(logic->closeEnabled()) << c.what;
    }
}

TEST_F(UpdateLogicTest, AGoodServicePackInstallsRecordsTheVersionAndOpensTheReadme) {
    // Deep enough that the folder's path is far longer than 127 bytes.
    const QString folder = root_.filePath(QStringLiteral(u"instalace/%1/%1/%1").arg(QString(60, u'ř')));
    // Each %1 stands for 60 letters of two bytes, so the three folders alone take 360 bytes, while
    // each single name has 120 and stays within the usual limit of 255.
    install(folder);
    putCabinet(
        writeCabinet(servicePack({{"pw", "#!/bin/sh\necho 2.12\n"}, {"help.html", "<p>nápověda</p>"}})));
    // No version was ever recorded, so a successful update has to create the key, not only change
    // a value.
    ASSERT_FALSE(registry_->keyExists(pw::Registry::kRegistration));

    auto logic = open();
    ASSERT_TRUE(logic->installEnabled());
    logic->OnInstall();

    // Only the statuses set by OnInstall appear, so opening does not report one through
    // showStatus.
    EXPECT_EQ(statuses_, texts({IDS_UPDATING, IDS_UPDATED}));
    EXPECT_EQ(messages_, texts({IDS_UPDATED}));
    EXPECT_TRUE(logic->finished());
    const test::FolderSnapshot after = snapshot(folder);
    EXPECT_EQ(after.keys(), (QStringList{"SP1_Readme.txt", "form.pww", "help.html", "pw"}));
    EXPECT_EQ(after["pw"].bytes, "#!/bin/sh\necho 2.12\n");
    // The mode comes from the old program, which install created with 0750.
    EXPECT_EQ(after["pw"].mode, 0750u);
    EXPECT_EQ(after["SP1_Readme.txt"].bytes, "Service Pack 1\r\n");
    EXPECT_EQ(after["form.pww"].bytes, "the user's form");
    EXPECT_EQ(storedVersion(), QStringLiteral("2.12"));
    // The readme is opened from the installation folder, because the extraction folder is removed,
    // as the next check shows.
    EXPECT_EQ(opened_, QList<QUrl>{QUrl::fromLocalFile(QDir(folder).filePath("SP1_Readme.txt"))});
    EXPECT_TRUE(QDir(tmp()).isEmpty());

    // Opened again, the updater shows the service pack as installed.
    messages_.clear();
    // A second logic reads the stored version, so the label comes from the settings and not from
    // the first logic's memory.
    EXPECT_EQ(open()->m_strInstalled, QStringLiteral("Pagewright 2.12 Velto"));
    EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(UpdateLogicTest, AReadmeThatDoesNotOpenIsSaidAfterTheSuccess) {
    install(root_.filePath("pw"));
    putCabinet(writeCabinet(servicePack({{"pw", "new"}})));
    openSucceeds_ = false;
    auto logic = open();
    logic->OnInstall();
    // The update has already succeeded, so the failure to open is a second message, and the
    // version stays recorded.
    EXPECT_EQ(messages_, texts({IDS_UPDATED, IDS_README_NOT_OPENED}));
    EXPECT_EQ(storedVersion(), QStringLiteral("2.12"));
}

// A missing cabinet is reported differently from a bad one: the message comes without the sentence
// that nothing was changed, and no second status follows. That is why expectRefused is not used
// here.
TEST_F(UpdateLogicTest, WithoutTheCabinetNothingIsTouched) {
    install(root_.filePath("pw"));
    const test::FolderSnapshot before = snapshot(installDir_);
    auto logic = open();
    logic->OnInstall();
    EXPECT_EQ(messages_, texts({IDS_NO_CABINET}));
    EXPECT_EQ(statuses_, texts({IDS_UPDATING}));
    EXPECT_TRUE(logic->finished());
    EXPECT_EQ(snapshot(installDir_), before);
    EXPECT_FALSE(storedVersion());
    EXPECT_TRUE(QDir(tmp()).isEmpty());
}

TEST_F(UpdateLogicTest, ABadServicePackIsRefusedBeforeTheInstallationIsTouched) {
    install(root_.filePath("pw"));
    setVersion(QStringLiteral("2.1"));
    QList<CabEntry> tooMany;
    // With the readme this makes 10001 entries, which must be refused as too large.
    for (int i = 0; i < 10000; ++i)
        tooMany.append({QByteArray("f") + QByteArray::number(i), "x"});
    struct Case {
        const char* what;
        QByteArray cabinet;
        QString reason;
    };
    // Nearly every case also carries a valid pw, so an update that began copying before the whole
    // cabinet was checked would show in the snapshot. A name is repeated in the message after the
    // reason, with a line break turned into a question mark: p, line break, w becomes p?w, so a
    // name cannot add lines to the text.
    const Case cases[] = {
        {"..", writeCabinet(servicePack({{"pw", "new"}, {"..", "x"}})), string(IDS_CABINET_BAD_NAME) + " .."},
        {"slash", writeCabinet(servicePack({{"pw", "new"}, {"../pw", "x"}})),
         string(IDS_CABINET_BAD_NAME) + " ../pw"},
        {"colon", writeCabinet(servicePack({{"pw", "new"}, {"c:pw", "x"}})),
         string(IDS_CABINET_BAD_NAME) + " c:pw"},
        {"line break", writeCabinet(servicePack({{"pw", "new"}, {"p\nw", "x"}})),
         string(IDS_CABINET_BAD_NAME) + " p?w"},
        {"duplicate", writeCabinet(servicePack({{"pw", "new"}, {"PW", "x"}})),
         string(IDS_CABINET_DUPLICATE) + " PW"},
        {"no readme", writeCabinet({{"pw", "new"}}), string(IDS_CABINET_NO_README)},
        {"bad checksum", writeCabinet(servicePack({{"pw", "new"}}), {.badChecksumBlock = 0}),
         string(IDS_CABINET_DAMAGED)},
        {"too many entries", writeCabinet(servicePack(tooMany)), string(IDS_CABINET_TOO_LARGE)},
        {"not a cabinet", "MSCF but nothing more", string(IDS_CABINET_DAMAGED)},
        {"readme continued in another cabinet",
         writeCabinet({{"pw", "new"}, {"SP1_Readme.txt", "r", 0x20, 0xfffd}}), string(IDS_CABINET_MULTIPART)},
        {"second cabinet of a set", writeCabinet(servicePack({{"pw", "new"}}), {.setIndex = 1}),
         string(IDS_CABINET_MULTIPART)},
    };
    // All cases share one installation, which works because expectRefused checks each time that it
    // is unchanged.
    for (const Case& c : cases) {
        putCabinet(c.cabinet);
        expectRefused(c.reason, c.what);
    }
}

// Stricter than the test of the reader alone: every cut must be reported as damage, and the
// installation, version and temporary folder must stay as they were.
TEST_F(UpdateLogicTest, ACabinetCutAtAnyLengthLeavesEverythingAsItWas) {
    install(root_.filePath("pw"));
    setVersion(QStringLiteral("2.1"));
    const QByteArray cabinet =
        writeCabinet(servicePack({{"pw", "new program"}, {"lib", QByteArray(100, 'L')}}));
    for (qsizetype length = 0; length < cabinet.size(); ++length) {
        putCabinet(cabinet.left(length));
        expectRefused(string(IDS_CABINET_DAMAGED), qPrintable(QStringLiteral("cut at %1").arg(length)));
        // A failure at one length would probably repeat at the following ones, so the loop stops
        // at the first.
        if (HasFailure())
            break;
    }
}

TEST_F(UpdateLogicTest, AFailureWhileCopyingRestoresTheFilesAndLeavesTheVersion) {
    install(root_.filePath("pw"));
    // An old lib makes the undo cover two replaced files, pw and lib, before third at index 2.
    ASSERT_TRUE(test::writeFile(QDir(installDir_).filePath("lib"), "old library"));
    setVersion(QStringLiteral("2.1"));
    putCabinet(writeCabinet(servicePack({{"pw", "new program"}, {"lib", "new library"}, {"third", "3"}})));
    // The third file is refused when it is renamed into place, after the first two were.
    fault_ = [](InstallStep step, int index) { return step == InstallStep::Replace && index == 2; };
    // The message names the file that failed, with its full path in the installation.
    expectRefused(string(IDS_COPY_FAILED) + "\n" + QDir(installDir_).filePath("third"), "third file");
}

// The same failure as in the test before, but here the undo fails too. pw goes back, lib keeps its
// new bytes, and the old library remains under a hidden name that the message has to tell the
// user.
TEST_F(UpdateLogicTest, AFailedUndoIsNeverReportedAsUnchanged) {
    install(root_.filePath("pw"));
    ASSERT_TRUE(test::writeFile(QDir(installDir_).filePath("lib"), "old library"));
    setVersion(QStringLiteral("2.1"));
    putCabinet(writeCabinet(servicePack({{"pw", "new program"}, {"lib", "new library"}, {"third", "3"}})));
    // The third file fails to go into place, and the library then fails to go back.
    fault_ = [](InstallStep step, int index) {
        return (step == InstallStep::Replace && index == 2) || (step == InstallStep::Restore && index == 1);
    };
    auto logic = open();
    logic->OnInstall();

    const test::FolderSnapshot after = snapshot(installDir_);
    QStringList hidden;
    for (const QString& name : after.keys()) {
        if (name.startsWith(u'.'))
            hidden.append(name);
    }
    // The list is indexed below, and more than one hidden file would mean an unreported leftover.
    ASSERT_EQ(hidden.size(), 1);
    EXPECT_EQ(after[hidden[0]].bytes, "old library");
    EXPECT_EQ(after["lib"].bytes, "new library");
    EXPECT_EQ(after["pw"].bytes, "old program");
    EXPECT_FALSE(after.contains("third"));
    // Three parts separated by empty lines: what failed, which file was not restored and where its
    // old bytes are, and the request to save them.
    const QString expected = string(IDS_COPY_FAILED) + "\n" + QDir(installDir_).filePath("third") + "\n\n" +
                             string(IDS_NOT_RESTORED) + "\n" + QDir(installDir_).filePath("lib") + " – " +
                             string(IDS_OLD_BYTES_IN) + " " + QDir(installDir_).filePath(hidden[0]) + "\n\n" +
                             string(IDS_SAVE_OLD_BYTES);
    EXPECT_EQ(messages_, QStringList{expected});
    // Follows from the exact text above, but states the rule by itself: after a failed undo the
    // user must not be told that nothing was changed.
    EXPECT_FALSE(messages_.join("").contains(string(IDS_NOTHING_CHANGED)));
    EXPECT_EQ(statuses_, texts({IDS_UPDATING, IDS_CANNOT_UPDATE}));
    // The program is a mix of old and new files, so the new version must not be recorded.
    EXPECT_EQ(storedVersion(), QStringLiteral("2.1"));
}

TEST_F(UpdateLogicTest, OpeningRemovesWhatAnInterruptedRunLeftBehind) {
    install(root_.filePath("pw"));
    // Sixteen hexadecimal digits after the prefix make this a leftover. The file .pwupdate-notes
    // below has the same prefix but not that form, so it must stay.
    const QString leftover = QDir(installDir_).filePath(".pwupdate-0123456789abcdef");
    ASSERT_TRUE(test::writeFile(leftover, "old program"));
    ASSERT_TRUE(test::writeFile(QDir(installDir_).filePath(".pwupdate-notes"), "the user's own"));
    ASSERT_TRUE(QDir(tmp()).mkpath("pwupdate-a1B2c3"));
    ASSERT_TRUE(test::writeFile(QDir(tmp()).filePath("pwupdate-a1B2c3/0.part"), "extracted"));
    // This file marks the folder as an extraction of the updater. The folder pwupdate-backup also
    // has six characters after the prefix but lacks the mark, so the name alone must not be enough
    // for removal.
    ASSERT_TRUE(test::writeFile(QDir(tmp()).filePath("pwupdate-a1B2c3/.pwupdate-extraction"), ""));
    ASSERT_TRUE(QDir(tmp()).mkpath("pwupdate-notes-of-another-program"));
    // The user's own folder with a name of the same shape, but no mark of an extraction.
    ASSERT_TRUE(QDir(tmp()).mkpath("pwupdate-backup"));
    ASSERT_TRUE(test::writeFile(QDir(tmp()).filePath("pwupdate-backup/kept.txt"), "the user's own"));

    // Only opened, never installed: the clean-up belongs to OnInitDialog or the constructor.
    auto logic = open();
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_EQ(snapshot(installDir_).keys(), (QStringList{".pwupdate-notes", "form.pww", "pw"}));
    EXPECT_EQ(QDir(tmp()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{"pwupdate-backup", "pwupdate-notes-of-another-program"}));
}

TEST_F(UpdateLogicTest, AMissingInstallationFolderIsSaid) {
    install(root_.filePath("pw"));
    putCabinet(writeCabinet(servicePack({{"pw", "new"}})));
    const QString gone = root_.filePath("gone");
    // The stored path is changed after install made a real folder, so the settings point to a
    // place that does not exist.
    registry_->writeString(pw::Registry::kPath, kMainAppPath, gone);
    auto logic = open();
    logic->OnInstall();
    // The failure shows at the first file, pw, and the missing folder must not be created to make
    // the copy succeed.
    EXPECT_EQ(messages_, QStringList{refusal(string(IDS_COPY_FAILED) + "\n" + QDir(gone).filePath("pw"))});
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_FALSE(storedVersion());
}

TEST_F(UpdateLogicTest, SettingsThatCannotBeWrittenStopTheUpdateBeforeAnyFileIsCopied) {
    install(root_.filePath("pw"));
    putCabinet(writeCabinet(servicePack({{"pw", "new"}})));
    // The settings file's place is taken by a folder: the version could never be recorded.
    const QString settingsFile = registry_->settingsFile();
    // install has already stored the path through registry_, and the logic uses that same object,
    // so Install is still enabled although the file is gone.
    ASSERT_TRUE(QFile::remove(settingsFile));
    ASSERT_TRUE(QDir().mkpath(settingsFile));
    const test::FolderSnapshot before = snapshot(installDir_);
    auto logic = open();
    ASSERT_TRUE(logic->installEnabled());
    logic->OnInstall();
    // The test for writable settings has to come before the copying; otherwise the new files would
    // be in place with no version to match them.
    EXPECT_EQ(messages_, QStringList{refusal(string(IDS_VERSION_NOT_WRITTEN))});
    EXPECT_EQ(snapshot(installDir_), before);
}

TEST_F(UpdateLogicTest, AReadOnlyInstallationFolderIsSaidAndLeftAsItWas) {
    install(root_.filePath("pw"));
    setVersion(QStringLiteral("2.1"));
    putCabinet(writeCabinet(servicePack({{"pw", "new"}})));
    ASSERT_EQ(::chmod(QFile::encodeName(installDir_).constData(), 0555), 0);
    QFile probe(QDir(installDir_).filePath("probe"));
    // Finds out by trying whether the permissions hold, since an administrator can write in spite
    // of them. The probe is removed before the snapshots are taken.
    const bool refused = !probe.open(QIODevice::WriteOnly);
    probe.remove();
    // A failed assertion in expectRefused returns only from that helper, so the chmod below still
    // runs and the temporary folder can be removed.
    if (refused)
        expectRefused(string(IDS_COPY_FAILED) + "\n" + QDir(installDir_).filePath("pw"), "read-only folder");
    ::chmod(QFile::encodeName(installDir_).constData(), 0755);
    if (!refused)
        GTEST_SKIP() << "running as a user whom folder permissions do not stop";
}

} // namespace
} // namespace pwupdate
