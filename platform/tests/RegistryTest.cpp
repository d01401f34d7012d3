/*
 * Checks how pw::Registry stores text, numbers and binary data under nested keys, and how it keeps
 * profile values in a second file. Except for the last test, which looks at the default paths, the
 * tests work in a temporary folder of their own, so they share no values. Several write through
 * one Registry inside a block and read through a second one on the same folder, which must find
 * what the first one left. Missing values are told apart from empty ones by an optional without a
 * value.
 */
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <optional>

namespace {

// Gives the four bytes with the lowest first, whatever the byte order of the machine: 17 becomes
// 11 00 00 00 in hex.
QByteArray dword(quint32 v) {
    return QByteArray(1, char(v & 0xFF)) + char((v >> 8) & 0xFF) + char((v >> 16) & 0xFF) + char(v >> 24);
}

class RegistryTest : public ::testing::Test {
protected:
    // A fatal failure here makes googletest skip the test body, so no test runs without a folder.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString folder() const { return dir_.path(); }

private:
    // googletest builds a new fixture for each test, and the folder is deleted with it. By then
    // the Registry objects local to the test body are gone.
    QTemporaryDir dir_;
};

TEST_F(RegistryTest, TextSurvivesTheFile) {
    // Many of these characters have a meaning in QSettings' INI format: a comma separates list
    // items, a semicolon starts a comment, a backslash escapes and a leading "@" marks a typed
    // value. The null string comes first because it must read back as a value that is present.
    const QString texts[] = {
        QString(),
        QStringLiteral("/home/uživatel/Formuláře"),
        QStringLiteral("a,b, c"),
        QStringLiteral("\"quoted\" and ;semicolon; = sign"),
        QStringLiteral("@ByteArray(not binary)"),
        QStringLiteral("C:\\Program Files\\PW\\"),
        QStringLiteral("  blanks  "),
        QStringLiteral("日本"), // settings hold any text; only files need Windows-1250
    };
    {
        // Lives only to the end of the block, so that its values are written out before the second
        // Registry opens the same folder.
        pw::Registry registry(folder());
        int i = 0;
        for (const QString& text : texts)
            registry.writeString(pw::Registry::kSettings, QStringLiteral("v%1").arg(i++), text);
        ASSERT_TRUE(registry.sync());
    }
    pw::Registry registry(folder());
    int i = 0;
    for (const QString& text : texts) {
        // The key was written as kSettings and is spelled out here, which ties the constant to the
        // name "Settings".
        const auto read = registry.readString(u"Settings", QStringLiteral("v%1").arg(i++));
        ASSERT_TRUE(read.has_value()) << text.toStdString();
        EXPECT_EQ(*read, text);
    }
    EXPECT_FALSE(registry.readString(u"Settings", u"missing").has_value());
    EXPECT_FALSE(registry.readString(u"Elsewhere", u"v1").has_value());
}

TEST_F(RegistryTest, NumbersAreDecimalText) {
    pw::Registry registry(folder());
    // Backslash and slash both separate key levels; the value written here is read back through
    // either spelling.
    registry.writeNumber(u"Settings\\PrintTests\\Printer0\\Setting0", u"PXoffset", -15);
    EXPECT_EQ(registry.readString(u"Settings/PrintTests/Printer0/Setting0", u"PXoffset"),
              QStringLiteral("-15"));
    EXPECT_EQ(registry.readNumber(u"Settings\\PrintTests\\Printer0\\Setting0", u"PXoffset"), -15);

    // The texts are read like an unsigned 32-bit number and then taken as signed: "4294967295"
    // gives -1 and "2147483648" gives INT_MIN. A text without digits gives 0, while a value that
    // does not exist gives no number at all.
    struct Case {
        const char* text;
        qint32 value;
    } cases[] = {
        {"4", 4}, {"12abc", 12}, {"", 0}, {"abc", 0}, {" 7", 7}, {"4294967295", -1}, {"2147483648", INT_MIN},
    };
    for (const Case& c : cases) {
        registry.writeString(u"Toolbox", u"TextToolBoxX", QString::fromLatin1(c.text));
        EXPECT_EQ(registry.readNumber(u"Toolbox", u"TextToolBoxX"), c.value) << c.text;
    }
    EXPECT_FALSE(registry.readNumber(u"Toolbox", u"TextToolBoxY").has_value());
}

TEST_F(RegistryTest, KeysExistWhileTheyHoldSomething) {
    pw::Registry registry(folder());
    const QString printer = QStringLiteral("Settings\\PrintTests\\Printer0");
    registry.writeString(printer, u"PrinterName", QStringLiteral("Laser"));
    for (int m = 0; m < 5; ++m)
        registry.writeString(printer + QStringLiteral("\\Setting%1").arg(m), u"SettingName",
                             QStringLiteral("s"));

    // Nothing is stored directly under "Settings" here; the values further down are enough to make
    // it exist.
    EXPECT_TRUE(registry.keyExists(u"Settings"));
    EXPECT_TRUE(registry.keyExists(printer));
    EXPECT_TRUE(registry.keyExists(printer + QStringLiteral("\\Setting4")));
    EXPECT_FALSE(registry.keyExists(u"Settings\\PrintTests\\Printer1"));

    // Delete calibrations until a deletion fails, as a printer with fewer calibrations is saved.
    int removed = 0;
    // Removing a key that is not there returns false, and that ends the loop: Setting0 to Setting4
    // go, Setting5 fails, so removed is 5.
    while (registry.removeKey(printer + QStringLiteral("\\Setting%1").arg(removed)))
        ++removed;
    EXPECT_EQ(removed, 5);
    EXPECT_EQ(registry.readString(printer, u"PrinterName"), QStringLiteral("Laser"));

    // A key goes with its subkeys; the program's key itself is never removed.
    registry.writeString(printer + QStringLiteral("\\Setting0"), u"SettingName", QStringLiteral("s"));
    EXPECT_TRUE(registry.removeKey(u"Settings/PrintTests"));
    EXPECT_FALSE(registry.keyExists(printer + QStringLiteral("\\Setting0")));
    registry.writeString(u"Settings", u"GridStep", QStringLiteral("4"));
    // The empty path and a lone backslash both mean the top level. GridStep, written just before,
    // shows that the refused calls deleted nothing.
    EXPECT_FALSE(registry.removeKey(u""));
    EXPECT_FALSE(registry.removeKey(u"\\"));
    EXPECT_EQ(registry.readString(u"Settings", u"GridStep"), QStringLiteral("4"));
}

TEST_F(RegistryTest, BinaryValuesKeepEveryByte) {
    // Includes the zero byte, line breaks, quotes and bytes above 0x7F, which a text file cannot
    // hold unescaped.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    {
        pw::Registry registry(folder());
        registry.writeBinary(u"", u"Blob", all);
        registry.writeBinary(u"", u"Empty", QByteArray());
    }
    pw::Registry registry(folder());
    EXPECT_EQ(registry.readBinary(u"", u"Blob"), all);
    // An optional without a value is never equal to a QByteArray, so this also proves that the
    // empty value exists.
    EXPECT_EQ(registry.readBinary(u"", u"Empty"), QByteArray());
    EXPECT_FALSE(registry.readBinary(u"", u"None").has_value());
}

TEST_F(RegistryTest, SizedBinaryRecords) {
    pw::Registry registry(folder());
    // Thirty-four hex digits make 17 bytes, the number expected in the companion value
    // "LineSettings_Size".
    const QByteArray record = QByteArray::fromHex("00000000ff00000002000000000000000a");
    registry.writeSizedBinary(u"LineSettings", record);
    EXPECT_EQ(registry.readBinary(u"", u"LineSettings_Size"), dword(17));
    EXPECT_EQ(registry.readSizedBinary(u"LineSettings"), record);

    // A stored size above the length of the data yields the data that is there, a smaller one
    // yields nothing, and so does a size that is missing or not four bytes long. The size must be
    // taken as unsigned: 0xFFFFFFFF read as -1 would count as smaller than the data.
    struct Case {
        const char* name;
        std::optional<QByteArray> data;
        std::optional<QByteArray> size;
        std::optional<QByteArray> expected;
    } cases[] = {
        {"size larger than the data", QByteArray("abc"), dword(40), QByteArray("abc")},
        {"size smaller than the data", QByteArray("abcdef"), dword(4), std::nullopt},
        {"size value missing", QByteArray("abc"), std::nullopt, std::nullopt},
        {"data value missing", std::nullopt, dword(3), std::nullopt},
        {"size value of three bytes", QByteArray("abc"), QByteArray("\x03\x00\x00", 3), std::nullopt},
        {"huge size", QByteArray("abc"), dword(0xFFFFFFFF), QByteArray("abc")},
    };
    for (const Case& c : cases) {
        // Each case has its own value names, so nothing left by an earlier case can stand in for a
        // value that should be missing.
        const QString name = QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_'));
        if (c.data)
            registry.writeBinary(u"", name, *c.data);
        if (c.size)
            registry.writeBinary(u"", name + QStringLiteral("_Size"), *c.size);
        EXPECT_EQ(registry.readSizedBinary(name), c.expected) << c.name;
    }
}

TEST_F(RegistryTest, ProfileIsASecondFileBesideTheSettings) {
    {
        pw::Registry registry(folder());
        EXPECT_EQ(QFileInfo(registry.settingsFile()).absolutePath(),
                  QFileInfo(registry.profileFile()).absolutePath());
        EXPECT_EQ(QFileInfo(registry.profileFile()).fileName(), QStringLiteral("PW.ini"));
        EXPECT_EQ(registry.profileInt(u"Tip", u"StartUp", 0), 0);
        EXPECT_EQ(registry.profileString(u"Tip", u"TimeStamp", QStringLiteral("none")),
                  QStringLiteral("none"));
        registry.writeProfileInt(u"Tip", u"FilePos", 1234);
        registry.writeProfileString(u"Tip", u"TimeStamp", QStringLiteral("Fri Dec 18 22:40:00 2026"));
        registry.writeProfileString(u"Recent File List", u"File1", QStringLiteral("/tmp/a,b.pww"));
        registry.writeString(u"Settings", u"GridStep", QStringLiteral("4"));
        ASSERT_TRUE(registry.sync());
    }
    pw::Registry registry(folder());
    EXPECT_EQ(registry.profileInt(u"Tip", u"FilePos", 0), 1234);
    EXPECT_EQ(registry.profileString(u"Tip", u"TimeStamp"), QStringLiteral("Fri Dec 18 22:40:00 2026"));
    EXPECT_EQ(registry.profileString(u"Recent File List", u"File1"), QStringLiteral("/tmp/a,b.pww"));

    // Each file holds only its own values.
    QSettings profile(registry.profileFile(), QSettings::IniFormat);
    // Both files are opened with QSettings directly, since Registry itself would not show which
    // file holds a value.
    QSettings settings(registry.settingsFile(), QSettings::IniFormat);
    EXPECT_TRUE(profile.contains(QStringLiteral("Tip/FilePos")));
    EXPECT_FALSE(profile.contains(QStringLiteral("Settings/GridStep")));
    EXPECT_TRUE(settings.contains(QStringLiteral("Settings/GridStep")));
    EXPECT_FALSE(settings.contains(QStringLiteral("Tip/FilePos")));

    registry.writeProfileString(u"Tip", u"StartUp", QStringLiteral("1 (off)"));
    // Reads the number at the start of the text and ignores the rest. The value just written is
    // visible without a sync().
    EXPECT_EQ(registry.profileInt(u"Tip", u"StartUp", 0), 1);
}

TEST_F(RegistryTest, UserSettingsLieInTheConfigurationFolder) {
    // Without a folder argument both files go below the user's configuration folder. The test
    // compares paths and writes no values.
    pw::Registry registry;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    EXPECT_EQ(QFileInfo(registry.settingsFile()).absoluteFilePath(),
              QDir(config).filePath(QStringLiteral("Korvalent/Pagewright.ini")));
    EXPECT_EQ(QFileInfo(registry.profileFile()).absoluteFilePath(),
              QDir(config).filePath(QStringLiteral("Korvalent/PW.ini")));
    // Test mode keeps the real home folder untouched.
    EXPECT_TRUE(QStandardPaths::isTestModeEnabled());
}

} // namespace
