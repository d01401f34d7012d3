#pragma once

// Helpers shared by the picture tests: pictures of known pixels, and the independent image tools
// (ImageMagick, netpbm) run as oracles.

#include "imaging/Bitmap.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <vector>

namespace imaging_test {

// An RGB raster, top row first, three bytes per pixel.
struct Rgb {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    bool operator==(const Rgb&) const = default;
};
// Failure messages show the size and the first differing pixels, not raw bytes.
void PrintTo(const Rgb& image, std::ostream* os);

// Runs a shell command; answers its standard output, or nothing when it fails.
std::optional<QByteArray> RunTool(const QString& command);
QString Quote(const QString& path);

// Parses a binary PPM (P6).
std::optional<Rgb> ParsePpm(const QByteArray& data);
// What ImageMagick reads from a file, as RGB.
std::optional<Rgb> ReadWithImageMagick(const QString& path);
// What a netpbm reader (bmptopnm, pcxtoppm) reads from a file, as RGB.
std::optional<Rgb> ReadWithNetpbm(const QString& tool, const QString& path);
void WritePpm(const QString& path, const Rgb& image);

// The colours a picture shows, top row first.
Rgb Colours(const CKV_Bitmap& bitmap);

// A picture of the depth and size filled with random pixels (and, for palette depths, a random
// palette).
void MakePicture(CKV_Bitmap& bitmap, int depth, int width, int height, unsigned seed);

// Little-endian fixture building.
void Put16(QByteArray& a, int v);
void Put32(QByteArray& a, std::uint32_t v);
int Get16(const QByteArray& a, int at);
std::uint32_t Get32(const QByteArray& a, int at);

bool WriteFile(const QString& path, const QByteArray& data);
QByteArray ReadFile(const QString& path);

} // namespace imaging_test
