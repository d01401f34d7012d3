#pragma once

#include <QRect>
#include <QStyleOptionTab>
#include <QWidget>

#include <vector>

class QTabWidget;

// The tabs of a tab widget in as many rows as the width asks for, as a property sheet stacks
// them: each row filled as far as it goes and stretched to the full width, the row of the chosen
// tab next to the page. It stands in for the tab widget's own bar, which it hides; the tab widget
// keeps the tabs, their texts, pictures and the current index.
class C_TabRows : public QWidget {
    Q_OBJECT
public:
    explicit C_TabRows(QTabWidget* tabs, QWidget* parent = nullptr);

    // Lays the tabs out for the width and takes the height of their rows.
    void LayOut(int width);
    int RowCount() const { return m_nRows; }
    // The tab's rectangle in this widget; empty for an index that has none.
    QRect TabRect(int index) const;
    int TabAt(const QPoint& pos) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The style's description of a tab as the bar over the page draws it, without its place.
    QStyleOptionTab TabOption(int index) const;
    QSize TabSize(int index) const;

    QTabWidget* m_pTabs;
    std::vector<QRect> m_rects;
    int m_nWidth = 0;
    int m_nRows = 0;
};
