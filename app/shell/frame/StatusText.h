#pragma once

#include <QLabel>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>

class C_Item;
class QStatusBar;

// Writes the cursor position, the object size and the mode with the page into the status bar's
// panes for the views. Positions and sizes come in tenths of a millimetre and show in millimetres
// with one decimal.
class C_StatusText {
public:
    // Gives the bar its panes: the message pane, the position (1012), the size (1013) and the
    // mode with the page (1007), each as wide as its pattern text.
    explicit C_StatusText(QStatusBar* bar);
    ~C_StatusText();
    C_StatusText(const C_StatusText&) = delete;
    C_StatusText& operator=(const C_StatusText&) = delete;

    void ShowPosition(QPoint pos);
    void ShowPositionAndSize(QPoint pos, QSize size);
    void ShowItemRect(const C_Item* item);
    void ClearPosition();
    void ShowPageInfo(const QString& modeName, int page, int pageCount);

    QString PaneText(int paneId) const;
    // Takes the panes off the bar; from then on nothing is written.
    void RemovePanes();

    static QString FormatPosition(QPoint pos);
    static QString FormatSize(QSize size);

private:
    QStatusBar* m_bar;
    // The bar deletes its panes with itself; a pointer that went writes nothing.
    QPointer<QLabel> m_position;
    QPointer<QLabel> m_size;
    QPointer<QLabel> m_page;
    QString m_pageText;
};
