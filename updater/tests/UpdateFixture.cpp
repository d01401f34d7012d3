/*
 * Builds a temporary world of settings, installation and service pack, and an UpdateEnvironment
 * that records instead of acting on the desktop. SetUp must run first, since it creates the
 * registry the other methods use.
 */
#include "updater/tests/UpdateFixture.h"

#include <sys/stat.h>

namespace pwupdate::test {

void UpdateFixture::SetUp() {
    ASSERT_TRUE(root_.isValid());
    for (const QString& dir : {config(), pack(), tmp()})
        ASSERT_TRUE(QDir().mkpath(dir));
    // The extraction folder goes here, so a test sees whether it was removed.
    oldTmpDir_ = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(tmp()));
    registry_ = std::make_unique<pw::Registry>(config());
}

void UpdateFixture::TearDown() {
    // An unset variable and an empty one look the same here; both end up unset.
    if (oldTmpDir_.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTmpDir_);
}

void UpdateFixture::install(const QString& folder) {
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(writeFile(QDir(folder).filePath(QStringLiteral("pw")), "old program"));
    // The unusual mode 0750 lets a test see whether an update keeps it.
    ASSERT_EQ(::chmod(QFile::encodeName(QDir(folder).filePath(QStringLiteral("pw"))).constData(), 0750), 0);
    ASSERT_TRUE(writeFile(QDir(folder).filePath(QStringLiteral("form.pww")), "the user's form"));
    installDir_ = folder;
    registry_->writeString(pw::Registry::kPath, kMainAppPath, folder);
    ASSERT_TRUE(registry_->sync());
}

void UpdateFixture::setVersion(const QString& version) {
    registry_->writeString(pw::Registry::kRegistration, kCurrentVersion, version);
    ASSERT_TRUE(registry_->sync());
}

void UpdateFixture::putCabinet(const QByteArray& cabinet) {
    ASSERT_TRUE(writeFile(QDir(pack()).filePath(QString::fromUtf16(kCabinetName)), cabinet));
}

std::optional<QString> UpdateFixture::storedVersion() const {
    // Pending values are written out first, then a second Registry reads them back.
    registry_->sync();
    return pw::Registry(config()).readString(pw::Registry::kRegistration, kCurrentVersion);
}

UpdateEnvironment UpdateFixture::environment() {
    UpdateEnvironment env;
    env.registry = registry_.get();
    env.servicePackFolder = pack();
    env.message = [this](const QString& text) { messages_.append(text); };
    env.showStatus = [this] {
        // logic_ is looked up at each call, because it is set after the environment was made.
        if (logic_)
            statuses_.append(logic_->m_strStatus);
    };
    env.openUrl = [this](const QUrl& url) {
        opened_.append(url);
        return openSucceeds_;
    };
    // fault_ is also read at each call, so a test may set it later; without one, no step fails.
    env.fault = [this](InstallStep step, int index) { return fault_ && fault_(step, index); };
    return env;
}

} // namespace pwupdate::test
