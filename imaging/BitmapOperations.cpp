// The operations of CKV_Bitmap that change a held picture. Those that make new pixels build them
// in the work bitmap and hand them over, so the object holds either the old picture or the whole
// new one; the palette-only operations change the palette or the bytes in place.

#include "imaging/Bitmap.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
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

// A run of samples that land in one column (or buffer row) of the source; as a change, the
// difference of that number from the previous centre's (negative too).
struct Span {
    int index;
    int count;
};

// Calls use with the column (or row) of each offset from a centre, in the offsets' order: the
// position truncated towards zero and clamped into [0, size).
template <typename Position, typename Use>
inline void ForEachSampleIndex(const std::vector<double>& offsets, Position position, int size, Use use) {
    // The positions rise with the offsets (rounding keeps the order): when the first and the
    // last lie inside, all do and need no clamping.
    if (position(offsets.front()) >= 0.0 && position(offsets.back()) <= double(size - 1)) {
        for (double offset : offsets)
            use(static_cast<int>(position(offset)));
        return;
    }
    // Clamped before the conversion, which also keeps it defined; truncation and clamping give
    // the same index either way round. (min and max of doubles need no branch.)
    const double last = size - 1;
    for (double offset : offsets)
        use(static_cast<int>(std::min(std::max(position(offset), 0.0), last)));
}

// Writes the columns (or rows) that the offsets reach from a centre with the number of samples in
// each, and answers how many; spans has room for one per offset. Equal indexes are neighbours.
template <typename Position>
int CollectSpans(const std::vector<double>& offsets, Position position, int size, Span* spans) {
    int n = 0;
    ForEachSampleIndex(offsets, position, size, [&](int index) {
        if (n && spans[n - 1].index == index)
            ++spans[n - 1].count;
        else
            spans[n++] = {index, 1};
    });
    return n;
}

// The column (or row) of every sample from a centre; out has room for one per offset.
template <typename Position>
void SampleIndexes(const std::vector<double>& offsets, Position position, int size, int* out) {
    ForEachSampleIndex(offsets, position, size, [&out](int index) { *out++ = index; });
}

// The changes that turn the spans a into the spans b (both by rising index), into out (room for
// na + nb); answers how many.
int SpanChanges(const Span* a, int na, const Span* b, int nb, Span* out) {
    int n = 0, i = 0, k = 0;
    while (i < na || k < nb) {
        if (k == nb || (i < na && a[i].index < b[k].index)) {
            out[n++] = {a[i].index, -a[i].count};
            ++i;
        } else if (i == na || b[k].index < a[i].index) {
            out[n++] = b[k++];
        } else {
            if (b[k].count != a[i].count)
                out[n++] = {b[k].index, b[k].count - a[i].count};
            ++i, ++k;
        }
    }
    return n;
}

// The spans of a row of centres, each kept as the spans themselves or, when they are fewer, as
// the changes from the previous centre's. Sums over the spans then go from one centre to the next
// by the changes alone: a strong enlargement moves few samples into another pixel per step.
class SpanSteps {
public:
    template <typename Position>
    void Add(const std::vector<double>& offsets, Position position, int size) {
        m_next.resize(offsets.size());
        const int n = CollectSpans(offsets, position, size, m_next.data());
        m_low.push_back(m_next[0].index);
        m_high.push_back(m_next[size_t(n - 1)].index);
        m_changes.resize(m_last.size() + size_t(n));
        const int changes = m_ends.empty() ? n + 1
                                           : SpanChanges(m_last.data(), int(m_last.size()), m_next.data(), n,
                                                         m_changes.data());
        const bool direct = changes >= n;
        const Span* from = direct ? m_next.data() : m_changes.data();
        m_items.insert(m_items.end(), from, from + (direct ? n : changes));
        m_ends.push_back(m_items.size());
        m_direct.push_back(direct);
        m_last.assign(m_next.begin(), m_next.begin() + n);
    }
    bool Direct(size_t k) const { return m_direct[k]; }
    const Span* begin(size_t k) const { return m_items.data() + (k ? m_ends[k - 1] : 0); }
    const Span* end(size_t k) const { return m_items.data() + m_ends[k]; }
    // The smallest and the largest index of the spans of one centre, and of all.
    int Low(size_t k) const { return m_low[k]; }
    int High(size_t k) const { return m_high[k]; }
    int Lowest() const { return *std::min_element(m_low.begin(), m_low.end()); }
    int Highest() const { return *std::max_element(m_high.begin(), m_high.end()); }

private:
    std::vector<Span> m_items, m_last, m_next, m_changes;
    std::vector<size_t> m_ends;
    std::vector<bool> m_direct;
    std::vector<int> m_low, m_high;
};

// floor(n / d) by one multiplication with the reciprocal rounded up, m = ceil(2^32 / d): with
// e = m d - 2^32 < d, n m / 2^32 = n / d + n e / (d 2^32), which stays below the next integer
// while n e < 2^32. Sums of the cut are at most d * 255, so d < 2^11 gives n e < 2^19 * 2^11. The
// divisor is the number of samples of one output pixel, at most kMaxSamples + 1 a side (one more
// where the accumulated offsets fall short of the end).
static_assert((kMaxSamples + 2) * (kMaxSamples + 2) < 2048, "the cut's sample count must stay below 2^11");
class Quotient {
public:
    explicit Quotient(std::uint32_t d) : m_m(((std::uint64_t(1) << 32) + d - 1) / d) {
        Q_ASSERT(d > 0 && d < 2048);
    }
    BYTE operator()(std::uint32_t n) const { return static_cast<BYTE>((n * m_m) >> 32); }

private:
    std::uint64_t m_m;
};

// The source of the averaging: buffer rows of C bytes a pixel.
struct Source {
    const BYTE* bits;
    size_t bpl;
    int w, h;
    const BYTE* Row(int r) const { return bits + static_cast<size_t>(r) * bpl; }
};

// The sums are unsigned 32-bit: changes may take them below zero on the way, but the wrapped
// arithmetic is exact and every finished sum is a true one (at most 2^19).
inline std::uint32_t Times(int count, std::uint32_t value) {
    return static_cast<std::uint32_t>(count) * value;
}

// f(0) ... f(C - 1), written out: loops over the channels stay unrolled at -O2.
template <int C, typename F>
inline void ForChannels(F f) {
    static_assert(C == 1 || C == 3);
    f(0);
    if constexpr (C == 3) {
        f(1);
        f(2);
    }
}

// sum[0..C) = (direct ? 0 : sum) + the spans' counts times the C values at their indexes. The
// sums are added up in locals: stores through sum could alias the source bytes.
template <int C, typename Values>
inline void AddSpans(std::uint32_t* sum, bool direct, const Span* from, const Span* to, Values values) {
    static_assert(C == 1 || C == 3);
    std::uint32_t s0 = direct ? 0 : sum[0];
    if constexpr (C == 1) {
        for (const Span* s = from; s != to; ++s)
            s0 += Times(s->count, values(s->index)[0]);
        sum[0] = s0;
    } else {
        std::uint32_t s1 = direct ? 0 : sum[1], s2 = direct ? 0 : sum[2];
        for (const Span* s = from; s != to; ++s) {
            const auto* v = values(s->index);
            s0 += Times(s->count, v[0]);
            s1 += Times(s->count, v[1]);
            s2 += Times(s->count, v[2]);
        }
        sum[0] = s0, sum[1] = s1, sum[2] = s2;
    }
}

// A straight cut: the columns of an output pixel depend on i alone, its rows on j alone. The
// column sums of a source row for every i are made once and kept while the output lines still
// reach that row; each output line is the previous one plus its changes of rows.
template <int C, typename Step>
void AverageStraight(const Source& src, const SpanSteps& columns, const SpanSteps& rows, int W, int H,
                     const Quotient& average, BYTE* out, int outRow, Step step) {
    const size_t values = static_cast<size_t>(W) * C;
    std::vector<std::vector<std::uint32_t>> sums(static_cast<size_t>(src.h)), spare;
    std::vector<int> alive;
    const auto rowSums = [&](int r) -> const std::uint32_t* {
        std::vector<std::uint32_t>& t = sums[size_t(r)];
        if (t.empty()) {
            if (!spare.empty()) {
                t = std::move(spare.back());
                spare.pop_back();
            }
            t.resize(values);
            const BYTE* line = src.Row(r);
            const auto pixel = [line](int c) { return line + C * c; };
            for (int i = 0; i < W; ++i) {
                std::uint32_t* sum = t.data() + static_cast<size_t>(i) * C;
                if (!columns.Direct(size_t(i)))
                    std::copy(sum - C, sum, sum);
                AddSpans<C>(sum, columns.Direct(size_t(i)), columns.begin(size_t(i)), columns.end(size_t(i)),
                            pixel);
            }
            alive.push_back(r);
        }
        return t.data();
    };
    std::vector<std::uint32_t> acc(values, 0);
    for (int j = 0; j < H; ++j) {
        if (rows.Direct(size_t(j)))
            std::fill(acc.begin(), acc.end(), 0u);
        for (const Span* row = rows.begin(size_t(j)); row != rows.end(size_t(j)); ++row) {
            const std::uint32_t* t = rowSums(row->index);
            const std::uint32_t n = static_cast<std::uint32_t>(row->count);
            std::uint32_t* a = acc.data();
            for (size_t x = 0; x < values; ++x)
                a[x] += n * t[x];
        }
        BYTE* dst = out + static_cast<size_t>(H - 1 - j) * outRow;
        for (size_t x = 0; x < values; ++x)
            dst[x] = average(acc[x]);
        // Rows behind the window of this line are not reached again: the rows move steadily.
        for (size_t a = 0; a < alive.size();) {
            const int r = alive[a];
            if (r < rows.Low(size_t(j)) || r > rows.High(size_t(j))) {
                spare.push_back(std::move(sums[size_t(r)]));
                sums[size_t(r)].clear();
                alive[a] = alive.back();
                alive.pop_back();
            } else {
                ++a;
            }
        }
        step();
    }
}

// A quarter turn: the columns of an output pixel depend on j alone, its rows on i alone. Each
// output line holds the column sums of every source row the cut reaches (the previous line's plus
// its changes of columns); along the line, each pixel is the previous one plus its changes of
// rows.
template <int C, typename Step>
void AverageQuarter(const Source& src, const SpanSteps& columns, const SpanSteps& rows, int W, int H,
                    const Quotient& average, BYTE* out, int outRow, Step step) {
    const int low = rows.Lowest(), high = rows.Highest();
    std::vector<std::uint32_t> sums(static_cast<size_t>(high - low + 1) * C, 0);
    const auto rowSums = [&](int r) { return sums.data() + static_cast<size_t>(r - low) * C; };
    for (int j = 0; j < H; ++j) {
        for (int r = low; r <= high; ++r) {
            const BYTE* line = src.Row(r);
            AddSpans<C>(rowSums(r), columns.Direct(size_t(j)), columns.begin(size_t(j)),
                        columns.end(size_t(j)), [line](int c) { return line + C * c; });
        }
        BYTE* dst = out + static_cast<size_t>(H - 1 - j) * outRow;
        std::uint32_t sum[C] = {};
        for (int i = 0; i < W; ++i) {
            AddSpans<C>(sum, rows.Direct(size_t(i)), rows.begin(size_t(i)), rows.end(size_t(i)), rowSums);
            for (int k = 0; k < C; ++k)
                dst[C * i + k] = average(sum[k]);
        }
        step();
    }
}

// Turned by another angle: every output pixel has columns and rows of its own, summed afresh
// where the grid is small.
template <int C, typename Centre, typename Step>
void AverageTurned(const Source& src, const std::vector<double>& us, const std::vector<double>& vs,
                   Centre centre, int W, int H, const Quotient& average, BYTE* out, int outRow, Step step) {
    std::vector<Span> columns(us.size()), rows(vs.size());
    for (int j = 0; j < H; ++j) {
        BYTE* dst = out + static_cast<size_t>(H - 1 - j) * outRow;
        for (int i = 0; i < W; ++i) {
            const QPointF c = centre(i, j);
            const double cx = c.x(), cy = c.y();
            const int nc = CollectSpans(
                us, [cx](double u) { return cx + u; }, src.w, columns.data());
            const int nr = CollectSpans(
                vs, [&src, cy](double v) { return src.h - 1 - cy + v; }, src.h, rows.data());
            std::uint32_t sum[C] = {};
            for (int a = 0; a < nr; ++a) {
                const BYTE* line = src.Row(rows[size_t(a)].index);
                std::uint32_t part[C];
                AddSpans<C>(part, true, columns.data(), columns.data() + nc,
                            [line](int x) { return line + C * x; });
                ForChannels<C>([&](int k) { sum[k] += Times(rows[size_t(a)].count, part[k]); });
            }
            ForChannels<C>([&](int k) { dst[C * i + k] = average(sum[k]); });
        }
        step();
    }
}

// Turned by another angle with a large grid (a strong enlargement): from one output pixel to the
// next along a line only a few samples move into another column or row. Each sample's column
// and row are kept, and for every index of one axis that samples reach (the kept axis: the one
// whose samples move more often) its sum over the samples of the other axis. A kept sample that
// moves takes its index's sum out of the total and the new one's in; a sample of the other axis
// that moves changes every reached index's sum by the two pixels it leaves and enters.
template <int C, bool KeepColumns, typename Centre, typename Step>
void AverageTurnedLarge(const Source& src, const std::vector<double>& us, const std::vector<double>& vs,
                        Centre centre, int W, int H, const Quotient& average, BYTE* out, int outRow,
                        Step step) {
    const size_t nKept = KeepColumns ? us.size() : vs.size();
    const size_t nOther = KeepColumns ? vs.size() : us.size();
    const int keptSize = KeepColumns ? src.w : src.h;
    // The pixel at a kept index and an index of the other axis.
    const auto at = [&src](int kept, int other) {
        return KeepColumns ? src.Row(other) + C * kept : src.Row(kept) + C * other;
    };
    std::vector<int> columnNow(us.size()), rowNow(vs.size());
    std::vector<int>& keptNow = KeepColumns ? columnNow : rowNow;
    std::vector<int>& otherNow = KeepColumns ? rowNow : columnNow;
    std::vector<int> kept(nKept), other(nOther);
    // Per kept index: the samples in it, their sum over the other axis, and its place in the list
    // of reached indexes.
    std::vector<int> samples(static_cast<size_t>(keptSize), 0), place(static_cast<size_t>(keptSize), -1);
    std::vector<std::uint32_t> sums(static_cast<size_t>(keptSize) * C, 0);
    std::vector<int> reached;
    // A sample's move from one index (index) to another (count).
    std::vector<Span> moves;
    const auto sumOf = [&](int k) { return sums.data() + static_cast<size_t>(k) * C; };
    const auto enter = [&](int k) {
        if (samples[size_t(k)]++ == 0) {
            place[size_t(k)] = int(reached.size());
            reached.push_back(k);
            std::uint32_t* t = sumOf(k);
            ForChannels<C>([&](int m) { t[m] = 0; });
            for (int o : other) {
                const BYTE* p = at(k, o);
                ForChannels<C>([&](int m) { t[m] += p[m]; });
            }
        }
    };
    const auto leave = [&](int k) {
        if (--samples[size_t(k)] == 0) {
            const int pos = place[size_t(k)];
            reached[size_t(pos)] = reached.back();
            place[size_t(reached.back())] = pos;
            reached.pop_back();
            place[size_t(k)] = -1;
        }
    };
    for (int j = 0; j < H; ++j) {
        BYTE* dst = out + static_cast<size_t>(H - 1 - j) * outRow;
        std::uint32_t sum[C] = {};
        for (int i = 0; i < W; ++i) {
            const QPointF c = centre(i, j);
            const double cx = c.x(), cy = c.y();
            SampleIndexes(
                us, [cx](double u) { return cx + u; }, src.w, columnNow.data());
            SampleIndexes(
                vs, [&src, cy](double v) { return src.h - 1 - cy + v; }, src.h, rowNow.data());
            if (i == 0) {
                other = otherNow;
                for (size_t l = 0; l < nKept; ++l) {
                    kept[l] = keptNow[l];
                    enter(kept[l]);
                }
                for (int k : reached) {
                    const std::uint32_t* t = sumOf(k);
                    ForChannels<C>([&](int m) { sum[m] += Times(samples[size_t(k)], t[m]); });
                }
            } else {
                moves.clear();
                // The other axis moves seldom: one comparison of the whole list mostly does.
                if (!std::equal(other.begin(), other.end(), otherNow.begin()))
                    for (size_t l = 0; l < nOther; ++l)
                        if (otherNow[l] != other[l]) {
                            moves.push_back({other[l], otherNow[l]});
                            other[l] = otherNow[l];
                        }
                if (!moves.empty())
                    for (int k : reached) {
                        std::uint32_t d[C] = {};
                        for (const Span& move : moves) {
                            const BYTE* a = at(k, move.index);
                            const BYTE* b = at(k, move.count);
                            ForChannels<C>([&](int m) { d[m] += std::uint32_t(b[m]) - std::uint32_t(a[m]); });
                        }
                        std::uint32_t* t = sumOf(k);
                        const int n = samples[size_t(k)];
                        ForChannels<C>([&](int m) {
                            t[m] += d[m];
                            sum[m] += Times(n, d[m]);
                        });
                    }
                for (size_t l = 0; l < nKept; ++l) {
                    const int from = kept[l], to = keptNow[l];
                    if (to == from)
                        continue;
                    kept[l] = to;
                    const std::uint32_t* t = sumOf(from);
                    ForChannels<C>([&](int m) { sum[m] -= t[m]; });
                    leave(from);
                    enter(to);
                    t = sumOf(to);
                    ForChannels<C>([&](int m) { sum[m] += t[m]; });
                }
            }
            ForChannels<C>([&](int m) { dst[C * i + m] = average(sum[m]); });
        }
        for (int k : kept)
            leave(k);
        step();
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
        ProgressRange(H);
        EmptyTarget();
        std::vector<BYTE> out(static_cast<size_t>(outRow) * H, 0);
        AveragingCut(p1, QPoint(int(dx12), int(dy12)), QPoint(int(dx23), int(dy23)), W, H, rx, ry, out,
                     outRow);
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

// Every output pixel averages a grid of samples around its centre; the grid is the product of its
// columns and its rows, so it is summed as spans (a column or row with the number of samples in
// it) and never sample by sample, and from one output pixel or line to the next by the spans that
// changed. The sums are the same integers as a plain walk over the samples, so are the pixels.
void CKV_Bitmap::AveragingCut(QPoint p1, QPoint d12, QPoint d23, int W, int H, double rx, double ry,
                              std::vector<BYTE>& out, int outRow) {
    const Source src{m_pixels.data(), static_cast<size_t>(m_header.bmWidthBytes), m_header.bmWidth,
                     m_header.bmHeight};
    const double dx12 = d12.x(), dy12 = d12.y(), dx23 = d23.x(), dy23 = d23.y();
    const std::vector<double> us = SampleOffsets(rx), vs = SampleOffsets(ry);
    const Quotient average(std::uint32_t(us.size() * vs.size()));
    // The centre of output pixel (i, j) with the divisions made once per column and line. The sums
    // are formed in the order of the plain walk, p1 + (d23 i / W) + (d12 j / H), so they are its
    // very doubles; a zero difference adds +0.0 or -0.0, which changes no sum.
    std::vector<double> columnX(static_cast<size_t>(W)), columnY(static_cast<size_t>(W));
    std::vector<double> lineX(static_cast<size_t>(H)), lineY(static_cast<size_t>(H));
    for (int i = 0; i < W; ++i) {
        columnX[size_t(i)] = p1.x() + dx23 * i / W;
        columnY[size_t(i)] = p1.y() + dy23 * i / W;
    }
    for (int j = 0; j < H; ++j) {
        lineX[size_t(j)] = dx12 * j / H;
        lineY[size_t(j)] = dy12 * j / H;
    }
    const auto centre = [&](int i, int j) {
        return QPointF(columnX[size_t(i)] + lineX[size_t(j)], columnY[size_t(i)] + lineY[size_t(j)]);
    };
    const auto addColumns = [&](SpanSteps& steps, double cx) {
        steps.Add(
            us, [cx](double u) { return cx + u; }, src.w);
    };
    const auto addRows = [&](SpanSteps& steps, double cy) {
        steps.Add(
            vs, [&src, cy](double v) { return src.h - 1 - cy + v; }, src.h);
    };
    const auto step = [this] { ProgressStep(); };
    // A small grid costs less summed afresh than tracked. Along a line the columns of the samples
    // move by dx23 / W a pixel, the rows by dy23 / W: the axis of more moves is kept.
    const bool large = us.size() * vs.size() > 64;
    const bool keepColumns = double(us.size()) * std::abs(dx23) > double(vs.size()) * std::abs(dy23);
    const auto cut = [&](auto channels) {
        constexpr int C = decltype(channels)::value;
        // A centre's column does not change along the other output coordinate at all, to the last
        // bit, when that coordinate's difference is zero: the cut is summed per column and line.
        if (d12.x() == 0 && d23.y() == 0) {
            SpanSteps columns, rows;
            for (int i = 0; i < W; ++i)
                addColumns(columns, centre(i, 0).x());
            for (int j = 0; j < H; ++j)
                addRows(rows, centre(0, j).y());
            AverageStraight<C>(src, columns, rows, W, H, average, out.data(), outRow, step);
        } else if (d23.x() == 0 && d12.y() == 0) {
            SpanSteps columns, rows;
            for (int j = 0; j < H; ++j)
                addColumns(columns, centre(0, j).x());
            for (int i = 0; i < W; ++i)
                addRows(rows, centre(i, 0).y());
            AverageQuarter<C>(src, columns, rows, W, H, average, out.data(), outRow, step);
        } else if (!large) {
            AverageTurned<C>(src, us, vs, centre, W, H, average, out.data(), outRow, step);
        } else if (keepColumns) {
            AverageTurnedLarge<C, true>(src, us, vs, centre, W, H, average, out.data(), outRow, step);
        } else {
            AverageTurnedLarge<C, false>(src, us, vs, centre, W, H, average, out.data(), outRow, step);
        }
    };
    if (m_depth == CD_GRAYSCALE)
        cut(std::integral_constant<int, 1>{});
    else
        cut(std::integral_constant<int, 3>{});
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
