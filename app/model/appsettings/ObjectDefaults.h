#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

// The object-defaults record of objcfg.dat: 1224 bytes, little-endian, no header. Nothing in the
// program interprets its fields; it is read at start-up and written back at the end unchanged,
// so only its size, layout and built-in defaults matter.
class C_ObjectDefaults {
public:
    static constexpr int kSize = 1224;

    // The built-in defaults.
    C_ObjectDefaults();

    // Reads the file: up to kSize bytes; a shorter file fills only the record's beginning and the
    // rest keeps the built-in defaults. A missing file, or one that is not a regular file, leaves
    // the defaults and answers false.
    bool Load(const QString& path);
    // Writes the whole record atomically; false when the file could not be written.
    bool Save(const QString& path) const;

    QByteArray bytes() const;
    void setBytes(const QByteArray& data);
    static QByteArray defaultBytes();

private:
    std::array<std::uint8_t, kSize> m_data{};
};
