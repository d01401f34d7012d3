#pragma once

#include "app/model/editors/WysiwygEdit.h"

// The text editor that breaks text into lines: single-line and multi-line text fields, the shown
// text of a choice field, text objects edited in place and the drawing of text objects. A
// single-line text stands on the bottom edge of its field like handwriting on a printed line; a
// multi-line text flows from the top edge down and wraps at spaces.
class C_MultilineEdit : public C_WysiwygEdit {
public:
    enum : unsigned {
        FLAG_MULTILINE = 4,  // CR breaks a line, long lines wrap, Enter inserts a line break
        FLAG_ENTER_ENDS = 8, // Enter ends the editing through the notify sink
    };

    C_MultilineEdit(pw::Dc* ownerDc, const DocRect* fieldRect, unsigned flags);

    void SetCaret(int pos, int direction, bool extend) override;
    bool TextFits() override;
    int CharFromPoint(QPoint pt) override;
    DocRect GetTextRect() const override;
    void Layout(pw::Dc* dc) override;

    void OnKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    void OnChar(QChar c) override;

    bool IsMultiline() const { return m_dwMultiFlags & FLAG_MULTILINE; }

private:
    bool SpansLines() const { return m_positions[0].y() != m_positions[GetLength()].y(); }

    unsigned m_dwMultiFlags;
};
