/*
 * Turns page numbers, positions and sizes into text and hands the text to the shell's status
 * panes. The formatting functions are static and use no shell; the Show functions and
 * ClearPosition write nothing when the shell pointer is null.
 */
#include "app/views/page/StatusText.h"

#include "app/model/objects/Item.h"
#include "app/views/page/ViewShell.h"
#include "platform/NumText.h"

namespace {

QString tenths(int value) {
    // Dividing by 10.0 keeps the decimal: 1234 becomes 123.4, where integer division would give
    // 123.
    return pw::formatF(value / 10.0, 1);
}

} // namespace

QString C_StatusText::PageInfoText(const QString& mode, int page, int count) {
    // One arg() call replaces the three markers in a single pass, so a % sequence inside the mode
    // name is not expanded.
    return QStringLiteral("%1, strana %2/%3").arg(mode, pw::formatD(page), pw::formatD(count));
}

QString C_StatusText::PositionText(QPoint position) {
    return tenths(position.x()) + QStringLiteral(", ") + tenths(position.y());
}

QString C_StatusText::SizeText(QSize size) {
    return tenths(size.width()) + QStringLiteral(" x ") + tenths(size.height());
}

void C_StatusText::ShowPageInfo(const QString& mode, int page, int count) {
    if (m_pShell)
        m_pShell->SetPaneText(C_ViewShell::PaneModeAndPage, PageInfoText(mode, page, count));
}

void C_StatusText::ShowPosition(QPoint position) {
    if (!m_pShell)
        return;
    m_pShell->SetPaneText(C_ViewShell::PanePosition, PositionText(position));
    m_pShell->SetPaneText(C_ViewShell::PaneSize, QString());
}

void C_StatusText::ShowPositionAndSize(QPoint position, QSize size) {
    if (!m_pShell)
        return;
    m_pShell->SetPaneText(C_ViewShell::PanePosition, PositionText(position));
    m_pShell->SetPaneText(C_ViewShell::PaneSize, SizeText(size));
}

void C_StatusText::ShowItemRect(const C_Item* item) {
    // A null item leaves the panes as they were.
    if (item)
        ShowPositionAndSize(item->GetPosition(), item->GetSize());
}

void C_StatusText::ClearPosition() {
    if (!m_pShell)
        return;
    m_pShell->SetPaneText(C_ViewShell::PanePosition, QString());
    m_pShell->SetPaneText(C_ViewShell::PaneSize, QString());
}
