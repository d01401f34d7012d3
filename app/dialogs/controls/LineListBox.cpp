/*
 * Draws list items as line samples, by pen style or by thickness, and maps a mirrored scroll bar
 * to a radius. Both list classes share one delegate, which reads the number that appendItem stored
 * under Qt::UserRole and paints from it. The selecting methods work by row, so they rely on the
 * items having been added in the order of AddStyles or AddWidths.
 */
#include "app/dialogs/controls/LineListBox.h"

#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

constexpr int kItemHeight = 14;

// The arrow stands in the 20 pixels left of the sample, centred on the sample's line.
void drawArrow(QPainter* p, const QRect& item) {
    // Loaded on the first draw and kept for all lists. The arrow spans pixels 3 to 16 from the
    // left and so stays clear of the sample at 20.
    static const QImage arrow = pw::Resources::iconImage(pw::icon::ZoomRight);
    if (!arrow.isNull())
        p->drawImage(QRect(item.left() + 3, item.top() + 10 - 7, 14, 14), arrow);
}

class SampleDelegate : public QStyledItemDelegate {
public:
    SampleDelegate(bool widths, QObject* parent) : QStyledItemDelegate(parent), m_widths(widths) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return QSize(option.rect.width(), kItemHeight);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QWidget* list = option.widget;
        const bool enabled = !list || list->isEnabled();
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette pal = QApplication::palette();
        const QRect r = option.rect;
        const int n = index.data(Qt::UserRole).toInt();
        p->save();
        QColor back = pal.color(QPalette::Base);
        QColor line = Qt::black;
        // Only the width list has a disabled look: grey colours and no arrow. The style list
        // paints the same either way.
        if (m_widths && !enabled) {
            back = pal.color(QPalette::Disabled, QPalette::Window);
            line = pal.color(QPalette::Disabled, QPalette::Text);
        }
        p->fillRect(r, back);
        if (selected && (enabled || !m_widths))
            drawArrow(p, r);
        if (m_widths) {
            // An odd width is centred on a pixel's middle and an even one on a pixel's edge, so
            // that both fill whole rows: in an item at 0, width 3 at 7.5 covers rows 6 to 8, and
            // width 4 at 7 covers 5 to 8.
            QPen pen(line, n, Qt::SolidLine, Qt::FlatCap);
            p->setPen(pen);
            // The sample is centred in the item, so that the widest (10 pixels) fits its 14 rows.
            const qreal y = r.top() + r.height() / 2 + (n % 2 ? 0.5 : 0.0);
            p->drawLine(QPointF(r.left() + 20, y), QPointF(r.right() + 1 - 10, y));
        } else {
            // Qt scales dash lengths with the pen width, so two one-pixel lines keep the short
            // dashes that a two-pixel pen would double.
            QPen pen(Qt::black, 1, C_LineListBox::PenStyle(n), Qt::FlatCap);
            p->setPen(pen);
            // Drawn twice, one pixel apart, so the sample is two pixels thick.
            for (int dy : {10, 11})
                p->drawLine(QPointF(r.left() + 20, r.top() + dy + 0.5),
                            QPointF(r.right() + 1 - 10, r.top() + dy + 0.5));
        }
        p->restore();
    }

private:
    bool m_widths;
};

void setUpList(QListWidget* list, bool widths) {
    // The view does not take ownership of its delegate; the list as QObject parent deletes it.
    list->setItemDelegate(new SampleDelegate(widths, list));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void appendItem(QListWidget* list, int n) {
    // Constructing the item with the list appends it and makes the list its owner.
    auto* item = new QListWidgetItem(list);
    item->setData(Qt::UserRole, n);
}

} // namespace

C_LineListBox::C_LineListBox(QWidget* parent) : QListWidget(parent) {
    setUpList(this, false);
}

void C_LineListBox::AddItem(int style) {
    appendItem(this, style);
}

void C_LineListBox::AddStyles() {
    for (int i = 0; i < kStyles; ++i)
        AddItem(i);
}

void C_LineListBox::SelectStyle(int style) {
    setCurrentRow(style >= 0 && style < count() ? style : -1);
}

Qt::PenStyle C_LineListBox::PenStyle(int style) {
    switch (style) {
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    default:
        return Qt::SolidLine;
    }
}

C_SizeListBox::C_SizeListBox(QWidget* parent) : QListWidget(parent) {
    setUpList(this, true);
}

void C_SizeListBox::AddItem(int width) {
    appendItem(this, width);
}

void C_SizeListBox::AddWidths() {
    for (int i = 1; i <= kWidths; ++i)
        AddItem(i);
}

void C_SizeListBox::SelectWidth(int width) {
    // Width 27 gives row 5, whose sample is 6 pixels thick. Division truncates towards zero, so -4
    // gives row 0, while -5 gives -1 and 50 gives 10, which select nothing in a list of ten.
    const int row = width / kWidthStep;
    setCurrentRow(row >= 0 && row < count() ? row : -1);
    if (row < 0 || row >= count())
        clearSelection();
}

namespace RadiusSpin {

void SetUp(QScrollBar* spin) {
    spin->setRange(0, kMaxRadius);
    spin->setSingleStep(1);
    spin->setPageStep(1);
}

void Show(QScrollBar* spin, int radius) {
    const QSignalBlocker block(spin);
    // The bar holds the mirrored value: radius 20 is stored as 280.
    spin->setValue(kMaxRadius - std::clamp(radius, 0, kMaxRadius));
}

int Radius(const QScrollBar* spin) {
    // While actionTriggered is being sent, the slider position has already moved but value has
    // not, so value would lag one step behind.
    return std::clamp(kMaxRadius - spin->sliderPosition(), 0, kMaxRadius);
}

} // namespace RadiusSpin
