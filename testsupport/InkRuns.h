#pragma once

#include <QImage>
#include <QRect>

#include <algorithm>
#include <vector>

namespace pw::test {

// A run of neighbouring image columns that hold ink, and where its ink begins and ends: in
// pixels of the image, with fractions.
struct InkRun {
    double left = 0;
    double right = 0;
};

// The runs of columns with ink inside area (pixels of the image) of black text on white.
// Glyph edges are grey on the screen and on a rendered sheet alike, so a column's ink is the
// coverage of its darkest pixel; a column counts from a faint coverage on, so that a stroke
// thinner than a pixel keeps a glyph whole, and a run's edge lies inside its outermost column by
// that column's coverage: a straight edge is told to a fraction of a pixel at every resolution.
inline std::vector<InkRun> InkRunsOf(const QImage& image, const QRect& area) {
    constexpr double kFaint = 0.15;
    const QRect r = area.intersected(image.rect());
    std::vector<double> cover(size_t(std::max(0, r.width())), 0.0);
    for (int x = r.left(); x <= r.right(); ++x)
        for (int y = r.top(); y <= r.bottom(); ++y)
            cover[size_t(x - r.left())] =
                std::max(cover[size_t(x - r.left())], 1.0 - qGray(image.pixel(x, y)) / 255.0);
    std::vector<InkRun> runs;
    for (size_t i = 0; i < cover.size(); ++i) {
        if (cover[i] < kFaint || (i > 0 && cover[i - 1] >= kFaint))
            continue;
        size_t j = i;
        while (j + 1 < cover.size() && cover[j + 1] >= kFaint)
            ++j;
        runs.push_back({r.left() + double(i) + 1 - std::min(1.0, cover[i]),
                        r.left() + double(j) + std::min(1.0, cover[j])});
    }
    return runs;
}

} // namespace pw::test
