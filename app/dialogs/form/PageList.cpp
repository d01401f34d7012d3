/*
 * Turns the paper-format list of pagelist.dat into records and back. Read tries the user's file,
 * then the shipped one, and falls back to a fixed A4; C_PageList::FromBytes cuts what was read
 * into 156-byte records for PAGE_FORMAT::FromBytes. Writing goes the other way through the two
 * ToBytes methods and ends in WriteTo. The override behind UserPath is shared by the whole
 * process, so it redirects both Read and Write.
 */
#include "app/dialogs/form/PageList.h"

#include "platform/Cp1250.h"
#include "platform/ui/DataFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <cstring>

namespace {

// Going through unsigned char keeps bytes from 0x80 up from being sign-extended over the higher
// ones. Building the value by shifts makes it independent of the machine's byte order: 29 01 00 00
// gives 0x129, which is 297.
std::int32_t ReadInt32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    const std::uint32_t v = std::uint32_t(u[0]) | std::uint32_t(u[1]) << 8 | std::uint32_t(u[2]) << 16 |
                            std::uint32_t(u[3]) << 24;
    return static_cast<std::int32_t>(v);
}

void WriteInt32(char* p, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The largest file worth reading: 30 records; anything after them is never used.
QString& UserPathOverride() {
    static QString path;
    return path;
}

// 30 records of 156 bytes make 4680 bytes, so an oversized file costs no more memory than a full
// list.
constexpr qint64 kMaxRead = qint64(C_PageList::kMaxFormats) * PAGE_FORMAT::kSize;

} // namespace

PAGE_FORMAT PAGE_FORMAT::Make(const QString& name, int widthMm, int heightMm) {
    PAGE_FORMAT f;
    QString text = name.left(kMaxNameChars);
    // A NUL inside the name is replaced too, since Name() would stop at it.
    for (QChar& c : text)
        if (pw::cp1250FromChar(c) < 0 || c.unicode() == 0)
            c = QLatin1Char('?');
    const QByteArray bytes = pw::toCp1250(text);
    // Windows-1250 takes one byte per character, so at most 126 bytes go into the zeroed 128-byte
    // field and the closing NUL is there without being written.
    std::memcpy(f.name.data(), bytes.constData(), std::min<size_t>(bytes.size(), kNameBytes - 1));
    f.width = widthMm;
    f.height = heightMm;
    return f;
}

// No length is passed, so the caller must supply 156 readable bytes; C_PageList::FromBytes checks
// this before each call.
PAGE_FORMAT PAGE_FORMAT::FromBytes(const char* bytes) {
    PAGE_FORMAT f;
    std::memcpy(f.name.data(), bytes, kNameBytes);
    f.width = ReadInt32(bytes + 128);
    f.height = ReadInt32(bytes + 132);
    std::memcpy(f.reserved.data(), bytes + 136, f.reserved.size());
    return f;
}

QByteArray PAGE_FORMAT::ToBytes() const {
    QByteArray out(kSize, '\0');
    std::memcpy(out.data(), name.data(), kNameBytes);
    WriteInt32(out.data() + 128, width);
    WriteInt32(out.data() + 132, height);
    std::memcpy(out.data() + 136, reserved.data(), reserved.size());
    return out;
}

QString PAGE_FORMAT::Name() const {
    // A name without its NUL (a damaged file) ends with the field.
    const auto end = std::find(name.begin(), name.end(), '\0');
    return pw::fromCp1250(QByteArrayView(name.data(), end - name.begin()));
}

QString PAGE_FORMAT::DisplayLine() const {
    return QStringLiteral("%1 (%2 mm x %3 mm)").arg(Name()).arg(width).arg(height);
}

QString C_PageList::UserPath() {
    if (!UserPathOverride().isEmpty())
        return UserPathOverride();
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/pagelist.dat");
}

void C_PageList::SetUserPath(const QString& path) {
    UserPathOverride() = path;
}

C_PageList C_PageList::BuiltIn() {
    C_PageList list;
    list.formats.push_back(PAGE_FORMAT::Make(QStringLiteral("A4"), 210, 297));
    list.builtIn = true;
    return list;
}

C_PageList C_PageList::FromBytes(const QByteArray& bytes, bool* any) {
    C_PageList list;
    // The bound admits whole records only: 400 bytes give two, and the last 88 are left alone.
    for (qsizetype at = 0; at + PAGE_FORMAT::kSize <= bytes.size() && int(list.formats.size()) < kMaxFormats;
         at += PAGE_FORMAT::kSize)
        list.formats.push_back(PAGE_FORMAT::FromBytes(bytes.constData() + at));
    if (any)
        *any = !list.formats.empty();
    return list;
}

C_PageList C_PageList::Read() {
    const QString shipped = pw::dataFile(QStringLiteral("pagelist.dat"));
    for (const QString& path : {UserPath(), shipped}) {
        if (path.isEmpty() || !QFileInfo(path).isFile())
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        bool any = false;
        C_PageList list = FromBytes(file.read(kMaxRead), &any);
        if (any)
            return list;
    }
    return BuiltIn();
}

QByteArray C_PageList::ToBytes() const {
    QByteArray out;
    for (const PAGE_FORMAT& f : formats)
        out += f.ToBytes();
    return out;
}

bool C_PageList::Write(QString* error) const {
    return WriteTo(UserPath(), error);
}

bool C_PageList::WriteTo(const QString& path, QString* error) const {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    const QByteArray bytes = ToBytes();
    // The order of the tests matters: commit() replaces the old file only after all bytes were
    // accepted, so an earlier failure leaves that file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
