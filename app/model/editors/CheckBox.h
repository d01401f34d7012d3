#pragma once

#include "app/model/editors/FillHelperControl.h"

// The editor of a check-box field: draws one of five marks when the box is on, nothing when it is
// off, and toggles on a click or the space bar. The same object draws the field's value on the
// page and on paper.
class C_CheckBox : public C_FillHelperControl {
public:
    // Mark kinds: tick, cross, filled circle, bold cross, filled square.
    enum { MARK_TICK = 0, MARK_CROSS = 1, MARK_CIRCLE = 2, MARK_BOLD_CROSS = 3, MARK_SQUARE = 4 };

    C_CheckBox(pw::Dc* ownerDc, const DocRect* fieldRect);

    void SetParams(int mark, int checked) {
        m_nMark = mark;
        m_nChecked = checked;
    }
    // Repaints at once; the field reads the state when the editing ends.
    void Toggle();
    int IsChecked() const { return m_nChecked; }
    void SetChecked(int checked) { m_nChecked = checked; }
    int GetMark() const { return m_nMark; }

    void DrawValue(pw::Dc* dc) override;
    bool Create(unsigned style, EditorHost* parent, unsigned id) override;
    void Paint(pw::Dc* dc) override;
    void OnLButtonDown(QPoint point, Qt::KeyboardModifiers modifiers) override;
    void OnKeyDown(int key, Qt::KeyboardModifiers modifiers) override;

    // The mark of a kind in rect, in dc's logical units; an unchecked box or an unknown kind draws
    // nothing. The pen is a tenth of the smaller side (half of that but for the bold cross).
    static void DrawMark(pw::Dc* dc, int mark, int checked, const QRect& rect);

private:
    int m_nMark = 0;
    int m_nChecked = 0;
};
