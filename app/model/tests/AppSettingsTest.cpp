/*
 * Checks that application settings and object defaults survive storage, and what takes the place
 * of stored data that is absent, malformed or out of range. The settings tests put values into a
 * registry kept in a temporary directory, load them into the fixture's settings and folders, and
 * in several cases save, open the registry anew and load again. One fixture holds registry,
 * settings and folders, so a later load in a test runs over the results of the earlier one. The
 * defaults tests work on a fixed-size byte record instead: they write small files, load them and
 * compare bytes.
 */
#include "app/model/appsettings/ObjectDefaults.h"
#include "app/model/appsettings/SettingsInfo.h"

#include "platform/Registry.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The name load() hands in for the calibration of a printer that has none stored.
const QString kUntitled = QStringLiteral("nepojmenované");
// The fallback for folder paths; a folder with no usable stored path is expected to come back as
// this.
const QString kHome = QStringLiteral("/home/user/");
const QString kPrintTests = QStringLiteral("Settings\\PrintTests");

class AppSettingsTest : public ::testing::Test {
protected:
    // The old registry is destroyed before another opens the same directory, so later reads go
    // through a new object and not through values the old one held in memory.
    std::unique_ptr<pw::Registry> reopen() {
        registry.reset();
        registry = std::make_unique<pw::Registry>(dir.path());
        return nullptr;
    }
    void load(const QStringList& installed = {}) {
        LoadSettingsInfo(*registry, settings, folders, installed, kUntitled, kHome);
    }
    // Saves, reads the files back from disk and loads again.
    void roundTrip(const QStringList& installed = {}) {
        ASSERT_TRUE(SaveSettingsInfo(*registry, settings, folders));
        reopen();
        load(installed);
    }
    // Calibration m is named "k" plus m and has PXoffset m, so {0, 1, 3} gives k0, k1 and k3 with
    // offsets 0, 1 and 3. A null name writes no PrinterName.
    void addPrinter(int n, const QString& name, const QList<int>& calibrations) {
        const QString key = kPrintTests + QStringLiteral("\\Printer%1").arg(n);
        if (!name.isNull())
            registry->writeString(key, u"PrinterName", name);
        for (int m : calibrations) {
            const QString c = key + QStringLiteral("\\Setting%1").arg(m);
            registry->writeString(c, u"SettingName", QStringLiteral("k%1").arg(m));
            registry->writeNumber(c, u"PXoffset", m);
        }
        // Without a name and calibrations nothing has been written yet; this value makes the key
        // exist, so that loading meets a printer key that lacks a name.
        if (name.isNull() && calibrations.isEmpty())
            registry->writeNumber(key, u"MoveToCenter", 1);
    }

    QTemporaryDir dir;
    std::unique_ptr<pw::Registry> registry = std::make_unique<pw::Registry>(dir.path());
    C_SettingsInfo settings;
    C_AppFolders folders;
};

// Starts from an empty registry, so each expected value is a default. The installed printer
// receives one untitled calibration of zeros and becomes the current one.
TEST_F(AppSettingsTest, FirstStartWithOneInstalledPrinter) {
    load({QStringLiteral("Laser")});
    ASSERT_EQ(settings.printers.size(), 1u);
    EXPECT_EQ(settings.printers[0].PrinterName, QStringLiteral("Laser"));
    ASSERT_EQ(settings.printers[0].settings.size(), 1u);
    EXPECT_EQ(settings.printers[0].settings[0], (C_PrinterSetting{kUntitled, 0, 0, 0, 0}));
    EXPECT_EQ(settings.ActualPrinter, QStringLiteral("Laser"));
    EXPECT_EQ(settings.ActualPrinterSett, kUntitled);
    EXPECT_EQ(settings.GridStep, 4);
    EXPECT_TRUE(settings.FlatStyle);
    EXPECT_FALSE(settings.UndoRedo || settings.AutoSave || settings.OpenPrjOnStartUp || settings.LastOpened);
    EXPECT_EQ(settings.UndoRedoSteps + settings.AutoSaveMin, 0);
    EXPECT_TRUE(settings.FormsPath.isEmpty() && settings.ProjectsPath.isEmpty() &&
                settings.DbsPath.isEmpty() && settings.PicturesPath.isEmpty());
    // The folders fall back to the home path, while the paths in settings, checked just above,
    // stay empty.
    EXPECT_EQ(folders.MainAppPath, kHome);
    EXPECT_EQ(folders.ProjectPath, kHome);
    EXPECT_EQ(settings.toolboxRects[TB_LINES].topLeft(), QPoint(160, 100));

    ASSERT_TRUE(SaveSettingsInfo(*registry, settings, folders));
    reopen();
    // Read as raw text after reopening: numbers are stored in decimal and a set flag as "1".
    EXPECT_EQ(registry->readString(u"Settings", u"GridStep"), QStringLiteral("4"));
    EXPECT_EQ(registry->readString(u"Settings", u"FlatStyle"), QStringLiteral("1"));
    EXPECT_EQ(registry->readString(kPrintTests, u"ActualPrinter"), QStringLiteral("Laser"));
    EXPECT_EQ(registry->readString(kPrintTests + QStringLiteral("\\Printer0\\Setting0"), u"SettingName"),
              kUntitled);
    EXPECT_EQ(registry->readString(u"Path", u"PicturePath"), kHome);
    EXPECT_EQ(registry->readString(u"Toolbox", u"FormulaWizX"), QStringLiteral("100"));
}

// Covers the renumbering on save: printers and calibrations are written under consecutive numbers,
// so keys left from a longer list have to vanish or the next load would bring them back.
TEST_F(AppSettingsTest, StalePrinterAndCalibrationKeysDoNotSurviveASave) {
    addPrinter(0, QStringLiteral("A"), {0, 1, 2, 3, 4});
    addPrinter(1, QString(), {});                  // a key without a printer name
    addPrinter(2, QStringLiteral("B"), {0, 1, 3}); // a gap in the calibrations
    addPrinter(3, QStringLiteral("C"), {});
    ASSERT_TRUE(registry->sync());
    reopen();
    load();
    // The nameless Printer1 is skipped without ending the search, which leaves A, B and C at
    // indexes 0, 1 and 2.
    ASSERT_EQ(settings.printers.size(), 3u);
    EXPECT_EQ(settings.printers[1].PrinterName, QStringLiteral("B"));
    // Setting2 is missing, so only calibrations 0 and 1 count and Setting3 is not reached.
    EXPECT_EQ(settings.printers[1].settings.size(), 2u);

    settings.printers[0].settings.resize(3);
    settings.printers.erase(settings.printers.begin() + 2); // C goes
    roundTrip();
    ASSERT_EQ(settings.printers.size(), 2u);
    EXPECT_EQ(settings.printers[0].settings.size(), 3u);
    EXPECT_EQ(settings.printers[1].PrinterName, QStringLiteral("B"));
    EXPECT_EQ(settings.printers[1].settings.size(), 2u);
    // B has moved from Printer2 to Printer1, so keys 2 and 3 are both left over. A was cut from
    // five calibrations to three, which makes its Setting3 and Setting4 stale.
    for (const QString& key :
         {kPrintTests + QStringLiteral("\\Printer2"), kPrintTests + QStringLiteral("\\Printer3"),
          kPrintTests + QStringLiteral("\\Printer0\\Setting3"),
          kPrintTests + QStringLiteral("\\Printer0\\Setting4"),
          kPrintTests + QStringLiteral("\\Printer1\\Setting3")})
        EXPECT_FALSE(registry->keyExists(key)) << key.toStdString();
}

// The fields differ in how they treat a bad number: GridStep returns to 4 when outside its range,
// as 51 does, UndoRedoSteps is pulled to the nearer end, 500 to 100, and AutoSaveMin keeps even
// -7. Leading digits are enough, so "7mm" reads as 7.
TEST_F(AppSettingsTest, ValuesOfTheWrongKindReadAsTheirDefaultsOrClamped) {
    struct Case {
        const char* name;
        QString stored;
        // A pointer to member lets one loop check different int fields of the settings.
        int C_SettingsInfo::*field;
        int expected;
    };
    const Case cases[] = {
        {"GridStep", "0", &C_SettingsInfo::GridStep, 4},
        {"GridStep", "51", &C_SettingsInfo::GridStep, 4},
        {"GridStep", "-3", &C_SettingsInfo::GridStep, 4},
        {"GridStep", "abc", &C_SettingsInfo::GridStep, 4},
        {"GridStep", "50", &C_SettingsInfo::GridStep, 50},
        {"GridStep", "7mm", &C_SettingsInfo::GridStep, 7},
        {"UndoRedoSteps", "-5", &C_SettingsInfo::UndoRedoSteps, 0},
        {"UndoRedoSteps", "500", &C_SettingsInfo::UndoRedoSteps, 100},
        // Too large for 32 bits: saturates to all bits set, which is -1.
        {"UndoRedoSteps", "99999999999999999999", &C_SettingsInfo::UndoRedoSteps, 0},
        {"AutoSaveMin", "", &C_SettingsInfo::AutoSaveMin, 0},
        {"AutoSaveMin", "-7", &C_SettingsInfo::AutoSaveMin, -7},
    };
    for (const Case& c : cases) {
        registry->writeString(u"Settings", QString::fromLatin1(c.name), c.stored);
        load();
        EXPECT_EQ(settings.*(c.field), c.expected) << c.name << "=" << c.stored.toStdString();
    }
    registry->writeBinary(u"Settings", u"PrjFileName", QByteArray("\x01\x02", 2));
    registry->writeString(u"Settings", u"AutoSave", QStringLiteral("yes"));
    load();
    EXPECT_FALSE(settings.AutoSave);

    // AutoSaveMin is still -7 here, reloaded from the last case. The argument acts as the lower
    // bound and 1440, the minutes of a day, as the upper: -7 gives 1, 2 with bound 3 gives 3, and
    // 100000 gives 1440.
    EXPECT_EQ(settings.AutoSavePeriodMinutes(1), 1);
    settings.AutoSaveMin = 2;
    EXPECT_EQ(settings.AutoSavePeriodMinutes(3), 3);
    settings.AutoSaveMin = 100000;
    EXPECT_EQ(settings.AutoSavePeriodMinutes(1), 1440);
}

TEST_F(AppSettingsTest, LongTextsAndNegativeOffsetsSurviveARoundTrip) {
    // 6 + 300 + 6 = 312 characters, which must come back uncut.
    const QString longPath =
        QStringLiteral("/data/") + QString(300, QLatin1Char('x')) + QStringLiteral("/p.pwp");
    // One character over the limit; after the round trip the folder holds the home path, not a
    // shortened text.
    const QString tooLong(kMaxSettingsText + 1, QLatin1Char('y'));
    settings.PrjFileName = longPath;
    settings.FormsPath = QStringLiteral("/mnt/formuláře/");
    folders.PicturePath = tooLong;
    folders.MainAppPath = QStringLiteral("/opt/pw/");
    settings.printers.push_back({QStringLiteral("Tiskárna"), true, {{QStringLiteral("t"), -15, 3, -1, 0}}});
    // Both current names differ from the stored ones in case only, including the accented letter,
    // so the offsets checked at the end prove a match that ignores case.
    settings.ActualPrinter = QStringLiteral("TISKÁRNA");
    settings.ActualPrinterSett = QStringLiteral("T");
    roundTrip();
    EXPECT_EQ(settings.PrjFileName, longPath);
    EXPECT_EQ(settings.FormsPath, QStringLiteral("/mnt/formuláře/"));
    EXPECT_EQ(folders.PicturePath, kHome);
    EXPECT_EQ(folders.MainAppPath, QStringLiteral("/opt/pw/"));
    EXPECT_EQ(registry->readString(kPrintTests + QStringLiteral("\\Printer0\\Setting0"), u"PXoffset"),
              QStringLiteral("-15"));
    EXPECT_EQ(settings.PXoffset, -15);
    EXPECT_EQ(settings.LXoffset, -1);
    EXPECT_TRUE(settings.MoveToCenter);
}

// Printer and calibration are each looked up by exact name first. "Laser" with "a" gives 3, the
// earlier of two exact matches; "LASER" has no exact match and takes the first printer that fits,
// "laser", whose "a" gives 1. A mere beginning such as "Lase" finds nothing.
TEST_F(AppSettingsTest, TheCalibrationIsChosenByItsExactNameElseTheFirstCaseInsensitiveMatch) {
    settings.printers = {{QStringLiteral("laser"), false, {{QStringLiteral("a"), 1, 0, 0, 0}}},
                         {QStringLiteral("Laser"),
                          true,
                          {{QStringLiteral("A"), 2, 0, 0, 0},
                           {QStringLiteral("a"), 3, 0, 0, 0},
                           {QStringLiteral("a"), 4, 0, 0, 0}}}};
    struct Case {
        const char* printer;
        const char* setting;
        bool found;
        int px;
    };
    const Case cases[] = {
        {"Laser", "a", true, 3}, {"Laser", "A", true, 2}, {"laser", "A", true, 1},
        {"LASER", "a", true, 1}, {"Lase", "a", false, 0}, {"Laser", "", false, 0},
    };
    for (const Case& c : cases) {
        settings.ActualPrinter = QString::fromUtf8(c.printer);
        settings.ActualPrinterSett = QString::fromUtf8(c.setting);
        // Cleared so that an offset left by the previous case cannot pass for this one's result.
        settings.PXoffset = 0;
        EXPECT_EQ(SelectCurrentCalibration(settings), c.found) << c.printer << "/" << c.setting;
        EXPECT_EQ(settings.PXoffset, c.px) << c.printer << "/" << c.setting;
    }
}

// "laser" is stored and "Laser" is not, so the second is added as a printer of its own. With no
// current printer stored, the choice falls on "Laser", the first installed name, with its untitled
// calibration.
TEST_F(AppSettingsTest, InstalledPrintersAreMergedByTheirExactName) {
    addPrinter(0, QStringLiteral("laser"), {0});
    ASSERT_TRUE(registry->sync());
    load({QStringLiteral("Laser"), QStringLiteral("laser")});
    ASSERT_EQ(settings.printers.size(), 2u);
    EXPECT_EQ(settings.ActualPrinter, QStringLiteral("Laser"));
    EXPECT_EQ(settings.ActualPrinterSett, kUntitled);

    registry->writeString(kPrintTests, u"ActualPrinter", QStringLiteral("laser"));
    registry->writeString(kPrintTests, u"ActualPrinterSett", QStringLiteral("k0"));
    registry->writeString(kPrintTests + QStringLiteral("\\Printer0\\Setting0"), u"PXoffset",
                          QStringLiteral("-15"));
    load({QStringLiteral("Laser")});
    EXPECT_EQ(settings.ActualPrinter, QStringLiteral("laser"));
    EXPECT_EQ(settings.PXoffset, -15);

    // A stored name that names no printer: the current calibration is all 0.
    registry->writeString(kPrintTests, u"ActualPrinter", QStringLiteral("gone"));
    // The previous load left PXoffset at -15, so the 0 expected here shows that a failed lookup
    // clears the current calibration.
    load({QStringLiteral("Laser")});
    EXPECT_EQ(settings.PXoffset, 0);
    EXPECT_FALSE(settings.MoveToCenter);
}

class ObjectDefaultsTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    void write(const char* name, const QByteArray& data) const {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    QTemporaryDir dir;
};

// The texts are compared with explicit lengths because they contain zero bytes, at which a plain
// literal would end. The two 255-byte blocks adjoin: 354 + 255 = 609 and 609 + 255 = 864.
TEST_F(ObjectDefaultsTest, TheBuiltInRecordHoldsTheDefaultsOfItsLayout) {
    const QByteArray d = C_ObjectDefaults::defaultBytes();
    // Must stop the test on a wrong size, since mid() past the end returns fewer bytes instead of
    // failing.
    ASSERT_EQ(d.size(), 1224);
    EXPECT_EQ(d.mid(0, 8), QByteArray("\0\0\0\0\x01\0\0\0", 8));
    EXPECT_EQ(d.mid(12, 8), QByteArray("\xff\xff\xff\0\x01\0\0\0", 8));
    EXPECT_EQ(d.mid(20, 5), QByteArray("Helv\0", 5));
    EXPECT_EQ(d.mid(276, 4), QByteArray("\x32\0\0\0", 4));
    EXPECT_EQ(d.mid(348, 6), QByteArray("\x01\0\0\0\x0a\0", 6));
    EXPECT_EQ(d.mid(354, 255), QByteArray(255, '\0'));
    EXPECT_EQ(d.mid(609, 255), QByteArray(255, '\x01'));
    EXPECT_EQ(d.mid(864, 8), QByteArray("\0\0\0\0\x01\0\0\0", 8));
    EXPECT_EQ(d.mid(928, 6), QByteArray("Arial\0", 6));
    EXPECT_EQ(d.mid(1184, 4), QByteArray("\x32\0\0\0", 4));
    EXPECT_EQ(d.mid(1208, 16), QByteArray("\xff\xff\xff\0\0\0\0\0\xff\xff\xff\0\0\0\0\0", 16));
}

TEST_F(ObjectDefaultsTest, FilesOfEverySizeRoundTripTheirBytes) {
    QByteArray full(1224, '\0');
    // The step 7 is odd, so the pattern repeats only after 256 bytes and data shifted by fewer
    // bytes would not compare equal.
    for (int i = 0; i < full.size(); ++i)
        full[i] = char(i * 7 + 3);
    struct Case {
        const char* name;
        QByteArray data;
        bool loads;
        QByteArray expected;
    };
    // The file's bytes are laid over the defaults: a 100-byte file leaves the last 1124 bytes at
    // their defaults, an empty one leaves all 1224, and bytes past 1224 are ignored. Each of these
    // still counts as loaded.
    const QByteArray defaults = C_ObjectDefaults::defaultBytes();
    const Case cases[] = {
        {"full.dat", full, true, full},
        {"short.dat", full.left(100), true, full.left(100) + defaults.mid(100)},
        {"long.dat", full + QByteArray(5000, 'z'), true, full},
        {"empty.dat", QByteArray(), true, defaults},
    };
    for (const Case& c : cases) {
        write(c.name, c.data);
        C_ObjectDefaults record;
        EXPECT_EQ(record.Load(path(c.name)), c.loads) << c.name;
        EXPECT_EQ(record.bytes(), c.expected) << c.name;
        ASSERT_TRUE(record.Save(path("out.dat")));
        QFile out(path("out.dat"));
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        EXPECT_EQ(out.readAll(), c.expected) << c.name;
    }
}

TEST_F(ObjectDefaultsTest, WhatIsNoReadableFileGivesTheDefaults) {
    // Opening a fifo for reading normally blocks until a writer appears, so a Load that simply
    // opened it would hang the test.
    ASSERT_EQ(::mkfifo(path("fifo").toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    for (const char* name : {"missing", "fifo", "folder"}) {
        C_ObjectDefaults record;
        // Filled with other bytes first, so the comparison shows that a failed Load resets the
        // record and does not just leave it alone.
        record.setBytes(QByteArray(1224, 'q'));
        EXPECT_FALSE(record.Load(path(name))) << name;
        EXPECT_EQ(record.bytes(), C_ObjectDefaults::defaultBytes()) << name;
    }
    // A file that cannot be written is reported.
    EXPECT_FALSE(C_ObjectDefaults().Save(path("folder")));
    // Save does not create the missing parent folder but returns false.
    EXPECT_FALSE(C_ObjectDefaults().Save(path("nofolder/objcfg.dat")));
}

} // namespace
