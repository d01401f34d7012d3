#pragma once

#include <QPoint>
#include <QSize>
#include <QString>

class C_Item;
class C_ViewShell;

// The texts the views write into the main frame's status panes: mode and page (1007), the cursor
// position (1012) and an object's size (1013), all in millimetres with one decimal.
class C_StatusText {
public:
    explicit C_StatusText(C_ViewShell* shell) : m_pShell(shell) {}

    // "<mode>, strana <page>/<count>"
    void ShowPageInfo(const QString& mode, int page, int count);
    // Position in tenths of a millimetre; the size pane is emptied.
    void ShowPosition(QPoint position);
    void ShowPositionAndSize(QPoint position, QSize size);
    void ShowItemRect(const C_Item* item);
    void ClearPosition();

    static QString PageInfoText(const QString& mode, int page, int count);
    static QString PositionText(QPoint position);
    static QString SizeText(QSize size);

private:
    C_ViewShell* m_pShell;
};
