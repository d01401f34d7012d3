/*
 * Lays a colour-swatch button over an existing widget and forwards its clicks to that widget if it
 * is itself a button. Replace finds the widget by object name under a parent, stops it painting
 * and takes its place; SetColor stores the colour and asks for a redraw. Painting then runs from
 * paintEvent, which looks the widget up again and works out the state, to DrawButton, which draws
 * one of two styles.
 */
#include "imaging/Button.h"

#include <QPainter>

namespace {

// Red sits in the low byte, then green, then blue, and the top byte is ignored: 0x0000FF is red,
// 0xFF0000 is blue.
QColor Colour(std::uint32_t c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// A raised or sunken frame one pixel wide around (x, y, cx, cy): top and left in one colour,
// bottom and right in the other, the bottom-right corner going to the second.
void Frame3d(QPainter& p, int x, int y, int cx, int cy, const QColor& topLeft, const QColor& bottomRight) {
    // Stopping one pixel short leaves the top-right and bottom-left corners to the second colour
    // too.
    p.fillRect(x, y, cx - 1, 1, topLeft);
    p.fillRect(x, y, 1, cy - 1, topLeft);
    p.fillRect(x + cx - 1, y, 1, cy, bottomRight);
    p.fillRect(x, y + cy - 1, cx, 1, bottomRight);
}

// The disabled look: face with a pattern of shadow dots on every second line.
void DisabledArea(QPainter& p, const QRect& area, const QColor& face, const QColor& shadow) {
    p.fillRect(area, face);
    // Halving y shifts the dots by one column from one dotted line to the next: y = 4 takes even
    // x, y = 6 takes odd x.
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((y / 2 + x) % 2 == 0)
                p.fillRect(x, y, 1, 1, shadow);
}

} // namespace

CKV_Button::CKV_Button(QWidget* parent) : QAbstractButton(parent) {}

CKV_Button::~CKV_Button() = default;

QWidget* CKV_Button::FindItem() const {
    if (!m_parent)
        return nullptr;
    return m_parent->findChild<QWidget*>(QStringLiteral("c%1").arg(m_id));
}

void CKV_Button::Replace(int id, QWidget* parent) {
    m_parent = parent;
    m_id = id;
    m_covered = FindItem();
    if (!parent || !m_covered)
        return;
    m_width = m_covered->width();
    m_height = m_covered->height();
    m_covered->setUpdatesEnabled(false);
    const QPoint topLeft = m_covered->mapTo(parent, QPoint(0, 0));
    m_placement = QRect(topLeft, QSize(m_width, m_height));
    // setParent hides the widget, so the show() below is needed even if the button was visible
    // before.
    setParent(parent);
    // This name differs from the "c" plus id form, so FindItem cannot return this button instead
    // of the covered widget.
    setObjectName(QStringLiteral("colour%1").arg(id));
    setGeometry(m_placement);
    // The unique connection keeps a repeated call for the same widget from clicking it twice.
    if (auto* button = qobject_cast<QAbstractButton*>(m_covered.data()))
        connect(this, &QAbstractButton::clicked, button, &QAbstractButton::click, Qt::UniqueConnection);
    raise();
    show();
}

void CKV_Button::SetColor(std::uint32_t colour) {
    m_colour = colour;
    DrawItem();
}

void CKV_Button::DrawItem(void*) {
    // Painting happens only in the paint event: draw now when the button can be seen.
    if (isVisible())
        repaint();
    else
        update();
}

void CKV_Button::paintEvent(QPaintEvent*) {
    QWidget* item = FindItem();
    if (!item)
        return;
    QPainter painter(this);
    // A disabled covered widget also gives the disabled look, which rules out the pushed and
    // focused ones.
    const bool enabled = isEnabled() && item->isEnabled();
    DrawButton(painter, enabled, enabled && isDown(), enabled && hasFocus());
}

void CKV_Button::DrawButton(QPainter& p, bool enabled, bool pushed, bool focused) const {
    const QPalette& pal = palette();
    const QColor face = pal.color(QPalette::Button);
    const QColor bright = pal.color(QPalette::Light);
    const QColor shadow = pal.color(QPalette::Dark);
    const QColor dark = pal.color(QPalette::Shadow);
    const int width = this->width(), height = this->height();
    const int o = pushed && focused ? 1 : 0;

    // Styles other than 1 and 2 draw nothing.
    if (m_style == 1) {
        p.fillRect(0, 0, width, height, face);
        if (!pushed && !focused) {
            Frame3d(p, 0, 0, width, height, bright, dark);
            Frame3d(p, 1, 1, width - 2, height - 2, face, shadow);
        } else if (focused && !pushed) {
            Frame3d(p, 0, 0, width, height, dark, dark);
            Frame3d(p, 1, 1, width - 2, height - 2, bright, dark);
            Frame3d(p, 2, 2, width - 4, height - 4, face, shadow);
        } else if (pushed && !focused) {
            Frame3d(p, 0, 0, width, height, shadow, shadow);
        } else {
            Frame3d(p, 0, 0, width, height, dark, dark);
            Frame3d(p, 1, 1, width - 2, height - 2, shadow, shadow);
        }
        const int f = focused ? 1 : 0;
        // QRect takes inclusive corners, hence the final -1. At width 40 the colour spans x = 4 to
        // 35 unfocused, and 5 to 33 with focus alone.
        const QRect area(QPoint(o + f + 4, o + f + 4),
                         QPoint(width + o - 4 - 2 * f - 1, height + o - 4 - 2 * f - 1));
        // The colour first, then the focus outline and the frame at inset 4 over it, so that
        // both stay visible.
        if (enabled)
            p.fillRect(area, Colour(m_colour));
        else
            DisabledArea(p, area, face, shadow);
        if (focused) {
            p.setPen(dark);
            p.drawRect(area.adjusted(0, 0, -1, -1)); // a one-pixel pen covers one more column and row
        }
        // With focus the frame becomes dotted, using every second pixel; otherwise it is solid.
        const int step = focused ? 2 : 1;
        for (int x = 4; x <= width - 5; x += step) {
            p.fillRect(x, 4, 1, 1, dark);
            p.fillRect(x, height - 5, 1, 1, dark);
        }
        for (int y = 4; y <= height - 5; y += step) {
            p.fillRect(4, y, 1, 1, dark);
            p.fillRect(width - 5, y, 1, 1, dark);
        }
    } else if (m_style == 2) {
        p.fillRect(0, 0, width, height, face);
        // Without push or focus this style stays flat; focus raises the edge and a push sinks it
        // by swapping the colours.
        if (pushed)
            Frame3d(p, 0, 0, width, height, shadow, bright);
        else if (focused)
            Frame3d(p, 0, 0, width, height, bright, shadow);
        const QRect area(QPoint(o + 4, o + 4), QPoint(width + o - 4 - 1, height + o - 4 - 1));
        if (enabled)
            p.fillRect(area, Colour(m_colour));
        else
            DisabledArea(p, area, face, shadow);
    }
}
