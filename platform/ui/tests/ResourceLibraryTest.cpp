/*
 * Follows the resource library through loading, reading, unloading, searching its folders and
 * failing to load. Resources is a static front whose answers depend on whether a ResourceLibrary
 * is loaded at the moment, so these tests create the library as a local object and do not use the
 * shared fixture. Several of them expect nothing to be available at the start or after a failed
 * load, which holds only if earlier tests have released their library.
 */
#include "platform/ui/ResourceLibrary.h"
#include "platform/ui/Resources.h"

#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>

#include <gtest/gtest.h>

using pw::ResourceLibrary;
using pw::Resources;

TEST(ResourceLibrary, LoadsFindsByIdAndUnloads) {
    EXPECT_FALSE(Resources::available());
    EXPECT_TRUE(Resources::string(57344).isEmpty());
    {
        // Kept in a scope of its own so that the destructor runs before the final check.
        ResourceLibrary lib;
        ASSERT_TRUE(lib.load()) << lib.errorString().toStdString();
        EXPECT_TRUE(lib.isLoaded());
        EXPECT_TRUE(lib.fileName().contains(QStringLiteral("pwres")));
        EXPECT_TRUE(Resources::available());
        EXPECT_EQ(Resources::string(57344), QStringLiteral("Pagewright"));
        EXPECT_FALSE(Resources::menu(111).isEmpty());
        EXPECT_FALSE(Resources::bitmap(102).isNull());

        lib.unload();
        EXPECT_FALSE(lib.isLoaded());
        EXPECT_FALSE(Resources::available());
        // Nothing read before survives the library.
        EXPECT_TRUE(Resources::string(57344).isEmpty());
        EXPECT_TRUE(Resources::menu(111).isEmpty());
        EXPECT_TRUE(Resources::bitmap(102).isNull());

        // The same object can be loaded again after unload(), and it is left loaded here to give
        // the destructor something to free.
        ASSERT_TRUE(lib.load());
        EXPECT_EQ(Resources::string(57345), QStringLiteral("Ready"));
    }
    // The destructor frees it.
    EXPECT_FALSE(Resources::available());
}

TEST(ResourceLibrary, VersionInformation) {
    ResourceLibrary lib;
    ASSERT_TRUE(lib.load());
    // The path is in Qt's resource tree, so lib has to stay loaded until the text has been read.
    QFile f(QStringLiteral(":/pwres/version.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("FileVersion 2.1")));
    EXPECT_TRUE(text.contains(QStringLiteral("ProductVersion 2.1")));
    EXPECT_TRUE(text.contains(QStringLiteral("Comments Resources library")));
}

TEST(ResourceLibrary, MissingLibraryFails) {
    ResourceLibrary lib(QStringLiteral("pwres-not-there"));
    EXPECT_FALSE(lib.load());
    EXPECT_FALSE(lib.isLoaded());
    EXPECT_FALSE(lib.errorString().isEmpty());
    EXPECT_TRUE(lib.fileName().isEmpty());
    EXPECT_FALSE(Resources::available());
    EXPECT_TRUE(Resources::string(57344).isEmpty());
    // Reading without a library gives empty values and null pointers, so callers have to check a
    // dialog before they use it.
    EXPECT_EQ(Resources::loadDialog(293), nullptr);
}

TEST(ResourceLibrary, FoldersAreSearchedInOrder) {
    ResourceLibrary lib;
    const QStringList dirs = lib.searchDirs();
    // An ASSERT, since dirs[1] is read further down.
    ASSERT_GE(dirs.size(), 2);
    EXPECT_EQ(dirs[0], QCoreApplication::applicationDirPath());

    // Only the build's lib folder holds the library: found there after a folder without it.
    lib.setSearchDirs({QStringLiteral("/nonexistent"), dirs[1]});
    ASSERT_TRUE(lib.load());
    EXPECT_TRUE(lib.fileName().startsWith(dirs[1]));
}

TEST(ResourceLibrary, LibraryWithoutBundleIsRefused) {
    // A real shared library that is not ours: it loads, but brings no resources.
    ResourceLibrary lib(QStringLiteral("Qt6Svg"));
    lib.setSearchDirs({});
    EXPECT_FALSE(lib.load());
    EXPECT_FALSE(lib.isLoaded());
    EXPECT_FALSE(Resources::available());
}

TEST(ResourceLibrary, FailureMessageBox) {
    // The box is created but not shown, so the test does not block. No library is loaded here, so
    // its texts cannot come from the string table.
    const auto box = ResourceLibrary::createLoadFailureBox();
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Kritická chyba !"));
    EXPECT_EQ(box->text(), QStringLiteral("Nelze nahrát knihovnu PWRES.DLL"));
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->parentWidget(), nullptr);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
}
