#pragma once

#include "app/model/editors/WysiwygEdit.h"
#include "app/model/objects/DrawParams.h"

#include <QByteArray>

// The editor of a formatted field: a comb of equal cells, one character centred in each, printed
// into the boxes of a pre-printed form. The text has the mask's length; literal positions hold
// their fixed character, input positions a character of the user or a space. Typing overwrites,
// deleting blanks.
class C_FormatedEdit : public C_WysiwygEdit {
public:
    // Separator shapes at a cell boundary; any other value draws nothing.
    enum : unsigned char { SEP_FULL = 1, SEP_UPPER = 2, SEP_MIDDLE = 3, SEP_LOWER = 4, SEP_NONE = 9 };

    C_FormatedEdit(pw::Dc* ownerDc, const DocRect* fieldRect, unsigned flags);

    // kinds: n bytes, entry i the line at the left edge of cell i (entry 0 unused); literals: n
    // characters, 0 for an input position. The text is fitted to the new mask.
    void SetMask(const QByteArray& kinds, const QString& literals, int n);
    void SetLineParams(const LINE_PARAMS& line) { m_separatorLine = line; }
    // The literal characters into a page context at the field rectangle.
    void DrawCells(pw::Dc* dc);
    // The separators of n equal cells across rect, with the pen selected in dc.
    static void DrawCellLines(pw::Dc* dc, const QRect& rect, int n, const QByteArray& kinds);

    void SetText(const QString& text) override;
    void Paint(pw::Dc* dc) override;
    // A cell holds no line break: Enter that stays with the editor (a held key) types nothing.
    void OnChar(QChar c) override;

    void SetCaret(int pos, int direction, bool extend) override;
    void InsertCharAt(int index, QChar c) override;
    bool TextFits() override { return true; }
    void DeleteCharAt(int index) override;
    void DeleteRange(int from, int to) override;
    int CharFromPoint(QPoint pt) override;
    DocRect GetTextRect() const override;
    void AlignLines() override;
    void Layout(pw::Dc* dc) override;

    int GetMaskLength() const { return m_nMask; }
    bool IsLiteral(int i) const { return i >= 0 && i < m_nMask && !m_literals[i].isNull(); }

private:
    int m_nMask = 0;
    QByteArray m_kinds;
    QString m_literals; // a null character marks an input position
    LINE_PARAMS m_separatorLine;
};
