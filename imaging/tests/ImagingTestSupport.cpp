/*
 * Brings pictures from two sources into one form, Rgb, so that they can be compared byte for byte.
 * Colours reads a CKV_Bitmap through its own accessors, while the ReadWith functions run an
 * external converter through RunTool and pass its output to ParsePpm. MakePicture supplies
 * repeatable input from a seed. Failures along the tool path travel up as an empty optional, so a
 * tool that is not installed looks the same as one that rejects the file.
 */
#include "ImagingTestSupport.h"

#include <QFile>
#include <QProcess>

#include <cstring>

namespace imaging_test {

std::optional<QByteArray> RunTool(const QString& command) {
    QProcess p;
    p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    // Waits at most 60 seconds; a timeout, a crash and a nonzero exit code all count as failure.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return p.readAllStandardOutput();
}

QString Quote(const QString& path) {
    return QLatin1Char('\'') + path + QLatin1Char('\'');
}

void PrintTo(const Rgb& image, std::ostream* os) {
    *os << image.width << "x" << image.height << " [";
    // Stops after 36 bytes, which is twelve pixels. The stream returns to decimal after each pixel
    // because hex would otherwise stick.
    for (size_t i = 0; i < image.pixels.size() && i < 3 * 12; i += 3)
        *os << (i ? " " : "") << std::hex << int(image.pixels[i]) << "," << int(image.pixels[i + 1]) << ","
            << int(image.pixels[i + 2]) << std::dec;
    *os << (image.pixels.size() > 36 ? " ...]" : "]");
}

std::optional<Rgb> ParsePpm(const QByteArray& data) {
    int pos = 0;
    // Skips whitespace and # comments, then stops on the byte that ends the token without
    // consuming it. At the end of the data it yields an empty token, which toInt turns into 0.
    auto token = [&]() -> QByteArray {
        for (;;) {
            while (pos < data.size() && isspace(static_cast<unsigned char>(data[pos])))
                ++pos;
            if (pos < data.size() && data[pos] == '#') {
                while (pos < data.size() && data[pos] != '\n')
                    ++pos;
                continue;
            }
            break;
        }
        const int start = pos;
        while (pos < data.size() && !isspace(static_cast<unsigned char>(data[pos])))
            ++pos;
        return data.mid(start, pos - start);
    };
    if (token() != "P6")
        return std::nullopt;
    Rgb out;
    out.width = token().toInt();
    out.height = token().toInt();
    if (token().toInt() != 255)
        return std::nullopt;
    // Exactly one whitespace byte separates the header from the pixels. Skipping more would
    // swallow a first pixel byte such as 0x0A.
    ++pos;
    const qsizetype n = qsizetype(out.width) * out.height * 3;
    if (out.width <= 0 || out.height <= 0 || data.size() - pos < n)
        return std::nullopt;
    out.pixels.assign(reinterpret_cast<const std::uint8_t*>(data.constData()) + pos,
                      reinterpret_cast<const std::uint8_t*>(data.constData()) + pos + n);
    return out;
}

std::optional<Rgb> ReadWithImageMagick(const QString& path) {
    const auto out = RunTool(QStringLiteral("convert %1 -depth 8 ppm:-").arg(Quote(path)));
    if (!out)
        return std::nullopt;
    return ParsePpm(*out);
}

std::optional<Rgb> ReadWithNetpbm(const QString& tool, const QString& path) {
    // The shell reports only the last command's status, so a reader that fails without output is
    // caught by ParsePpm at the latest. ppmtoppm turns grey or bitmap output into the P6 that
    // ParsePpm requires.
    const auto out = RunTool(QStringLiteral("%1 %2 | ppmtoppm").arg(tool, Quote(path)));
    if (!out)
        return std::nullopt;
    return ParsePpm(*out);
}

void WritePpm(const QString& path, const Rgb& image) {
    QByteArray data = QStringLiteral("P6\n%1 %2\n255\n").arg(image.width).arg(image.height).toLatin1();
    data.append(reinterpret_cast<const char*>(image.pixels.data()), qsizetype(image.pixels.size()));
    WriteFile(path, data);
}

Rgb Colours(const CKV_Bitmap& bitmap) {
    Rgb out;
    out.width = bitmap.GetWidth();
    out.height = bitmap.GetHeight();
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // Bitmap rows count from the bottom: with height 3, output row 0 reads row 2. Red is
            // in the low byte.
            const DWORD c = bitmap.GetRGBColor(x, out.height - 1 - y);
            out.pixels.push_back(c & 0xFF);
            out.pixels.push_back((c >> 8) & 0xFF);
            out.pixels.push_back((c >> 16) & 0xFF);
        }
    return out;
}

void MakePicture(CKV_Bitmap& bitmap, int depth, int width, int height, unsigned seed) {
    // Indexed by depth, which must therefore be 0 to 4.
    static const int bits[] = {1, 4, 8, 8, 24};
    std::mt19937 rng(seed);
    BITMAP h;
    h.bmWidth = width;
    h.bmHeight = height;
    h.bmBitsPixel = static_cast<std::uint16_t>(bits[depth]);
    // Rows are padded to 16 bits: 13 pixels at 1 bit take 2 bytes, 3 pixels at 24 bits take 10.
    h.bmWidthBytes = ((width * h.bmBitsPixel + 15) / 16) * 2;
    std::vector<BYTE> pixels(size_t(h.bmWidthBytes) * height);
    for (auto& b : pixels)
        b = static_cast<BYTE>(rng());
    h.bmBits = pixels.data();
    DWORD palette[256];
    for (auto& c : palette)
        c = rng() & 0xFFFFFF;
    bitmap.Recreate(&h, int(pixels.size()), depth, nullptr, 0, palette, 100.0, 100.0);
}

void Put16(QByteArray& a, int v) {
    a.append(char(v & 0xFF));
    a.append(char((v >> 8) & 0xFF));
}
void Put32(QByteArray& a, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        a.append(char((v >> (8 * i)) & 0xFF));
}
int Get16(const QByteArray& a, int at) {
    return quint8(a[at]) | (quint8(a[at + 1]) << 8);
}
std::uint32_t Get32(const QByteArray& a, int at) {
    // The top byte is widened to unsigned first, since shifting it as an int could reach the sign
    // bit.
    return quint8(a[at]) | (quint8(a[at + 1]) << 8) | (quint8(a[at + 2]) << 16) |
           (std::uint32_t(quint8(a[at + 3])) << 24);
}

bool WriteFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    // An unreadable file and an empty one both give an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace imaging_test
