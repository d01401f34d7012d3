/*
 * Keeps one on/off state and draws it with one static routine in two places: DrawValue marks the
 * field's rectangle, Paint the editor's own window. Clicks and the space bar both run through
 * OnLButtonDown to Toggle, which flips the state and asks for a repaint. DrawMark reads no
 * members; the callers pass it mark and state.
 */
#include "app/model/editors/CheckBox.h"

#include <algorithm>

C_CheckBox::C_CheckBox(pw::Dc* ownerDc, const DocRect* fieldRect)
    : C_FillHelperControl(ownerDc, fieldRect, 0) {}

void C_CheckBox::Toggle() {
    m_nChecked = m_nChecked == 1 ? 0 : 1;
    InvalidateWindow();
}

void C_CheckBox::DrawValue(pw::Dc* dc) {
    DrawMark(dc, m_nMark, m_nChecked, GetFieldRect().ToQRect());
}

bool C_CheckBox::Create(unsigned style, EditorHost* parent, unsigned id) {
    if (!C_FillHelperControl::Create(style, parent, id))
        return false;
    // The window is visible from its creation.
    ShowWindow(true);
    return true;
}

void C_CheckBox::Paint(pw::Dc* dc) {
    DrawMark(dc, m_nMark, m_nChecked, GetLocalRect().ToQRect());
}

void C_CheckBox::OnLButtonDown(QPoint point, Qt::KeyboardModifiers modifiers) {
    C_FillHelperControl::OnLButtonDown(point, modifiers);
    Toggle();
}

void C_CheckBox::OnKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Space) {
        // The space bar takes the path of a click, so the base class handles it as one too; the
        // point 0, 0 stands in for a position.
        OnLButtonDown(QPoint(0, 0), modifiers);
        return;
    }
    C_FillHelperControl::OnKeyDown(key, modifiers);
}

void C_CheckBox::DrawMark(pw::Dc* dc, int mark, int checked, const QRect& rect) {
    const int left = rect.x(), top = rect.y();
    const int right = pw::rectRight(rect), bottom = pw::rectBottom(rect);
    const int w = right - left;
    const int h = bottom - top;
    // Whole-number division: a box of 80 by 50 gives 5, so the bold cross gets a pen of 5 and the
    // other marks one of 2.
    const int m = std::min(w, h) / 10;
    // Kept to be put back at the end; each case leaves by break, not return, so that the restoring
    // lines run.
    const pw::Pen previousPen = dc->pen();
    const pw::Brush previousBrush = dc->brush();
    dc->setPen(pw::Pen{pw::PenStyle::Solid, mark == MARK_BOLD_CROSS ? m : m / 2, 0});
    dc->setBrush(pw::Brush{pw::Brush::Solid, 0, 0});
    if (checked) {
        switch (mark) {
        case MARK_TICK:
            dc->moveTo(QPoint(left + w / 8, top + h / 2));
            dc->lineTo(QPoint(left + w / 2, bottom - h / 8));
            dc->lineTo(QPoint(right - w / 8, top + h / 8));
            break;
        case MARK_CROSS:
        case MARK_BOLD_CROSS: {
            const int mx = mark == MARK_CROSS ? w / 8 : w / 4;
            const int my = mark == MARK_CROSS ? h / 8 : h / 4;
            dc->drawLine(QPoint(left + mx, top + my), QPoint(right - mx, bottom - my));
            dc->drawLine(QPoint(right - mx, top + my), QPoint(left + mx, bottom - my));
            break;
        }
        case MARK_CIRCLE:
            dc->drawEllipse(pw::rectFromEdges(left + w / 5, top + h / 5, right - w / 5, bottom - h / 5));
            break;
        case MARK_SQUARE:
            dc->drawRectangle(pw::rectFromEdges(left + w / 5, top + h / 5, right - w / 5, bottom - h / 5));
            break;
        default:
            break;
        }
    }
    dc->setPen(previousPen);
    dc->setBrush(previousBrush);
}
