/*
 * Draws and fills a list of icons with captions. AddEntry stores the icon id as the item's user
 * data and looks up its caption in a fixed table; the delegate later reads both back from the
 * model to paint the row.
 */
#include "app/shell/dialogs/NewListBox.h"

#include "platform/ui/Resources.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Pairs an icon id with the string id of its caption.
struct Kind {
    int itemData;
    int caption;
};
constexpr Kind kKinds[] = {{144, 61216}, {191, 61217}, {114, 61218},
                           {194, 61220}, {195, 61221}, {196, 61222}};

class EntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return QSize(option.rect.width(), C_NewListBox::kEntryHeight);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& pal = option.palette;
        const QColor back = pal.color(selected ? QPalette::Highlight : QPalette::Base);
        const QColor text = pal.color(selected ? QPalette::HighlightedText : QPalette::Text);
        const QRect r = option.rect;
        p->save();
        p->setPen(back);
        p->setBrush(back);
        // An outline drawn with a pen reaches one pixel further right and down than its rectangle,
        // so the rectangle is shrunk by one to fill exactly the entry.
        p->drawRect(r.adjusted(0, 0, -1, -1));
        const int iconId = index.data(Qt::UserRole).toInt();
        p->drawImage(QRect(r.left() + 5, r.top() + 5, 32, 32), pw::Resources::iconImage(iconId));
        const QString caption = index.data(Qt::DisplayRole).toString();
        const QFontMetrics fm(option.font);
        p->setFont(option.font);
        // Centres the caption on the icon's middle, 5 + 16 = 21 pixels down: with a font height of
        // 16 it runs from 13 to 29.
        const QRect textRect(r.left() + 40, r.top() + 21 - fm.height() / 2, fm.horizontalAdvance(caption),
                             fm.height());
        p->fillRect(textRect, back);
        p->setPen(text);
        p->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption);
        p->restore();
    }
};

} // namespace

C_NewListBox::C_NewListBox(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new EntryDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Every entry has the same height, so the view may measure one and use the result for all.
    setUniformItemSizes(true);
}

int C_NewListBox::captionId(int itemData) {
    for (const Kind& k : kKinds)
        if (k.itemData == itemData)
            return k.caption;
    // AddEntry passes this 0 on as a string id, so an unknown kind is still added to the list.
    return 0;
}

void C_NewListBox::AddEntry(int data) {
    auto* item = new QListWidgetItem(pw::Resources::string(captionId(data)), this);
    item->setData(Qt::UserRole, data);
    item->setSizeHint(QSize(0, kEntryHeight));
}

int C_NewListBox::itemData(int row) const {
    // item() gives null for a row outside the list, such as -1 when nothing is selected; the
    // answer is then 0.
    const QListWidgetItem* it = item(row);
    return it ? it->data(Qt::UserRole).toInt() : 0;
}
