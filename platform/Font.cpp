#include "platform/Font.h"

#include "platform/FontEngine.h"

#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>

namespace pw {

Font Font::fromPointSize(int tenthsOfPoint, const QString& faceName) {
    Font f;
    f.face = faceName;
    f.height = -int(std::lround(tenthsOfPoint * 96.0 / 720.0));
    return f;
}

namespace {

// The faces of the original platform that forms name, and the installed family that stands in for
// each; no family stands for the GUI font.
struct Substitution {
    const char16_t* face;
    const char16_t* family;
};
constexpr Substitution kSubstitutions[] = {
    {u"Arial", u"Liberation Sans"},
    {u"Arial CE", u"Liberation Sans"},
    {u"Times New Roman", u"Liberation Serif"},
    {u"Times New Roman CE", u"Liberation Serif"},
    {u"Times", u"Liberation Serif"},
    {u"Courier New", u"Liberation Mono"},
    {u"MS Sans Serif", nullptr},
    {u"Helv", nullptr},
    {u"System", nullptr},
};

} // namespace

QString Font::substitutedFace(const QString& faceName) {
    const QString key = faceName.trimmed();
    for (const Substitution& s : kSubstitutions)
        if (key.compare(QStringView(s.face), Qt::CaseInsensitive) == 0)
            return s.family ? QString::fromUtf16(s.family)
                            : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    return faceName;
}

const QStringList& Font::substitutedFaceNames() {
    static const QStringList names = [] {
        QStringList list;
        for (const Substitution& s : kSubstitutions)
            if (s.family)
                list << QString::fromUtf16(s.face);
        return list;
    }();
    return names;
}

bool Font::faceExists(const QString& faceName) {
    const QString family = substitutedFace(faceName);
    return !family.isEmpty() && QFontDatabase::hasFamily(family);
}

namespace detail {

namespace {

// Raw fonts are expensive to make: one per (family, style) at a reference size, and a bounded
// set of sized copies.
constexpr double kReferencePixels = 1000.0;
constexpr int kMaxSizedFonts = 256;

struct StyleKey {
    QString family;
    bool bold;
    bool italic;
    bool operator==(const StyleKey&) const = default;
};

size_t qHash(const StyleKey& k, size_t seed = 0) {
    return ::qHash(k.family, seed) ^ (size_t(k.bold) << 1) ^ (size_t(k.italic) << 2);
}

struct SizedKey {
    StyleKey style;
    double pixels;
    bool operator==(const SizedKey&) const = default;
};

size_t qHash(const SizedKey& k, size_t seed = 0) {
    return qHash(k.style, seed) ^ ::qHash(k.pixels, seed);
}

QMutex cacheMutex;

QRawFont referenceFont(const StyleKey& key) {
    static QHash<StyleKey, QRawFont> cache;
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    QFont qf(key.family);
    qf.setPixelSize(int(kReferencePixels));
    qf.setWeight(key.bold ? QFont::Bold : QFont::Normal);
    qf.setItalic(key.italic);
    qf.setHintingPreference(QFont::PreferNoHinting);
    qf.setStyleStrategy(QFont::PreferOutline);
    QRawFont raw = QRawFont::fromFont(qf);
    cache.insert(key, raw);
    return raw;
}

QRawFont sizedFont(const StyleKey& style, double pixels) {
    static QHash<SizedKey, QRawFont> cache;
    const SizedKey key{style, pixels};
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    QRawFont raw = referenceFont(style);
    if (raw.isValid())
        raw.setPixelSize(pixels);
    if (cache.size() >= kMaxSizedFonts)
        cache.clear();
    cache.insert(key, raw);
    return raw;
}

// What scaleFont answered for a face, style and device size: every text drawn asks again, and
// the face's substitution, the metrics and the stretch are the same each time.
struct ScaledKey {
    QString face;
    bool bold;
    bool italic;
    double heightPixels;
    double widthPixels;
    bool operator==(const ScaledKey&) const = default;
};

size_t qHash(const ScaledKey& k, size_t seed = 0) {
    return ::qHash(k.face, seed) ^ ::qHash(k.heightPixels, seed) ^ (::qHash(k.widthPixels, seed) << 1) ^
           (size_t(k.bold) << 3) ^ (size_t(k.italic) << 4);
}

constexpr int kMaxScaledFonts = 1024;

ScaledFont scaleFontUncached(const Font& font, double heightPixels, double widthPixels);

} // namespace

ScaledFont scaleFont(const Font& font, double heightPixels, double widthPixels) {
    static QHash<ScaledKey, ScaledFont> cache;
    const ScaledKey key{font.face, font.weight >= 600, font.italic, heightPixels, widthPixels};
    ScaledFont out;
    {
        QMutexLocker lock(&cacheMutex);
        auto it = cache.constFind(key);
        if (it != cache.constEnd()) {
            out = *it;
        } else {
            lock.unlock();
            out = scaleFontUncached(font, heightPixels, widthPixels);
            lock.relock();
            if (cache.size() >= kMaxScaledFonts)
                cache.clear();
            cache.insert(key, out);
        }
    }
    out.underline = font.underline;
    out.strikeOut = font.strikeOut;
    return out;
}

namespace {

ScaledFont scaleFontUncached(const Font& font, double heightPixels, double widthPixels) {
    ScaledFont out;
    QString family = Font::substitutedFace(font.face);
    if (family.isEmpty())
        family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    const StyleKey style{family, font.weight >= 600, font.italic};

    QMutexLocker lock(&cacheMutex);
    const QRawFont ref = referenceFont(style);
    if (!ref.isValid())
        return out;
    // A cell height asks for ascent + descent; the em follows from the face's proportions.
    const double cellPerEm = (ref.ascent() + ref.descent()) / ref.pixelSize();
    double em = heightPixels > 0 ? heightPixels / cellPerEm : std::abs(heightPixels);
    if (heightPixels == 0)
        em = 16;
    em = std::max(em, 0.01);
    out.raw = sizedFont(style, em);
    if (!out.raw.isValid())
        return out;
    out.ascent = out.raw.ascent();
    out.descent = out.raw.descent();
    out.leading = std::max(0.0, double(out.raw.leading()));
    const double naturalAverage = out.raw.averageCharWidth();
    if (widthPixels > 0 && naturalAverage > 0) {
        // Glyphs stretched far beyond their height are of no use to anyone, and the glyph
        // rasterisers fail on them (a few pixels high and hundreds wide): the width is bounded by
        // the height, whatever the object's proportions or the zoom.
        const double widest = kMaxWidthToHeight * std::max(out.ascent + out.descent, 1.0);
        out.stretch = std::clamp(std::min(widthPixels, widest) / naturalAverage, 1.0 / 256, 256.0);
    }
    out.averageCharWidth = naturalAverage * out.stretch;
    return out;
}

} // namespace

QList<double> characterAdvances(const ScaledFont& font, const QString& text, bool kerning) {
    QList<double> out;
    if (!font.isValid() || text.isEmpty())
        return out;
    // Character to glyph through the character map alone: no shaping, so no ligatures and one
    // glyph per character, as the widths arrays of the callers expect.
    const QList<quint32> glyphs = font.raw.glyphIndexesForString(text);
    const QList<QPointF> adv = font.raw.advancesForGlyphIndexes(
        glyphs, kerning ? QRawFont::KernedAdvances | QRawFont::UseDesignMetrics : QRawFont::UseDesignMetrics);
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i)
        out.append(i < adv.size() ? adv[i].x() * font.stretch : 0.0);
    return out;
}

} // namespace detail

} // namespace pw
