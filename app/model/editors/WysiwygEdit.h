#pragma once

#include "app/model/editors/FillHelperControl.h"
#include "app/model/objects/FontCache.h"

#include <QList>
#include <QPoint>
#include <QString>

#include <functional>
#include <memory>

// The in-place text editor that lays text out exactly as the printer prints it. Every width is
// measured on the reference device with the field's font and kerning, and used unchanged as
// logical units of the page, the view and the printer, so line breaks and the fit test are those
// of the printed page. Positions are kept in text space: x along the line, y down the lines, the
// origin at the corner of the field where the text starts; drawing turns text space into the
// device context by the rotation. How positions are computed is the subclass's Layout.
//
// Text positions are indices: 0 is the text start, GetLength() the end position (behind the last
// character). A line break is one CR; no LF is ever stored.
class C_WysiwygEdit : public C_FillHelperControl {
public:
    static constexpr QChar CR = QChar(13);

    C_WysiwygEdit(pw::Dc* ownerDc, const DocRect* fieldRect, unsigned flags);
    ~C_WysiwygEdit() override;

    // --- the editor contract
    QString GetText() const override { return m_text; }
    void SetText(const QString& text) override;
    void SetFontParams(const FONT_PARAMS* params) override;
    void DrawValue(pw::Dc* dc) override;
    void Copy() override;
    void Cut() override;
    void Paste() override;
    void PrepareDC(pw::Dc* dc, bool client) override;
    void UnprepareDC(pw::Dc* dc) override;
    void Paint(pw::Dc* dc) override;

    // --- input
    void OnKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    void OnChar(QChar c) override;
    void OnLButtonDown(QPoint point, Qt::KeyboardModifiers modifiers) override;
    void OnMouseMove(QPoint point) override;
    void OnLButtonUp(QPoint point) override;
    void OnSetFocus(bool fromOtherWindow, Qt::KeyboardModifiers modifiers) override;
    void OnKillFocus() override;
    bool GetCaretRect(QRect* rect) const override;
    // The clipboard keys Ctrl+C, Ctrl+X and Ctrl+V.
    bool ClaimsShortcut(int key, Qt::KeyboardModifiers modifiers) const override;

    // --- caret, selection and editing primitives
    // Moves the caret to pos (clamped into the text) towards direction's caret stop; extend makes
    // the selection run from its anchor to the caret, otherwise it becomes empty at the caret.
    virtual void SetCaret(int pos, int direction, bool extend);
    virtual void InsertCharAt(int index, QChar c);
    // Inserts, and takes the character out again when the text no longer fits.
    virtual bool TryInsertChar(int index, QChar c);
    virtual bool TextFits();
    virtual void DeleteCharAt(int index);
    virtual void DeleteRange(int from, int to);
    // The character whose cell holds a text-space point; -1 left of the first character.
    virtual int CharFromPoint(QPoint pt);
    virtual int GetLineHeight(pw::Dc* dc) const;
    // The text-space area in which Layout places the characters.
    virtual DocRect GetTextRect() const;
    // Draws the text into dc, rect being the field's area there.
    virtual void PaintText(pw::Dc* dc, const QRect& rect);
    // Moves lines for right and centre alignment; the layouts call it last.
    virtual void AlignLines();
    virtual void Layout(pw::Dc* dc) = 0;

    void SetSelection(int anchor, int end);
    void SelectAll();
    void DeleteSelection();
    int LineStart(int p) const;
    int NextLineStart(int p) const;
    bool IsCaretStop(QChar c) const { return !IsLineBreak(c) || c == CR; }
    bool IsLineBreak(QChar c) const { return c == CR; }

    int GetCaret() const { return m_nCaret; }
    int GetAlignment() const { return m_nAlignment; }
    int GetLength() const { return int(m_text.size()); }
    int GetRotation() const { return m_nRotation; }
    int GetDescent() const { return m_nDescent; }
    int GetSelectionAnchor() const { return m_nSelAnchor; }
    int GetSelectionEnd() const { return m_nSelEnd; }
    bool HasSelection() const { return m_nSelAnchor != m_nSelEnd; }
    // Laid-out positions: GetLength() + 1 entries, the last the end position.
    QPoint GetPosition(int i) const { return m_positions[i]; }
    const QList<int>& GetWidths() const { return m_widths; }
    bool AreWidthsValid() const { return m_bWidthsValid; }
    const C_FontSelector* GetFontSelector() const { return m_pFontSelector.get(); }

    // Text space to the device context for a rectangle R of the field there, and back.
    static QPoint MapToDc(const QRect& r, int rotation, QPoint text);
    static QPoint MapFromDc(const QRect& r, int rotation, QPoint dc);
    // The corner of R at which the text starts.
    static QPoint TextOrigin(const QRect& r, int rotation);

protected:
    // Measures the whole text when the widths are not valid.
    const QList<int>& MeasureText();
    // After a single edit at index i: re-measures the neighbourhood (kerning with two characters on
    // each side), lays the text out, moves the caret and repaints.
    void RemeasureAround(int i);
    void UpdateCaretPos();
    void CreateEditCaret();
    void DrawTextRun(int x0, int y0, pw::Dc* dc, int first, int count, const QRect& clip);
    // Moves every line right by what shiftFor answers for the x of its last position.
    void ShiftEachLine(const std::function<int(int lastX)>& shiftFor);
    // The local rectangle with width and height exchanged for quarter and three-quarter turns.
    DocRect RotatedLocalRect() const;
    bool HasFocus() const { return m_bHasFocus; }
    bool OnCreate() override;

    QString m_text;
    QList<QPoint> m_positions; // length + 2: the end position, then a sentinel line (y = -1)
    QList<int> m_widths;       // length + 1: the end width is 1
    bool m_bWidthsValid = false;
    int m_nRotation = 0;
    int m_nDescent = 0;
    bool m_bDragging = false;
    int m_nCaret = 0;
    std::unique_ptr<C_FontSelector> m_pFontSelector;
    int m_nAlignment = 0;
    int m_nLineHeight = -1;
    int m_nSelAnchor = 0;
    int m_nSelEnd = 0;

private:
    void ResizeArrays();
    void EnsureFont();
    // A device point of the window in text space.
    QPoint TextPointFromDevice(QPoint device) const;
    static QPoint MapFromOrigin(QPoint origin, int rotation, QPoint text);

    bool m_bHasFocus = false;
    bool m_bCaretCreated = false;
    QSize m_sizeCaret;
};
