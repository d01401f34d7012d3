#pragma once

#include "platform/Font.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QTransform>

#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;

namespace pw {

// Colours as the model stores them: red in the lowest byte, then green, then blue.
using ColorRef = quint32;

constexpr ColorRef rgb(int r, int g, int b) {
    return ColorRef(r & 0xFF) | (ColorRef(g & 0xFF) << 8) | (ColorRef(b & 0xFF) << 16);
}
constexpr int redOf(ColorRef c) {
    return int(c & 0xFF);
}
constexpr int greenOf(ColorRef c) {
    return int((c >> 8) & 0xFF);
}
constexpr int blueOf(ColorRef c) {
    return int((c >> 16) & 0xFF);
}
// The top byte is not looked at: callers that give it a meaning (0xFF000000, "automatic")
// resolve it before converting.
inline QColor toQColor(ColorRef c) {
    return QColor(redOf(c), greenOf(c), blueOf(c));
}
inline ColorRef fromQColor(const QColor& c) {
    return rgb(c.red(), c.green(), c.blue());
}

// Rectangles are read as the drawing code writes them: left = x(), top = y(),
// right = x() + width(), bottom = y() + height(); the right and bottom edges are not part of the
// area, and width or height may be negative (y-up mappings, mirrored rectangles).
inline int rectRight(const QRect& r) {
    return r.x() + r.width();
}
inline int rectBottom(const QRect& r) {
    return r.y() + r.height();
}
inline QRect rectFromEdges(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left, bottom - top);
}
// The same area with left <= right and top <= bottom.
QRect normalizedRect(const QRect& r);

enum class MapMode {
    Text = 1,     // one logical unit per device pixel, y down
    LoMetric = 2, // a tenth of a millimetre per unit, y up
    Isotropic = 7,
    Anisotropic = 8,
};

// The whole mapping of logical to device units:
// device = (logical - windowOrigin) * viewportExtent / windowExtent + viewportOrigin.
struct Mapping {
    MapMode mode = MapMode::Text;
    QPoint windowOrigin;
    QSize windowExtent{1, 1};
    QPoint viewportOrigin;
    QSize viewportExtent{1, 1};
    bool operator==(const Mapping&) const = default;
};

// Pen style words as the model stores them (the platform's own bit values).
namespace PenStyle {
constexpr int Solid = 0;
constexpr int Dash = 1;
constexpr int Dot = 2;
constexpr int DashDot = 3;
constexpr int DashDotDot = 4;
constexpr int Null = 5;
constexpr int InsideFrame = 6;
constexpr int StyleMask = 0x0F;
constexpr int EndCapRound = 0x000;
constexpr int EndCapSquare = 0x100;
constexpr int EndCapFlat = 0x200;
constexpr int EndCapMask = 0xF00;
constexpr int JoinRound = 0x0000;
constexpr int JoinBevel = 0x1000;
constexpr int JoinMiter = 0x2000;
constexpr int JoinMask = 0xF000;
constexpr int Geometric = 0x10000;
} // namespace PenStyle

// A pen. Without PenStyle::Geometric it is a simple pen: width 0 is one device pixel whatever the
// mapping; dashed and dotted styles are drawn only one pixel wide (a wider styled pen draws solid);
// ends and joins are round. A geometric pen takes its ends and joins from the style word. With the
// inside-frame style, closed figures shrink so that the whole pen stays inside their rectangle.
// Widths are logical units, converted with the horizontal scale of the mapping.
// A pen that could not exist (see isValid) draws as the one-pixel black solid pen.
struct Pen {
    int style = PenStyle::Solid;
    int width = 0;
    ColorRef color = 0;
    bool operator==(const Pen&) const = default;
    // A known style, a width not below 0, and end and join bits only on a geometric pen.
    bool isValid() const;
};

// Hatch styles of hatched brushes: 8 by 8 device-pixel patterns.
namespace Hatch {
constexpr int Horizontal = 0;
constexpr int Vertical = 1;
constexpr int ForwardDiagonal = 2; // top left to bottom right
constexpr int BackwardDiagonal = 3;
constexpr int Cross = 4;
constexpr int DiagonalCross = 5;
} // namespace Hatch

// A brush that could not exist (an unknown kind or hatch) paints solid black.
struct Brush {
    enum Kind { Solid = 0, Hollow = 1, Hatched = 2 };
    int kind = Solid;
    ColorRef color = 0xFFFFFF;
    int hatch = Hatch::Horizontal;
    bool operator==(const Brush&) const = default;
    bool isValid() const;
};

// Text alignment flags: how the reference point of a text relates to its box.
namespace TextAlign {
constexpr int Left = 0;
constexpr int Right = 2;
constexpr int Center = 6;
constexpr int HorizontalMask = 6;
constexpr int Top = 0;
constexpr int Bottom = 8;
constexpr int Baseline = 24;
constexpr int VerticalMask = 24;
} // namespace TextAlign

enum class BackgroundMode { Transparent = 1, Opaque = 2 };

// Raster operations of pens and brushes. Inverting and xor need a raster target (a QImage);
// elsewhere they draw as copy.
enum class RasterOp { CopyPen, Not, XorPen };

// Text metrics of the selected font in logical units.
struct TextMetrics {
    int height = 0; // ascent + descent
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int averageCharWidth = 0;
};

// The drawing facade over QPainter: carries the mapping and reproduces the drawing rules that the
// form code was written against (integer rounding of the mapping, pixel rules of pens and
// figures, hatch patterns fixed to device pixels, text aligned by flags and turned by the font's
// escapement). Coordinates are logical units of the current mapping unless a name says otherwise.
//
// A Dc draws into any QPaintDevice (QImage, QPrinter, QPdfWriter), or into a painter already
// begun (a widget's paint event). It starts with the text mapping, a one-pixel black pen, a white
// solid brush, black text, a white text background and a transparent background mode.
class Dc {
public:
    // Begins a painter of its own on the device (ended by the destructor). When the painter
    // cannot begin (a failed printer, a QImage format Qt cannot paint on) the context is not
    // active: it maps and measures but draws nothing.
    explicit Dc(QPaintDevice* device);
    // Draws through a painter that is already active; its transform at this moment defines the
    // device units. The painter's own state is put back when the context goes.
    explicit Dc(QPainter* painter);
    // A context that measures but draws nothing: dpi and size of a virtual device.
    Dc(int dpiX, int dpiY, QSize devicePixels);
    ~Dc();
    Dc(const Dc&) = delete;
    Dc& operator=(const Dc&) = delete;

    bool isActive() const { return m_painter != nullptr; }
    QPainter* painter() const { return m_painter; }
    int dpiX() const { return m_dpiX; }
    int dpiY() const { return m_dpiY; }
    QSize deviceSize() const { return m_deviceSize; }
    // True for printers and PDF writers; the print layout of barcodes depends on it.
    bool isPrinter() const { return m_printer; }
    void setPrinter(bool printer) { m_printer = printer; }

    // --- mapping
    // To draw in device units for a while: keep mapping(), setMapMode(MapMode::Text) (the
    // origins stay in force), and setMapping() with the kept one afterwards.
    const Mapping& mapping() const { return m_state.mapping; }
    void setMapping(const Mapping& mapping);
    MapMode mapMode() const { return m_state.mapping.mode; }
    // Text resets both extents to 1; LoMetric and Isotropic set a tenth of a millimetre per unit
    // with y up; Anisotropic keeps the extents. Origins stay.
    void setMapMode(MapMode mode);
    // Extents take effect in the isotropic and anisotropic modes only; isotropic shrinks one
    // viewport extent so that a unit is equally long on both axes.
    void setWindowExtent(QSize extent);
    void setViewportExtent(QSize extent);
    void setWindowOrigin(QPoint origin);
    void setViewportOrigin(QPoint origin);
    void offsetViewportOrigin(int dx, int dy);
    // Isotropic, window extent (1000, 1000), viewport extent (v, v): v pixels per 100 mm of page.
    void setPageMapping(int pixelsPer1000, QPoint viewportOrigin);
    // Isotropic, 1016 units per 4 inches of the device: a tenth of a millimetre per unit, y down.
    void setPrinterMapping();

    // Points and rectangles between logical and device units, rounded to the nearest integer
    // (halves upwards). Rectangles convert both corners and are not normalised.
    QPoint logicalToDevice(QPoint p) const;
    QPoint deviceToLogical(QPoint p) const;
    QRect logicalToDevice(const QRect& r) const;
    QRect deviceToLogical(const QRect& r) const;
    // Distances (no origins); signs follow the axes.
    QSize logicalToDeviceSize(QSize s) const;
    QSize deviceToLogicalSize(QSize s) const;

    // --- attributes
    const Pen& pen() const { return m_state.pen; }
    void setPen(const Pen& pen) { m_state.pen = pen; }
    const Brush& brush() const { return m_state.brush; }
    void setBrush(const Brush& brush) { m_state.brush = brush; }
    // Device pixel at which the hatch patterns start.
    QPoint brushOrigin() const { return m_state.brushOrigin; }
    void setBrushOrigin(QPoint devicePoint) { m_state.brushOrigin = devicePoint; }
    RasterOp rasterOp() const { return m_state.rasterOp; }
    void setRasterOp(RasterOp op) { m_state.rasterOp = op; }
    const Font& font() const { return m_state.font; }
    void setFont(const Font& font) { m_state.font = font; }
    ColorRef textColor() const { return m_state.textColor; }
    void setTextColor(ColorRef c) { m_state.textColor = c; }
    ColorRef backgroundColor() const { return m_state.backgroundColor; }
    void setBackgroundColor(ColorRef c) { m_state.backgroundColor = c; }
    BackgroundMode backgroundMode() const { return m_state.backgroundMode; }
    void setBackgroundMode(BackgroundMode m) { m_state.backgroundMode = m; }
    int textAlign() const { return m_state.textAlign; }
    void setTextAlign(int flags) { m_state.textAlign = flags; }
    // Smooth (filtered) scaling of stretched images; off by default (nearest pixel).
    bool smoothStretch() const { return m_state.smoothStretch; }
    void setSmoothStretch(bool on) { m_state.smoothStretch = on; }

    // --- clipping (kept in device pixels; the rectangles given are logical)
    void intersectClipRect(const QRect& logical);
    void excludeClipRect(const QRect& logical);
    void setClipRect(const QRect& logical);
    void resetClip();
    bool hasClip() const { return m_state.hasClip; }
    // The smallest logical rectangle around the area that can be drawn (normalised).
    QRect clipBox() const;
    bool rectVisible(const QRect& logical) const;

    // --- saving the whole state (mapping, attributes, clip, current position)
    // Returns the level of the saved state (1 for the first).
    int saveState();
    // Brings back the state saved at the given level (the last one for -1) and drops it and every
    // later one. Returns false when there is no such level.
    bool restoreState(int level = -1);

    // --- lines and figures
    QPoint currentPosition() const { return m_state.position; }
    void moveTo(QPoint p) { m_state.position = p; }
    // From the current position to p, without the pixel at p; p becomes the current position.
    void lineTo(QPoint p);
    void drawLine(QPoint from, QPoint to);
    void drawPolyline(const QList<QPoint>& points);
    // Closed figures: outlined with the pen and filled with the brush. The outline of a one-pixel
    // pen covers left..right-1 and top..bottom-1; with the null pen the fill covers one pixel less
    // on the right and at the bottom.
    void drawRectangle(const QRect& r);
    // corner: width and height of the ellipse that rounds the corners.
    void drawRoundRect(const QRect& r, QSize corner);
    void drawEllipse(const QRect& r);
    void drawPolygon(const QList<QPoint>& points);
    // Fill without outline, left..right-1 and top..bottom-1 after mapping.
    void fillRect(const QRect& r, const Brush& brush);
    void fillSolidRect(const QRect& r, ColorRef color);

    // --- images
    // One image pixel per device pixel, the top-left pixel at the logical point.
    void drawImage(QPoint logicalTopLeft, const QImage& image);
    // The source part of the image stretched over the logical rectangle (mirrored when the
    // rectangle's direction on the device differs from the image's).
    void stretchImage(const QRect& dest, const QImage& image, const QRect& source);
    void stretchImage(const QRect& dest, const QImage& image) { stretchImage(dest, image, image.rect()); }
    // The rectangle filled black, whatever pen and brush (the blackness operation).
    void fillBlackness(const QRect& dest);

    // --- text in the selected font, text colour and alignment
    void drawText(QPoint p, const QString& text);
    // Explicit advance of every character in logical units (advances[i] moves from character i to
    // i + 1; missing entries fall back to the font's own). With clip, nothing is drawn outside that
    // logical rectangle.
    void drawText(QPoint p, const QString& text, const std::vector<int>& advances,
                  const QRect* clip = nullptr);
    void drawText(QPoint p, const QString& text, const QList<int>& advances, const QRect* clip = nullptr);

    // Measuring, in logical units of this context. The extent has no kerning (the sum of the
    // characters' own advances) and the height of the font's cell.
    QSize textExtent(const QString& text) const;
    TextMetrics textMetrics() const;
    // Advance of every character into out (text.size() entries), with the pair kerning towards
    // the next character when asked. False when there is no usable font.
    bool characterAdvances(const QString& text, bool kerning, int* out) const;

private:
    struct State {
        Mapping mapping;
        Pen pen;
        Brush brush;
        QPoint brushOrigin;
        RasterOp rasterOp = RasterOp::CopyPen;
        Font font;
        ColorRef textColor = 0;
        ColorRef backgroundColor = 0xFFFFFF;
        BackgroundMode backgroundMode = BackgroundMode::Transparent;
        int textAlign = TextAlign::Left | TextAlign::Top;
        bool smoothStretch = false;
        bool hasClip = false;
        QRegion clip; // device pixels
        QPoint position;
    };

    void initDevice(QPaintDevice* device);
    double scaleX() const;
    double scaleY() const;
    const Pen& effectivePen() const;
    int penDeviceWidth() const;
    void applyClip();
    void prepare(); // painter transform, composition mode and clip for the next call
    void drawClosed(const QRect& r, int kind, QSize corner);
    QPointF logicalToDeviceF(QPoint p) const; // not rounded
    void drawTextImpl(QPoint p, const QString& text, const int* advances, qsizetype count, const QRect* clip);
    void setExtent(QSize& target, QSize extent);
    void fixIsotropic();

    QPainter* m_painter = nullptr;
    std::unique_ptr<QPainter> m_ownPainter;
    QTransform m_base; // painter transform that defines device units
    int m_dpiX = 96;
    int m_dpiY = 96;
    QSize m_deviceSize;
    bool m_printer = false;
    bool m_rasterOps = false;
    State m_state;
    std::vector<State> m_saved;
};

} // namespace pw
