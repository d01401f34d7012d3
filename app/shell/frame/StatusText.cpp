/*
 * Creates three panes in a status bar and writes formatted positions, sizes and page information
 * into them. The bar is the labels' parent and may delete them first; the QPointers then turn
 * null, writes do nothing and reads give an empty string. The last page text is also kept outside
 * its pane, so that ClearPosition can put it back.
 */
#include "app/shell/frame/StatusText.h"

#include "app/model/objects/Item.h"

#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStatusBar>

namespace {

QLabel* makePane(QStatusBar* bar, int id) {
    auto* label = new QLabel(bar);
    label->setObjectName(QStringLiteral("pane%1").arg(id));
    const QString pattern = pw::Resources::string(id);
    // The pattern text is only measured, in the label's own font, and sets the least width; the
    // pane itself starts empty.
    label->setMinimumWidth(QFontMetrics(label->font()).horizontalAdvance(pattern));
    label->setText(QString());
    bar->addPermanentWidget(label);
    return label;
}

// Dividing by 10.0 keeps the decimal: 1234 tenths become "123.4", and 50 become "5.0".
QString millimetres(int tenths) {
    return QString::number(tenths / 10.0, 'f', 1);
}

} // namespace

C_StatusText::C_StatusText(QStatusBar* bar) : m_bar(bar) {
    // Without a bar all panes stay null, and the object can still be called.
    if (!m_bar)
        return;
    m_position = makePane(m_bar, pw::str::PanePosition);
    m_size = makePane(m_bar, pw::str::PaneSize);
    m_page = makePane(m_bar, pw::str::PaneModeAndPage);
}

C_StatusText::~C_StatusText() {
    RemovePanes();
}

// Deleting a label clears its QPointer, so the destructor may run this again after an explicit
// call without deleting anything twice.
void C_StatusText::RemovePanes() {
    delete m_position.data();
    delete m_size.data();
    delete m_page.data();
}

namespace {

void setPane(QLabel* pane, const QString& text) {
    if (pane)
        pane->setText(text);
}

QString paneText(const QLabel* pane) {
    return pane ? pane->text() : QString();
}

} // namespace

QString C_StatusText::FormatPosition(QPoint pos) {
    return millimetres(pos.x()) + QStringLiteral(", ") + millimetres(pos.y());
}

QString C_StatusText::FormatSize(QSize size) {
    return millimetres(size.width()) + QStringLiteral(" x ") + millimetres(size.height());
}

void C_StatusText::ShowPosition(QPoint pos) {
    setPane(m_position, FormatPosition(pos));
    setPane(m_size, QString());
}

void C_StatusText::ShowPositionAndSize(QPoint pos, QSize size) {
    // ShowPosition empties the size pane, so the size has to be written after it.
    ShowPosition(pos);
    setPane(m_size, FormatSize(size));
}

void C_StatusText::ShowItemRect(const C_Item* item) {
    if (!item)
        return;
    ShowPositionAndSize(item->GetPosition(), item->GetSize());
}

void C_StatusText::ClearPosition() {
    setPane(m_position, QString());
    setPane(m_size, QString());
    // Restores the text of the last ShowPageInfo, which is empty if there was none.
    setPane(m_page, m_pageText);
}

void C_StatusText::ShowPageInfo(const QString& modeName, int page, int pageCount) {
    // A mode name "Fill" with page 2 of 5 gives "Fill, strana 2/5".
    m_pageText = QStringLiteral("%1, strana %2/%3").arg(modeName).arg(page).arg(pageCount);
    setPane(m_page, m_pageText);
}

QString C_StatusText::PaneText(int paneId) const {
    switch (paneId) {
    case pw::str::PanePosition:
        return paneText(m_position);
    case pw::str::PaneSize:
        return paneText(m_size);
    case pw::str::PaneModeAndPage:
        return paneText(m_page);
    default:
        return {};
    }
}
