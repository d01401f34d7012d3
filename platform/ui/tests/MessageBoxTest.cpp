/*
 * Tests message boxes made from string-table ids and the opening of help pages. Texts and styles
 * are checked through a handler that records each request in place of a window, while the answers
 * are checked on real QMessageBox windows operated from a timer. The help test combines a
 * temporary data folder, a recording opener and a recording handler to see which of the two gets
 * called. Handler, opener and data folders are set for the whole program, so the fixture clears
 * them after each test.
 */
#include "LoadedResources.h"

#include "platform/ui/DataFiles.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ResourceIds.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

class MessageBoxTest : public LoadedResources {
protected:
    // The lambdas installed by the tests capture local variables by reference. Left in place, they
    // would be called by a later test after those variables are gone, and runShown() would get no
    // real box.
    void TearDown() override {
        pw::setMessageBoxHandler({});
        pw::setHelpOpener({});
        pw::setDataDirs({});
    }

    // Runs the box for real and acts on it as soon as it shows.
    template <class Act>
    static int runShown(unsigned style, Act act) {
        // Queued before the box opens, because the call below blocks until the box is closed. The
        // timer fires once the box runs its event loop, and act has to close the box or the call
        // keeps waiting.
        QTimer::singleShot(0, [act] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            act(box);
        });
        return pw::MessageBoxFromIds(pw::str::Error, pw::str::BadFileFormat, {}, style);
    }
};

TEST_F(MessageBoxTest, TextsComeFromTheStringTableWithTheExtraTextAppended) {
    QList<pw::MessageBoxRequest> seen;
    pw::setMessageBoxHandler([&](const pw::MessageBoxRequest& r) {
        seen << r;
        return pw::mb::IdOk;
    });
    EXPECT_EQ(pw::MessageBoxFromIds(61347, 61348, {}, pw::mb::IconInformation), pw::mb::IdOk);
    // The handler's answer comes back unchanged: IdOk is returned even though this box offers Yes
    // and No.
    EXPECT_EQ(
        pw::MessageBoxFromIds(61296, 61297, QStringLiteral(" /a/b.pwp"), pw::mb::YesNo, pw::mb::IconQuestion),
        pw::mb::IdOk);
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].caption, QStringLiteral("Chyba!"));
    EXPECT_EQ(seen[0].text, QStringLiteral("Špatný formát souboru !"));
    EXPECT_EQ(seen[0].style, 0x40u);
    EXPECT_EQ(seen[1].caption, QStringLiteral("Uložení projektu"));
    EXPECT_EQ(seen[1].text, QStringLiteral("Přejete si uložit stávající projekt ? /a/b.pwp"));
    // The button and icon flags are joined into one style: 0x04 for Yes/No and 0x20 for the
    // question icon, as in Win32.
    EXPECT_EQ(seen[1].style, 0x24u);
}

TEST_F(MessageBoxTest, AShownBoxAnswersTheIdOfTheButtonPressed) {
    struct Case {
        unsigned style;
        const char* button; // text of the button clicked, empty for Escape
        int expected;
        QStringList texts;
    };
    const Case cases[] = {
        {pw::mb::Ok, "OK", pw::mb::IdOk, {"OK"}},
        {pw::mb::Ok, "", pw::mb::IdOk, {"OK"}},
        {pw::mb::YesNoCancel, "Ano", pw::mb::IdYes, {"Ano", "Ne", "Storno"}},
        {pw::mb::YesNoCancel, "Ne", pw::mb::IdNo, {"Ano", "Ne", "Storno"}},
        {pw::mb::YesNoCancel, "", pw::mb::IdCancel, {"Ano", "Ne", "Storno"}},
        {pw::mb::YesNo, "Ne", pw::mb::IdNo, {"Ano", "Ne"}},
        {pw::mb::OkCancel, "", pw::mb::IdCancel, {"OK", "Storno"}},
        {pw::mb::RetryCancel, "Opakovat", pw::mb::IdRetry, {"Opakovat", "Storno"}},
    };
    for (const Case& c : cases) {
        QStringList texts;
        const int answer = runShown(c.style, [&](QMessageBox* box) {
            // The texts are collected before a key or click closes the box.
            for (QAbstractButton* b : box->buttons())
                texts << b->text();
            if (!*c.button)
                QTest::keyClick(box, Qt::Key_Escape);
            for (QAbstractButton* b : box->buttons())
                if (*c.button && b->text() == QString::fromUtf8(c.button))
                    b->click();
        });
        EXPECT_EQ(answer, c.expected) << c.style << " " << c.button;
        // Both lists are sorted, since the order of buttons in a Qt message box depends on the
        // platform.
        texts.sort();
        QStringList want = c.texts;
        want.sort();
        EXPECT_EQ(texts, want);
    }
}

TEST_F(MessageBoxTest, HelpOpensThePageOfTheContextOrSaysItIsMissing) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("help"));
    QFile page(dir.filePath("help/18003.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html></html>");
    page.close();
    pw::setDataDirs({dir.path()});

    QStringList opened;
    pw::setHelpOpener([&](const QString& path) {
        opened << path;
        return true;
    });
    QList<pw::MessageBoxRequest> boxes;
    pw::setMessageBoxHandler([&](const pw::MessageBoxRequest& r) {
        boxes << r;
        return pw::mb::IdOk;
    });

    EXPECT_TRUE(pw::openHelpTopic(18003));
    EXPECT_EQ(opened, QStringList{QFileInfo(dir.filePath("help/18003.html")).absoluteFilePath()});
    EXPECT_TRUE(boxes.isEmpty());

    // No page exists for 18004, so the call fails with a box that names the file it looked for,
    // and the opener is not called a second time.
    EXPECT_FALSE(pw::openHelpTopic(18004));
    EXPECT_EQ(opened.size(), 1);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].text.endsWith(QStringLiteral("help/18004.html")));
    // A folder of the page's name is no page.
    ASSERT_TRUE(QDir(dir.path()).mkpath("help/18005.html"));
    EXPECT_TRUE(pw::dataFile(QStringLiteral("help/18005.html")).isEmpty());
}

} // namespace
