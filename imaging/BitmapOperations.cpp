// The operations of CKV_Bitmap that change a held picture. Those that make new pixels build them
// in the work bitmap and hand them over, so the object holds either the old picture or the whole
// new one; the palette-only operations change the palette or the bytes in place.

#include "imaging/Bitmap.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Ordered-dither matrix, indexed [y mod 4][x mod 4] of the output pixel (y from the top).
constexpr int kDither[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

inline int Bit(const BYTE* row, int x) {
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
}
inline int Nibble(const BYTE* row, int x) {
    return ((x & 1) ? row[x >> 1] : row[x >> 1] >> 4) & 0x0F;
}
inline void SetBit(BYTE* row, int x) {
    row[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
}
inline void SetNibble(BYTE* row, int x, int v) {
    row[x >> 1] |= static_cast<BYTE>((x & 1) ? v : v << 4);
}

// The averaging cut samples every 0.3 pixel across [-r, r). A strong enlargement makes r large (it
// grows with the output size), so beyond kMaxSamples per side the same width is sampled with
// kMaxSamples evenly spaced samples: no output pixel costs more than a bounded number of them.
constexpr int kMaxSamples = 32;

std::vector<double> SampleOffsets(double r) {
    double step = 0.3;
    if (2 * r / step > kMaxSamples)
        step = 2 * r / kMaxSamples;
    std::vector<double> offsets;
    // Accumulated, not multiplied: the offsets must be the very values the plain loop visits.
    for (double u = -r; u < r; u += step)
        offsets.push_back(u);
    return offsets;
}

// A run of samples that land in one column (or buffer row) of the source.
struct Span {
    int index;
    int count;
};

// The columns (or rows) that the offsets reach from a centre, each clamped into [0, size) after
// truncation towards zero, with the number of samples in each. The positions rise with the
// offsets, so equal indexes are neighbours.
template <typename Position>
void CollectSpans(const std::vector<double>& offsets, Position position, int size, std::vector<Span>& spans) {
    spans.clear();
    for (double offset : offsets) {
        // Clamped before the conversion, which also keeps it defined; truncation and clamping give
        // the same index either way round.
        const int index = static_cast<int>(std::clamp(position(offset), 0.0, double(size - 1)));
        if (!spans.empty() && spans.back().index == index)
            ++spans.back().count;
        else
            spans.push_back({index, 1});
    }
}

// A pixel's raw value: bit, index, level or blue | green << 8 | red << 16 as stored.
inline DWORD RawPixel(const BYTE* row, int x, int bpp) {
    switch (bpp) {
    case 1:
        return static_cast<DWORD>(Bit(row, x));
    case 4:
        return static_cast<DWORD>(Nibble(row, x));
    case 8:
        return row[x];
    default:
        return row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16);
    }
}

// Stores into a row that starts zeroed (1 and 4 bits are OR-ed in).
inline void PutRawPixel(BYTE* row, int x, int bpp, DWORD v) {
    switch (bpp) {
    case 1:
        if (v)
            SetBit(row, x);
        break;
    case 4:
        SetNibble(row, x, static_cast<int>(v));
        break;
    case 8:
        row[x] = static_cast<BYTE>(v);
        break;
    default:
        row[3 * x] = static_cast<BYTE>(v);
        row[3 * x + 1] = static_cast<BYTE>(v >> 8);
        row[3 * x + 2] = static_cast<BYTE>(v >> 16);
        break;
    }
}

inline DWORD Grey(BYTE level) {
    return level * 0x010101u;
}
inline BYTE Red(DWORD c) {
    return static_cast<BYTE>(c);
}
inline BYTE Green(DWORD c) {
    return static_cast<BYTE>(c >> 8);
}
inline BYTE Blue(DWORD c) {
    return static_cast<BYTE>(c >> 16);
}

} // namespace

BYTE CKV_Bitmap::GetGray(DWORD colour) {
    return static_cast<BYTE>((299 * Red(colour) + 587 * Green(colour) + 114 * Blue(colour)) / 1000);
}

// ---------------------------------------------------------------------------------------------
// Conversions

void CKV_Bitmap::ConvertToMonochrome() {
    if (m_valid != 1 || m_depth == CD_MONOCHROME)
        return;
    const int w = m_header.bmWidth, h = m_header.bmHeight;
    ProgressRange(h);
    EmptyTarget();
    const int outRow = RowBytes(w, 1);
    std::vector<BYTE> out(static_cast<size_t>(outRow) * h, 0);
    for (int r = 0; r < h; ++r) {
        const BYTE* src = Row(r);
        BYTE* dst = out.data() + static_cast<size_t>(r) * outRow;
        for (int x = 0; x < w; ++x) {
            // A grey level's colour has that level as its grey again.
            if (GetGray(PixelColour(src, x)) >= 128)
                SetBit(dst, x);
        }
        ProgressStep();
    }
    HandOver(w, h, 1, std::move(out), CD_MONOCHROME);
}

int CKV_Bitmap::ConvertTrueColorToPalette(int depth) {
    const int w = m_header.bmWidth, h = m_header.bmHeight;
    const int bits = depth == CD_16COLORS ? 4 : 8;
    const int outRow = RowBytes(w, bits);
    std::vector<BYTE> out(static_cast<size_t>(outRow) * h, 0);
    for (int r = 0; r < h; ++r) {
        const BYTE* src = Row(r);
        BYTE* dst = out.data() + static_cast<size_t>(r) * outRow;
        const int y = h - 1 - r;
        for (int x = 0; x < w; ++x) {
            const int m = kDither[y % 4][x % 4];
            const int b = src[3 * x], g = src[3 * x + 1], red = src[3 * x + 2];
            if (depth == CD_16COLORS) {
                const int b2 = std::min(b + 4 * m, 255), g2 = std::min(g + 2 * m, 255),
                          r2 = std::min(red + 4 * m, 255);
                SetNibble(dst, x, (r2 >> 7) + ((g2 >> 6) << 1) + ((b2 >> 7) << 3));
            } else {
                const int b2 = std::min(b + 2 * m, 255), g2 = std::min(g + m, 255),
                          r2 = std::min(red + m, 255);
                dst[x] = static_cast<BYTE>((r2 >> 5) + ((g2 >> 5) << 3) + (b2 & 192));
            }
        }
        ProgressStep();
    }
    for (int i = 0; i < (depth == CD_16COLORS ? 16 : 256); ++i) {
        if (depth == CD_16COLORS)
            m_palette[i] = (255 * (i & 1)) | ((85 * ((i >> 1) & 3)) << 8) | ((255 * ((i >> 3) & 1)) << 16);
        else
            m_palette[i] = (32 * (i & 7)) | ((32 * ((i >> 3) & 7)) << 8) | ((64 * ((i >> 6) & 3)) << 16);
    }
    HandOver(w, h, bits, std::move(out), depth);
    return 0;
}

void CKV_Bitmap::ConvertTo16Colors() {
    if (m_valid != 1 || m_depth == CD_16COLORS)
        return;
    if (m_depth == CD_256COLORS)
        ConvertToTrueColor();
    const int w = m_header.bmWidth, h = m_header.bmHeight;
    ProgressRange(h);
    EmptyTarget();
    if (m_depth == CD_TRUECOLOR) {
        ConvertTrueColorToPalette(CD_16COLORS);
        return;
    }
    const int outRow = RowBytes(w, 4);
    std::vector<BYTE> out(static_cast<size_t>(outRow) * h, 0);
    const bool mono = m_depth == CD_MONOCHROME;
    for (int r = 0; r < h; ++r) {
        const BYTE* src = Row(r);
        BYTE* dst = out.data() + static_cast<size_t>(r) * outRow;
        for (int x = 0; x < w; ++x)
            SetNibble(dst, x, mono ? Bit(src, x) : src[x] >> 4);
        // The grey ramp of sixteen steps is made without progress steps.
        if (mono)
            ProgressStep();
    }
    if (mono) {
        m_palette[0] = 0;
        m_palette[1] = 0xFFFFFF;
    } else {
        for (int i = 0; i < 16; ++i)
            m_palette[i] = Grey(static_cast<BYTE>(16 * i));
    }
    HandOver(w, h, 4, std::move(out), CD_16COLORS);
}

void CKV_Bitmap::ConvertTo256Colors() {
    if (m_valid != 1 || m_depth == CD_256COLORS)
        return;
    const int w = m_header.bmWidth, h = m_header.bmHeight;
    ProgressRange(h);
    EmptyTarget();
    if (m_depth == CD_GRAYSCALE) {
        // The levels become indexes into a grey ramp: only the depth changes.
        ProgressRange(256);
        for (int i = 0; i < 256; ++i) {
            m_palette[i] = Grey(static_cast<BYTE>(i));
            ProgressStep();
        }
        m_depth = CD_256COLORS;
        return;
    }
    if (m_depth == CD_TRUECOLOR) {
        ProgressRange(h);
        ConvertTrueColorToPalette(CD_256COLORS);
        return;
    }
    const int outRow = RowBytes(w, 8);
    std::vector<BYTE> out(static_cast<size_t>(outRow) * h, 0);
    const bool mono = m_depth == CD_MONOCHROME;
    for (int r = 0; r < h; ++r) {
        const BYTE* src = Row(r);
        BYTE* dst = out.data() + static_cast<size_t>(r) * outRow;
        for (int x = 0; x < w; ++x)
            dst[x] = static_cast<BYTE>(mono ? Bit(src, x) : Nibble(src, x));
        ProgressStep();
    }
    if (mono) {
        m_palette[0] = 0;
        m_palette[1] = 0xFFFFFF;
    }
    HandOver(w, h, 8, std::move(out), CD_256COLORS);
}

void CKV_Bitmap::ConvertToGrayScale() {
    if (m_valid != 1 || m_depth == CD_GRAYSCALE)
        return;
    const int w = m_header.bmWidth, h = m_header.bmHeight;
    ProgressRange(h);
    EmptyTarget();
    const int outRow = RowBytes(w, 8);
    std::vector<BYTE> out(static_cast<size_t>(outRow) * h, 0);
    for (int r = 0; r < h; ++r) {
        const BYTE* src = Row(r);
        BYTE* dst = out.data() + static_cast<size_t>(r) * outRow;
        for (int x = 0; x < w; ++x) {
            dst[x] = GetGray(PixelColour(src, x));
        }
        ProgressStep();
    }
    HandOver(w, h, 8, std::move(out), CD_GRAYSCALE);
}

void CKV_Bitmap::ConvertToTrueColor() {
    if (m_valid != 1 || m_depth == CD_TRUECOLOR)
        return;
    const int w = m_header.bmWidth, h = m_header.bmHeight;
    ProgressRange(h);
    EmptyTarget();
    const int outRow = RowBytes(w, 24);
    std::vector<BYTE> out(static_cast<size_t>(outRow) * h, 0);
    for (int r = 0; r < h; ++r) {
        const BYTE* src = Row(r);
        BYTE* dst = out.data() + static_cast<size_t>(r) * outRow;
        for (int x = 0; x < w; ++x) {
            const DWORD c = PixelColour(src, x);
            dst[3 * x] = Blue(c);
            dst[3 * x + 1] = Green(c);
            dst[3 * x + 2] = Red(c);
        }
        ProgressStep();
    }
    HandOver(w, h, 24, std::move(out), CD_TRUECOLOR);
}

// ---------------------------------------------------------------------------------------------
// Colour adjustments

void CKV_Bitmap::Filter(DWORD colour) {
    if (m_valid != 1)
        return;
    if (m_depth == CD_MONOCHROME)
        ConvertTo256Colors();
    else if (m_depth == CD_GRAYSCALE)
        ConvertToTrueColor();
    const int fr = Red(colour), fg = Green(colour), fb = Blue(colour);
    auto apply = [&](DWORD c) {
        return static_cast<DWORD>((Red(c) * fr / 255) | ((Green(c) * fg / 255) << 8) |
                                  ((Blue(c) * fb / 255) << 16));
    };
    if (m_depth == CD_16COLORS || m_depth == CD_256COLORS) {
        const int n = m_depth == CD_16COLORS ? 16 : 256;
        for (int i = 0; i < n; ++i)
            m_palette[i] = apply(m_palette[i]);
        return;
    }
    const int w = m_header.bmWidth, h = m_header.bmHeight;
    ProgressRange(h);
    for (int r = 0; r < h; ++r) {
        BYTE* row = Row(r);
        for (int x = 0; x < w; ++x) {
            row[3 * x] = static_cast<BYTE>(row[3 * x] * fb / 255);
            row[3 * x + 1] = static_cast<BYTE>(row[3 * x + 1] * fg / 255);
            row[3 * x + 2] = static_cast<BYTE>(row[3 * x + 2] * fr / 255);
        }
        ProgressStep();
    }
}

void CKV_Bitmap::BrightnessContrast(int brightness, int contrast) {
    if (m_valid != 1 || (brightness == 0 && contrast == 0))
        return;
    brightness = std::clamp(brightness, -100, 100);
    contrast = std::clamp(contrast, -100, 100);
    const int shift = brightness * 128 / 100;
    BYTE table[256];
    for (int i = 0; i < 256; ++i) {
        int f;
        if (contrast > 0) {
            const int k = (100 - contrast) * 128 / 100;
            if (i < 128 + shift - k)
                f = 0;
            else if (i > 128 + shift + k)
                f = 255;
            else
                f = (i - 128 - shift) * 100 / (101 - contrast) + 128;
        } else {
            f = (i + shift - 128) * (contrast + 100) / 100 + 128;
        }
        table[i] = static_cast<BYTE>(std::clamp(f + shift, 0, 255));
    }
    ProgressRange(BufferLength() / 1000);
    if (m_depth == CD_MONOCHROME)
        ConvertTo256Colors();
    if (m_depth == CD_16COLORS || m_depth == CD_256COLORS) {
        const int n = m_depth == CD_16COLORS ? 16 : 256;
        for (int i = 0; i < n; ++i) {
            const DWORD c = m_palette[i];
            m_palette[i] = table[Red(c)] | (table[Green(c)] << 8) | (table[Blue(c)] << 16);
        }
        return;
    }
    const int length = BufferLength();
    for (int i = 0; i < length; ++i) {
        m_pixels[static_cast<size_t>(i)] = table[m_pixels[static_cast<size_t>(i)]];
        if (i % 1000 == 0)
            ProgressStep();
    }
}

void CKV_Bitmap::SubLight(DWORD colour) {
    if (m_valid != 1)
        return;
    Negative();
    Filter(~colour & 0xFFFFFF);
    Negative();
}

void CKV_Bitmap::Negative() {
    if (m_valid != 1)
        return;
    const int length = BufferLength();
    ProgressRange(length / 100);
    if (m_depth == CD_16COLORS || m_depth == CD_256COLORS) {
        const int n = m_depth == CD_16COLORS ? 16 : 256;
        for (int i = 0; i < n; ++i)
            m_palette[i] = (m_palette[i] & 0xFF000000u) | (~m_palette[i] & 0xFFFFFFu);
        return;
    }
    for (int i = 0; i < length; ++i) {
        m_pixels[static_cast<size_t>(i)] = static_cast<BYTE>(~m_pixels[static_cast<size_t>(i)]);
        if ((i + 1) % 100 == 0)
            ProgressStep();
    }
}

// ---------------------------------------------------------------------------------------------
// Geometry

int CKV_Bitmap::Flip() {
    if (m_valid != 1)
        return -2;
    if (m_depth < CD_MONOCHROME || m_depth > CD_TRUECOLOR)
        return -5;
    const int w = m_header.bmWidth, h = m_header.bmHeight, bpp = m_header.bmBitsPixel;
    const int bpl = m_header.bmWidthBytes;
    ProgressRange(h);
    EmptyTarget();
    std::vector<BYTE> out(static_cast<size_t>(bpl) * h);
    for (int r = 0; r < h; ++r) {
        std::memcpy(out.data() + static_cast<size_t>(r) * bpl, Row(h - 1 - r), static_cast<size_t>(bpl));
        ProgressStep();
    }
    HandOver(w, h, bpp, std::move(out), m_depth);
    return 0;
}

int CKV_Bitmap::Mirror() {
    if (m_valid != 1)
        return -2;
    if (m_depth < CD_MONOCHROME || m_depth > CD_TRUECOLOR)
        return -5;
    const int w = m_header.bmWidth, h = m_header.bmHeight, bpp = m_header.bmBitsPixel;
    const int bpl = m_header.bmWidthBytes;
    ProgressRange(h);
    EmptyTarget();
    std::vector<BYTE> out(static_cast<size_t>(bpl) * h, 0);
    for (int r = 0; r < h; ++r) {
        const BYTE* src = Row(r);
        BYTE* dst = out.data() + static_cast<size_t>(r) * bpl;
        for (int x = 0; x < w; ++x)
            PutRawPixel(dst, x, bpp, RawPixel(src, w - 1 - x, bpp));
        ProgressStep();
    }
    HandOver(w, h, bpp, std::move(out), m_depth);
    return 0;
}

int CKV_Bitmap::Turn(int quarters) {
    if (m_valid != 1)
        return -2;
    if (m_depth < CD_MONOCHROME || m_depth > CD_TRUECOLOR || quarters < 0 || quarters > 3)
        return -5;
    const int w = m_header.bmWidth, h = m_header.bmHeight, bpp = m_header.bmBitsPixel;
    const int outW = quarters % 2 ? h : w, outH = quarters % 2 ? w : h;
    const int outRow = RowBytes(outW, bpp);
    ProgressRange(outH);
    EmptyTarget();
    std::vector<BYTE> out(static_cast<size_t>(outRow) * outH, 0);
    // (X, Y) and (x, y) count from the top left; buffer rows run from the bottom.
    for (int Y = 0; Y < outH; ++Y) {
        BYTE* dst = out.data() + static_cast<size_t>(outH - 1 - Y) * outRow;
        for (int X = 0; X < outW; ++X) {
            int x, y;
            switch (quarters) {
            case 0:
                x = X, y = Y;
                break;
            case 1:
                x = Y, y = h - 1 - X;
                break;
            case 2:
                x = w - 1 - X, y = h - 1 - Y;
                break;
            default:
                x = w - 1 - Y, y = X;
                break;
            }
            PutRawPixel(dst, X, bpp, RawPixel(Row(h - 1 - y), x, bpp));
        }
        ProgressStep();
    }
    HandOver(outW, outH, bpp, std::move(out), m_depth);
    return 0;
}

int CKV_Bitmap::SuperCut(QPoint p1, QPoint p2, QPoint p3, int W, int H) {
    if (m_valid != 1)
        return -2;
    if (p1 == p2 || p2 == p3 || p1 == p3)
        return -1;
    const int w = m_header.bmWidth, h = m_header.bmHeight, bpp = m_header.bmBitsPixel;
    const QPoint p4 = p1 + (p3 - p2);
    auto inside = [w, h](QPoint p) { return p.x() >= 0 && p.y() >= 0 && p.x() < w && p.y() < h; };
    if (W <= 0 || H <= 0 || !inside(p1) || !inside(p2) || !inside(p3) || !inside(p4))
        return -4;
    if (m_depth < CD_MONOCHROME || m_depth > CD_TRUECOLOR)
        return -5;
    const long long dx12 = p2.x() - p1.x(), dy12 = p2.y() - p1.y();
    const long long dx23 = p3.x() - p2.x(), dy23 = p3.y() - p2.y();
    const int outRow = RowBytes(W, bpp);
    if (static_cast<long long>(outRow) * H > INT_MAX)
        return -4;

    if (m_depth == CD_GRAYSCALE || m_depth == CD_TRUECOLOR) {
        const double len23 = std::sqrt(double(dx23 * dx23 + dy23 * dy23));
        const double len12 = std::sqrt(double(dx12 * dx12 + dy12 * dy12));
        if (len23 < 0.1 || len12 < 0.1)
            return -2;
        double rx = W / len23 / 1.5, ry = H / len12 / 1.5;
        if (rx < 0.7)
            rx = 1.0;
        if (ry < 0.7)
            ry = 1.0;
        const std::vector<double> us = SampleOffsets(rx), vs = SampleOffsets(ry);
        const long long count = static_cast<long long>(us.size()) * static_cast<long long>(vs.size());
        ProgressRange(H);
        EmptyTarget();
        std::vector<BYTE> out(static_cast<size_t>(outRow) * H, 0);
        const int channels = m_depth == CD_TRUECOLOR ? 3 : 1;
        std::vector<Span> columns, rows;
        for (int j = 0; j < H; ++j) {
            BYTE* dst = out.data() + static_cast<size_t>(H - 1 - j) * outRow;
            for (int i = 0; i < W; ++i) {
                const double cx = p1.x() + double(dx23) * i / W + double(dx12) * j / H;
                const double cy = p1.y() + double(dy23) * i / W + double(dy12) * j / H;
                // The sample grid is the product of its columns and rows; samples that land in the
                // same pixel are added once with their number, which gives the very same sums.
                CollectSpans(
                    us, [cx](double u) { return cx + u; }, w, columns);
                CollectSpans(
                    vs, [h, cy](double v) { return h - 1 - cy + v; }, h, rows);
                long long sum[3] = {0, 0, 0};
                for (const Span& row : rows) {
                    const BYTE* line = Row(row.index);
                    for (const Span& column : columns) {
                        const BYTE* s = line + channels * column.index;
                        const long long n = static_cast<long long>(row.count) * column.count;
                        for (int k = 0; k < channels; ++k)
                            sum[k] += n * s[k];
                    }
                }
                for (int k = 0; k < channels; ++k)
                    dst[channels * i + k] = static_cast<BYTE>(count ? sum[k] / count : 0);
            }
            ProgressStep();
        }
        HandOver(W, H, bpp, std::move(out), m_depth);
        return 0;
    }

    ProgressRange(H);
    EmptyTarget();
    std::vector<BYTE> out(static_cast<size_t>(outRow) * H, 0);
    for (int j = 0; j < H; ++j) {
        BYTE* dst = out.data() + static_cast<size_t>(H - 1 - j) * outRow;
        for (int i = 0; i < W; ++i) {
            const long long x = p1.x() + (dx12 * j) / H + (dx23 * i) / W;
            const long long y = p1.y() + (dy12 * j) / H + (dy23 * i) / W;
            PutRawPixel(dst, i, bpp, RawPixel(Row(h - 1 - static_cast<int>(y)), static_cast<int>(x), bpp));
        }
        ProgressStep();
    }
    HandOver(W, H, bpp, std::move(out), m_depth);
    return 0;
}

int CKV_Bitmap::Cut(QPoint p1, QPoint p2, QPoint p3) {
    if (m_valid != 1)
        return -2;
    const long long ax = p2.x() - p1.x(), ay = p2.y() - p1.y();
    const long long bx = p3.x() - p2.x(), by = p3.y() - p2.y();
    const double d12 = std::sqrt(double(ax * ax + ay * ay));
    const double d23 = std::sqrt(double(bx * bx + by * by));
    const int w = m_header.bmWidth, h = m_header.bmHeight;
    // The physical size follows the cut only when the cut succeeds.
    const double realW = m_realWidth * d23 / w, realH = m_realHeight * d12 / h;
    const int result = SuperCut(p1, p2, p3, static_cast<int>(1.1 * d23), static_cast<int>(1.1 * d12));
    if (result == 0) {
        m_realWidth = realW;
        m_realHeight = realH;
    }
    return result;
}
