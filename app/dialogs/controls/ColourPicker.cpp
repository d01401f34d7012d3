/*
 * Drops a grid of colour cells from a button, with optional text entries above and below it, and
 * reports the outcome as signals. A click creates a CColourPopup, which lays itself out, shows
 * itself and turns mouse and keys into calls of ChangeSelection, previewing through OnPopupHot. A
 * choice, a cancel and Qt hiding the window all meet in EndSelection, which takes effect once,
 * calls OnPopupEnded and schedules the popup's deletion. The replaceable colour dialog is one
 * function shared by all pickers.
 */
#include "app/dialogs/controls/ColourPicker.h"

#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>

namespace {

// An entry's place in the table below is its cell index, and NameAt adds the same index to the
// first name's resource id, so colours and names must be reordered together.
struct Rgb {
    int r, g, b;
};

// In cell order: row by row, eight to a row.
constexpr Rgb kPalette[CColourPopup::kColours] = {
    {0, 0, 0},       {165, 42, 42},   {0, 64, 64},     {0, 85, 0},      {0, 0, 94},      {0, 0, 139},
    {75, 0, 130},    {40, 40, 40},    {139, 0, 0},     {255, 104, 32},  {139, 139, 0},   {0, 147, 0},
    {56, 142, 142},  {0, 0, 255},     {123, 123, 192}, {102, 102, 102}, {255, 0, 0},     {255, 173, 91},
    {50, 205, 50},   {60, 179, 113},  {127, 255, 212}, {125, 158, 192}, {128, 0, 128},   {127, 127, 127},
    {255, 192, 203}, {255, 215, 0},   {255, 255, 0},   {0, 255, 0},     {64, 224, 208},  {192, 255, 255},
    {72, 0, 72},     {192, 192, 192}, {255, 228, 225}, {210, 180, 140}, {255, 255, 224}, {152, 251, 152},
    {175, 238, 238}, {104, 131, 139}, {230, 230, 250}, {255, 255, 255},
};

CColourPicker::ColourDialog& colourDialog() {
    static CColourPicker::ColourDialog dialog;
    return dialog;
}

// A raised or sunken one-pixel edge of the style's light and shadow colours.
void edge(QPainter& p, const QRect& r, bool raised) {
    const QPalette pal = QApplication::palette();
    const QColor tl = raised ? pal.color(QPalette::Light) : pal.color(QPalette::Dark);
    const QColor br = raised ? pal.color(QPalette::Dark) : pal.color(QPalette::Light);
    // QRect's right and bottom are the last pixels inside, so all four strips lie within r. The
    // bottom and right strips come last and own the corners they share with the others.
    p.fillRect(r.left(), r.top(), r.width(), 1, tl);
    p.fillRect(r.left(), r.top(), 1, r.height(), tl);
    p.fillRect(r.left(), r.bottom(), r.width(), 1, br);
    p.fillRect(r.right(), r.top(), 1, r.height(), br);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Picker

CColourPicker::CColourPicker(QWidget* parent)
    : QPushButton(parent), m_crColour(FromQColor(QApplication::palette().color(QPalette::Button))),
      m_strDefaultText(pw::Resources::string(pw::str::ColourAutomatic)),
      m_strCustomText(pw::Resources::string(pw::str::ColourMore)) {
    connect(this, &QPushButton::clicked, this, &CColourPicker::OpenPopup);
}

CColourPicker::~CColourPicker() {
    // The popup is a child widget and would go in the base destructor anyway; here it goes while
    // the picker's own members still exist.
    if (m_pPopup)
        delete m_pPopup.data();
}

// Returns the replaced function so that the caller can put it back. An empty function makes
// RunColourDialog open QColorDialog.
CColourPicker::ColourDialog CColourPicker::SetColourDialog(ColourDialog dialog) {
    ColourDialog previous = std::move(colourDialog());
    colourDialog() = std::move(dialog);
    return previous;
}

std::optional<QColor> CColourPicker::RunColourDialog(const QColor& initial, QWidget* parent) {
    if (colourDialog())
        return colourDialog()(initial, parent);
    QColorDialog dialog(initial, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedColor();
}

void CColourPicker::OpenPopup() {
    // One popup at a time: m_pPopup stays set until OnPopupEnded clears it, also while the colour
    // dialog started from the popup is open.
    if (m_pPopup)
        return;
    m_bActive = true;
    const QPoint pos = mapToGlobal(QPoint(0, height()));
    m_pPopup = new CColourPopup(pos, GetColour(), this, m_strDefaultText, m_strCustomText, height());
    emit droppedDown(GetColour());
}

void CColourPicker::OnPopupHot(ColourRef colour) {
    emit hotChanged(colour);
}

// The colour is stored before any signal goes out, so a slot that reads GetColour sees the final
// value. closed comes first, then colourChosen or colourCancelled; after a cancel the colour is
// the one the popup was opened with.
void CColourPicker::OnPopupEnded(bool chosen, ColourRef colour) {
    m_bActive = false;
    // The popup deletes itself later; a new click may open the next one at once.
    m_pPopup = nullptr;
    SetColour(colour);
    emit closed(colour);
    if (chosen)
        emit colourChosen(colour);
    else
        emit colourCancelled(colour);
}

// ---------------------------------------------------------------------------------------------
// Popup

CColourPopup::CColourPopup(QPoint pos, ColourRef colour, CColourPicker* picker, const QString& defaultText,
                           const QString& customText, int pickerHeight)
    : QWidget(picker, Qt::Popup), m_strDefaultText(defaultText), m_strCustomText(customText),
      m_crInitialColour(colour), m_crColour(colour), m_pParent(picker) {
    setAttribute(Qt::WA_DeleteOnClose);
    // Without tracking, Qt sends move events only while a button is held, and hovering would
    // highlight nothing.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // The font has to be set before Layout, which measures the entry texts with it.
    setFont(QApplication::font("QMessageBox"));
    m_nMargin = 2;
    m_nBoxSize = 18;
    // With a margin of 2 the test gives 18 - 4 - 2 = 12, so the box stays at 18. A margin of 6
    // would give 4 and a box of 19.
    if (18 - 2 * m_nMargin - 2 < 5)
        m_nBoxSize = 2 * m_nMargin + 7;
    Layout(pos, pickerHeight);
    // Only marks the cell of the present colour; m_nCurrentSel stays kNone until the mouse or a
    // key moves the highlight.
    m_nChosenColourSel = FindCell(colour);
    show();
    setFocus();
}

CColourPopup::~CColourPopup() = default;

// Packs red into the lowest byte: cell 1 with 165, 42, 42 gives 0x2A2AA5. An index outside the
// grid gives 0, the same value as the black of cell 0, so the result alone does not tell them
// apart.
ColourRef CColourPopup::ColourAt(int index) {
    if (index < 0 || index >= kColours)
        return 0;
    const Rgb& c = kPalette[index];
    return ColourRef(c.r) | (ColourRef(c.g) << 8) | (ColourRef(c.b) << 16);
}

QString CColourPopup::NameAt(int index) {
    if (index < 0 || index >= kColours)
        return {};
    return pw::Resources::string(pw::str::ColourNameFirst + index);
}

// Compares the whole 32-bit value: the automatic colour 0xFF000000 is not black 0, so without a
// default entry it matches no cell. A colour outside the grid counts as custom when that entry
// exists.
int CColourPopup::FindCell(ColourRef colour) const {
    if (colour == kAutomaticColour && HasDefault())
        return kDefault;
    for (int i = 0; i < kColours; ++i)
        if (ColourAt(i) == colour)
            return i;
    return HasCustom() ? kCustom : kNone;
}

// CellRect derives the grid from the same margin and box size, so the two must change together.
// With margin 2 and box 18 the bare grid takes 8 * 18 + 4 = 148 by 5 * 18 + 4 = 94 pixels.
void CColourPopup::Layout(QPoint pos, int pickerHeight) {
    const int m = m_nMargin, b = m_nBoxSize;
    QSize text;
    if (HasDefault() || HasCustom()) {
        const QFontMetrics fm(font());
        const QSize d = fm.size(Qt::TextSingleLine, m_strDefaultText);
        const QSize c = fm.size(Qt::TextSingleLine, m_strCustomText);
        text = QSize(std::max(d.width(), c.width()) + 2 * m, std::max(d.height(), c.height()) + 4 * m + 2);
    }
    int width = kColumns * b + 2 * m;
    int height = kRows * b + 2 * m;
    // Either entry widens the window to fit the longer of the two texts.
    if (HasDefault() || HasCustom())
        width = std::max(width, text.width());
    if (HasDefault()) {
        m_rcDefaultText = QRect(m, m, width - 2 * m, text.height() + m);
        height += m_rcDefaultText.height() + 2 * m;
    }
    // Up to here height covers all that lies above, so it serves as the entry's top. Without a
    // default entry the cells end at 92 and this entry starts at 94.
    if (HasCustom()) {
        m_rcCustomText = QRect(m, height, width - 2 * m, m + text.height());
        height += m_rcCustomText.height() + 2 * m;
    }
    QRect window(pos, QSize(width, height));
    // Stay on the screen; below the screen's bottom the popup opens above the picker.
    const QScreen* screen = QGuiApplication::screenAt(pos);
    if (!screen && m_pParent)
        screen = m_pParent->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->geometry();
        // Right edge first, then left: a window wider than the screen ends up aligned left.
        if (window.right() > area.right())
            window.moveLeft(window.left() - (window.right() - area.right()));
        if (window.left() < area.left())
            window.moveLeft(area.left());
        // pos is the picker's bottom, so going up by both heights puts the window on the picker's
        // top edge: from 1000, with a picker of 24 and a window of 200, to 776.
        if (window.bottom() > area.bottom())
            window.moveTop(window.top() - (pickerHeight + window.height()));
    }
    setGeometry(window);
}

QRect CColourPopup::CellRect(int index) const {
    if (index == kDefault)
        return HasDefault() ? m_rcDefaultText : QRect();
    if (index == kCustom)
        return HasCustom() ? m_rcCustomText : QRect();
    if (index < 0 || index >= kColours)
        return {};
    // Cell 10 is row 1, column 2: its x is 2 * 18 + 2 = 38 and, without a default entry, its y is
    // 18 + 2 = 20.
    const int row = index / kColumns, col = index % kColumns;
    int top = row * m_nBoxSize + m_nMargin;
    if (HasDefault())
        top += m_rcDefaultText.height() + m_nMargin;
    return QRect(col * m_nBoxSize + m_nMargin, top, m_nBoxSize, m_nBoxSize);
}

int CColourPopup::CellAt(QPoint point) const {
    if (HasCustom() && m_rcCustomText.contains(point))
        return kCustom;
    if (HasDefault() && m_rcDefaultText.contains(point))
        return kDefault;
    for (int i = 0; i < kColours; ++i)
        if (CellRect(i).contains(point))
            return i;
    return kNone;
}

void CColourPopup::ChangeSelection(int index) {
    const int old = m_nCurrentSel;
    m_nCurrentSel = index;
    if (old != kNone)
        update(CellRect(old));
    update(CellRect(index));
    if (index >= 0 && index < kColours) {
        m_crColour = ColourAt(index);
        if (m_pParent)
            m_pParent->OnPopupHot(m_crColour);
    } else if (index == kDefault) {
        m_crColour = kAutomaticColour;
        if (m_pParent)
            m_pParent->OnPopupHot(m_crColour);
    } else if (index == kCustom) {
        // The custom entry has no colour yet, so the preview goes back to the initial one.
        // m_crColour may still hold the last highlighted cell; EndSelection replaces it.
        if (m_pParent)
            m_pParent->OnPopupHot(m_crInitialColour);
    }
}

void CColourPopup::DrawCell(QPainter& p, int index) {
    const QPalette pal = palette();
    const QRect r = CellRect(index);
    if (r.isEmpty())
        return;
    const bool highlighted = index == m_nCurrentSel;
    // The highlight wins over the mark of the present colour, so a cell is not drawn as both.
    const bool chosen = index == m_nChosenColourSel && !highlighted;
    const int m = m_nMargin;
    if (index >= 0) {
        p.fillRect(r, chosen ? pal.color(QPalette::Highlight) : pal.color(QPalette::Button));
        if (highlighted)
            edge(p, r, true);
        else if (chosen)
            edge(p, r, false);
        const QRect inner = r.adjusted(m + 1, m + 1, -(m + 1), -(m + 1));
        p.fillRect(inner, CColourPicker::ToQColor(ColourAt(index)));
        p.setPen(pal.color(QPalette::Dark));
        p.setBrush(Qt::NoBrush);
        // A one-pixel pen makes drawRect cover one pixel more than the rectangle's size, hence the
        // -1 at right and bottom.
        p.drawRect(inner.adjusted(0, 0, -1, -1));
        return;
    }
    QRect cell = r;
    if (index == kCustom) {
        // A separator above the entry.
        const int w = r.width() - 4 * m;
        p.fillRect(r.left() + 2 * m, r.top(), w, 1, pal.color(QPalette::Dark));
        p.fillRect(r.left() + 2 * m, r.top() + 1, w, 1, pal.color(QPalette::Light));
        cell.setTop(r.top() + 2 * m);
    }
    p.fillRect(cell, pal.color(QPalette::Button));
    const QRect inner = cell.adjusted(1, 1, -1, -1);
    p.fillRect(inner, chosen ? pal.color(QPalette::Midlight) : pal.color(QPalette::Button));
    p.setPen(pal.color(QPalette::Dark));
    p.setBrush(Qt::NoBrush);
    p.drawRect(inner.adjusted(2 * m, 2 * m, -2 * m - 1, -2 * m - 1));
    if (highlighted)
        edge(p, inner, true);
    else if (chosen)
        edge(p, inner, false);
    p.setPen(pal.color(QPalette::ButtonText));
    p.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine,
               index == kDefault ? m_strDefaultText : m_strCustomText);
}

void CColourPopup::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    if (HasDefault())
        DrawCell(p, kDefault);
    for (int i = 0; i < kColours; ++i)
        DrawCell(p, i);
    if (HasCustom())
        DrawCell(p, kCustom);
    edge(p, rect(), true);
}

// The default entry, the grid and the custom entry form a ring: a step off one part goes on to the
// next, passing over a missing entry. Arrow keys only move the highlight; the other keys handled
// here end the popup.
void CColourPopup::keyPressEvent(QKeyEvent* event) {
    const int c = m_nCurrentSel;
    const bool hasD = HasDefault(), hasC = HasCustom();
    const int row = c >= 0 ? c / kColumns : -1;
    const int col = c >= 0 ? c % kColumns : -1;
    // A step outside the grid lands on the fallback: Down from cell 35 (row 4, column 3) gives 5 *
    // 8 + 3 = 43, which is not below 40, so the custom entry follows if there is one.
    auto cellOr = [&](int r, int k, int fallback) {
        const int i = r * kColumns + k;
        return r >= 0 && k >= 0 && i < kColours ? i : fallback;
    };
    const int downFallback = hasC ? kCustom : hasD ? kDefault : 0;
    const int upFallback = hasD ? kDefault : hasC ? kCustom : kColours - 1;
    int target = kNone - 1; // nothing to move to
    switch (event->key()) {
    case Qt::Key_Down:
        if (c == kNone)
            target = downFallback;
        else if (c == kDefault)
            target = 0;
        else if (c == kCustom)
            target = hasD ? kDefault : 0;
        else
            target = cellOr(row + 1, col, downFallback);
        break;
    case Qt::Key_Up:
        if (c == kNone)
            target = upFallback;
        else if (c == kDefault)
            target = hasC ? kCustom : kColours - 1;
        else if (c == kCustom)
            target = kColours - 1;
        else
            target = row >= 1 ? cellOr(row - 1, col, upFallback) : upFallback;
        break;
    // At the end of a row the step goes on in the next one, from 7 to 8; from 39 it leaves the
    // grid for the fallback.
    case Qt::Key_Right:
        if (c == kNone)
            target = downFallback;
        else if (c == kDefault)
            target = 0;
        else if (c == kCustom)
            target = hasD ? kDefault : 0;
        else
            target =
                col == kColumns - 1 ? cellOr(row + 1, 0, downFallback) : cellOr(row, col + 1, downFallback);
        break;
    case Qt::Key_Left:
        if (c == kNone)
            target = upFallback;
        else if (c == kDefault)
            target = hasC ? kCustom : kColours - 1;
        else if (c == kCustom)
            target = kColours - 1;
        else if (col > 0)
            target = cellOr(row, col - 1, upFallback);
        else if (row >= 1)
            target = cellOr(row - 1, kColumns - 1, upFallback);
        else
            target = upFallback;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // With nothing highlighted yet, m_crColour is still the initial colour, and that is
        // reported as chosen.
        EndSelection(true);
        return;
    case Qt::Key_Escape:
        m_crColour = m_crInitialColour;
        EndSelection(false);
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    ChangeSelection(target);
}

void CColourPopup::mouseMoveEvent(QMouseEvent* event) {
    const int cell = CellAt(event->position().toPoint());
    // Over a gap the last highlight stays, and moving within one cell does not send hotChanged
    // again.
    if (cell != kNone && cell != m_nCurrentSel)
        ChangeSelection(cell);
}

void CColourPopup::mousePressEvent(QMouseEvent* event) {
    // A press outside closes the popup without a choice; inside, the release decides.
    if (!rect().contains(event->position().toPoint()))
        EndSelection(false);
}

void CColourPopup::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (rect().contains(at)) {
        const int cell = CellAt(at);
        if (cell == kNone)
            return; // the frame between cells: keep the popup open
        if (cell != m_nCurrentSel)
            ChangeSelection(cell);
        EndSelection(true);
    } else {
        EndSelection(false);
    }
}

void CColourPopup::hideEvent(QHideEvent* event) {
    // Qt closes a popup by itself when the user clicks elsewhere or the application loses the
    // focus: that is a cancel.
    QWidget::hideEvent(event);
    // hide and close called from EndSelection also arrive here; m_bEnded is set by then and keeps
    // a choice from turning into a cancel.
    if (!m_bEnded) {
        m_crColour = m_crInitialColour;
        EndSelection(false);
    }
}

bool CColourPopup::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int cell = CellAt(help->pos());
        // Only colour cells have names; elsewhere a tip still showing is removed. The cell's
        // rectangle makes Qt drop the tip once the mouse leaves that cell.
        if (cell >= 0)
            QToolTip::showText(help->globalPos(), NameAt(cell), this, CellRect(cell));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void CColourPopup::EndSelection(bool chosen) {
    if (m_bEnded)
        return;
    // Set before hide, the dialog and close, because the hide event they lead to calls back into
    // this method.
    m_bEnded = true;
    if (chosen && m_nCurrentSel == kCustom) {
        // A Qt popup grabs mouse and keyboard, so it has to go before the modal dialog runs.
        hide();
        if (auto c =
                CColourPicker::RunColourDialog(CColourPicker::ToQColor(m_crInitialColour), parentWidget()))
            m_crColour = CColourPicker::FromQColor(*c);
        else
            chosen = false;
    }
    if (!chosen)
        m_crColour = m_crInitialColour;
    if (m_pParent)
        m_pParent->OnPopupEnded(chosen, m_crColour);
    if (isVisible())
        close();
    // After the custom path the window is already hidden and close is skipped, so deletion is
    // requested here too. It is deferred because this runs inside the popup's own event handlers.
    deleteLater();
}
