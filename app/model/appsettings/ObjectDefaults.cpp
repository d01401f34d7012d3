/*
 * Builds, loads and saves a fixed-size byte record addressed by plain offsets. Load and setBytes
 * first return to the built-in defaults and then overlay the given bytes, so the record is
 * complete even after short input.
 */
#include "app/model/appsettings/ObjectDefaults.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

namespace {

// Stores the lowest byte first whatever the machine's byte order: 50 at offset 276 becomes 50, 0,
// 0, 0.
void put32(std::uint8_t* d, int offset, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        d[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Copies no terminator; the text ends properly only because the bytes after it are already 0.
void putText(std::uint8_t* d, int offset, const char* text) {
    std::memcpy(d + offset, text, std::strlen(text));
}

} // namespace

C_ObjectDefaults::C_ObjectDefaults() {
    std::uint8_t* d = m_data.data();
    // Every byte not named below (the "not set" bytes and the text slots) is 0.
    d[4] = 1;
    put32(d, 12, 0x00FFFFFF);
    put32(d, 16, 1);
    putText(d, 20, "Helv");
    put32(d, 276, 50);
    put32(d, 348, 1);
    d[352] = 10;
    // Sets bytes 609 to 863; the next field written starts at 868.
    std::fill(d + 609, d + 609 + 255, std::uint8_t(1));
    put32(d, 868, 1);
    put32(d, 892, 0x00FFFFFF);
    put32(d, 904, 1);
    put32(d, 916, 0x00FFFFFF);
    put32(d, 924, 0x00FFFFFF);
    putText(d, 928, "Arial");
    put32(d, 1184, 50);
    put32(d, 1208, 0x00FFFFFF);
    put32(d, 1216, 0x00FFFFFF);
}

bool C_ObjectDefaults::Load(const QString& path) {
    *this = C_ObjectDefaults();
    // A FIFO or a device would block or never end.
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.read(kSize);
    // Copies only what was read, so an empty file leaves the defaults and still answers true.
    std::memcpy(m_data.data(), data.constData(), static_cast<size_t>(data.size()));
    return true;
}

bool C_ObjectDefaults::Save(const QString& path) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(reinterpret_cast<const char*>(m_data.data()), kSize) != kSize) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QByteArray C_ObjectDefaults::bytes() const {
    return QByteArray(reinterpret_cast<const char*>(m_data.data()), kSize);
}

void C_ObjectDefaults::setBytes(const QByteArray& data) {
    *this = C_ObjectDefaults();
    // Bytes beyond kSize are ignored, and missing ones keep their defaults.
    std::memcpy(m_data.data(), data.constData(),
                static_cast<size_t>(std::min<qsizetype>(data.size(), kSize)));
}

QByteArray C_ObjectDefaults::defaultBytes() {
    return C_ObjectDefaults().bytes();
}
