/*
 * Drives the real dialog by mouse clicks and reads its labels, buttons and result. Settings,
 * installation and service pack come from UpdateFixture, but the message function is removed from
 * the environment, so the dialog shows its own boxes and these go to the message hook. The hook
 * records caption and text and then runs onMessage_, which lets a test look at the dialog while a
 * box would be open. The settings and the cabinet must be in place before the dialog is
 * constructed, because the constructor already reads the settings and may show a message.
 */
#include "updater/UpdateDlg.h"
#include "updater/MessageBox.h"
#include "updater/UpdaterIds.h"
#include "updater/UpdaterStrings.h"
#include "updater/tests/UpdateFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace pwupdate {
namespace {

using test::servicePack;
using test::writeCabinet;

// The dialog as the user meets it, shown offscreen; its message boxes go to the hook.
class UpdateDlgTest : public test::UpdateFixture {
protected:
    void SetUp() override {
        UpdateFixture::SetUp();
        setMessageHook([this](QWidget*, const QString& caption, const QString& text) {
            captions_.append(caption);
            messages_.append(text);
            // Runs inside the dialog's call for a message box, so the dialog is seen in the state
            // it has while the user reads the text.
            if (onMessage_)
                onMessage_();
            return 1;
        });
    }
    void TearDown() override {
        // The hook captures this and is not owned by the fixture, so it is removed before the
        // fixture goes away.
        setMessageHook({});
        UpdateFixture::TearDown();
    }

    // The dialog's own message boxes, not the recording of the fixture's environment.
    UpdateEnvironment dialogEnvironment() {
        UpdateEnvironment env = environment();
        env.message = nullptr;
        return env;
    }

    QStringList captions_;
    std::function<void()> onMessage_;
};

TEST_F(UpdateDlgTest, ShowsEveryTextAndInstallsWhenInstallIsClicked) {
    install(root_.filePath("pw"));
    setVersion(QStringLiteral("2.1"));
    putCabinet(writeCabinet(servicePack({{"pw", "new program"}})));

    C_UpdateDlg dlg(dialogEnvironment());
    dlg.show();
    // Clicks are sent only once the window is really shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Pagewright 2.x Velto Service Pack 1"));
    EXPECT_FALSE(dlg.windowIcon().isNull());
    for (const char* icon : {"i128", "i129"}) {
        const QLabel* label = dlg.findChild<QLabel*>(icon);
        ASSERT_TRUE(label);
        EXPECT_FALSE(label->pixmap().isNull()) << icon;
    }
    QStringList captions;
    // These captions have no accessor used here, so they are found by object name.
    for (const char* name : {"label1001", "label1002", "label1006"})
        captions.append(dlg.findChild<QLabel*>(name)->text());
    EXPECT_EQ(captions,
              (QStringList{u"Upgrade na verzi:"_qs, u"Stávající verze:"_qs, u"Instalační adresář:"_qs}));
    EXPECT_EQ(dlg.label(IDC_TARGET)->text(), QStringLiteral("Pagewright 2.12 Velto"));
    EXPECT_EQ(dlg.label(IDC_INSTALLED)->text(), QStringLiteral("Pagewright 2.1"));
    EXPECT_EQ(dlg.label(IDC_INSTALL_DIR)->text(), installDir_);
    EXPECT_EQ(dlg.label(IDC_STATUS)->text(), QStringLiteral("Provést aktualizaci na novou verzi ?"));
    EXPECT_EQ(dlg.button(IDC_INSTALL)->text(), QStringLiteral("Instaluj"));
    EXPECT_EQ(dlg.button(IDC_CLOSE)->text(), QStringLiteral(u"Zavřít"));
    EXPECT_TRUE(dlg.button(IDC_INSTALL)->isEnabled());
    // With a valid installation, opening must not show any message.
    EXPECT_TRUE(messages_.isEmpty());

    // While the success is being said, both buttons are off and the dialog does not close.
    bool checked = false;
    onMessage_ = [&] {
        EXPECT_EQ(dlg.label(IDC_STATUS)->text(), string(IDS_UPDATED));
        EXPECT_FALSE(dlg.button(IDC_INSTALL)->isEnabled());
        EXPECT_FALSE(dlg.button(IDC_CLOSE)->isEnabled());
        // Closing must have no effect while the message is up, so the dialog has to stay visible.
        dlg.reject();
        EXPECT_TRUE(dlg.isVisible());
        checked = true;
    };
    // The spy is attached before the click, since the whole installation and the closing happen
    // within it.
    QSignalSpy finished(&dlg, &QDialog::finished);
    QTest::mouseClick(dlg.button(IDC_INSTALL), Qt::LeftButton);
    // The checks in onMessage_ count only if it ran; without this line a missing message would let
    // them pass unseen.
    EXPECT_TRUE(checked);
    EXPECT_EQ(messages_, QStringList{string(IDS_UPDATED)});
    EXPECT_EQ(captions_, QStringList{QCoreApplication::applicationName()});
    // Exactly one signal: the reject tried during the message must not have finished the dialog as
    // well.
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished[0][0].toInt(), QDialog::Accepted);
    EXPECT_EQ(storedVersion(), QStringLiteral("2.12"));
    EXPECT_EQ(test::snapshot(installDir_)["pw"].bytes, "new program");
}

TEST_F(UpdateDlgTest, WithoutAnInstallationOnlyCloseWorks) {
    C_UpdateDlg dlg(dialogEnvironment());
    // Checked before show, so the message must come from the constructor.
    EXPECT_EQ(messages_, QStringList{string(IDS_NO_INSTALLATION)});
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(dlg.label(IDC_STATUS)->text(), QStringLiteral("Aktualizaci nelze provest."));
    EXPECT_FALSE(dlg.button(IDC_INSTALL)->isEnabled());
    // A click on a disabled button does nothing, so the dialog is still open.
    QTest::mouseClick(dlg.button(IDC_INSTALL), Qt::LeftButton);
    EXPECT_TRUE(dlg.isVisible());

    QSignalSpy finished(&dlg, &QDialog::finished);
    QTest::mouseClick(dlg.button(IDC_CLOSE), Qt::LeftButton);
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished[0][0].toInt(), QDialog::Rejected);
    // Closing must not record a version. The settings file may not exist at all, and then there is
    // nothing to read.
    EXPECT_FALSE(QFileInfo::exists(registry_->settingsFile()) && storedVersion());
}

TEST_F(UpdateDlgTest, ALongFolderIsShortenedOnScreenAndWholeInTheToolTip) {
    // The three middle names of 80 letters each make the path far too wide for the dialog.
    const QString folder = root_.filePath(QStringLiteral("a/%1/%1/%1/bin").arg(QString(80, u'x')));
    install(folder);
    C_UpdateDlg dlg(dialogEnvironment());
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    const QLabel* dir = dlg.label(IDC_INSTALL_DIR);
    EXPECT_EQ(dir->toolTip(), folder);
    EXPECT_NE(dir->text(), folder);
    // U+2026 is the single ellipsis character. The end of the path must survive the shortening,
    // since it tells similar folders apart.
    EXPECT_TRUE(dir->text().contains(QChar(0x2026)));
    EXPECT_TRUE(dir->text().endsWith(QStringLiteral("/bin")));
    EXPECT_LE(dlg.width(), 800);
}

} // namespace
} // namespace pwupdate
