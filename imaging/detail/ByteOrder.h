/*
 * Converts numbers to and from byte sequences with shifts, lowest byte first, so the stored form
 * does not depend on the host's byte order or alignment.
 */
#pragma once

// Little-endian fields of picture files and stored records.

#include <QByteArray>

#include <cstdint>
#include <cstring>

namespace kvconv::detail {

// No length is checked here or in the other readers: p must point to 2, 4 or 8 readable bytes.
inline std::uint16_t Le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t Le32(const unsigned char* p) {
    // Widened before shifting, since p[3] << 24 in int would overflow from 0x80 up.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline double LeDouble(const unsigned char* p) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

// Keeps the low 16 bits only: 0x12345 is stored as 45 23.
inline void Put16(QByteArray& a, int v) {
    a.append(char(v & 0xFF));
    a.append(char((v >> 8) & 0xFF));
}

inline void Put32(QByteArray& a, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        a.append(char((v >> (8 * i)) & 0xFF));
}

inline void PutDouble(QByteArray& a, double d) {
    std::uint64_t bits;
    // Copies the bit pattern; a cast would convert the value and drop the fraction.
    std::memcpy(&bits, &d, 8);
    for (int i = 0; i < 8; ++i)
        a.append(char((bits >> (8 * i)) & 0xFF));
}

} // namespace kvconv::detail
