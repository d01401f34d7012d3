/*
 * Draws figures, images and text given in logical units onto a QPainter, or only measures and
 * converts when there is no painter. Settings collect in m_state; a drawing call converts its
 * points to device pixels itself, lets prepare() load the painter from m_state, then makes its own
 * adjustments, which therefore have to come after prepare(). The painter works in the m_base
 * transform, so the mapping never passes through Qt. The clip is the exception to this lazy
 * loading: it is held in device pixels and handed to the painter at once by applyClip(). Saving
 * and restoring copies m_state as a whole.
 */
#include "platform/Dc.h"

#include "platform/FontEngine.h"

#include <QGlyphRun>
#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace pw {

namespace {

// Converted coordinates stay within this bound, so that the difference of two of them (a width)
// still fits an int.
constexpr int kCoordinateLimit = (1 << 30) - 1;
// Device pens and fonts larger than these are drawn at these sizes (the font engines' metrics
// overflow not far above the font limit; 16384 pixels are 69 cm at 600 dpi).
constexpr int kDeviceSizeLimit = 1 << 16;
constexpr int kFontPixelLimit = 1 << 14;

// Nearest integer, halves upwards, within the coordinate bound (no undefined conversion).
int roundToInt(double v) {
    // Only NaN differs from itself. It would also fail both range tests below and reach the int
    // conversion, which is undefined for it.
    if (!(v == v))
        return 0;
    // Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2. Rounding away from zero
    // would make a shape change size when it is moved across the origin.
    const double r = std::floor(v + 0.5);
    if (r >= double(kCoordinateLimit))
        return kCoordinateLimit;
    if (r <= -double(kCoordinateLimit))
        return -kCoordinateLimit;
    return int(r);
}

// Selects the branch in drawClosed(), where the rectangle is the default case.
enum FigureKind { FigureRectangle, FigureRoundRect, FigureEllipse };

// Hatch patterns, one byte per row from the top, the leftmost pixel in the highest bit.
constexpr uchar kHatchBits[6][8] = {
    {0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, // horizontal
    {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}, // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, // top left to bottom right
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, // bottom left to top right
    {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}, // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}, // diagonal cross
};

// Dash patterns of one-pixel styled pens, in pixels: on, off, on, off...
QList<qreal> dashPattern(int style) {
    // Expects the style already masked with StyleMask. An empty list means an unbroken line. Qt
    // counts dash lengths in pen widths, so the numbers are pixels for a one-pixel pen, while a
    // geometric Dash pen 5 pixels wide gets 90 on and 30 off.
    switch (style) {
    case PenStyle::Dash:
        return {18, 6};
    case PenStyle::Dot:
        return {3, 3};
    case PenStyle::DashDot:
        return {9, 6, 3, 6};
    case PenStyle::DashDotDot:
        return {9, 3, 3, 3, 3, 3};
    default:
        return {};
    }
}

// Without engine support for raster operations, inverting and xor fall back to plain painting in
// the pen's and brush's own colours.
QPainter::CompositionMode compositionFor(RasterOp op, bool supported) {
    if (supported) {
        if (op == RasterOp::Not)
            return QPainter::RasterOp_NotDestination;
        if (op == RasterOp::XorPen)
            return QPainter::RasterOp_SourceXorDestination;
    }
    return QPainter::CompositionMode_SourceOver;
}

} // namespace

// Checked by effectivePen() on use, so an invalid pen can be stored in the state without harm to
// the drawing.
bool Pen::isValid() const {
    if (width < 0)
        return false;
    const int known = PenStyle::StyleMask | PenStyle::EndCapMask | PenStyle::JoinMask | PenStyle::Geometric;
    if (style & ~known)
        return false;
    if ((style & PenStyle::StyleMask) > PenStyle::InsideFrame)
        return false;
    // End cap and join bits are accepted only together with Geometric; a plain pen carrying them
    // is invalid as a whole.
    if (!(style & PenStyle::Geometric))
        return (style & (PenStyle::EndCapMask | PenStyle::JoinMask)) == 0;
    return (style & PenStyle::EndCapMask) <= PenStyle::EndCapFlat &&
           (style & PenStyle::JoinMask) <= PenStyle::JoinMiter;
}

// makeBrush() uses hatch as a row index into kHatchBits, so it has to make this check before it
// builds the tile.
bool Brush::isValid() const {
    if (kind == Hatched)
        return hatch >= Hatch::Horizontal && hatch <= Hatch::DiagonalCross;
    return kind == Solid || kind == Hollow;
}

// Orders the edges so that a rectangle of negative width or height covers the same area with a
// positive one: edges 30 and 10 become left 10, right 30. Mappings with a reversed axis produce
// such rectangles.
QRect normalizedRect(const QRect& r) {
    const int l = std::min(r.x(), rectRight(r));
    const int rr = std::max(r.x(), rectRight(r));
    const int t = std::min(r.y(), rectBottom(r));
    const int b = std::max(r.y(), rectBottom(r));
    return rectFromEdges(l, t, rr, b);
}

// --- construction

Dc::Dc(QPaintDevice* device) {
    // If painting cannot begin, m_painter stays null: drawing calls then do nothing, while mapping
    // and text measuring still work with the device's resolution read below.
    if (device) {
        m_ownPainter = std::make_unique<QPainter>();
        if (m_ownPainter->begin(device))
            m_painter = m_ownPainter.get();
        else
            m_ownPainter.reset();
    }
    // Comes after begin(), because a painter has a paint engine to ask about raster operations
    // only while it is active.
    initDevice(device);
}

// A borrowed painter: save() here is matched by restore() in the destructor, so the caller gets
// its settings back. Its present transform becomes m_base, on top of which all drawing happens.
// The painter has to outlive this object.
Dc::Dc(QPainter* painter) {
    if (painter && painter->isActive()) {
        m_painter = painter;
        m_painter->save();
        m_base = painter->worldTransform();
        initDevice(painter->device());
    }
}

// Measuring without a painter. The resolution is kept at 1 or more because fixIsotropic() divides
// by it.
Dc::Dc(int dpiX, int dpiY, QSize devicePixels)
    : m_dpiX(std::max(1, dpiX)), m_dpiY(std::max(1, dpiY)), m_deviceSize(devicePixels) {}

// Ends an owned painter or hands a borrowed one back in its saved state, never both.
Dc::~Dc() {
    if (m_ownPainter)
        m_ownPainter->end();
    else if (m_painter)
        m_painter->restore();
}

// With a null device the members keep their initial values.
void Dc::initDevice(QPaintDevice* device) {
    if (!device)
        return;
    m_dpiX = std::max(1, device->logicalDpiX());
    m_dpiY = std::max(1, device->logicalDpiY());
    m_deviceSize = QSize(device->width(), device->height());
    // True for paged Qt devices in general, such as a PDF writer, not just for physical printers.
    m_printer = dynamic_cast<QPagedPaintDevice*>(device) != nullptr;
    if (m_painter && m_painter->paintEngine())
        m_rasterOps = m_painter->paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
}

// --- mapping

void Dc::setMapping(const Mapping& mapping) {
    // Repairs the copy so that no extent is zero: a zero window extent would be a divisor in
    // scaleX() and scaleY(), a zero viewport extent one in deviceToLogical(). If either side is
    // zero, both sides of that extent become 1.
    m_state.mapping = mapping;
    Mapping& m = m_state.mapping;
    if (m.windowExtent.width() == 0 || m.windowExtent.height() == 0)
        m.windowExtent = QSize(1, 1);
    if (m.viewportExtent.width() == 0 || m.viewportExtent.height() == 0)
        m.viewportExtent = QSize(1, 1);
}

// Leaves both origins alone. Anisotropic also keeps the extents of the previous mode as the
// starting point for the setters.
void Dc::setMapMode(MapMode mode) {
    Mapping& m = m_state.mapping;
    m.mode = mode;
    switch (mode) {
    case MapMode::Text:
        m.windowExtent = QSize(1, 1);
        m.viewportExtent = QSize(1, 1);
        break;
    case MapMode::LoMetric:
    case MapMode::Isotropic:
        // 254 tenths of a millimetre per inch; y grows upwards.
        m.windowExtent = QSize(254, 254);
        // At 96 dpi, 254 units span 96 pixels, so a unit is a tenth of a millimetre.
        m.viewportExtent = QSize(m_dpiX, -m_dpiY);
        break;
    case MapMode::Anisotropic:
        break;
    }
}

void Dc::setWindowExtent(QSize extent) {
    setExtent(m_state.mapping.windowExtent, extent);
}

void Dc::setViewportExtent(QSize extent) {
    setExtent(m_state.mapping.viewportExtent, extent);
}

// Shared by both extent setters. Text and LoMetric have fixed extents, so calls in those modes are
// ignored and the mode must be set first; an extent with a zero side is ignored too, which keeps
// the scales finite and non-zero.
void Dc::setExtent(QSize& target, QSize extent) {
    const MapMode mode = m_state.mapping.mode;
    if (mode != MapMode::Isotropic && mode != MapMode::Anisotropic)
        return;
    if (extent.width() == 0 || extent.height() == 0)
        return;
    target = extent;
    // Either extent can upset the equal scales, so each change refits the viewport. The fit works
    // on the viewport as already shrunk, not on the size once asked for.
    if (mode == MapMode::Isotropic)
        fixIsotropic();
}

// Shrinks the viewport extent of the axis with the larger scale so that a unit has the same
// physical length on both axes; signs are kept.
void Dc::fixIsotropic() {
    Mapping& m = m_state.mapping;
    // Pixels per unit divided by pixels per inch gives inches per unit, which compares fairly when
    // the two resolutions differ. With window 1000 x 1000, viewport 200 x 100 and 96 dpi both
    // ways, x is twice as large, so the width becomes 200 * 0.5 = 100.
    const double xdim = std::abs(double(m.viewportExtent.width()) / m.windowExtent.width()) / m_dpiX;
    const double ydim = std::abs(double(m.viewportExtent.height()) / m.windowExtent.height()) / m_dpiY;
    if (xdim > ydim) {
        const int sign = m.viewportExtent.width() >= 0 ? 1 : -1;
        int v = roundToInt(m.viewportExtent.width() * (ydim / xdim));
        // A width rounded to 0 becomes 1 or -1, so the scale stays non-zero and keeps its
        // direction.
        m.viewportExtent.setWidth(v == 0 ? sign : v);
    } else if (ydim > xdim) {
        const int sign = m.viewportExtent.height() >= 0 ? 1 : -1;
        int v = roundToInt(m.viewportExtent.height() * (xdim / ydim));
        m.viewportExtent.setHeight(v == 0 ? sign : v);
    }
}

void Dc::setWindowOrigin(QPoint origin) {
    m_state.mapping.windowOrigin = origin;
}
void Dc::setViewportOrigin(QPoint origin) {
    m_state.mapping.viewportOrigin = origin;
}
void Dc::offsetViewportOrigin(int dx, int dy) {
    m_state.mapping.viewportOrigin += QPoint(dx, dy);
}

// The positive viewport height replaces the negative one from setMapMode(), so y grows downwards.
// With equal resolutions 500 pixels per 1000 units gives a scale of 0.5; otherwise the larger axis
// is shrunk. pixelsPer1000 has to be non-zero for setExtent() to accept it.
void Dc::setPageMapping(int pixelsPer1000, QPoint viewportOrigin) {
    setMapMode(MapMode::Isotropic);
    setWindowExtent(QSize(1000, 1000));
    setViewportExtent(QSize(pixelsPer1000, pixelsPer1000));
    setViewportOrigin(viewportOrigin);
}

// 1016 units on four inches are 254 per inch, so a unit is again a tenth of a millimetre, but with
// y growing downwards. At 600 dpi the scale is 2400 / 1016, about 2.36 pixels per unit. The
// viewport origin is not changed.
void Dc::setPrinterMapping() {
    setMapMode(MapMode::Isotropic);
    setWindowExtent(QSize(1016, 1016));
    setViewportExtent(QSize(m_dpiX * 4, m_dpiY * 4));
}

// Negative when the axis is reversed; code that needs a length takes the absolute value.
double Dc::scaleX() const {
    const Mapping& m = m_state.mapping;
    return double(m.viewportExtent.width()) / m.windowExtent.width();
}

double Dc::scaleY() const {
    const Mapping& m = m_state.mapping;
    return double(m.viewportExtent.height()) / m.windowExtent.height();
}

// Works in double from the first subtraction, so distant coordinates cannot overflow an int. With
// scale 0.5 and viewport origin 10, x = 25 gives 22.5 and so pixel 23.
QPoint Dc::logicalToDevice(QPoint p) const {
    const Mapping& m = m_state.mapping;
    return QPoint(roundToInt((double(p.x()) - m.windowOrigin.x()) * scaleX() + m.viewportOrigin.x()),
                  roundToInt((double(p.y()) - m.windowOrigin.y()) * scaleY() + m.viewportOrigin.y()));
}

// The inverse up to rounding: with the same scale and origin, pixel 23 goes back to 26, not to the
// 25 it came from.
QPoint Dc::deviceToLogical(QPoint p) const {
    const Mapping& m = m_state.mapping;
    return QPoint(roundToInt((double(p.x()) - m.viewportOrigin.x()) / scaleX() + m.windowOrigin.x()),
                  roundToInt((double(p.y()) - m.viewportOrigin.y()) / scaleY() + m.windowOrigin.y()));
}

// Converts the edges, not the size, so rectangles that share a logical edge share the device edge,
// without gap or overlap. Widths may therefore vary: at scale 0.5, units 0 to 1 cover one pixel
// and units 1 to 2 none. The result is not normalised and can have negative sides.
QRect Dc::logicalToDevice(const QRect& r) const {
    const QPoint a = logicalToDevice(QPoint(r.x(), r.y()));
    const QPoint b = logicalToDevice(QPoint(rectRight(r), rectBottom(r)));
    return rectFromEdges(a.x(), a.y(), b.x(), b.y());
}

QRect Dc::deviceToLogical(const QRect& r) const {
    const QPoint a = deviceToLogical(QPoint(r.x(), r.y()));
    const QPoint b = deviceToLogical(QPoint(rectRight(r), rectBottom(r)));
    return rectFromEdges(a.x(), a.y(), b.x(), b.y());
}

// Ignores the origins and keeps signs, so a reversed axis turns a positive size negative.
QSize Dc::logicalToDeviceSize(QSize s) const {
    return QSize(roundToInt(s.width() * scaleX()), roundToInt(s.height() * scaleY()));
}

QSize Dc::deviceToLogicalSize(QSize s) const {
    return QSize(roundToInt(s.width() / scaleX()), roundToInt(s.height() / scaleY()));
}

// --- clipping

void Dc::intersectClipRect(const QRect& logical) {
    // The clip is stored in device pixels, so later changes to the mapping do not move it.
    const QRect d = normalizedRect(logicalToDevice(logical));
    QRegion base = m_state.hasClip ? m_state.clip : QRegion(QRect(QPoint(0, 0), m_deviceSize));
    // With no known device area there is nothing to intersect with, so the rectangle itself
    // becomes the clip.
    if (!m_state.hasClip && m_deviceSize.isEmpty())
        base = QRegion(d);
    m_state.clip = base.intersected(d);
    m_state.hasClip = true;
    applyClip();
}

void Dc::excludeClipRect(const QRect& logical) {
    const QRect d = normalizedRect(logicalToDevice(logical));
    // When no clip is set yet, the rectangle is cut out of the whole device area.
    const QRegion base = m_state.hasClip ? m_state.clip : QRegion(QRect(QPoint(0, 0), m_deviceSize));
    m_state.clip = base.subtracted(d);
    m_state.hasClip = true;
    applyClip();
}

void Dc::setClipRect(const QRect& logical) {
    // Replaces the former clip instead of narrowing it, and is not cut to the device area.
    m_state.clip = QRegion(normalizedRect(logicalToDevice(logical)));
    m_state.hasClip = true;
    applyClip();
}

void Dc::resetClip() {
    m_state.clip = QRegion();
    m_state.hasClip = false;
    applyClip();
}

QRect Dc::clipBox() const {
    // Without a clip the whole device counts as the box. The way back to logical units rounds, so
    // the box can differ slightly from the rectangle that set the clip.
    const QRect d = m_state.hasClip ? m_state.clip.boundingRect() : QRect(QPoint(0, 0), m_deviceSize);
    return normalizedRect(deviceToLogical(d));
}

// A rectangle that shrinks to no pixels is not visible. Without a clip and without a known device
// size, anything else is.
bool Dc::rectVisible(const QRect& logical) const {
    const QRect d = normalizedRect(logicalToDevice(logical));
    if (d.isEmpty())
        return false;
    if (m_state.hasClip)
        return m_state.clip.intersects(d);
    return m_deviceSize.isEmpty() || QRect(QPoint(0, 0), m_deviceSize).intersects(d);
}

void Dc::applyClip() {
    if (!m_painter)
        return;
    // Qt reads a clip region in the transform current at the time of the call, so m_base must be
    // in place first.
    m_painter->setWorldTransform(m_base);
    if (m_state.hasClip)
        m_painter->setClipRegion(m_state.clip);
    else
        m_painter->setClipping(false);
}

// --- state

int Dc::saveState() {
    // The returned level counts from 1 and can be given to restoreState().
    m_saved.push_back(m_state);
    return int(m_saved.size());
}

bool Dc::restoreState(int level) {
    // Negative levels count back from the newest: with three states saved, -1 becomes 3 and -3
    // becomes 1. Zero and levels out of range are refused with the state unchanged.
    if (level < 0)
        level = int(m_saved.size()) + 1 + level;
    if (level < 1 || level > int(m_saved.size()))
        return false;
    m_state = m_saved[size_t(level - 1)];
    // Drops the restored level together with those saved after it, so a level can be restored only
    // once.
    m_saved.resize(size_t(level - 1));
    // Pen, brush and the rest reach the painter with the next prepare(), but the clip has to be
    // passed on now.
    applyClip();
    return true;
}

// --- pens, brushes

const Pen& Dc::effectivePen() const {
    // Static, so the returned reference stays valid when an invalid pen is replaced by the default
    // one.
    static const Pen fallback;
    return m_state.pen.isValid() ? m_state.pen : fallback;
}

// Only the horizontal scale counts, also where the vertical one differs. A line never vanishes:
// width 1 at scale 0.25 still gives one pixel.
int Dc::penDeviceWidth() const {
    const Pen& p = effectivePen();
    if (p.width <= 0)
        return 1;
    return std::clamp(std::abs(roundToInt(p.width * scaleX())), 1, kDeviceSizeLimit);
}

namespace {

QBrush makeBrush(const Brush& b, QPoint origin, BackgroundMode mode, ColorRef background) {
    if (!b.isValid())
        return QBrush(Qt::black);
    switch (b.kind) {
    case Brush::Hollow:
        return Qt::NoBrush;
    case Brush::Hatched: {
        QImage tile(8, 8, QImage::Format_ARGB32);
        // The gaps between hatch lines show the background colour in opaque mode and leave what
        // lies beneath otherwise.
        tile.fill(mode == BackgroundMode::Opaque ? toQColor(background) : QColor(Qt::transparent));
        const QRgb ink = toQColor(b.color).rgba();
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if (kHatchBits[b.hatch][y] & (0x80 >> x))
                    tile.setPixel(x, y, ink);
        QBrush brush(tile);
        // Shifts the tile in device pixels, with no conversion by the mapping. The pattern is tied
        // to this origin and not to the figure, so neighbouring figures continue each other's
        // hatching.
        brush.setTransform(QTransform::fromTranslate(origin.x(), origin.y()));
        return brush;
    }
    default:
        return QBrush(toQColor(b.color));
    }
}

} // namespace

// Needs a painter; callers test for one first. It sets pen, brush, transform and composition mode
// anew each time, so a drawing method may change these afterwards without putting them back.
void Dc::prepare() {
    m_painter->setWorldTransform(m_base);
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    m_painter->setCompositionMode(compositionFor(m_state.rasterOp, m_rasterOps));
    const Pen& p = effectivePen();
    const int style = p.style & PenStyle::StyleMask;
    if (style == PenStyle::Null) {
        m_painter->setPen(Qt::NoPen);
    } else {
        QPen qp(toQColor(p.color));
        const int w = penDeviceWidth();
        const bool geometric = p.style & PenStyle::Geometric;
        // A plain pen is dashed only at one device pixel. The same pen scaled wider takes the
        // other branch, where it is solid with round caps and joins.
        if (!geometric && w <= 1) {
            qp.setWidth(1);
            // Cosmetic keeps the line at one pixel whatever m_base scales by. drawClosed() also
            // reads this flag to choose its geometry.
            qp.setCosmetic(true);
            qp.setCapStyle(Qt::FlatCap);
            const QList<qreal> dashes = dashPattern(style);
            if (!dashes.isEmpty())
                qp.setDashPattern(dashes);
        } else {
            qp.setWidth(w);
            qp.setCosmetic(false);
            Qt::PenCapStyle cap = Qt::RoundCap;
            Qt::PenJoinStyle join = Qt::RoundJoin;
            if (geometric) {
                const int c = p.style & PenStyle::EndCapMask;
                cap = c == PenStyle::EndCapFlat     ? Qt::FlatCap
                      : c == PenStyle::EndCapSquare ? Qt::SquareCap
                                                    : Qt::RoundCap;
                const int j = p.style & PenStyle::JoinMask;
                join = j == PenStyle::JoinBevel   ? Qt::BevelJoin
                       : j == PenStyle::JoinMiter ? Qt::MiterJoin
                                                  : Qt::RoundJoin;
                // Geometric dashes scale with the pen's width.
                const QList<qreal> dashes = dashPattern(style);
                if (!dashes.isEmpty())
                    qp.setDashPattern(dashes);
            }
            qp.setCapStyle(cap);
            qp.setJoinStyle(join);
        }
        m_painter->setPen(qp);
    }
    m_painter->setBrush(
        makeBrush(m_state.brush, m_state.brushOrigin, m_state.backgroundMode, m_state.backgroundColor));
}

// --- lines and figures

void Dc::lineTo(QPoint p) {
    const QPoint from = m_state.position;
    // Moves even without a painter, so a run of lineTo() calls keeps its position.
    m_state.position = p;
    if (!m_painter)
        return;
    prepare();
    const QPoint a = logicalToDevice(from);
    const QPoint b = logicalToDevice(p);
    // A flat-capped line covers the pixels whose centres lie past its start and up to its end
    // point, so both one-pixel and wide lines leave out their last pixel.
    m_painter->drawLine(a, b);
}

void Dc::drawLine(QPoint from, QPoint to) {
    // Leaves the current position at the end point, as the two calls would separately.
    moveTo(from);
    lineTo(to);
}

void Dc::drawPolyline(const QList<QPoint>& points) {
    if (!m_painter || points.size() < 2)
        return;
    prepare();
    QPolygon poly;
    for (const QPoint& p : points)
        poly << logicalToDevice(p);
    m_painter->setBrush(Qt::NoBrush);
    m_painter->drawPolyline(poly);
}

void Dc::drawPolygon(const QList<QPoint>& points) {
    if (!m_painter || points.size() < 2)
        return;
    prepare();
    QPolygon poly;
    for (const QPoint& p : points)
        poly << logicalToDevice(p);
    // The outline is closed by Qt, and parts that the polygon covers twice stay unfilled.
    m_painter->drawPolygon(poly, Qt::OddEvenFill);
}

void Dc::drawRectangle(const QRect& r) {
    drawClosed(r, FigureRectangle, QSize());
}
void Dc::drawRoundRect(const QRect& r, QSize corner) {
    drawClosed(r, FigureRoundRect, corner);
}
void Dc::drawEllipse(const QRect& r) {
    drawClosed(r, FigureEllipse, QSize());
}

// Normalises first, so reversed axes and negative sizes draw the same figure. prepare() comes
// before the geometry because the path depends on the pen it builds.
void Dc::drawClosed(const QRect& r, int kind, QSize corner) {
    if (!m_painter)
        return;
    const QRect d = normalizedRect(logicalToDevice(r));
    if (d.width() <= 0 || d.height() <= 0)
        return;
    prepare();
    const QPen qp = m_painter->pen();
    const int style = effectivePen().style & PenStyle::StyleMask;
    // The figure's path: pixel edges for one-pixel outlines and fills, pixel centres for a wide
    // pen centred on the frame, and a frame moved inwards by half the pen for the inside frame.
    QRectF path;
    double inset = 0;
    if (qp.style() == Qt::NoPen || qp.isCosmetic()) {
        // The outline's last column is the pixel before the right edge: a frame from 10 to 20 gets
        // a path 9 wide, touching pixels 10 and 19. Without a pen the fill ends one pixel sooner
        // on the right and at the bottom.
        path = QRectF(d.x(), d.y(), d.width() - 1, d.height() - 1);
    } else if (style == PenStyle::InsideFrame) {
        // A pen 4 wide moves the path in by 2 on each side, so the outer edge of the stroke lies
        // on the frame. The lower bound of 0 holds when the pen is wider than the figure.
        const double w = qp.widthF();
        inset = w / 2.0;
        path =
            QRectF(d.x() + inset, d.y() + inset, std::max(0.0, d.width() - w), std::max(0.0, d.height() - w));
    } else {
        path = QRectF(d.x() + 0.5, d.y() + 0.5, d.width() - 1, d.height() - 1);
    }
    switch (kind) {
    case FigureEllipse:
        m_painter->drawEllipse(path);
        break;
    case FigureRoundRect: {
        // The corner gives the full width and height of the rounding ellipse, hence the halving.
        // Taking off the inset keeps the outer curve as asked: corner 20 and pen 4 give radius 8
        // for the path and 10 outside.
        const QSize c = logicalToDeviceSize(corner);
        const double rx = std::max(0.0, std::abs(c.width()) / 2.0 - inset);
        const double ry = std::max(0.0, std::abs(c.height()) / 2.0 - inset);
        if (rx <= 0 || ry <= 0)
            m_painter->drawRect(path);
        else
            m_painter->drawRoundedRect(path, rx, ry, Qt::AbsoluteSize);
        break;
    }
    default:
        // The plain single call below is enough without a fill, or with a wide pen.
        if (qp.isCosmetic() && m_painter->brush().style() != Qt::NoBrush) {
            // Inside and outline do not overlap, so that inverting and xor touch every pixel once.
            const QBrush brush = m_painter->brush();
            m_painter->setPen(Qt::NoPen);
            m_painter->drawRect(QRectF(d.x() + 1, d.y() + 1, d.width() - 2, d.height() - 2));
            m_painter->setPen(qp);
            m_painter->setBrush(Qt::NoBrush);
            m_painter->drawRect(path);
            m_painter->setBrush(brush);
        } else {
            m_painter->drawRect(path);
        }
        break;
    }
}

void Dc::fillRect(const QRect& r, const Brush& brush) {
    if (!m_painter)
        return;
    const QRect d = normalizedRect(logicalToDevice(r));
    if (d.isEmpty())
        return;
    prepare();
    // Fills ignore the raster operation. Unlike a rectangle drawn without a pen, the fill covers
    // the full width: edges 10 and 20 give ten columns.
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter->fillRect(
        d, makeBrush(brush, m_state.brushOrigin, m_state.backgroundMode, m_state.backgroundColor));
}

void Dc::fillSolidRect(const QRect& r, ColorRef color) {
    Brush b;
    b.color = color;
    fillRect(r, b);
}

// --- images

void Dc::drawImage(QPoint logicalTopLeft, const QImage& image) {
    if (!m_painter || image.isNull())
        return;
    prepare();
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Only the corner passes through the mapping; the image keeps its own size.
    m_painter->drawImage(logicalToDevice(logicalTopLeft), image);
}

void Dc::stretchImage(const QRect& dest, const QImage& image, const QRect& source) {
    if (!m_painter || image.isNull())
        return;
    const QRect d = logicalToDevice(dest);
    // Tests for zero and not for isEmpty(), because negative sides are meaningful here: they ask
    // for mirroring.
    if (d.width() == 0 || d.height() == 0 || source.width() == 0 || source.height() == 0)
        return;
    prepare();
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, m_state.smoothStretch);
    // Mirrored when exactly one of the two is reversed; two reversals cancel out. A mapping with y
    // upwards counts as one, through the sign of d.
    const bool mirrorX = (d.width() < 0) != (source.width() < 0);
    const bool mirrorY = (d.height() < 0) != (source.height() < 0);
    const QRect src = normalizedRect(source);
    const QRect target = normalizedRect(d);
    if (mirrorX || mirrorY)
        m_painter->drawImage(target, image.copy(src).mirrored(mirrorX, mirrorY));
    else
        m_painter->drawImage(target, image, src);
}

void Dc::fillBlackness(const QRect& dest) {
    if (!m_painter)
        return;
    // Unlike fillRect(), takes no brush and depends on none of the colours in the state.
    const QRect d = normalizedRect(logicalToDevice(dest));
    if (d.isEmpty())
        return;
    prepare();
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter->fillRect(d, Qt::black);
}

// --- text

namespace {

// A font scaled to device pixels, with the scales needed to turn its measures back into logical
// units.
struct DeviceFont {
    detail::ScaledFont font;
    double sx = 1; // device pixels per logical unit, horizontally and vertically (absolute)
    double sy = 1;
};

} // namespace

static DeviceFont deviceFontFor(const Font& f, double scaleX, double scaleY) {
    DeviceFont out;
    out.sx = std::abs(scaleX);
    out.sy = std::abs(scaleY);
    // The size stays fractional: a font rounded to whole pixels would run short or long by the
    // rounding times the text's length, and what the screen shows would not be what prints.
    const int h = f.height == 0 ? -16 : f.height;
    // A height of 0 stands for -16 units. The size is limited as an absolute value and its sign
    // put back for scaleFont(). At least one pixel is kept, so tiny zooms still yield a font.
    const double hp = std::clamp(std::abs(double(h)) * out.sy, 1.0, double(kFontPixelLimit));
    // A width of 0 or less is passed on as 0.
    const double wp = std::min(double(kFontPixelLimit), std::max(0, f.width) * out.sx);
    out.font = detail::scaleFont(f, h > 0 ? hp : -hp, wp);
    return out;
}

void Dc::drawText(QPoint p, const QString& text) {
    drawTextImpl(p, text, nullptr, 0, nullptr);
}

void Dc::drawText(QPoint p, const QString& text, const std::vector<int>& advances, const QRect* clip) {
    drawTextImpl(p, text, advances.data(), qsizetype(advances.size()), clip);
}

void Dc::drawText(QPoint p, const QString& text, const QList<int>& advances, const QRect* clip) {
    drawTextImpl(p, text, advances.constData(), advances.size(), clip);
}

// The unrounded form of logicalToDevice(), for text, where rounding has to wait until alignment
// and rotation are added.
QPointF Dc::logicalToDeviceF(QPoint p) const {
    const Mapping& m = m_state.mapping;
    return QPointF((double(p.x()) - m.windowOrigin.x()) * scaleX() + m.viewportOrigin.x(),
                   (double(p.y()) - m.windowOrigin.y()) * scaleY() + m.viewportOrigin.y());
}

void Dc::drawTextImpl(QPoint p, const QString& text, const int* advances, qsizetype count,
                      const QRect* clip) {
    // Works in a frame turned with the text: lays out offsets along the baseline, finds the
    // baseline's height, then rounds points on the device and turns them back for the painter.
    if (!m_painter || text.isEmpty())
        return;
    const DeviceFont df = deviceFontFor(m_state.font, scaleX(), scaleY());
    const detail::ScaledFont& sf = df.font;
    if (!sf.isValid())
        return;
    const QList<double> own = detail::characterAdvances(sf, text, false);
    const qsizetype n = text.size();

    // Offsets along the baseline in device pixels, not rounded: every glyph's position is
    // rounded once, as a whole, below. Given logical advances are summed first and the sum
    // converted, so the characters do not drift by accumulated rounding.
    QList<double> pos(n + 1, 0.0);
    double logicalSum = 0;
    double deviceSum = 0;
    for (qsizetype i = 0; i < n; ++i) {
        // Advances of 10 units at 0.35 pixels per unit give offsets 3.5, 7 and 10.5; rounding each
        // advance first would give 4, 8 and 12. Characters beyond the given advances use the
        // font's own, and surplus advances are ignored.
        if (advances && i < count) {
            logicalSum += advances[i];
            deviceSum = logicalSum * df.sx;
        } else {
            deviceSum += own[i];
            logicalSum = deviceSum / df.sx;
        }
        pos[i + 1] = deviceSum;
    }
    const double total = pos[n];

    double ox = 0;
    // A text 40 pixels long starts at -40 when right-aligned and at -20 when centred.
    switch (m_state.textAlign & TextAlign::HorizontalMask) {
    case TextAlign::Right:
        ox = -total;
        break;
    case TextAlign::Center:
        ox = -total / 2.0;
        break;
    default:
        break;
    }
    // The cell as the font has it, not in the whole pixels textMetrics reports: the baseline is
    // put on a pixel once, below, so a text stands at the height where it prints on every device.
    const double ascent = sf.ascent;
    const double cell = sf.ascent + sf.descent;
    double baseline = 0;
    // The offset is downwards from the given point. With ascent 12 and descent 3, top alignment
    // puts the baseline 12 below it and bottom alignment 3 above it.
    switch (m_state.textAlign & TextAlign::VerticalMask) {
    case TextAlign::Baseline:
        baseline = 0;
        break;
    case TextAlign::Bottom:
        baseline = ascent - cell;
        break;
    default:
        baseline = ascent;
        break;
    }

    prepare();
    // Must come while the transform is still m_base, since the rectangle is in device pixels, and
    // before the turned frame is set. It narrows the stored clip for this text only.
    if (clip)
        m_painter->setClipRegion(QRegion(normalizedRect(logicalToDevice(*clip))), Qt::IntersectClip);
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter->setRenderHint(QPainter::Antialiasing, false);

    // Escapement turns counter-clockwise as seen on the device (device y grows downwards). The
    // painter works in the turned frame; a point (u, v) on the baseline, u along it, lies at
    // origin + turn(u, v) on the device.
    const QPointF origin = logicalToDeviceF(p);
    QTransform turn;
    // Escapement counts tenths of a degree, so 900 is a quarter turn. Qt's positive angles run
    // clockwise with y downwards, hence the minus.
    turn.rotate(-m_state.font.escapement / 10.0);
    const QTransform back = turn.inverted();
    const QPointF along = turn.map(QPointF(1, 0));
    // Put on a whole device pixel: the opaque background's corners.
    auto onPixel = [&](double u, double v) {
        const QPointF d = origin + turn.map(QPointF(u, v));
        return back.map(QPointF(roundToInt(d.x()), roundToInt(d.y())));
    };
    // A glyph keeps its exact place along the baseline: unhinted glyphs are rasterised at
    // fractions of a pixel, so each lands where it prints at any zoom instead of up to half a
    // pixel away. Across the baseline the point goes to a whole pixel, so a line stays as sharp.
    auto onBaseline = [&](double u, double v) {
        const QPointF d = origin + turn.map(QPointF(u, v));
        const QPointF whole(roundToInt(d.x()), roundToInt(d.y()));
        // Only the part of the remainder that lies along the baseline is added back. For unturned
        // text a point at (10.3, 20.4) becomes (10.3, 20).
        const QPointF rest = d - whole;
        return back.map(whole + along * (rest.x() * along.x() + rest.y() * along.y()));
    };
    // Qt applies the left factor first: the text is turned, then placed by the base transform.
    const QTransform frame = turn * m_base;
    m_painter->setWorldTransform(frame);

    // Filled before the glyphs, over the full advance and the full cell height.
    if (m_state.backgroundMode == BackgroundMode::Opaque) {
        const QPointF a = onPixel(ox, baseline - ascent);
        const QPointF b = onPixel(ox + total, baseline - ascent + cell);
        m_painter->fillRect(QRectF(a, b).normalized(), toQColor(m_state.backgroundColor));
    }

    QGlyphRun run;
    run.setRawFont(sf.raw);
    run.setGlyphIndexes(sf.raw.glyphIndexesForString(text));
    QList<QPointF> positions;
    positions.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF g = onBaseline(ox + pos[i], baseline);
        // The stretch transform set below multiplies x again, so it is divided out here: with
        // stretch 2, position 30 is stored as 15. Only the glyph shapes end up wider.
        positions.append(QPointF(g.x() / sf.stretch, g.y()));
    }
    run.setPositions(positions);
    run.setUnderline(sf.underline);
    run.setStrikeOut(sf.strikeOut);
    // As the leftmost factor the stretch acts before the turn, so it widens along the baseline at
    // any angle.
    if (sf.stretch != 1.0)
        m_painter->setWorldTransform(QTransform::fromScale(sf.stretch, 1.0) * frame);
    m_painter->setPen(toQColor(m_state.textColor));
    m_painter->drawGlyphRun(QPointF(0, 0), run);

    m_painter->setWorldTransform(m_base);
    // Replaces the narrowed clip by the stored one, or switches clipping off if there is none.
    if (clip)
        applyClip();
}

TextMetrics Dc::textMetrics() const {
    TextMetrics tm;
    const DeviceFont df = deviceFontFor(m_state.font, scaleX(), scaleY());
    const detail::ScaledFont& sf = df.font;
    if (!sf.isValid())
        return tm;
    // Whole device pixels first, as a device reports them, then logical units.
    const int ascent = roundToInt(sf.ascent);
    const int height = roundToInt(sf.ascent + sf.descent);
    tm.height = roundToInt(height / df.sy);
    tm.ascent = roundToInt(ascent / df.sy);
    // Taken as the difference, so that ascent and descent add up to the height despite rounding.
    tm.descent = tm.height - tm.ascent;
    tm.internalLeading = tm.height - roundToInt(roundToInt(sf.raw.pixelSize()) / df.sy);
    tm.externalLeading = roundToInt(roundToInt(sf.leading) / df.sy);
    tm.averageCharWidth = roundToInt(roundToInt(sf.averageCharWidth) / df.sx);
    return tm;
}

QSize Dc::textExtent(const QString& text) const {
    const DeviceFont df = deviceFontFor(m_state.font, scaleX(), scaleY());
    if (!df.font.isValid())
        return QSize();
    long long sum = 0;
    // Sums whole pixels per character, so the result can differ from the length drawText() covers
    // with the font's own advances: three of 3.4 pixels count as 9, not 10.2.
    for (double a : detail::characterAdvances(df.font, text, false))
        sum += roundToInt(a);
    return QSize(roundToInt(double(sum) / df.sx), textMetrics().height);
}

// The caller provides room in out for the advances of the whole text. When the font is not valid,
// nothing is written.
bool Dc::characterAdvances(const QString& text, bool kerning, int* out) const {
    const DeviceFont df = deviceFontFor(m_state.font, scaleX(), scaleY());
    if (!df.font.isValid())
        return false;
    const QList<double> adv = detail::characterAdvances(df.font, text, kerning);
    // Rounded to a pixel, then to a unit: 3.4 pixels at scale 0.35 become 3 and then 9 units,
    // where one rounding would give 10.
    for (qsizetype i = 0; i < adv.size(); ++i)
        out[i] = roundToInt(roundToInt(adv[i]) / df.sx);
    return true;
}

} // namespace pw
