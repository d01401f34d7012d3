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
    label->setMinimumWidth(QFontMetrics(label->font()).horizontalAdvance(pattern));
    label->setText(QString());
    bar->addPermanentWidget(label);
    return label;
}

QString millimetres(int tenths) {
    return QString::number(tenths / 10.0, 'f', 1);
}

} // namespace

C_StatusText::C_StatusText(QStatusBar* bar) : m_bar(bar) {
    if (!m_bar)
        return;
    m_position = makePane(m_bar, pw::str::PanePosition);
    m_size = makePane(m_bar, pw::str::PaneSize);
    m_page = makePane(m_bar, pw::str::PaneModeAndPage);
}

C_StatusText::~C_StatusText() {
    delete m_position;
    delete m_size;
    delete m_page;
}

QString C_StatusText::FormatPosition(QPoint pos) {
    return millimetres(pos.x()) + QStringLiteral(", ") + millimetres(pos.y());
}

QString C_StatusText::FormatSize(QSize size) {
    return millimetres(size.width()) + QStringLiteral(" x ") + millimetres(size.height());
}

void C_StatusText::ShowPosition(QPoint pos) {
    if (!m_bar)
        return;
    m_position->setText(FormatPosition(pos));
    m_size->clear();
}

void C_StatusText::ShowPositionAndSize(QPoint pos, QSize size) {
    if (!m_bar)
        return;
    ShowPosition(pos);
    m_size->setText(FormatSize(size));
}

void C_StatusText::ShowItemRect(const C_Item* item) {
    if (!item)
        return;
    ShowPositionAndSize(item->GetPosition(), item->GetSize());
}

void C_StatusText::ClearPosition() {
    if (!m_bar)
        return;
    m_position->clear();
    m_size->clear();
    m_page->setText(m_pageText);
}

void C_StatusText::ShowPageInfo(const QString& modeName, int page, int pageCount) {
    m_pageText = QStringLiteral("%1, strana %2/%3").arg(modeName).arg(page).arg(pageCount);
    if (m_bar)
        m_page->setText(m_pageText);
}

QString C_StatusText::PaneText(int paneId) const {
    if (!m_bar)
        return {};
    switch (paneId) {
    case pw::str::PanePosition:
        return m_position->text();
    case pw::str::PaneSize:
        return m_size->text();
    case pw::str::PaneModeAndPage:
        return m_page->text();
    default:
        return {};
    }
}
