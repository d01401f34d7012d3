/*
 * Edits and draws one text whose characters, widths and positions stand in three lists that share
 * their indices. An edit changes the three lists together, renews the widths around it on the
 * reference device, has Layout compute the positions, and then reports the caret and repaints.
 * Painting, hit testing, line movement and the fit test rely on those positions, which stay in
 * text space; the rotation enters only when a point crosses to or from the device context. A new
 * font merely marks the widths stale, and PaintText lays out again when it finds them so.
 */
#include "app/model/editors/WysiwygEdit.h"

#include "platform/Cp1250.h"
#include "platform/ReferenceDevice.h"
#include "platform/TextPlacement.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>

namespace {

// Rotations other than the three turns draw upright.
int quarterTurn(int rotation) {
    return rotation == 900 || rotation == 1800 || rotation == 2700 ? rotation : 0;
}

Qt::KeyboardModifiers heldModifiers() {
    return QGuiApplication::keyboardModifiers();
}

} // namespace

C_WysiwygEdit::C_WysiwygEdit(pw::Dc* ownerDc, const DocRect* fieldRect, unsigned flags)
    : C_FillHelperControl(ownerDc, fieldRect, flags) {
    ResizeArrays();
}

C_WysiwygEdit::~C_WysiwygEdit() = default;

// For n characters there are n + 1 widths and n + 2 positions: "abc" gets 4 and 5. Only the end
// width is filled in here; new positions are zero points until Layout runs.
void C_WysiwygEdit::ResizeArrays() {
    const int n = GetLength();
    m_widths.resize(n + 1);
    m_widths[n] = 1;
    m_positions.resize(n + 2);
}

void C_WysiwygEdit::EnsureFont() {
    if (!m_pFontSelector) {
        const FONT_PARAMS defaults;
        SetFontParams(&defaults);
    }
}

// --- rotation mapping

QPoint C_WysiwygEdit::TextOrigin(const QRect& r, int rotation) {
    const int left = r.x(), top = r.y(), right = pw::rectRight(r), bottom = pw::rectBottom(r);
    switch (quarterTurn(rotation)) {
    case 900:
        return {left, bottom};
    case 1800:
        return {right, bottom};
    case 2700:
        return {right, top};
    default:
        return {left, top};
    }
}

QPoint C_WysiwygEdit::MapFromOrigin(QPoint o, int rotation, QPoint p) {
    // At 900, moving along the line lowers y and moving to the next line raises x. With origin
    // (100, 500), text point (30, 10) lands on (110, 470).
    switch (quarterTurn(rotation)) {
    case 900:
        return {o.x() + p.y(), o.y() - p.x()};
    case 1800:
        return {o.x() - p.x(), o.y() - p.y()};
    case 2700:
        return {o.x() - p.y(), o.y() + p.x()};
    default:
        return {o.x() + p.x(), o.y() + p.y()};
    }
}

QPoint C_WysiwygEdit::MapToDc(const QRect& r, int rotation, QPoint text) {
    return MapFromOrigin(TextOrigin(r, rotation), rotation, text);
}

QPoint C_WysiwygEdit::MapFromDc(const QRect& r, int rotation, QPoint dc) {
    const QPoint o = TextOrigin(r, rotation);
    // Undoes MapFromOrigin, so the cases of both must change together. At 900, (110, 470) with
    // origin (100, 500) leaves d = (10, -30), which gives (30, 10) again.
    const QPoint d = dc - o;
    switch (quarterTurn(rotation)) {
    case 900:
        return {-d.y(), d.x()};
    case 1800:
        return {-d.x(), -d.y()};
    case 2700:
        return {d.y(), -d.x()};
    default:
        return d;
    }
}

QPoint C_WysiwygEdit::TextPointFromDevice(QPoint device) const {
    return MapFromDc(GetLocalRect().ToQRect(), m_nRotation, DeviceToClientLogical(device));
}

DocRect C_WysiwygEdit::RotatedLocalRect() const {
    const DocRect local = GetLocalRect();
    // The remainder is 900 for the turns 900 and 2700, and 0 for 0 and 1800. A turned field 300
    // wide and 40 high thus offers 40 along the line and 300 down the lines.
    if (quarterTurn(m_nRotation) % 1800 != 0)
        return {local.left, local.top, local.left + local.Height(), local.top + local.Width()};
    return local;
}

DocRect C_WysiwygEdit::GetTextRect() const {
    return RotatedLocalRect().Inflated(-10, -10);
}

int C_WysiwygEdit::GetLineHeight(pw::Dc* dc) const {
    (void)dc;
    return m_nLineHeight;
}

// --- text, font and window

void C_WysiwygEdit::SetText(const QString& text) {
    if (&text == &m_text)
        return;
    m_text = text;
    ResizeArrays();
    m_bWidthsValid = false;
    const int n = GetLength();
    m_nCaret = std::min(m_nCaret, n);
    m_nSelAnchor = std::min(m_nSelAnchor, n);
    m_nSelEnd = std::min(m_nSelEnd, n);
    if (WindowExists()) {
        Layout(nullptr);
        SetCaret(0, +1, heldModifiers() & Qt::ShiftModifier);
        InvalidateWindow();
    }
}

void C_WysiwygEdit::SetFontParams(const FONT_PARAMS* params) {
    m_nAlignment = params->GetAlignment();
    m_pFontSelector = std::make_unique<C_FontSelector>(params);
    // The widths belong to the old font from here on. This method does no layout; PaintText
    // notices the flag and lays the text out before drawing.
    m_bWidthsValid = false;
    m_nRotation = params->GetRotation();
    pw::Dc& ref = pw::ReferenceDevice::shared().dc();
    // The reference device is shared, so its font is noted before Select and put back after
    // Restore; otherwise later measurements could use this field's font.
    const pw::Font previous = ref.font();
    m_pFontSelector->Select(&ref);
    const pw::TextMetrics tm = ref.textMetrics();
    m_nDescent = tm.descent;
    m_nLineHeight = tm.height + tm.externalLeading;
    m_pFontSelector->Restore();
    ref.setFont(previous);
    if (WindowExists()) {
        CreateEditCaret();
        UpdateCaretPos();
    }
}

bool C_WysiwygEdit::OnCreate() {
    if (!C_FillHelperControl::OnCreate())
        return false;
    EnsureFont();
    Layout(nullptr);
    return true;
}

void C_WysiwygEdit::PrepareDC(pw::Dc* dc, bool client) {
    C_FillHelperControl::PrepareDC(dc, client);
    EnsureFont();
    m_pFontSelector->Select(dc);
}

void C_WysiwygEdit::UnprepareDC(pw::Dc* dc) {
    (void)dc;
    if (m_pFontSelector)
        m_pFontSelector->Restore();
}

void C_WysiwygEdit::DrawValue(pw::Dc* dc) {
    PrepareDC(dc, false);
    PaintText(dc, GetFieldRect().ToQRect());
    UnprepareDC(dc);
}

void C_WysiwygEdit::Paint(pw::Dc* dc) {
    PaintText(dc, GetLocalRect().ToQRect());
}

// --- measuring

const QList<int>& C_WysiwygEdit::MeasureText() {
    // Has to precede the test of the flag: creating the font passes through SetFontParams, which
    // marks the widths stale.
    EnsureFont();
    if (!m_bWidthsValid) {
        ResizeArrays();
        if (!m_text.isEmpty())
            pw::GetRefCharacterPlacement(m_pFontSelector->Font(), m_text, m_widths);
        m_widths[GetLength()] = 1;
        m_bWidthsValid = true;
    }
    return m_widths;
}

void C_WysiwygEdit::RemeasureAround(int i) {
    EnsureFont();
    const int n = GetLength();
    int start = 0, count = 0, firstDest = 0, lastDest = 0;
    // Kerning ties a character to its neighbours, so the widths of i - 1, i and i + 1 are renewed,
    // with one more character on each side measured as context. For i = 5 that measures characters
    // 3 to 7 and stores widths 4 to 6; for i = 0 it measures 0 to 2 and stores 0 and 1.
    if (i <= 0) {
        count = 3;
        lastDest = 1;
    } else if (i == 1) {
        count = 4;
        lastDest = 2;
    } else {
        start = i - 2;
        count = 5;
        firstDest = i - 1;
        lastDest = i + 1;
    }
    // Near the end the run shrinks: after the last of 7 characters is deleted, n = 6 and i = 6
    // give start 4 and count 2, and widths 5 and 6 are stored.
    start = std::min(start, n);
    count = std::min(count, n - start);
    if (count > 0) {
        QList<int> run;
        pw::GetRefCharacterPlacement(m_pFontSelector->Font(), m_text.mid(start, count), run);
        // A run cut short by the end of the text ends with the end width 1.
        for (int d = firstDest; d <= lastDest && d - start <= count && d <= n; ++d)
            m_widths[d] = run[d - start];
    }
    m_widths[n] = 1;
    Layout(nullptr);
    UpdateCaretPos();
    InvalidateWindow();
}

// --- alignment and painting

void C_WysiwygEdit::AlignLines() {
    const int n = GetLength();
    // Written before the early return below, because left-aligned text needs the sentinel as well.
    m_positions[n + 1] = QPoint(0, -1);
    const int horizontal = m_nAlignment & pw::TextAlign::HorizontalMask;
    if (horizontal == 0)
        return;
    const int right = GetTextRect().right;
    ShiftEachLine([&](int lastX) {
        // With right = 300 and a line ending at 220, free is 80: right alignment moves the line by
        // 80, centring by 40. A line that is too long gives a negative value and moves left.
        const int free = right - lastX;
        return horizontal == pw::TextAlign::Right ? free : free / 2; // halves towards zero
    });
}

void C_WysiwygEdit::ShiftEachLine(const std::function<int(int lastX)>& shiftFor) {
    // A line is a run of positions with equal y, from the first character to the end position.
    const int n = GetLength();
    // Neighbouring lines must differ in y, or they would be shifted as one. An empty text still
    // has its end position, so the loop runs once and the caret of an empty field is aligned too.
    int i = 0;
    while (i <= n) {
        const int first = i;
        const int y = m_positions[i].y();
        while (i + 1 <= n && m_positions[i + 1].y() == y)
            ++i;
        const int shift = shiftFor(m_positions[i].x());
        for (int k = first; k <= i; ++k)
            m_positions[k].rx() += shift;
        ++i;
    }
}

void C_WysiwygEdit::PaintText(pw::Dc* dc, const QRect& rect) {
    dc->setTextAlign(pw::TextAlign::Left | pw::TextAlign::Top);
    if (!m_bWidthsValid) {
        Layout(dc);
        UpdateCaretPos();
    }
    const QPoint o = TextOrigin(rect, m_nRotation);
    const int n = GetLength();
    int i = 0;
    // Collects the characters of one line into a run and leaves out each CR. "ab", CR, "cd" draws
    // characters 0 to 1 and then 3 to 4; a wrapped line ends where y changes.
    while (i < n) {
        if (m_text[i] == CR) {
            ++i;
            continue;
        }
        const int first = i;
        const int y = m_positions[i].y();
        while (i < n && m_text[i] != CR && m_positions[i].y() == y)
            ++i;
        DrawTextRun(o.x(), o.y(), dc, first, i - first, rect);
    }
}

void C_WysiwygEdit::DrawTextRun(int x0, int y0, pw::Dc* dc, int first, int count, const QRect& clip) {
    const QRect clipRect = pw::normalizedRect(clip);
    const QPoint origin(x0, y0);
    // The selection relative to the run; either end may lie outside it. A run of 5 characters
    // starting at 10 with the selection 12 to 20 gives s = 2 and e = 10, hence a = 2 and b = 5:
    // two plain characters, three selected ones and an empty last piece that is dropped.
    const int s = std::min(m_nSelAnchor, m_nSelEnd) - first;
    const int e = std::max(m_nSelAnchor, m_nSelEnd) - first;
    const pw::ColorRef textColor = dc->textColor();
    const pw::BackgroundMode mode = dc->backgroundMode();
    const pw::ColorRef brushColor = GetBackgroundColor();

    auto piece = [&](int from, int to, bool selected) {
        if (from >= to)
            return;
        if (selected) {
            dc->setTextColor(brushColor);
            dc->setBackgroundColor(textColor);
            dc->setBackgroundMode(pw::BackgroundMode::Opaque);
        } else {
            dc->setTextColor(textColor);
            dc->setBackgroundColor(brushColor);
            dc->setBackgroundMode(mode);
        }
        const QPoint at = MapFromOrigin(origin, m_nRotation, m_positions[first + from]);
        dc->drawText(at, m_text.mid(first + from, to - from), m_widths.mid(first + from, to - from),
                     &clipRect);
    };

    if (e <= 0 || s >= count || s == e) {
        piece(0, count, false);
    } else {
        const int a = std::max(s, 0);
        const int b = std::min(e, count);
        piece(0, a, false);
        piece(a, b, true);
        piece(b, count, false);
    }
    // The next run reads its plain text colour and mode back from dc, so the swapped values must
    // not remain there.
    dc->setTextColor(textColor);
    dc->setBackgroundColor(brushColor);
    dc->setBackgroundMode(mode);
}

// --- caret and selection

void C_WysiwygEdit::CreateEditCaret() {
    pw::Dc& ref = pw::ReferenceDevice::shared().dc();
    int height = std::max(0, m_nLineHeight);
    if (m_pFontSelector) {
        const pw::Font previous = ref.font();
        ref.setFont(m_pFontSelector->Font());
        height = ref.textMetrics().height;
        ref.setFont(previous);
    }
    pw::Dc mapping(96, 96, QSize(1, 1));
    mapping.setMapping(ClientMapping());
    // One device pixel in logical units. The caret is a 24th of the font height wide but always
    // wider than a pixel: height 240 gives 10, or 16 when a pixel measures 15.
    const int pixel = std::abs(mapping.deviceToLogicalSize(QSize(1, 1)).width());
    m_sizeCaret = QSize(std::max(height / 24, pixel + 1), height);
    m_bCaretCreated = true;
}

void C_WysiwygEdit::UpdateCaretPos() {
    if (!m_bHasFocus)
        return;
    if (GetWindow())
        GetWindow()->CaretChanged();
}

bool C_WysiwygEdit::GetCaretRect(QRect* rect) const {
    if (!m_bHasFocus || !m_bCaretCreated || !GetWindow())
        return false;
    const int caret = std::clamp(m_nCaret, 0, GetLength());
    const QPoint at = MapToDc(GetLocalRect().ToQRect(), m_nRotation, m_positions[caret]);
    pw::Dc mapping(96, 96, QSize(1, 1));
    mapping.setMapping(ClientMapping());
    *rect = pw::normalizedRect(mapping.logicalToDevice(QRect(at, m_sizeCaret)));
    return true;
}

void C_WysiwygEdit::SetCaret(int pos, int direction, bool extend) {
    const int n = GetLength();
    pos = std::clamp(pos, 0, n);
    if (direction > 0) {
        while (pos < n && !IsCaretStop(m_text[pos]))
            ++pos;
    } else {
        while (pos > 0 && pos < n && !IsCaretStop(m_text[pos]))
            --pos;
    }
    m_nCaret = pos;
    if (extend)
        SetSelection(m_nSelAnchor, m_nCaret);
    else
        SetSelection(m_nCaret, m_nCaret);
    UpdateCaretPos();
}

void C_WysiwygEdit::SetSelection(int anchor, int end) {
    const int n = GetLength();
    anchor = std::clamp(anchor, 0, n);
    end = std::clamp(end, 0, n);
    // An empty selection that moves changes nothing on the screen, so only a selection that was or
    // becomes visible asks for a repaint.
    if (m_nSelAnchor != m_nSelEnd || anchor != end)
        InvalidateWindow();
    m_nSelAnchor = anchor;
    m_nSelEnd = end;
}

void C_WysiwygEdit::SelectAll() {
    m_nSelAnchor = 0;
    m_nSelEnd = GetLength();
}

int C_WysiwygEdit::LineStart(int p) const {
    p = std::clamp(p, 0, GetLength());
    const int y = m_positions[p].y();
    while (p > 0 && m_positions[p - 1].y() == y)
        --p;
    return p;
}

int C_WysiwygEdit::NextLineStart(int p) const {
    const int n = GetLength();
    p = std::clamp(p, 0, n);
    const int y = m_positions[p].y();
    // On the last line this ends at n, which is still on the same line. Callers therefore compare
    // the y of the result to learn whether a next line exists.
    while (p < n && m_positions[p].y() == y)
        ++p;
    return p;
}

int C_WysiwygEdit::CharFromPoint(QPoint pt) {
    const int n = GetLength();
    const DocRect r = GetTextRect();
    // With line tops at 10 and 50 and a line height of 40, a point at y 60 gives 20, which skips
    // the first line and stops on the second. A point far below the text runs through to n.
    const int y = std::max(pt.y(), r.top) - m_nLineHeight;
    int p = 0;
    while (p < n && m_positions[p].y() < y)
        ++p;
    const int lineY = m_positions[p].y();
    // Stops at the first position not left of the point; the step back below then yields the cell.
    // Starts 10, 22 and 30 with a point at 25 stop at index 2 and return 1. Right of a line that
    // is not the last, the step back returns to that line's last character.
    while (p != n && m_positions[p].y() == lineY && pt.x() > m_positions[p].x())
        ++p;
    if (p != n)
        --p;
    return p;
}

// --- editing primitives

void C_WysiwygEdit::InsertCharAt(int index, QChar c) {
    index = std::clamp(index, 0, GetLength());
    m_text.insert(index, c);
    // Zero width and position are placeholders that keep the three lists in step until
    // RemeasureAround fills them. The caret is left to the caller.
    m_widths.insert(index, 0);
    m_positions.insert(index, QPoint());
    RemeasureAround(index);
}

void C_WysiwygEdit::DeleteCharAt(int index) {
    if (index < 0 || index >= GetLength())
        return;
    m_text.remove(index, 1);
    m_widths.remove(index);
    m_positions.remove(index);
    m_widths[GetLength()] = 1;
    RemeasureAround(index);
}

void C_WysiwygEdit::DeleteRange(int from, int to) {
    const int n = GetLength();
    from = std::clamp(from, 0, n);
    to = std::clamp(to, 0, n);
    if (from > to)
        std::swap(from, to);
    m_text.remove(from, to - from);
    m_widths.remove(from, to - from);
    m_positions.remove(from, to - from);
    m_widths[GetLength()] = 1;
    // The caret is only cut to the new length, not moved with the text; callers that want it at
    // the gap set it themselves. It must be valid before RemeasureAround reports it.
    m_nCaret = std::min(m_nCaret, GetLength());
    RemeasureAround(from);
}

bool C_WysiwygEdit::TryInsertChar(int index, QChar c) {
    // Only a real layout shows whether kerning and wrapping still leave room, so the character
    // goes in first. Taking it out again repeats the layout for the old text.
    InsertCharAt(index, c);
    if (!TextFits()) {
        DeleteCharAt(index);
        return false;
    }
    return true;
}

bool C_WysiwygEdit::TextFits() {
    // Tests the bottom of the first line at its start and of the last line at its end, edges
    // included. Left-aligned text that grows too long fails at the end, right-aligned text at its
    // first character. In an area from y 10 to 30, a line at 10 passes with height 20 and fails
    // with 21.
    const int h = m_nLineHeight;
    const DocRect r = GetTextRect();
    auto inside = [&](QPoint p) {
        return p.x() >= r.left && p.x() <= r.right && p.y() >= r.top && p.y() <= r.bottom;
    };
    const QPoint first = m_positions[0];
    const QPoint end = m_positions[GetLength()];
    return inside({first.x(), first.y() + h}) && inside({end.x(), end.y() + h});
}

void C_WysiwygEdit::DeleteSelection() {
    if (!HasSelection())
        return;
    const int lo = std::min(m_nSelAnchor, m_nSelEnd);
    const int hi = std::max(m_nSelAnchor, m_nSelEnd);
    // Decided before DeleteRange, which may cut the caret to the new length. A caret outside the
    // selection keeps its index as far as the shorter text allows.
    const bool caretInside = m_nCaret >= lo && m_nCaret <= hi;
    DeleteRange(lo, hi);
    if (caretInside)
        SetCaret(lo, +1, false);
    // Empty at the text start, as after losing the focus: Shift then extends from the start.
    SetSelection(0, 0);
}

// --- input

bool C_WysiwygEdit::ClaimsShortcut(int key, Qt::KeyboardModifiers modifiers) const {
    return (modifiers & Qt::ControlModifier) && (key == Qt::Key_C || key == Qt::Key_X || key == Qt::Key_V);
}

void C_WysiwygEdit::OnKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    // Clipboard keys end here; other keys, handled or not, also reach the base class below.
    if (ClaimsShortcut(key, modifiers)) {
        if (key == Qt::Key_C)
            Copy();
        else if (key == Qt::Key_X)
            Cut();
        else
            Paste();
        return;
    }
    const int n = GetLength();
    switch (key) {
    case Qt::Key_Left:
        if (m_nCaret > 0)
            SetCaret(m_nCaret - 1, -1, shift);
        break;
    case Qt::Key_Right:
        if (m_nCaret < n)
            SetCaret(m_nCaret + 1, +1, shift);
        break;
    case Qt::Key_Up: {
        // The column counts characters, not width.
        const int start = LineStart(m_nCaret);
        // A start of 0 means there is no line above. From position 9 in a line starting at 7 the
        // column is 2.
        if (start > 0) {
            const int column = m_nCaret - start;
            int p = LineStart(start - 1);
            for (int k = 0; k < column && p < n && m_text[p] != CR; ++k)
                ++p;
            SetCaret(p, -1, shift);
        }
        break;
    }
    case Qt::Key_Down: {
        const int next = NextLineStart(m_nCaret);
        if (m_positions[next].y() != m_positions[m_nCaret].y()) {
            const int column = m_nCaret - LineStart(m_nCaret);
            int p = next;
            for (int k = 0; k < column && p < n && m_text[p] != CR; ++k)
                ++p;
            SetCaret(p, +1, shift);
        }
        break;
    }
    case Qt::Key_Home:
        SetCaret(ctrl ? 0 : LineStart(m_nCaret), +1, shift);
        break;
    case Qt::Key_End:
        if (ctrl) {
            SetCaret(n, +1, shift);
        } else {
            const int next = NextLineStart(m_nCaret);
            const bool lastLine = m_positions[next].y() == m_positions[m_nCaret].y();
            // next - 1 is the last position still on this line, such as its CR; next itself would
            // show the caret at the start of the line below.
            SetCaret(lastLine ? n : next - 1, -1, shift);
        }
        break;
    case Qt::Key_Delete:
        if (HasSelection()) {
            const int lo = std::min(m_nSelAnchor, m_nSelEnd);
            const int hi = std::max(m_nSelAnchor, m_nSelEnd);
            const bool caretInside = m_nCaret >= lo && m_nCaret <= hi;
            DeleteRange(lo, hi);
            if (caretInside)
                m_nCaret = lo;
            SetSelection(0, 0);
            // DeleteRange reported the caret before it was set to lo, so it is reported once more.
            UpdateCaretPos();
        } else if (m_nCaret < n) {
            DeleteCharAt(m_nCaret);
        }
        break;
    case Qt::Key_Backspace:
        // Only the character before the caret goes; a selection is merely emptied by the move.
        if (m_nCaret > 0) {
            SetCaret(m_nCaret - 1, -1, false);
            DeleteCharAt(m_nCaret);
        }
        break;
    default:
        break;
    }
    C_FillHelperControl::OnKeyDown(key, modifiers);
}

void C_WysiwygEdit::OnChar(QChar c) {
    // A line break comes from Enter alone; no other control character is ever inserted.
    if (c != CR && !IsTypedChar(c))
        return;
    // Tested before DeleteSelection, so a character without a code in the code page leaves the
    // selected text alone.
    const int byte = pw::cp1250FromChar(c);
    if (byte < 0) {
        // Saving could not keep it: refuse it where it is typed.
        Beep();
        return;
    }
    DeleteSelection();
    if (TryInsertChar(m_nCaret, c))
        SetCaret(m_nCaret + 1, +1, false);
    else
        Beep();
}

void C_WysiwygEdit::OnLButtonDown(QPoint point, Qt::KeyboardModifiers modifiers) {
    // Focus comes first: OnSetFocus may select the whole text, and the click must have the last
    // word on caret and selection.
    SetFocus();
    if (GetWindow())
        GetWindow()->CaptureMouse(true);
    const int p = CharFromPoint(TextPointFromDevice(point));
    SetSelection(p, p);
    SetCaret(p, +1, false);
    m_bDragging = true;
    C_FillHelperControl::OnLButtonDown(point, modifiers);
}

void C_WysiwygEdit::OnMouseMove(QPoint point) {
    // The added 1 puts the caret behind the character under the mouse, so that character is
    // selected too: pressing on 3 and dragging to 6 selects characters 3 to 6. The -1 left of the
    // text becomes 0.
    if (m_bDragging)
        SetCaret(CharFromPoint(TextPointFromDevice(point)) + 1, +1, true);
}

void C_WysiwygEdit::OnLButtonUp(QPoint point) {
    (void)point;
    m_bDragging = false;
    // An editor that holds the mouse for its whole life keeps it.
    if (GetWindow() && !(m_dwFlags & FLAG_CAPTURE))
        GetWindow()->CaptureMouse(false);
}

void C_WysiwygEdit::OnSetFocus(bool fromOtherWindow, Qt::KeyboardModifiers modifiers) {
    m_bHasFocus = true;
    if (fromOtherWindow) {
        SetCaret(0, +1, modifiers & Qt::ShiftModifier);
        m_nCaret = 0;
        SelectAll();
    }
    CreateEditCaret();
    UpdateCaretPos();
}

void C_WysiwygEdit::OnKillFocus() {
    // Cleared before the window is told, so that GetCaretRect already answers false.
    m_bCaretCreated = false;
    if (GetWindow())
        GetWindow()->CaretChanged();
    SetSelection(0, 0);
    m_bHasFocus = false;
}

// --- clipboard

void C_WysiwygEdit::Copy() {
    if (!HasSelection())
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    const int lo = std::min(m_nSelAnchor, m_nSelEnd);
    const int hi = std::max(m_nSelAnchor, m_nSelEnd);
    clipboard->setText(m_text.mid(lo, hi - lo));
}

void C_WysiwygEdit::Cut() {
    Copy();
    DeleteSelection();
}

void C_WysiwygEdit::Paste() {
    DeleteSelection();
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasText())
        return;
    // Brings foreign text to the stored form: a tab becomes four spaces, and CR LF shrinks to one
    // CR because the LF is dropped.
    QString filtered;
    for (QChar c : clipboard->text()) {
        if (c == QChar('\t')) {
            filtered += QStringLiteral("    ");
            continue;
        }
        const int byte = pw::cp1250FromChar(c);
        // Line feeds and other controls go; so do characters no form file could keep.
        if (c == CR || (byte >= 0x20 && c.unicode() >= 0x20))
            filtered += c;
    }
    // Noted before SetText, which moves the caret to 0 when a window exists.
    const int at = std::clamp(m_nCaret, 0, GetLength());
    SetText(m_text.left(at) + filtered + m_text.mid(at));
    // No fit test: pasted text may run past the text rectangle.
    m_nCaret = std::min(at, GetLength());
    m_nSelAnchor = m_nSelEnd = m_nCaret;
    // The whole text is measured again.
    m_bWidthsValid = false;
    Layout(nullptr);
    UpdateCaretPos();
    InvalidateWindow();
}
