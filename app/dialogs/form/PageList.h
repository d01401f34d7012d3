#pragma once
#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// One named paper format as pagelist.dat stores it: 156 bytes, the name (NUL-terminated,
// Windows-1250) in the first 128, width and height in millimetres as little-endian 32-bit numbers,
// then 20 reserved bytes. The record keeps every byte it was read with, so that a list read and
// written again is the same file.
struct PAGE_FORMAT {
    static constexpr int kSize = 156;
    static constexpr int kNameBytes = 128;
    static constexpr int kMaxNameChars = 126;

    std::array<char, kNameBytes> name{};
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::array<char, 20> reserved{};

    // A record made by the program: the name cut to 126 characters; characters that Windows-1250
    // lacks become "?".
    static PAGE_FORMAT Make(const QString& name, int widthMm, int heightMm);
    static PAGE_FORMAT FromBytes(const char* bytes);
    QByteArray ToBytes() const;

    QString Name() const;
    // "A4 (210 mm x 297 mm)", as the lists show a format.
    QString DisplayLine() const;
};

// The user's list of paper formats, at most 30.
class C_PageList {
public:
    static constexpr int kMaxFormats = 30;
    // Sizes a format may have, in millimetres.
    static constexpr int kMinSizeMm = 1;
    static constexpr int kMaxSizeMm = 10000;

    // The file the list is written to: pagelist.dat in the user's data folder.
    static QString UserPath();
    // Puts the user's file elsewhere (tests); an empty path restores the data folder.
    static void SetUserPath(const QString& path);
    // Read from the user's file, else the shipped one, else the built-in A4 alone. A file that
    // holds no whole record counts as missing; a partial record at its end is ignored; records
    // beyond the 30th are dropped.
    static C_PageList Read();
    static C_PageList FromBytes(const QByteArray& bytes, bool* any = nullptr);
    static C_PageList BuiltIn();

    // Writes the whole list to UserPath() (atomically); false with the reason when that fails.
    bool Write(QString* error = nullptr) const;
    bool WriteTo(const QString& path, QString* error = nullptr) const;
    QByteArray ToBytes() const;

    std::vector<PAGE_FORMAT> formats;
    // True when no file gave the list.
    bool builtIn = false;
};
