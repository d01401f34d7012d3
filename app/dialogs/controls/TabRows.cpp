/*
 * Shows the tabs of a QTabWidget in several rows in place of its own tab bar. The QTabWidget keeps
 * the texts, icons and current index; this widget stores only the rectangles that LayOut computes,
 * which painting and hit testing read. A click or arrow key just sets the current index, and the
 * resulting currentChanged runs LayOut again.
 */
#include "app/dialogs/controls/TabRows.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

C_TabRows::C_TabRows(QTabWidget* tabs, QWidget* parent) : QWidget(parent), m_pTabs(tabs) {
    setObjectName(QStringLiteral("tabRows"));
    // Focus comes by the Tab key only; a click switches the page without taking the focus.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pTabs->tabBar()->hide();
    // The chosen tab's row moves next to the page, so each change of tab needs a new layout, at
    // the width last given.
    connect(m_pTabs, &QTabWidget::currentChanged, this, [this] { LayOut(m_nWidth); });
}

QStyleOptionTab C_TabRows::TabOption(int index) const {
    QStyleOptionTab option;
    option.initFrom(this);
    option.shape = QTabBar::RoundedNorth;
    option.text = m_pTabs->tabText(index);
    option.icon = m_pTabs->tabIcon(index);
    option.iconSize = m_pTabs->iconSize();
    return option;
}

QSize C_TabRows::TabSize(int index) const {
    const QStyleOptionTab option = TabOption(index);
    const QFontMetrics fm = fontMetrics();
    const int hframe = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, this);
    const int vframe = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &option, this);
    // The ampersand marks a shortcut letter and is not drawn as such, so it must not count in the
    // width.
    const QString text = QString(option.text).remove(QLatin1Char('&'));
    const int icon = option.icon.isNull() ? 0 : option.iconSize.width() + 4;
    const QSize contents(fm.horizontalAdvance(text) + icon + hframe,
                         std::max(fm.height(), option.icon.isNull() ? 0 : option.iconSize.height()) + vframe);
    return style()->sizeFromContents(QStyle::CT_TabBarTab, &option, contents, this);
}

// Texts and icons are measured here, so a change to them shows in the rectangles only after the
// next call.
void C_TabRows::LayOut(int width) {
    m_nWidth = width;
    const int n = m_pTabs->count();
    std::vector<QSize> sizes;
    int height = 0;
    for (int i = 0; i < n; ++i) {
        sizes.push_back(TabSize(i));
        height = std::max(height, sizes.back().height());
    }
    // Rows in tab order, each as full as the width allows.
    std::vector<std::vector<int>> rows;
    int used = 0;
    for (int i = 0; i < n; ++i) {
        // Five tabs of 80 at width 200 give the rows 0 1, 2 3 and 4. A tab wider than the whole
        // width still gets a row of its own.
        if (rows.empty() || (used + sizes[size_t(i)].width() > width && !rows.back().empty())) {
            rows.emplace_back();
            used = 0;
        }
        rows.back().push_back(i);
        used += sizes[size_t(i)].width();
    }
    // The row of the chosen tab stands next to the page, the others keep their order above it.
    const int current = m_pTabs->currentIndex();
    const auto chosen = std::find_if(rows.begin(), rows.end(), [current](const std::vector<int>& row) {
        return std::find(row.begin(), row.end(), current) != row.end();
    });
    // Moves the chosen row to the end and the rows after it up by one: with tab 0 current, the
    // example becomes 2 3, 4 and 0 1. With no current tab the order stays.
    if (chosen != rows.end())
        std::rotate(chosen, chosen + 1, rows.end());
    m_rects.assign(size_t(n), QRect());
    m_nRows = int(rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::vector<int>& row = rows[r];
        int natural = 0;
        for (int i : row)
            natural += sizes[size_t(i)].width();
        // A row of several is stretched to the full width; a single row keeps its tabs' sizes.
        const int extra = m_nRows > 1 ? std::max(0, width - natural) : 0;
        int x = 0;
        for (size_t k = 0; k < row.size(); ++k) {
            // The remainder goes to the first tabs one pixel each, so the row ends exactly at the
            // width: 41 spare pixels over two tabs give 21 and 20.
            const int share = extra / int(row.size()) + (int(k) < extra % int(row.size()) ? 1 : 0);
            const int w = sizes[size_t(row[k])].width() + share;
            m_rects[size_t(row[k])] = QRect(x, int(r) * height, w, height);
            x += w;
        }
    }
    setFixedSize(std::max(width, 1), std::max(m_nRows, 1) * height);
    update();
}

QRect C_TabRows::TabRect(int index) const {
    return index >= 0 && index < int(m_rects.size()) ? m_rects[size_t(index)] : QRect();
}

int C_TabRows::TabAt(const QPoint& pos) const {
    for (size_t i = 0; i < m_rects.size(); ++i)
        if (m_rects[i].contains(pos))
            return int(i);
    return -1;
}

QSize C_TabRows::sizeHint() const {
    return size();
}

QSize C_TabRows::minimumSizeHint() const {
    return size();
}

void C_TabRows::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    const int current = m_pTabs->currentIndex();
    const auto draw = [&](int i) {
        QStyleOptionTab option = TabOption(i);
        option.rect = m_rects[size_t(i)];
        option.position = QStyleOptionTab::Middle;
        // initFrom copied this widget's focus state into the option; it is cleared so that only
        // the chosen tab shows the focus.
        option.state &= ~QStyle::State_HasFocus;
        if (i == current) {
            option.state |= QStyle::State_Selected;
            if (hasFocus())
                option.state |= QStyle::State_HasFocus;
        }
        p.drawControl(QStyle::CE_TabBarTab, option);
    };
    for (int i = 0; i < int(m_rects.size()); ++i)
        if (i != current)
            draw(i);
    // The chosen tab last, over its neighbours' edges.
    if (current >= 0 && current < int(m_rects.size()))
        draw(current);
}

void C_TabRows::mousePressEvent(QMouseEvent* event) {
    const int index = TabAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index >= 0)
        m_pTabs->setCurrentIndex(index);
    else
        QWidget::mousePressEvent(event);
}

void C_TabRows::keyPressEvent(QKeyEvent* event) {
    const int n = m_pTabs->count();
    const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    if (step == 0 || n < 2 || event->modifiers() != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Adding n keeps the sum from going negative: Left from tab 0 of 5 gives (0 - 1 + 5) % 5 = 4,
    // the last tab.
    m_pTabs->setCurrentIndex((m_pTabs->currentIndex() + step + n) % n);
}
