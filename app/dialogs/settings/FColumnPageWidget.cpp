/*
 * Edits a strip of character cells and the separators between them, showing at most kShown cells
 * at a time. m_nFirst is the number of cells scrolled off to the left and m_nCurrent the selected
 * boundary within the visible part; together they give the boundary in the whole strip. Boundary b
 * is the right edge of cell b counted from 1, whose character is at index b - 1. CloseEditor finds
 * its cell through this selection, so it has to run before the selection, scroll position or cell
 * count changes.
 */
#include "app/dialogs/settings/FColumnPageWidget.h"

#include "app/dialogs/settings/TextControls.h"
#include "app/model/settings/FColumnSettingsDlg.h"

#include "platform/Cp1250.h"
#include "platform/NumText.h"
#include "platform/ui/ResourceIds.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

namespace {

constexpr int kCount = 1111;
constexpr int kCountLabel = 1197;
constexpr int kKindGroup = 1198;
constexpr int kFormatGroup = 1199;
constexpr int kFormatAll = 1169;
constexpr int kFrame = 1315;
constexpr int kEditor = 1206;
constexpr int kScroll = 1170;

constexpr int kTipCount = 61462;
constexpr int kTipKind = 61463;
constexpr int kTipFormatAll = 61464;

// Separator radios and the kinds they set: full line, bottom, middle and top tick, none.
struct Kind {
    int id;
    std::uint8_t kind;
};
// The numbers are those DrawPreview switches on; 9 has no case there, so nothing is drawn for it.
constexpr Kind kKinds[] = {{1164, 1}, {1165, 4}, {1166, 3}, {1167, 2}, {1168, 9}};

constexpr int kStripLeft = 12;
constexpr int kStripTop = 26;
constexpr int kStripHeight = 20;
constexpr int kCellWidth = 26;

} // namespace

FColumnPageWidget::FColumnPageWidget(C_FColumnSettingsDlg& page, QWidget* parent)
    : SettingsPageWidget(page, pw::dlg::FormattedPage, pw::help::ObjectFormatted, parent), m_data(page) {
    m_pCount = Control<QLineEdit>(kCount);
    m_pEditor = Control<QLineEdit>(kEditor);
    m_pScroll = Control<QScrollBar>(kScroll);
    m_pFrame = Control(kFrame);
    m_pEditor->hide();
    // A cell stores a single byte, so the editor takes one character.
    m_pEditor->setMaxLength(1);
    m_data.m_nStyle = 1;
    // At least one cell is needed: the mouse handlers clamp to the range 1 to n, which would be
    // invalid for n = 0.
    m_data.m_nCells = std::clamp<std::uint16_t>(m_data.m_nCells, 1, C_FColumnSettingsDlg::kMaxCells);
    m_pCount->setText(QString::number(m_data.m_nCells));
    SetScrollRange();
    for (const Kind& k : kKinds) {
        SetIcon(k.id, k.id);
        SetTip(k.id, kTipKind);
        connect(Control<QAbstractButton>(k.id), &QAbstractButton::clicked, this,
                [this, k] { SetKind(k.kind); });
    }
    SetTip(kCount, kTipCount);
    SetTip(kFormatAll, kTipFormatAll);
    UpdateControls();

    connect(m_pCount, &QLineEdit::textEdited, this, &FColumnPageWidget::OnCellCountEdited);
    // The corrected number replaces what was typed once the user leaves the box, so that typing
    // "-" or clearing the box on the way to another number works.
    connect(m_pCount, &QLineEdit::editingFinished, this, [this] {
        if (m_pCount->text() != QString::number(m_data.m_nCells))
            m_pCount->setText(QString::number(m_data.m_nCells));
    });
    connect(Control<QPushButton>(kFormatAll), &QPushButton::clicked, this, &FColumnPageWidget::FormatAll);
    connect(m_pScroll, &QScrollBar::valueChanged, this, &FColumnPageWidget::Scroll);
    // The frame's mouse events come through the event filter, while its painting goes through the
    // preview callback.
    m_pFrame->installEventFilter(this);
    InstallPreview(kFrame, [this](QPainter& p, const QRect& r) { DrawPreview(p, r); });
}

// A frame 224 pixels wide gives (224 - 24) / 10 = 20 pixels a cell; wider cells stop at 26 and
// narrow ones at 8, where the strip may exceed the frame.
int FColumnPageWidget::CellWidth() const {
    // Ten cells and the strip's margins fit the frame; 26 pixels where there is room.
    return std::max(8, std::min(kCellWidth, (m_pFrame->width() - 2 * kStripLeft) / kShown));
}

QRect FColumnPageWidget::StripRect() const {
    const int n = std::min<int>(m_data.m_nCells, kShown);
    // The extra pixel holds the closing line on the right: three cells of 26 make a width of 79.
    return QRect(kStripLeft, kStripTop, n * CellWidth() + 1, kStripHeight);
}

// The scroll bar's value is the number of the first visible cell, counted from 1. With 25 cells
// the range is 1 to 16, and 16 shows cells 16 to 25. Signals are blocked so that setting the range
// and value does not call Scroll.
void FColumnPageWidget::SetScrollRange() {
    const QSignalBlocker block(m_pScroll);
    m_pScroll->setRange(1, std::max(1, m_data.m_nCells - (kShown - 1)));
    m_pScroll->setPageStep(kShown);
    m_pScroll->setSingleStep(1);
    m_pScroll->setValue(m_nFirst + 1);
}

void FColumnPageWidget::UpdateControls() {
    const bool on = m_data.m_nStyle == 1;
    for (int id : {kCountLabel, kCount, kKindGroup, kFormatGroup})
        Control(id)->setEnabled(on);
    m_pScroll->setEnabled(on && m_data.m_nCells > kShown);
    // The right edge of the last cell has a fixed kind, so the kind radios and the format button
    // are disabled while it is selected.
    const bool inner = on && CurrentBoundary() != m_data.m_nCells;
    Control(kFormatAll)->setEnabled(inner);
    const int b = CurrentBoundary();
    // An index outside the table gives 0, which matches no radio.
    const std::uint8_t kind =
        b >= 0 && b < C_FColumnSettingsDlg::kTableSize ? m_data.m_sepTypes[size_t(b)] : 0;
    for (const Kind& k : kKinds) {
        auto* radio = Control<QAbstractButton>(k.id);
        radio->setEnabled(inner);
        radio->setChecked(k.kind == kind);
    }
}

void FColumnPageWidget::OnCellCountEdited(const QString& text) {
    // An open character is stored while the old count and selection still identify its cell.
    CloseEditor();
    const int typed = pw::parseInt(text);
    const std::uint16_t cells = C_FColumnSettingsDlg::ClampCellCount(typed);
    const int old = m_data.m_nCells;
    int current = CurrentBoundary();
    // The kind is read before the table changes, because the added boundaries copy that of the
    // selected one. Going from 5 to 8 cells writes it to boundaries 5, 6 and 7; the old right edge
    // is included, since it now lies inside the strip.
    const std::uint8_t kind =
        m_data.m_sepTypes[size_t(std::clamp(current, 0, C_FColumnSettingsDlg::kMaxCells))];
    if (cells > old)
        for (int i = old; i < cells; ++i)
            m_data.m_sepTypes[size_t(i)] = kind;
    // The right edge is always a full line.
    m_data.m_sepTypes[cells] = 1;
    m_data.m_nCells = cells;
    // If the selected boundary no longer exists, the selection falls back to the new right edge.
    if (current >= cells)
        current = cells;
    // The strip is scrolled just far enough to make the selected boundary the last visible one:
    // boundary 14 gives 4 cells scrolled off and position 10.
    m_nFirst = current > kShown ? current - kShown : 0;
    m_nCurrent = current - m_nFirst;
    SetScrollRange();
    UpdateControls();
    UpdatePreview();
    m_data.m_bChanged = true;
}

void FColumnPageWidget::SetKind(int kind) {
    const int b = CurrentBoundary();
    // The right edge is refused, which keeps it a full line.
    if (b < 0 || b >= m_data.m_nCells)
        return;
    m_data.m_sepTypes[size_t(b)] = std::uint8_t(kind);
    UpdatePreview();
    UpdateControls();
    m_data.m_bChanged = true;
}

void FColumnPageWidget::FormatAll() {
    const int b = CurrentBoundary();
    // The selected boundary is the pattern for the others. The loop stops before the right edge,
    // which is then set to a full line again.
    const std::uint8_t kind = m_data.m_sepTypes[size_t(std::clamp(b, 0, C_FColumnSettingsDlg::kMaxCells))];
    for (int i = 0; i < m_data.m_nCells; ++i)
        m_data.m_sepTypes[size_t(i)] = kind;
    m_data.m_sepTypes[m_data.m_nCells] = 1;
    UpdatePreview();
    UpdateControls();
    m_data.m_bChanged = true;
}

void FColumnPageWidget::CloseEditor() {
    // Callers may call this whether or not the editor is open; without an open editor nothing is
    // stored or repainted.
    if (!m_bEditOpen)
        return;
    m_bEditOpen = false;
    m_pEditor->hide();
    // The character belongs to the cell left of the selected boundary, so boundary 4 writes index
    // 3.
    const int cell = CurrentBoundary() - 1;
    if (cell >= 0 && cell < m_data.m_nCells) {
        const QString text = TextControls::Cp1250Only(m_pEditor->text());
        const QByteArray bytes = pw::toCp1250(text.left(1));
        // Zero marks an empty cell, and DrawPreview skips it.
        m_data.m_cellChars[size_t(cell)] = bytes.isEmpty() ? 0 : std::uint8_t(bytes[0]);
    }
    UpdatePreview();
}

void FColumnPageWidget::ChooseBoundaryAt(QPoint at) {
    const QRect strip = StripRect();
    const int cw = CellWidth();
    const int n = std::min<int>(m_data.m_nCells, kShown);
    const bool inside = at.y() > strip.top() && at.y() < strip.top() + strip.height() &&
                        at.x() > strip.left() + 1 && at.x() < strip.left() + strip.width();
    int boundary = m_nCurrent;
    if (inside) {
        // Half a cell is added so that the nearest boundary is chosen: with cells of 26, an offset
        // of 38 gives 51 / 26 = 1 and an offset of 40 gives 53 / 26 = 2. The left edge cannot be
        // selected, so 0 becomes 1.
        boundary = std::clamp((at.x() - strip.left() + cw / 2) / cw, 1, n);
        // A click on the boundary that is already selected leaves an open editor open, while a
        // click outside the strip closes it and keeps the selection.
        if (boundary == m_nCurrent)
            return;
    }
    CloseEditor();
    m_nCurrent = boundary;
    UpdatePreview();
    UpdateControls();
}

void FColumnPageWidget::EditCellAt(QPoint at) {
    CloseEditor();
    const QRect strip = StripRect();
    const int cw = CellWidth();
    const int n = std::min<int>(m_data.m_nCells, kShown);
    if (!(at.y() > strip.top() && at.y() < strip.top() + strip.height() && at.x() > strip.left() + 1 &&
          at.x() < strip.left() + strip.width()))
        return;
    // Here the cell under the pointer counts and not the nearest boundary, so there is no
    // rounding: an offset of 30 gives 30 / 26 + 1 = 2, and cell 2 is selected through its right
    // edge.
    m_nCurrent = std::clamp((at.x() - strip.left()) / cw + 1, 1, n);
    // The cell's corner is converted from the frame's coordinates to the template's, in which the
    // editor is placed.
    const QPoint origin =
        m_pFrame->mapTo(Template(), QPoint(strip.left() + (m_nCurrent - 1) * cw, strip.top()));
    m_pEditor->setGeometry(QRect(origin, QSize(cw + 1, strip.height())));
    const std::uint8_t c = m_data.m_cellChars[size_t(CurrentBoundary() - 1)];
    m_pEditor->setText(c ? pw::fromCp1250(QByteArrayView(reinterpret_cast<const char*>(&c), 1)) : QString());
    m_pEditor->show();
    m_pEditor->raise();
    m_pEditor->selectAll();
    m_pEditor->setFocus();
    m_bEditOpen = true;
    m_data.m_bChanged = true;
    UpdatePreview();
    UpdateControls();
}

void FColumnPageWidget::Scroll(int position) {
    // Closing after the move would store the character in the wrong cell: with position 3
    // selected, going from 0 to 5 scrolled cells would write to cell 8 instead of cell 3.
    CloseEditor();
    position = std::clamp(position, 1, std::max(1, m_data.m_nCells - (kShown - 1)));
    // m_nCurrent stays the same, so the marker keeps its place on screen and the selected boundary
    // moves with the scrolling.
    m_nFirst = position - 1;
    UpdatePreview();
    UpdateControls();
}

// A character still in the open editor is stored before the page's values are taken.
void FColumnPageWidget::OnOK() {
    CloseEditor();
}

bool FColumnPageWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pFrame) {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() == Qt::LeftButton)
                ChooseBoundaryAt(me->position().toPoint());
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() == Qt::LeftButton)
                EditCellAt(me->position().toPoint());
            // The double click ends here, while the release above is still passed on to the base
            // class.
            return true;
        }
    }
    return SettingsPageWidget::eventFilter(watched, event);
}

void FColumnPageWidget::DrawPreview(QPainter& p, const QRect& area) const {
    const QColor back = palette().color(QPalette::Window);
    p.fillRect(area, back);
    if (m_data.m_nStyle == 0)
        return;
    const QRect strip = StripRect();
    const int cw = CellWidth();
    const int n = std::min<int>(m_data.m_nCells, kShown);
    const int left = strip.left(), top = strip.top(), bottom = strip.top() + strip.height();
    p.save();
    p.setPen(Qt::black);
    p.setBrush(back);
    // An outline drawn with a one pixel pen extends one pixel past the rectangle's width and
    // height, so both are reduced to stay inside the strip.
    p.drawRect(strip.adjusted(0, 0, -1, -1));
    const int h = bottom - top;
    for (int i = 1; i <= n; ++i) {
        const int x = left + i * cw;
        const int b = i + m_nFirst;
        // With a height of 20 the top tick covers offsets 0 to 5, the middle one 8 to 12 and the
        // bottom one 15 to 19. Other kinds leave the boundary blank.
        switch (b <= C_FColumnSettingsDlg::kMaxCells ? m_data.m_sepTypes[size_t(b)] : 0) {
        case 1:
            p.drawLine(x, top, x, bottom - 1);
            break;
        case 2:
            p.drawLine(x, top, x, top + h / 4);
            break;
        case 3:
            p.drawLine(x, top + h / 2 - h / 8, x, bottom - h / 2 + h / 8);
            break;
        case 4:
            p.drawLine(x, bottom - h / 4, x, bottom - 1);
            break;
        default:
            break;
        }
    }
    QFont font = this->font();
    font.setPixelSize(10);
    p.setFont(font);
    const QFontMetrics fm(font);
    for (int i = 1; i <= n; ++i) {
        const int cell = i + m_nFirst - 1;
        const std::uint8_t c = m_data.m_cellChars[size_t(cell)];
        // The middle of the cell, from which half the text width is subtracted to centre the
        // character and the number.
        const int mid = left + i * cw - cw / 2;
        if (c) {
            const QString s = pw::fromCp1250(QByteArrayView(reinterpret_cast<const char*>(&c), 1));
            // drawText expects the baseline, so the font's ascent is added to the wanted top edge.
            p.drawText(QPoint(mid - fm.horizontalAdvance(s) / 2, top + 3 + fm.ascent()), s);
        }
        const QString number = QString::number(i + m_nFirst);
        p.drawText(QPoint(mid - fm.horizontalAdvance(number) / 2, top - 15 + fm.ascent()), number);
    }
    // The current boundary: a green triangle over it.
    const int x = left + m_nCurrent * cw;
    // The tip touches the strip's top edge at the selected boundary, in the space between the
    // strip and the cell numbers.
    const QPoint tri[3] = {{x, top}, {x - 5, top - 5}, {x + 5, top - 5}};
    p.setBrush(QColor(0, 255, 0));
    p.drawPolygon(tri, 3);
    p.restore();
}
