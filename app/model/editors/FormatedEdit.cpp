/*
 * Keeps a text in a row of equal cells, with fixed characters at the positions the mask marks as
 * literal. SetMask stores the mask and sends the current text through SetText, which gives it
 * exactly the mask's length; the editing methods then replace characters in place and never change
 * that length. Layout turns the text into one position and one width per character, and AlignLines
 * shifts the result. With a mask length of 0, SetText passes the text on unfitted and Layout makes
 * one cell per character.
 */
#include "app/model/editors/FormatedEdit.h"

#include "app/model/objects/PenSelector.h"

#include "platform/ReferenceDevice.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

C_FormatedEdit::C_FormatedEdit(pw::Dc* ownerDc, const DocRect* fieldRect, unsigned flags)
    : C_WysiwygEdit(ownerDc, fieldRect, flags) {}

// Both arrays are cut or padded to n entries, so IsLiteral can index m_literals for each i below
// m_nMask. Missing entries become "no line" and "input position"; a negative n counts as no mask.
void C_FormatedEdit::SetMask(const QByteArray& kinds, const QString& literals, int n) {
    m_nMask = std::max(0, n);
    m_kinds = kinds.left(m_nMask);
    m_kinds.resize(m_nMask, char(SEP_NONE));
    m_literals = literals.left(m_nMask);
    m_literals.resize(m_nMask, QChar(0));
    // Must follow the new mask, because SetText fits to it. An old literal stays as ordinary text
    // where the new mask has an input position.
    SetText(QString(m_text));
    if (WindowExists())
        Layout(nullptr);
}

void C_FormatedEdit::SetText(const QString& text) {
    if (m_nMask == 0) {
        C_WysiwygEdit::SetText(text);
        return;
    }
    // Literals replace what lies at their place and nothing shifts: with five cells and '.' at
    // index 2, "12345" becomes "12.45" and "1" becomes "1 .  ".
    QString fitted(m_nMask, QChar(' '));
    for (int i = 0; i < std::min(int(text.size()), m_nMask); ++i)
        fitted[i] = text[i];
    for (int i = 0; i < m_nMask; ++i)
        if (IsLiteral(i))
            fitted[i] = m_literals[i];
    C_WysiwygEdit::SetText(fitted);
}

DocRect C_FormatedEdit::GetTextRect() const {
    return RotatedLocalRect();
}

void C_FormatedEdit::Layout(pw::Dc* dc) {
    (void)dc;
    MeasureText();
    const DocRect r = GetTextRect();
    const int W = r.Width();
    const int h = GetLineHeight(nullptr);
    const int m = GetLength();
    const int cells = m_nMask > 0 ? m_nMask : m;
    const int y = r.bottom - h;
    // Each character's own width, without kerning: it is centred in its cell on its own.
    std::vector<int> own(size_t(m) + 1, 0);
    // The reference context is shared, so its font is put back after measuring. If measuring
    // fails, the widths are 0 and each character starts at its cell's centre.
    pw::Dc& ref = pw::ReferenceDevice::shared().dc();
    const pw::Font previous = ref.font();
    ref.setFont(GetFontSelector()->Font());
    if (m > 0 && !ref.characterAdvances(m_text, false, own.data()))
        std::fill(own.begin(), own.end(), 0);
    ref.setFont(previous);
    // Cell edges in 64 bits: i * W passes the int range for a field as wide as coordinates go.
    for (int i = 0; i < m; ++i) {
        const long long left = cells > 0 ? static_cast<long long>(i) * W / cells : 0;
        const long long right = cells > 0 ? static_cast<long long>(i + 1) * W / cells : 0;
        // With W = 1000, four cells and a character 60 wide, cell 1 spans 250 to 500 and the
        // character starts at (750 - 60) / 2 = 345.
        m_positions[i] = QPoint(int((left + right - own[size_t(i)]) / 2), y);
    }
    m_positions[m] = QPoint(W - 7, m > 0 ? m_positions[m - 1].y() : y);
    // Runs drawn with these widths put every character into its cell.
    for (int i = 0; i < m; ++i)
        m_widths[i] = m_positions[i + 1].x() - m_positions[i].x();
    m_widths[m] = 1;
    AlignLines();
}

void C_FormatedEdit::AlignLines() {
    if (m_nAlignment == 0 || m_nAlignment == 2) {
        C_WysiwygEdit::AlignLines();
        return;
    }
    const int n = GetLength();
    m_positions[n + 1] = QPoint(0, -1);
    const int cells = m_nMask > 0 ? m_nMask : n;
    const DocRect r = GetTextRect();
    const int c = cells > 0 ? r.right / cells : 0;
    // More cells than units gives a cell width of 0, which the shift below would divide by.
    if (c == 0)
        return;
    // Half the free width, in whole cells: a full mask does not move.
    ShiftEachLine([&](int lastX) { return (r.right - lastX) / 2 / c * c; });
}

// A positive direction skips literals to the right, any other to the left: with literals at 2 and
// 3, moving right to 2 ends at 4, moving left to 3 ends at 1.
void C_FormatedEdit::SetCaret(int pos, int direction, bool extend) {
    const int end = m_nMask > 0 ? m_nMask : GetLength();
    pos = std::clamp(pos, 0, end);
    C_WysiwygEdit::SetCaret(pos, direction, extend);
    // Never on a literal, except at the start of a mask that begins with literals.
    while (m_nCaret < end && IsLiteral(m_nCaret)) {
        const int next = m_nCaret + (direction > 0 ? 1 : -1);
        if (next < 0)
            break;
        C_WysiwygEdit::SetCaret(next, direction, extend);
    }
}

void C_FormatedEdit::OnChar(QChar c) {
    if (c != CR)
        C_WysiwygEdit::OnChar(c);
}

// Overwrites the cell instead of inserting, so later characters keep their cells. Without a mask
// each index is refused.
void C_FormatedEdit::InsertCharAt(int index, QChar c) {
    if (index < 0 || index >= m_nMask || IsLiteral(index)) {
        Beep();
        return;
    }
    m_text[index] = c;
    RemeasureAround(index);
}

void C_FormatedEdit::DeleteCharAt(int index) {
    if (index < 0 || index >= m_nMask || IsLiteral(index))
        return;
    m_text[index] = QChar(' ');
    RemeasureAround(index);
}

// Blanks from up to, but not including, to, in either order; literals stay: "12-34" with 1 and 4
// becomes "1 - 4".
void C_FormatedEdit::DeleteRange(int from, int to) {
    if (from > to)
        std::swap(from, to);
    from = std::clamp(from, 0, m_nMask);
    to = std::clamp(to, 0, m_nMask);
    for (int i = from; i < to; ++i)
        m_text[i] = IsLiteral(i) ? m_literals[i] : QChar(' ');
    RemeasureAround(from);
}

// There is a single row, so a point above or below it is judged by its x alone.
int C_FormatedEdit::CharFromPoint(QPoint pt) {
    pt.setY(m_positions[0].y());
    return C_WysiwygEdit::CharFromPoint(pt);
}

void C_FormatedEdit::Paint(pw::Dc* dc) {
    C_WysiwygEdit::Paint(dc);
    C_PenSelector pen(&m_separatorLine);
    pen.Select(dc);
    DrawCellLines(dc, GetTextRect().ToQRect(), m_nMask, m_kinds);
}

void C_FormatedEdit::DrawCellLines(pw::Dc* dc, const QRect& rect, int n, const QByteArray& kinds) {
    const int left = rect.x();
    const int top = rect.y();
    const int bottom = pw::rectBottom(rect);
    const int W = rect.width();
    const int h = std::abs(rect.height());
    // Starts at 1, so the outer edges get no line; n = 0 never reaches the division.
    for (int i = 1; i < n && i < kinds.size(); ++i) {
        const int x = int(left + static_cast<long long>(i) * W / n);
        int from = 0, to = 0;
        switch (static_cast<unsigned char>(kinds[i])) {
        case SEP_FULL:
            from = top;
            to = bottom;
            break;
        case SEP_UPPER:
            from = top;
            to = top + h / 4;
            break;
        case SEP_MIDDLE:
            // A quarter of the height, centred: for top 0 and bottom 80 the line runs from 30 to
            // 50.
            from = top + h / 2 - h / 8;
            to = bottom - h / 2 + h / 8;
            break;
        case SEP_LOWER:
            from = bottom - h / 4;
            to = bottom;
            break;
        default:
            continue;
        }
        dc->moveTo(QPoint(x, from));
        dc->lineTo(QPoint(x, to));
    }
}

void C_FormatedEdit::DrawCells(pw::Dc* dc) {
    PrepareDC(dc, true);
    if (!m_bWidthsValid)
        Layout(dc);
    dc->setTextAlign(pw::TextAlign::Left | pw::TextAlign::Top);
    const QRect field = GetFieldRect().ToQRect();
    for (int i = 0; i < m_nMask && i < GetLength(); ++i)
        if (IsLiteral(i))
            dc->drawText(MapToDc(field, m_nRotation, m_positions[i]), QString(m_literals[i]));
    UnprepareDC(dc);
}
