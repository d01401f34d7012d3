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
    // Pen style 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot.
    void AddItem(int style);
    static Qt::PenStyle PenStyle(int style);
};

class C_SizeListBox : public QListWidget {
    Q_OBJECT
public:
    explicit C_SizeListBox(QWidget* parent = nullptr);
    // A sample this many pixels thick.
    void AddItem(int width);
};
