#pragma once

#include <QListWidget>

// Owner-drawn lists that show a sample line per item instead of a name. Each item's data
// (Qt::UserRole) is the number it stands for: a pen style 0 to 4 in the style list, a pen width
// in pixels in the width list. The selected item is marked by an arrow (icon 207) left of its
// sample; every item is 14 pixels high.
class C_LineListBox : public QListWidget {
    Q_OBJECT
public:
    explicit C_LineListBox(QWidget* parent = nullptr);
    static constexpr int kStyles = 5;

    // Pen style 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot.
    void AddItem(int style);
    // The five styles in order: the entry of a style is the style.
    void AddStyles();
    // Selects the entry of a style, none for a style the list lacks.
    void SelectStyle(int style);
    static Qt::PenStyle PenStyle(int style);
};

class C_SizeListBox : public QListWidget {
    Q_OBJECT
public:
    explicit C_SizeListBox(QWidget* parent = nullptr);
    static constexpr int kWidths = 10;
    static constexpr int kWidthStep = 5; // tenths of a millimetre per entry

    // A sample this many pixels thick.
    void AddItem(int width);
    // The ten widths: entry i stands for a stored line width of 5 x i tenths of a millimetre.
    void AddWidths();
    // Selects the entry of a stored width by integer division, so that the hidden widths -1 to
    // -4 select the first entry; none for a width the list lacks.
    void SelectWidth(int width);
    static int WidthOfRow(int row) { return kWidthStep * row; }
};

class QScrollBar;

// The up-down beside a corner-radius edit: a vertical scroll bar over 0 to kMaxRadius whose upper
// arrow makes the radius larger (it holds the mirrored value, as a scroll bar's upper arrow
// lowers its own).
namespace RadiusSpin {
constexpr int kMaxRadius = 300;
void SetUp(QScrollBar* spin);
// Shows a radius (clamped to the range) without a notification.
void Show(QScrollBar* spin, int radius);
// The radius the spin's slider stands at, as its actionTriggered signal reports it.
int Radius(const QScrollBar* spin);
} // namespace RadiusSpin
