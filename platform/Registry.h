#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

class QSettings;

namespace pw {

// The program's settings store: what the program kept under its key
// HKEY_CURRENT_USER\Software\Korvalent\Pagewright, as an INI file of the user's configuration
// (organisation "Korvalent", application "Pagewright"), and the profile file with the recent
// files and the tip of the day, "PW.ini", in the same folder.
//
// Keys are paths below the program's key with "\" or "/" between the parts: "" is the program's
// key itself, kSettings, "Settings\PrintTests\Printer0". Key and value names are compared
// exactly (case counts). Changes are held in memory and written by sync() or the destructor.
// Use from one thread.
class Registry {
public:
    static constexpr QStringView kSettings = u"Settings";
    static constexpr QStringView kPrintTests = u"Settings\\PrintTests";
    static constexpr QStringView kPath = u"Path";
    static constexpr QStringView kToolbox = u"Toolbox";
    static constexpr QStringView kRegistration = u"Registration";

    // The user's configuration folder (QStandardPaths::GenericConfigLocation)/Korvalent.
    Registry();
    // Both files directly in folder: folder/Pagewright.ini and folder/PW.ini.
    explicit Registry(const QString& folder);
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    QString settingsFile() const;
    QString profileFile() const;

    // A key exists while it holds a value or a subkey.
    bool keyExists(QStringView key) const;
    // Removes a key with its values and subkeys; false when there was none. The program's key
    // itself ("") is never removed.
    bool removeKey(QStringView key);

    // Text values; nothing when the value is missing.
    std::optional<QString> readString(QStringView key, QStringView name) const;
    void writeString(QStringView key, QStringView name, const QString& value);

    // Numbers are stored as their signed decimal text and read back as an unsigned decimal
    // number into 32 bits, so negative numbers return unchanged: "-15" reads as -15. Only the
    // leading digits count ("12abc" is 12) and a text without digits is 0; nothing when the
    // value is missing.
    std::optional<qint32> readNumber(QStringView key, QStringView name) const;
    void writeNumber(QStringView key, QStringView name, qint32 value);

    // Binary values, any bytes.
    std::optional<QByteArray> readBinary(QStringView key, QStringView name) const;
    void writeBinary(QStringView key, QStringView name, const QByteArray& value);

    // A binary record directly under the program's key with its size beside it: the value name
    // holds the bytes and name + "_Size" their count as a 4-byte little-endian DWORD. Reading
    // fails when either is missing, when the size value is not 4 bytes, or when the data is
    // longer than the size says; data shorter than the size is answered as it is.
    std::optional<QByteArray> readSizedBinary(QStringView name) const;
    void writeSizedBinary(QStringView name, const QByteArray& data);

    // The profile file: sections of named entries. Numbers are decimal text; a text that does
    // not start with a number reads as 0, a missing entry as the default.
    QString profileString(QStringView section, QStringView entry, const QString& defaultValue = {}) const;
    int profileInt(QStringView section, QStringView entry, int defaultValue) const;
    void writeProfileString(QStringView section, QStringView entry, const QString& value);
    void writeProfileInt(QStringView section, QStringView entry, int value);

    // Writes both files; false when either could not be written.
    bool sync();

private:
    std::unique_ptr<QSettings> settings_;
    std::unique_ptr<QSettings> profile_;
};

} // namespace pw
