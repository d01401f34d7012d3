/*
 * Drives the bitmap dialog through its own signals and widgets, using small BMP files written to a
 * temporary directory. The tests check how a picture is scaled into the preview, the four fact
 * lines beside it, the on/off switch and its stored value, and the dialog's role as the picture
 * chooser for newly placed objects. Settings, runner and chooser are static hooks that outlive a
 * dialog, so the fixture installs fresh settings before each test and clears all three hooks
 * afterwards.
 */
#include "app/dialogs/pictures/BmpDialog.h"

#include "app/dialogs/tests/PictureFixtures.h"
#include "app/model/objects/ItemPicture.h"

#include "imaging/Bitmap.h"
#include "platform/Registry.h"
#include "platform/ui/ResourceLibrary.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// Google Test finds this overload by argument-dependent lookup, so it must stay in QString's
// namespace; failed comparisons then print readable text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using picture_fixtures::SolidBmp;

class PictureFileDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        library = std::make_unique<pw::ResourceLibrary>();
        ASSERT_TRUE(library->load());
    }
    static void TearDownTestSuite() { library.reset(); }
    // Each test gets its own fixture object and so its own directory: the settings start empty and
    // a switch turned off in one test can't reach the next.
    void SetUp() override {
        registry = std::make_unique<pw::Registry>(dir.filePath("settings"));
        C_BmpDialog::SetSettings(registry.get());
    }
    // Runs before the fixture's members are destroyed, so the static hooks let go of the registry,
    // and of lambdas that captured a test's locals, in time.
    void TearDown() override {
        C_BmpDialog::SetSettings(nullptr);
        C_BmpDialog::SetRunner({});
        C_ItemPicture::SetPictureChooser(nullptr);
    }
    // The file is closed, and so flushed, when f leaves scope, which lets the caller hand the
    // returned path straight to the dialog.
    QString File(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    static QStringList Texts(const C_BmpDialog& d) {
        QStringList out;
        for (int i = 0; i < 4; ++i)
            out << d.InfoText(i)->text();
        return out;
    }

    static inline std::unique_ptr<pw::ResourceLibrary> library;
    // Declared before registry so that it is destroyed after it: the settings file's directory
    // still exists while the registry shuts down.
    QTemporaryDir dir;
    std::unique_ptr<pw::Registry> registry;
};

TEST(PictureFileDialogFit, WideTallAndSquarePicturesFitTheItem) {
    const QRect item(2, 2, 100, 60);
    struct Case {
        int w, h;
        QRect fitted;
    };
    // For 400x200 the width limits: 100 wide gives 200 * 100 / 400 = 50 high, and the spare 10 is
    // halved, so top is 2 + 5 = 7. For 200x400 the height limits: 30 wide, left 2 + 35 = 37.
    // Extreme shapes truncate to a zero side but stay centred.
    const Case cases[] = {
        {400, 200, QRect(2, 7, 100, 50)}, // full width, centred vertically
        {200, 400, QRect(37, 2, 30, 60)}, // full height, centred horizontally
        {300, 300, QRect(22, 2, 60, 60)}, // square: full height
        {1000, 1, QRect(2, 32, 100, 0)},  // a line keeps the item's width
        {1, 60000, QRect(52, 2, 0, 60)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(C_BmpDialog::FitPreview(item, c.w, c.h), c.fitted) << c.w << "x" << c.h;
    EXPECT_TRUE(C_BmpDialog::FitPreview(item, 0, 10).isEmpty());
}

TEST_F(PictureFileDialogTest, ASelectedPictureIsPreviewedWithItsFacts) {
    // Each row takes 1200 bytes, so the file has 54 + 240000 = 240054 bytes, which is 234 whole
    // kilobytes.
    const QString wide = File("wide.bmp", SolidBmp(400, 200, qRgb(255, 0, 0)));
    C_BmpDialog dialog(true, "bmp", {});
    dialog.show();
    // The file dialog shows runs of spaces in a filter's text as one.
    EXPECT_EQ(dialog.nameFilters(),
              (QStringList{"Windows bitmap (*.bmp)", "soubory PCX (*.pcx)", "Všechny soubory (*)"}));
    EXPECT_TRUE(dialog.PreviewSwitch()->isChecked());
    EXPECT_TRUE(dialog.PreviewItem()->isVisible());
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    emit dialog.currentChanged(wide);
    EXPECT_EQ(Texts(dialog),
              (QStringList{"Šířka: 400 bodů", "Výška: 200 bodů", "Truecolor", "Velikost: 234 Kb"}));
    const QRect item = dialog.PreviewItem()->contentsRect();
    const QRect fitted = dialog.PreviewRect();
    EXPECT_EQ(fitted, C_BmpDialog::FitPreview(item, 400, 200));
    EXPECT_EQ(fitted.width(), item.width());
    const QImage shown = dialog.PreviewItem()->grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(fitted.center())), QColor(255, 0, 0));
    // The picture fills the item's width but not its height, so a pixel just below the top edge
    // lies in the empty band.
    EXPECT_NE(QColor(shown.pixel(item.center().x(), item.top() + 1)), QColor(255, 0, 0));

    // Sizes are whole kilobytes, truncated.
    emit dialog.currentChanged(File("small.bmp", SolidBmp(2, 2, qRgb(0, 0, 255), 1023)));
    EXPECT_EQ(Texts(dialog)[3], "Velikost: 0 Kb");
    emit dialog.currentChanged(File("two.bmp", SolidBmp(2, 2, qRgb(0, 0, 255), 2048)));
    EXPECT_EQ(Texts(dialog)[3], "Velikost: 2 Kb");
}

TEST_F(PictureFileDialogTest, WhatCannotBePreviewedLeavesThePanelEmpty) {
    QByteArray huge = SolidBmp(2, 2, 0);
    // Overwrites width and height, at offsets 18 and 22 of the header, with 2147483647 each, while
    // the file keeps its 70 bytes.
    huge.replace(18, 8, QByteArray("\xFF\xFF\xFF\x7F\xFF\xFF\xFF\x7F", 8));
    QByteArray truncated = SolidBmp(50, 50, qRgb(1, 2, 3));
    // The header still promises 50x50, 7654 bytes in all, but only 246 bytes of pixels remain.
    truncated.truncate(300);
    const QString good = File("good.bmp", SolidBmp(8, 8, qRgb(0, 255, 0)));
    // picture.tif holds a well-formed BMP, so there it is the name, not the content, that must
    // keep the panel empty.
    const QString bad[] = {
        File("text.bmp", "not a picture at all"),
        File("truncated.bmp", truncated),
        File("huge.bmp", huge),
        File("junk.pcx", QByteArray(4000, '\x0A')),
        File("empty.bmp", {}),
        File("picture.tif", SolidBmp(8, 8, 0)),
        dir.filePath("missing.bmp"),
        dir.path(),
        QString(),
    };
    C_BmpDialog dialog(true, "bmp", {});
    dialog.show();
    for (const QString& path : bad) {
        // Showing a good picture first proves that the bad selection clears the panel, rather than
        // finding it already empty.
        emit dialog.currentChanged(good);
        ASSERT_FALSE(Texts(dialog)[0].isEmpty());
        emit dialog.currentChanged(path);
        EXPECT_EQ(Texts(dialog), QStringList(4)) << path.toStdString();
        EXPECT_TRUE(dialog.PreviewRect().isEmpty()) << path.toStdString();
        // Forces a paint with no picture loaded, a path the text checks don't reach.
        dialog.PreviewItem()->grab();
    }
}

TEST_F(PictureFileDialogTest, ThePreviewSwitchActsAtOnceAndIsKeptInTheSettings) {
    const QString path = File("p.bmp", SolidBmp(20, 10, qRgb(9, 9, 9)));
    {
        C_BmpDialog dialog(true, "bmp", {});
        dialog.show();
        emit dialog.currentChanged(path);
        QTest::mouseClick(dialog.PreviewSwitch(), Qt::LeftButton);
        EXPECT_FALSE(dialog.PreviewSwitch()->isChecked());
        EXPECT_EQ(Texts(dialog), QStringList(4));
        EXPECT_TRUE(dialog.PreviewRect().isEmpty());
        emit dialog.currentChanged(path);
        EXPECT_EQ(dialog.PreviewPicture().IsValid(), 0); // nothing loaded while switched off
    }
    {
        C_BmpDialog next(true, "bmp", {});
        EXPECT_FALSE(next.PreviewSwitch()->isChecked());
    }
    // Writes the value to disk, since the second registry below opens the same file and shares no
    // memory with this one.
    ASSERT_TRUE(registry->sync());
    // The next run reads it from the settings.
    auto later = std::make_unique<pw::Registry>(dir.filePath("settings"));
    C_BmpDialog::SetSettings(later.get());
    C_BmpDialog dialog(true, "bmp", {});
    dialog.show();
    EXPECT_FALSE(dialog.PreviewSwitch()->isChecked());
    // Selected while the switch is off, so nothing shows yet, but the dialog must remember the
    // path for the click that follows.
    emit dialog.currentChanged(path);
    QTest::mouseClick(dialog.PreviewSwitch(), Qt::LeftButton); // on: the selection shows at once
    EXPECT_EQ(Texts(dialog)[0], "Šířka: 20 bodů");
    EXPECT_FALSE(dialog.PreviewRect().isEmpty());
    EXPECT_EQ(later->readNumber(pw::Registry::kSettings, u"BmpPreview"), 1);
    // later is destroyed at the end of this test, before TearDown runs, so the static pointer must
    // stop referring to it here.
    C_BmpDialog::SetSettings(registry.get());
}

TEST_F(PictureFileDialogTest, ThePictureChooserOfNewPictureObjectsIsThisDialog) {
    const QString path = File("chosen.bmp", SolidBmp(6, 4, qRgb(1, 1, 1)));
    int runs = 0;
    QWidget owner;
    // The runner takes the place of the modal loop: it plays the user's part and returns the
    // dialog's result, so the test never blocks.
    C_BmpDialog::SetRunner([&](C_BmpDialog& d) {
        ++runs;
        EXPECT_EQ(d.parentWidget(), &owner);
        d.selectFile(path);
        d.show();
        d.accept();
        return d.result();
    });
    InstallPictureChooser([&] { return &owner; });
    C_ItemPicture chosen;
    // Placing the object is what asks the chooser for a picture; the count shows the dialog ran
    // exactly once.
    chosen.OnPlaced();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(chosen.GetPictureSize(), QSize(6, 4));
    C_BmpDialog::SetRunner([](C_BmpDialog& d) {
        d.show();
        d.reject();
        return d.result();
    });
    // After a cancel the object is left without a valid picture.
    C_ItemPicture cancelled;
    cancelled.OnPlaced();
    EXPECT_EQ(cancelled.GetPicture().IsValid(), 0);
}
