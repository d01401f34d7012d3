/*
 * A text field is divided into cells, each with a mask byte (0 for input, otherwise a fixed
 * character) and a separator byte. Besides the in-place editor it keeps a drawing editor, which
 * Draw makes on demand. Changes of place, size, text, font or context release that editor, so the
 * next Draw builds one from current values. Changes to the cells are instead passed to both
 * editors by RefreshEditorMasks.
 */
#include "app/model/fields/IFormatedText.h"

#include "app/model/document/FormFile.h"
#include "app/model/editors/FormatedEdit.h"
#include "app/model/objects/ItemDefaults.h"
#include "app/model/objects/PenSelector.h"
#include "app/model/settings/FColumnSettingsDlg.h"
#include "app/model/settings/ObjSettPageList.h"

#include "platform/Cp1250.h"

#include <algorithm>
#include <cstring>

C_IFormatedText::C_IFormatedText() : C_ITextColumn(KIND_FORMATEDTEXT) {
    m_nStyle = FormatedTextDefaults().m_nStyle;
    // The whole table is filled, so entries beyond the current cell count hold the default
    // separator too.
    m_separators.fill(std::uint8_t(FormatedTextDefaults().m_nSeparator));
    m_fpText.SetAlignment(6);
}

// The drawing editor is not copied; the new field makes its own at its first Draw.
C_IFormatedText::C_IFormatedText(const C_IFormatedText& other)
    : C_ITextColumn(other), m_nCells(other.m_nCells), m_nStyle(other.m_nStyle), m_mask(other.m_mask),
      m_separators(other.m_separators) {}

C_IFormatedText& C_IFormatedText::operator=(const C_IFormatedText& other) {
    if (this != &other) {
        ReleaseDrawingEditor();
        C_ITextColumn::operator=(other);
        m_nCells = other.m_nCells;
        m_nStyle = other.m_nStyle;
        m_mask = other.m_mask;
        m_separators = other.m_separators;
    }
    return *this;
}

C_IFormatedText::~C_IFormatedText() = default;

// The static cast holds because the drawing editor comes from CreateEditor, which makes a
// C_FormatedEdit.
C_FormatedEdit* C_IFormatedText::GetDrawingEditor() const {
    return static_cast<C_FormatedEdit*>(m_pDrawingEditor.get());
}

// The cell count is written twice, as a word and again as the mask's length, and the two may
// differ when read. With count 5 and length 3, mask bytes 0 to 2 are read and cells 3 and 4 become
// input cells. Separators are sign-extended to words: 0x85 is written as 0xFF85, and reading keeps
// the low byte.
void C_IFormatedText::Serialize(pw::Archive& ar) {
    C_ITextColumn::Serialize(ar);
    if (ar.isStoring()) {
        ar.writeWord(m_nCells);
        ar.writeDword(m_nStyle);
        ar.writeDword(m_nCells);
        ar.writeBytes(QByteArrayView(reinterpret_cast<const char*>(m_mask.data()), m_nCells));
        for (int i = 0; i < m_nCells; ++i)
            ar.writeWord(std::uint16_t(std::int16_t(std::int8_t(m_separators[size_t(i)]))));
    } else {
        const std::uint16_t n = ar.readWord();
        // The tables hold 255 cells; a count beyond them is a damaged record.
        if (n > kMaxCells)
            throw pw::ArchiveException(pw::ArchiveException::Cause::BadSchema, "cell count");
        const std::uint32_t style = ar.readDword();
        const std::uint32_t length = ar.readDword();
        if (length > kMaxCells)
            throw pw::ArchiveException(pw::ArchiveException::Cause::BadSchema, "mask length");
        // This level's values are read into locals and assigned together at the end, so an
        // exception halfway leaves these members unchanged.
        Table mask{};
        for (std::uint32_t i = 0; i < length; ++i)
            mask[i] = ar.readByte();
        // Cells beyond the stored mask are input cells.
        std::fill(mask.begin() + std::min<std::uint32_t>(length, n), mask.begin() + n, std::uint8_t(0));
        // Starts from the present table, so entries beyond the new count keep their values.
        Table separators = m_separators;
        for (int i = 0; i < n; ++i)
            separators[size_t(i)] = std::uint8_t(ar.readWord() & 0xFF);
        m_nCells = n;
        m_nStyle = style;
        m_mask = mask;
        m_separators = separators;
        ReleaseDrawingEditor();
    }
    SerializeEndMarker(ar);
}

QByteArray C_IFormatedText::SeparatorBytes() const {
    return QByteArray(reinterpret_cast<const char*>(m_separators.data()), m_nCells);
}

// The string has one character per cell, so indexes match: mask bytes 0, 0, '-', 0 give length 4
// with '-' at index 2 and null characters at the input cells.
QString C_IFormatedText::MaskLiterals() const {
    QString s(m_nCells, QChar(0));
    for (int i = 0; i < m_nCells; ++i)
        if (m_mask[size_t(i)] != 0)
            s[i] = pw::cp1250ToChar(m_mask[size_t(i)]);
    return s;
}

void C_IFormatedText::Draw(pw::Dc* dc) {
    C_ITextColumn::Draw(dc);
    DocRect rect;
    GetEditRect(&rect);
    {
        // The block ends the pen selector's life before the cells are drawn.
        C_PenSelector pen(this);
        pen.Select(dc);
        C_FormatedEdit::DrawCellLines(dc, rect.ToQRect(), m_nCells, SeparatorBytes());
    }
    // The drawing editor is made through the same path as the in-place one, with that one set
    // aside for the moment.
    std::swap(m_pEditor, m_pDrawingEditor);
    // EnsureEditor and InitEditor work on m_pEditor, which is the drawing editor until the swap
    // back. One whose rectangle no longer fits is replaced here as well.
    EnsureEditor(dc);
    std::swap(m_pEditor, m_pDrawingEditor);
    // While an in-place editor exists, as during value output, the cells are not drawn here.
    if (!m_pEditor)
        if (C_FormatedEdit* editor = GetDrawingEditor())
            editor->DrawCells(dc);
    if (m_pDrawingEditor)
        m_pDrawingEditor->SetOwnerDC(nullptr);
}

void C_IFormatedText::SaveAsDefault() {
    C_ITextColumn::SaveAsDefault();
    FormatedTextDefaults().m_nStyle = m_nStyle;
    // The first cell's separator stands for all of them, since a new field fills its table with
    // this single value.
    FormatedTextDefaults().m_nSeparator = m_separators[0];
}

void C_IFormatedText::AddSettingsPages(C_ObjSettPageList& list) {
    C_ITextColumn::AddSettingsPages(list);
    auto page = std::make_unique<C_FColumnSettingsDlg>();
    page->m_nStyle = m_nStyle;
    page->m_nCells = m_nCells;
    // Cells 0 to count: the byte behind the last cell is 0 (or the next table entry) as the
    // page expects; the page's tables end at 251 entries.
    const size_t chars = std::min<size_t>(size_t(m_nCells) + 1, C_FColumnSettingsDlg::kTableSize);
    for (size_t i = 0; i < chars; ++i)
        page->m_cellChars[i] = i < size_t(kMaxCells) ? m_mask[i] : 0;
    // One entry fewer than for the mask: 10 cells copy mask entries 0 to 10, but separators 0 to
    // 9.
    const size_t seps = std::min<size_t>(m_nCells, C_FColumnSettingsDlg::kTableSize);
    for (size_t i = 0; i < seps; ++i)
        page->m_sepTypes[i] = m_separators[i];
    list.AddPage(std::move(page));
}

// The backup is made before any cell data changes. The count is cut to the page's limit, and the
// mask is copied including the entry behind the last cell. Separators after the first 0 on the
// page keep their old values: 2, 2, 0 replaces just entries 0 and 1.
void C_IFormatedText::ApplySettings(C_ObjSettPageList& list, std::unique_ptr<C_Backup>* out) {
    std::unique_ptr<C_Backup> lower;
    C_ITextColumn::ApplySettings(list, out ? &lower : nullptr);
    ReleaseDrawingEditor(); // the page may have given a new text or font
    std::unique_ptr<C_Backup> own;
    if (auto* page = list.Find<C_FColumnSettingsDlg>(IDD_FCOLUMN_SETTINGS); page && page->m_bChanged) {
        if (out)
            own = std::make_unique<backup>(this, nullptr);
        m_nStyle = page->m_nStyle;
        m_nCells = std::min<std::uint16_t>(page->m_nCells, C_FColumnSettingsDlg::kMaxCells);
        for (size_t i = 0; i <= m_nCells; ++i)
            m_mask[i] = page->m_cellChars[i];
        // The page's separator table reads as a string: up to its first 0.
        for (size_t i = 0; i < size_t(C_FColumnSettingsDlg::kTableSize) && page->m_sepTypes[i] != 0; ++i)
            m_separators[i] = page->m_sepTypes[i];
        RefreshEditorMasks();
    }
    if (out)
        *out = ChainBackup(std::move(own), std::move(lower));
}

// Updates the editors in place, so an edit in progress keeps its editor object. Either editor may
// be absent.
void C_IFormatedText::RefreshEditorMasks() {
    const QByteArray kinds = SeparatorBytes();
    const QString literals = MaskLiterals();
    if (auto* e = dynamic_cast<C_FormatedEdit*>(m_pEditor.get()))
        e->SetMask(kinds, literals, m_nCells);
    if (C_FormatedEdit* e = GetDrawingEditor())
        e->SetMask(kinds, literals, m_nCells);
}

std::unique_ptr<C_Backup> C_IFormatedText::backup::Restore() {
    // Built first, because it must hold the cell data that the next lines overwrite.
    auto inverse = std::make_unique<backup>(m_pField, RestoreNext());
    m_pField->m_nCells = m_nCells;
    m_pField->m_nStyle = m_nStyle;
    m_pField->m_mask = m_mask;
    m_pField->m_separators = m_separators;
    m_pField->RefreshEditorMasks();
    return inverse;
}

// The drawing editor was laid out for the old rectangle. The position setters below release it for
// the same reason.
void C_IFormatedText::Resize(int cx, int cy) {
    ReleaseDrawingEditor();
    C_ITextColumn::Resize(cx, cy);
}

void C_IFormatedText::SetPosition(QPoint point) {
    ReleaseDrawingEditor();
    C_ITextColumn::SetPosition(point);
}

void C_IFormatedText::SetPosSize(int x, int y, int cx, int cy) {
    ReleaseDrawingEditor();
    C_ITextColumn::SetPosSize(x, y, cx, cy);
}

void C_IFormatedText::SetPoints(QPoint a, QPoint b) {
    ReleaseDrawingEditor();
    C_ITextColumn::SetPoints(a, b);
}

void C_IFormatedText::SetContext(C_ItemContext* context) {
    ReleaseDrawingEditor();
    C_ITextColumn::SetContext(context);
}

void C_IFormatedText::AfterCompute(bool marked) {
    C_ITextColumn::AfterCompute(marked);
    // Released after the base's step, so that an editor made during that step goes as well.
    ReleaseDrawingEditor();
}

void C_IFormatedText::SetTextParams(const FONT_PARAMS& params) {
    ReleaseDrawingEditor();
    C_ITextColumn::SetTextParams(params);
}

// InitEditor hands over the values when an editor is made, so a new text needs a new drawing
// editor.
void C_IFormatedText::SetText(const QString& text) {
    ReleaseDrawingEditor();
    C_ITextColumn::SetText(text);
}

std::unique_ptr<C_FillHelperControl> C_IFormatedText::CreateEditor(pw::Dc* dc, const DocRect* rect) {
    return std::make_unique<C_FormatedEdit>(dc, rect, 0);
}

// Serves both editors, because Draw swaps the drawing editor into m_pEditor before this runs.
void C_IFormatedText::InitEditor() {
    C_ITextColumn::InitEditor();
    if (auto* e = dynamic_cast<C_FormatedEdit*>(m_pEditor.get())) {
        e->SetLineParams(*this);
        e->SetMask(SeparatorBytes(), MaskLiterals(), m_nCells);
    }
}

// The count is limited to 0 to kMaxCells, and each remaining cell gets the same separator. Going
// from 3 to 5 cells sets mask entries 3 and 4 to blanks and keeps 0 to 2; going down leaves the
// mask as it is.
void C_IFormatedText::SetCells(std::uint8_t separator, int n) {
    n = std::clamp(n, 0, kMaxCells);
    for (int i = 0; i < n; ++i)
        m_separators[size_t(i)] = separator;
    for (int i = m_nCells; i < n; ++i)
        m_mask[size_t(i)] = ' ';
    // Set after the loops, since the mask loop starts from the old count.
    m_nCells = std::uint16_t(n);
    RefreshEditorMasks();
}

// A plain reset is enough: windows are created in BeginEdit, for the in-place editor.
void C_IFormatedText::ReleaseDrawingEditor() {
    m_pDrawingEditor.reset();
}
