/*
 * Keeps the text of a field and turns it into a value and back. Without a formula the text is the
 * source, and GetValue parses it by the field's value type. With one, the result is the source,
 * and AfterCompute writes its display form or the error text over the stored text. An active
 * editor holds a text of its own, so new texts are passed on to it, and TakeEditorValue fetches
 * what was typed. SetText also reports to the observer, which AfterCompute avoids by writing the
 * text directly.
 */
#include "app/model/fields/ITextColumn.h"

#include "app/model/document/DocumentSink.h"
#include "app/model/editors/FillHelperControl.h"
#include "app/model/settings/FillSettingsDlg.h"
#include "app/model/settings/ObjSettPageList.h"

#include "platform/NumText.h"

#include <QDate>

#include <climits>

// One set of defaults serves the fields built on C_ITextColumn; it is made on the first call, and
// SaveAsDefault replaces its params.
C_ItemDefaults<FONT_PARAMS>& TextColumnDefaults() {
    static C_ItemDefaults<FONT_PARAMS> d("TextColumnSettings");
    return d;
}

namespace {

// One "%d" of a scanf format: blanks, an optional sign, digits. False without a digit.
bool ScanInt(const QString& text, qsizetype* pos, long long* out) {
    // Works on a copy of the position: blanks or a sign without a digit leave *pos and *out
    // untouched.
    qsizetype i = *pos;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    const qsizetype first = i;
    long long v = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        // Saturates: such a number is no date part anyway.
        v = std::min<long long>(v * 10 + (text[i].unicode() - u'0'), INT_MAX);
        ++i;
    }
    if (i == first)
        return false;
    *out = negative ? -v : v;
    *pos = i;
    return true;
}

// The calendar of the formula engine: years -10000 to 10000, February with 29 days in every
// fourth year.
bool IsValidDate(long long day, long long month, long long year) {
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Must come before the table lookup, which the month minus one indexes.
    if (year < -10000 || year > 10000 || month < 1 || month > 12 || day < 1)
        return false;
    int days = kDays[month - 1];
    if (month == 2 && year % 4 != 0)
        days = 28;
    return day <= days;
}

// Day, month and year as the user writes a date: "d.m.y", or "d.m" in the current year.
bool ParseDate(const QString& text, KV_date* out) {
    long long parts[3] = {0, 0, 0};
    int n = 0;
    qsizetype pos = 0;
    // "5.3.2024" gives three parts; "5.3" and "5.3." give two, and the current year is filled in;
    // a lone "5" is refused. Anything after the third number is ignored.
    while (n < 3 && ScanInt(text, &pos, &parts[n])) {
        ++n;
        if (n == 3 || pos >= text.size() || text[pos] != u'.')
            break;
        ++pos;
    }
    if (n < 2)
        return false;
    if (n == 2)
        parts[2] = QDate::currentDate().year();
    if (!IsValidDate(parts[0], parts[1], parts[2]))
        return false;
    // The narrowing loses nothing: IsValidDate has limited the day to 31, the month to 12 and the
    // year to 10000 either way.
    out->day = std::int8_t(parts[0]);
    out->month = std::int8_t(parts[1]);
    out->year = std::int32_t(parts[2]);
    return true;
}

QString FormatDate(const KV_date& d) {
    return pw::formatD(d.day, 2, true) + u'.' + pw::formatD(d.month) + u'.' + pw::formatD(d.year, 4, true);
}

QString FormatTime(const KV_time& t) {
    return pw::formatD(t.hour, 2, true) + u':' + pw::formatD(t.minute, 2, true) + u':' +
           pw::formatD(t.second, 2, true);
}

} // namespace

C_ITextColumn::C_ITextColumn(std::uint8_t kind) : C_IBoxedColumn(kind), m_fpText(TextColumnDefaults()) {}

void C_ITextColumn::Serialize(pw::Archive& ar) {
    C_IBoxedColumn::Serialize(ar);
    if (ar.isStoring()) {
        ar.writeDword(1);
        m_fpText.Serialize(ar);
        ar.writeString(m_strText);
    } else {
        ReadVersion(ar);
        // Both members are read directly, past SetTextParams and SetText, so these reads tell no
        // editor or observer. A derived class that keeps values worked out from the font must
        // renew them itself.
        m_fpText.Serialize(ar);
        m_strText = ar.readString();
    }
}

bool C_ITextColumn::IsValid() const {
    if (m_p1.x() == m_p2.x() || m_p1.y() == m_p2.y())
        return false;
    return m_fpText.IsValid() && C_IBoxedColumn::IsValid();
}

void C_ITextColumn::SaveAsDefault() {
    C_IBoxedColumn::SaveAsDefault();
    TextColumnDefaults() = m_fpText;
}

void C_ITextColumn::AddSettingsPages(C_ObjSettPageList& list) {
    C_IBoxedColumn::AddSettingsPages(list);
    auto page = std::make_unique<C_FillSettingsDlg>();
    page->m_strFace = m_fpText.GetFace();
    page->m_nSize = m_fpText.GetSize();
    page->m_bBold = m_fpText.IsBold();
    page->m_bItalic = m_fpText.IsItalic();
    page->m_bUnderline = m_fpText.IsUnderline();
    page->m_nAlign = m_fpText.GetAlignment();
    page->m_crColor = m_fpText.GetColor();
    page->m_strText = m_strText;
    list.AddPage(std::move(page));
}

void C_ITextColumn::ApplySettings(C_ObjSettPageList& list, std::unique_ptr<C_Backup>* out) {
    std::unique_ptr<C_Backup> boxed;
    C_IBoxedColumn::ApplySettings(list, out ? &boxed : nullptr);
    std::unique_ptr<C_Backup> own;
    if (auto* page = list.Find<C_FillSettingsDlg>(IDD_FILL_SETTINGS)) {
        // A page shared by several fields must not give all of them one text.
        const bool textChanged = !page->m_bShared && page->m_strText != m_strText;
        // The undo record has to be taken before the first change below, and only if there is one.
        if (out && (page->m_bFontChanged || page->m_bAlignChanged || page->m_bColorChanged || textChanged))
            own = std::make_unique<backup>(this, nullptr);
        if (page->m_bFontChanged) {
            FONT_PARAMS font = m_fpText;
            // Clamped because the size is passed in 16 bits: 70000 would otherwise wrap to 4464.
            font.SetFaceAndSize(page->m_strFace, std::uint16_t(std::clamp(page->m_nSize, 0, 0xFFFF)));
            font.SetStyle(page->m_bBold, page->m_bItalic, page->m_bUnderline, false);
            SetTextParams(font);
        }
        // Each block starts from m_fpText, which already holds the change of the block before, so
        // font, alignment and colour changes add up.
        if (page->m_bAlignChanged) {
            FONT_PARAMS font = m_fpText;
            font.SetAlignment(page->m_nAlign);
            SetTextParams(font);
        }
        if (page->m_bColorChanged) {
            FONT_PARAMS font = m_fpText;
            font.SetColor(page->m_crColor);
            SetTextParams(font);
        }
        if (textChanged) {
            // Directly: the page is applied as a whole, the document recomputes afterwards.
            m_strText = page->m_strText;
            if (m_pEditor)
                m_pEditor->SetText(m_strText);
        }
    }
    if (out)
        *out = ChainBackup(std::move(own), std::move(boxed));
}

bool C_ITextColumn::EndEdit() {
    // The text is fetched before the base class ends the edit, so that whatever it does finds the
    // new text in place.
    TakeEditorValue();
    return C_IColumnWHelper::EndEdit();
}

void C_ITextColumn::TakeEditorValue() {
    if (m_pEditor)
        m_strText = m_pEditor->GetText();
}

// Without the mark the text stays as it is. The result is not set through SetText, which would
// report a computed value to the observer as a changed one.
void C_ITextColumn::AfterCompute(bool marked) {
    if (!marked)
        return;
    GetDisplayText(&m_strText);
    if (m_pEditor)
        m_pEditor->SetText(m_strText);
}

void C_ITextColumn::GetValue(_1stck* out) const {
    if (const CKV_Formula* formula = GetFormulaObject())
        formula->GetResult(out);
    else
        ParseValue(out, GetValueType(), m_strText);
}

int C_ITextColumn::SetFormula(const QString& text) {
    // Asked first, as the base class replaces the formula. A formula that does not parse returns
    // early and leaves the field's text alone; only going from a formula to none empties it.
    const bool had = HasFormula();
    const int result = C_ItemColumn::SetFormula(text);
    if (result != 0)
        return result;
    if (had && !HasFormula())
        SetText(QString());
    return 0;
}

void C_ITextColumn::InitEditor() {
    if (!m_pEditor)
        return;
    m_pEditor->SetBackground(GetFillBrush());
    m_pEditor->SetFontParams(&m_fpText);
    m_pEditor->SetText(m_strText);
}

void C_ITextColumn::SetTextParams(const FONT_PARAMS& params) {
    m_fpText = params;
    if (m_pEditor) {
        m_pEditor->SetFontParams(&m_fpText);
        if (EditorWindow* window = m_pEditor->GetWindow())
            window->Invalidate();
    }
}

// The member and the editor hold the new text before the observer is told, so that whatever it
// does in reply reads the new value.
void C_ITextColumn::SetText(const QString& text) {
    m_strText = text;
    if (m_pEditor)
        m_pEditor->SetText(m_strText);
    if (GetObserver())
        GetObserver()->OnFieldValueChanged(this);
}

// The target may be the field's own text: AfterCompute passes &m_strText.
void C_ITextColumn::GetDisplayText(QString* out) const {
    const CKV_Formula* formula = GetFormulaObject();
    if (!formula) {
        *out = m_strText;
        return;
    }
    // A text that did not parse keeps no result of its own: its error is what the field shows.
    if (GetFormulaParseError() != 0) {
        CKV_Formula::GetErrorString(out, GetFormulaParseError());
    } else if (formula->LastError() == 0) {
        _1stck value;
        formula->GetResult(&value);
        *out = FormatValue(value);
    } else {
        CKV_Formula::GetErrorString(out, formula->LastError());
    }
}

void C_ITextColumn::ParseValue(_1stck* out, unsigned type, const QString& text) {
    // An empty text is still a valid string; for the other types it means no value.
    if (type != VT_STRING && text.isEmpty()) {
        out->type = VT_EMPTY;
        return;
    }
    // Dates are handled ahead of the length limit, so only the types below are refused from 512
    // characters on.
    if (type == VT_DATE) {
        KV_date date;
        if (ParseDate(text, &date)) {
            out->type = VT_DATE;
            out->date = date;
        } else {
            out->type = VT_EMPTY;
        }
        return;
    }
    if (text.size() >= kMaxValueText) {
        out->type = VT_EMPTY;
        return;
    }
    switch (type) {
    case VT_INT:
        out->type = VT_INT;
        out->integer = pw::parseInt64(text);
        return;
    case VT_REAL: {
        const double v = pw::parseDouble(text, nullptr, nullptr, pw::DecimalPoint::PointOrComma);
        out->type = VT_REAL;
        out->real = v;
        return;
    }
    case VT_STRING:
        out->type = VT_STRING;
        out->text = text;
        return;
    case VT_LOGIC: {
        // Case is ignored, and the words include the "Ano" and "Ne" that FormatValue shows, so a
        // shown logic value can be read back.
        auto is = [&](const char* word) {
            return text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
        };
        if (is("yes") || is("true") || is("ano")) {
            out->type = VT_LOGIC;
            out->logic = 1;
        } else if (is("no") || is("false") || is("ne")) {
            out->type = VT_LOGIC;
            out->logic = 0;
        } else {
            out->type = VT_EMPTY;
        }
        return;
    }
    // Times end here too: FormatValue can show them, but they are not read from a text.
    default:
        out->type = VT_EMPTY;
        return;
    }
}

QString C_ITextColumn::FormatValue(const _1stck& value) {
    switch (value.type) {
    case VT_EMPTY:
        return {};
    case VT_INT:
        return pw::formatD(value.integer);
    case VT_REAL: {
        // Two decimals, dropped when both are zero: 12.00 becomes 12, while 12.50 stays.
        QString s = pw::formatF(value.real, 2);
        if (const qsizetype at = s.indexOf(QLatin1String(".00")); at >= 0)
            s.truncate(at);
        return s;
    }
    case VT_DATE:
        return FormatDate(value.date);
    case VT_STRING:
        return value.text;
    case VT_LOGIC:
        return value.logic ? QStringLiteral("Ano") : QStringLiteral("Ne");
    case VT_TIME:
        return FormatTime(value.time);
    case VT_DATETIME:
        return FormatDate(value.date) + u' ' + FormatTime(value.time);
    default:
        return QStringLiteral("##ERR: Neznamy typ##");
    }
}
