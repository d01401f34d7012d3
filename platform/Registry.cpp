/*
 * Stores settings and profile entries through two QSettings objects, each on its own INI file. Key
 * and value name are joined by pathOf into one QSettings path, and what comes back as a QVariant
 * passes through textOf or bytesOf, which accept a value stored in another form than the one asked
 * for. Numbers travel as decimal text made and read by the NumText helpers. The destructor syncs
 * both files.
 */
#include "platform/Registry.h"

#include "platform/Cp1250.h"
#include "platform/NumText.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QVariant>
#include <QtEndian>

namespace pw {

namespace {

const QString kProfileName = QStringLiteral("PW.ini");

// "Settings\PrintTests" -> "Settings/PrintTests"; QSettings separates groups by "/".
QString groupOf(QStringView key) {
    QString group = key.toString();
    group.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // By now both kinds of separator are "/", so "\Settings\" and "Settings" end up as the same
    // group and "\" as the program's key itself.
    while (group.startsWith(QLatin1Char('/')))
        group.remove(0, 1);
    while (group.endsWith(QLatin1Char('/')))
        group.chop(1);
    return group;
}

QString pathOf(QStringView key, QStringView name) {
    const QString group = groupOf(key);
    return group.isEmpty() ? name.toString() : group + QLatin1Char('/') + name.toString();
}

// A value that a person or another version left in another form is still read: a list (an
// unquoted text with commas) is joined again, bytes are Windows-1250 text up to their first NUL.
QString textOf(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QStringList:
        return value.toStringList().join(QLatin1Char(','));
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        const qsizetype nul = bytes.indexOf('\0');
        return fromCp1250(nul < 0 ? bytes : bytes.left(nul));
    }
    default:
        return value.toString();
    }
}

QByteArray bytesOf(const QVariant& value) {
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    const QString text = textOf(value);
    bool ok = false;
    // Text goes back to Windows-1250 bytes, the reverse of what textOf does with bytes; if
    // toCp1250 does not report success, the whole text is answered as UTF-8 instead.
    const QByteArray bytes = toCp1250(text, &ok);
    return ok ? bytes : text.toUtf8();
}

} // namespace

Registry::Registry()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            QStringLiteral("Korvalent"), QStringLiteral("Pagewright"))) {
    // The folder is asked of settings_, so that PW.ini lands beside the settings file wherever
    // QSettings puts it; settings_ must therefore exist first.
    const QString folder = QFileInfo(settings_->fileName()).absolutePath();
    profile_ = std::make_unique<QSettings>(QDir(folder).filePath(kProfileName), QSettings::IniFormat);
}

Registry::Registry(const QString& folder)
    : settings_(std::make_unique<QSettings>(QDir(folder).filePath(QStringLiteral("Pagewright.ini")),
                                            QSettings::IniFormat)),
      profile_(std::make_unique<QSettings>(QDir(folder).filePath(kProfileName), QSettings::IniFormat)) {}

Registry::~Registry() {
    // The result is dropped here; a caller who must know whether the files were written calls
    // sync() before.
    sync();
}

QString Registry::settingsFile() const {
    return settings_->fileName();
}

QString Registry::profileFile() const {
    return profile_->fileName();
}

bool Registry::keyExists(QStringView key) const {
    const QString group = groupOf(key);
    // The group must be ended again before returning, as QSettings would otherwise take later
    // paths relative to it.
    settings_->beginGroup(group);
    const bool exists = !settings_->childKeys().isEmpty() || !settings_->childGroups().isEmpty();
    settings_->endGroup();
    return exists;
}

bool Registry::removeKey(QStringView key) {
    const QString group = groupOf(key);
    // QSettings::remove with an empty name would clear the whole file, so the test uses the
    // normalised group, which also catches "\" and "/".
    if (group.isEmpty() || !keyExists(key))
        return false;
    settings_->remove(group);
    return true;
}

std::optional<QString> Registry::readString(QStringView key, QStringView name) const {
    const QVariant value = settings_->value(pathOf(key, name));
    if (!value.isValid())
        return std::nullopt;
    return textOf(value);
}

void Registry::writeString(QStringView key, QStringView name, const QString& value) {
    settings_->setValue(pathOf(key, name), value);
}

std::optional<qint32> Registry::readNumber(QStringView key, QStringView name) const {
    const std::optional<QString> text = readString(key, name);
    if (!text)
        return std::nullopt;
    // Reading unsigned lets "4294967281" come back as -15 just like "-15"; parseInt would stop it
    // at 2147483647.
    return qint32(parseULong(*text));
}

void Registry::writeNumber(QStringView key, QStringView name, qint32 value) {
    writeString(key, name, formatD(value));
}

std::optional<QByteArray> Registry::readBinary(QStringView key, QStringView name) const {
    const QVariant value = settings_->value(pathOf(key, name));
    if (!value.isValid())
        return std::nullopt;
    return bytesOf(value);
}

void Registry::writeBinary(QStringView key, QStringView name, const QByteArray& value) {
    settings_->setValue(pathOf(key, name), value);
}

std::optional<QByteArray> Registry::readSizedBinary(QStringView name) const {
    const QString sizeName = name.toString() + QStringLiteral("_Size");
    const std::optional<QByteArray> sizeValue = readBinary(u"", sizeName);
    if (!sizeValue || sizeValue->size() != 4)
        return std::nullopt;
    const quint32 size = qFromLittleEndian<quint32>(sizeValue->constData());
    std::optional<QByteArray> data = readBinary(u"", name);
    // Ten bytes with a stored size of 8 are refused; six are returned as six, so the caller has to
    // check the length.
    if (!data || quint64(data->size()) > size)
        return std::nullopt;
    return data;
}

void Registry::writeSizedBinary(QStringView name, const QByteArray& data) {
    writeBinary(u"", name, data);
    char size[4];
    qToLittleEndian(quint32(data.size()), size);
    // The length is given explicitly because the bytes can contain NULs: a size of 5 is 05 00 00
    // 00.
    writeBinary(u"", name.toString() + QStringLiteral("_Size"), QByteArray(size, 4));
}

QString Registry::profileString(QStringView section, QStringView entry, const QString& defaultValue) const {
    const QVariant value = profile_->value(pathOf(section, entry));
    return value.isValid() ? textOf(value) : defaultValue;
}

int Registry::profileInt(QStringView section, QStringView entry, int defaultValue) const {
    const QVariant value = profile_->value(pathOf(section, entry));
    // Unlike readNumber this saturates: "4294967281" reads as 2147483647.
    return value.isValid() ? parseInt(textOf(value)) : defaultValue;
}

void Registry::writeProfileString(QStringView section, QStringView entry, const QString& value) {
    profile_->setValue(pathOf(section, entry), value);
}

void Registry::writeProfileInt(QStringView section, QStringView entry, int value) {
    writeProfileString(section, entry, formatD(value));
}

bool Registry::sync() {
    // Both files are synced before either status is looked at, so trouble with the first does not
    // keep the second from being written.
    settings_->sync();
    profile_->sync();
    return settings_->status() == QSettings::NoError && profile_->status() == QSettings::NoError;
}

} // namespace pw
