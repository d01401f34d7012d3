#include "app/model/editors/MultilineEdit.h"

C_MultilineEdit::C_MultilineEdit(pw::Dc* ownerDc, const DocRect* fieldRect, unsigned flags)
    : C_WysiwygEdit(ownerDc, fieldRect, flags), m_dwMultiFlags(flags) {}

DocRect C_MultilineEdit::GetTextRect() const {
    if (IsMultiline())
        return C_WysiwygEdit::GetTextRect();
    // One line sits on the field's bottom edge: only the descent is kept free below it.
    const DocRect r = RotatedLocalRect();
    return {r.left + 10, r.top + 10, r.right - 10, r.bottom - m_nDescent};
}

void C_MultilineEdit::Layout(pw::Dc* dc) {
    (void)dc;
    const QList<int>& w = MeasureText();
    const DocRect r = GetTextRect();
    const int h = GetLineHeight(nullptr);
    const bool multi = IsMultiline();
    const int n = GetLength();
    int x = r.left;
    // Without line breaks the cell's top lies one line height above the field's bottom.
    int y = multi ? r.top : r.bottom - (h - m_nDescent);
    int breakPoint = 0;
    for (int i = 0; i < n; ++i) {
        m_positions[i] = QPoint(x, y);
        if (m_text[i] != CR) {
            x += w[i];
            if (multi && x + w[i + 1] > r.right) {
                y += h;
                x = r.left;
                // Back to the last space after the previous break; none: break behind this one.
                int j = i;
                while (j > breakPoint && m_text[j] != QChar(' '))
                    --j;
                if (j == breakPoint)
                    j = i;
                breakPoint = j;
                i = j; // the characters after the break are laid out again on the new line
            }
        } else if (multi) {
            y += h;
            x = r.left;
            breakPoint = i + 1;
        }
    }
    m_positions[n] = QPoint(x, y);
    AlignLines();
}

bool C_MultilineEdit::TextFits() {
    if (IsMultiline() && SpansLines())
        return C_WysiwygEdit::TextFits();
    const DocRect r = GetTextRect();
    if (m_nAlignment & 2)
        return m_positions[0].x() >= r.left;
    return m_positions[GetLength()].x() <= r.right;
}

void C_MultilineEdit::SetCaret(int pos, int direction, bool extend) {
    const int before = m_nCaret;
    C_WysiwygEdit::SetCaret(pos, direction, extend);
    if (m_nCaret == before)
        return;
    // The caret never stands outside the text rectangle, even when pasted text runs past it.
    const DocRect r = GetTextRect();
    const int h = GetLineHeight(nullptr);
    auto outside = [&] {
        const QPoint p = m_positions[m_nCaret];
        return (IsMultiline() && SpansLines() && p.y() + h > r.bottom) || p.x() > r.right;
    };
    while (m_nCaret > 0 && outside())
        C_WysiwygEdit::SetCaret(m_nCaret - 1, -1, extend);
}

int C_MultilineEdit::CharFromPoint(QPoint pt) {
    if (!IsMultiline())
        pt.setY(m_positions[0].y());
    return C_WysiwygEdit::CharFromPoint(pt);
}

void C_MultilineEdit::OnKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if ((m_dwMultiFlags & FLAG_ENTER_ENDS) && GetNotifySink()) {
            GetNotifySink()->EndEditing();
            return;
        }
        // The character that follows inserts the line break.
        if (!(modifiers & Qt::ControlModifier) && IsMultiline())
            return;
    }
    C_WysiwygEdit::OnKeyDown(key, modifiers);
}

void C_MultilineEdit::OnChar(QChar c) {
    if (c == CR && !IsMultiline())
        return;
    C_WysiwygEdit::OnChar(c);
}
