/*
 * Turns the text of a formula into a tree of nodes and computes its value from constants,
 * referenced fields and functions. Set normalises the text, splits it into sections, one for the
 * whole formula and one per parenthesis pair, and makes a node from each section. Compute then
 * works the nodes from the deepest level up, so node 0 ends with the result that GetResult hands
 * out. Field values come through the object table, which must be set before a formula with
 * references can be computed. The random generator and the clock are shared by the whole process,
 * and constructing a formula reseeds the generator.
 */
#include "formula/Formula.h"

#include "formula/FormulaDetail.h"
#include "platform/Cp1250.h"
#include "platform/NumText.h"

#include <QDateTime>

#include <algorithm>
#include <cstring>
#include <limits>

// Reports through the result, not the return value: the result becomes 1 while the call itself
// answers 0. A null result is accepted.
int C_ComputeFormula::Unsupported(uint32_t, long, int32_t* result) {
    if (result)
        *result = 1;
    return 0;
}

// With this default no field asks to be computed first, so SpoctiSekci reads field values at once
// and does not answer kDeferred.
bool C_ComputeFormula::ComputeFirst(uint32_t) {
    return false;
}

// ---------------------------------------------------------------------------------------------
// The process-wide random generator and the clock.

namespace {

// One state serves all formulas, so a new seed or a draw anywhere changes the numbers that follow
// everywhere else.
uint32_t g_randomState = 1;
// Null means the system clock; now() falls back to the current local time.
kvp::ClockFunction g_clock = nullptr;

QDateTime now() {
    return g_clock ? g_clock() : QDateTime::currentDateTime();
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
bool isUpperLetter(QChar c) {
    return c >= u'A' && c <= u'Z';
}

// Inside a string literal a backslash takes the next character as it stands, so "\"" is a quote
// and "\\" a backslash (and a literal may end in an escaped backslash).
// Answers the position just past the closing quote, -1 when the literal is not closed.
qsizetype literalEnd(QStringView text, qsizetype open) {
    for (qsizetype i = open + 1; i < text.size(); ++i) {
        if (text[i] == u'\\')
            ++i;
        else if (text[i] == u'"')
            return i + 1;
    }
    // A backslash as the very last character also ends here, because the skip moves past the end
    // of the text: in "\" the second quote is escaped and nothing closes the literal.
    return -1;
}

} // namespace

namespace kvp {

void setRandomSeed(uint32_t seed) {
    g_randomState = seed;
}

int nextRandom() {
    // A linear congruential step that relies on unsigned wrap-around modulo 2^32. The answer is
    // bits 16 to 30, so it lies in 0 to 32767. From state 1 the new state is 2745024 and the
    // answer is 41.
    g_randomState = g_randomState * 214013u + 2531011u;
    return int((g_randomState >> 16) & 0x7FFF);
}

void setClock(ClockFunction clock) {
    g_clock = clock;
}

} // namespace kvp

QDateTime kvp::detail::currentDateTime() {
    return now();
}

// ---------------------------------------------------------------------------------------------
// Construction and state.

CKV_Formula::CKV_Formula() {
    init();
    const QTime time = now().time();
    // The sum lies between 0 and 1058: 12 seconds and 345 milliseconds give seed 357. To get a
    // repeatable sequence, call setRandomSeed after the last formula has been constructed, since
    // each construction seeds again.
    kvp::setRandomSeed(uint32_t(time.second() + time.msec()));
}

CKV_Formula::~CKV_Formula() {
    Reset();
}

// Brings the formula back to the state before Set but keeps the object table. Allowing empty
// values is switched on again here because Compute may have switched it off.
void CKV_Formula::Reset() {
    m_nodes.reset();
    // Must run before the constant count is zeroed, since the count tells which slots hold text.
    for (int i = 0; i < m_constCount; ++i)
        m_consts[i].text.clear();
    m_sections.reset();
    m_constCount = 0;
    m_nodeCount = 0;
    m_levelBound = 0;
    m_refCount = 0;
    m_ready = false;
    m_allowEmpty = true;
}

// Keeps just the pointer and the destructor does not delete the table, so the caller must keep it
// alive while the formula is computed.
void CKV_Formula::SetObjectTable(C_ComputeFormula* table) {
    m_table = table;
}

// After a successful Set and before the first Compute this answers VT_NOT_COMPUTED, the mark Parse
// leaves in node 0.
int CKV_Formula::ResultType() const {
    return m_nodes ? m_nodes[0].value.type : VT_EMPTY;
}

// Without nodes just the type is written; the other members of the result keep what they held.
void CKV_Formula::GetResult(_1stck* result) const {
    if (!result)
        return;
    if (m_nodes)
        *result = m_nodes[0].value;
    else
        result->type = VT_EMPTY;
}

// References come in the order the sections are turned into nodes, not in text order: "(#2)+#1"
// lists 1 and then 2. A field used twice is listed twice. The answer for a bad index cannot be
// mistaken for a field, since Detect allows ids of at most nine digits.
uint32_t CKV_Formula::GetDep(int i) const {
    if (i < 0 || i >= m_refCount)
        return 0xFFFFFFFFu;
    return m_refs[i];
}

void CKV_Formula::GetErrorString(QString* out, int code) {
    if (!out)
        return;
    static const char* const texts[] = {
        "OK.",
        "nepřipraven.",
        "interní chyba.",
        "externí chyba.",
        "špatný parametr ve funkci.",
        "hodnota mimo rozsah.",
        "neplatné datum.",
        "špatný počet parametrů ve funkci.",
        "volání neimplementované funkce.",
        "typy nejsou kompatibilní.",
        "vzorec příliš dlouhý.",
        "neplatné znaky ve vzorci.",
        "chybí zavírací závorka.",
        "chybí otvírací závorka.",
        "chybí uvozovka.",
        "dělení nulou.",
        "příliš mnoho konstant.",
        "vadná syntaxe.",
        "neočekávaný výraz ve vzorci.",
    };
    // The table holds 19 texts, so 18 is the last valid index; a new text needs this bound raised.
    // Code 15 gives "[15]: dělení nulou.", and a code outside the table still shows its number.
    const char* text = code >= 0 && code <= 18 ? texts[code] : "jiná chyba.";
    *out = QStringLiteral("[") + QString::number(code) + QStringLiteral("]: ") + QString::fromUtf8(text);
}

void CKV_Formula::Int64ToCString(QString* out, int64_t value) {
    if (out)
        *out = QString::number(qlonglong(value));
}

void CKV_Formula::Int64Tochar(char* buffer, int size, int64_t value) {
    if (!buffer || size < 0)
        return;
    const QByteArray digits = QByteArray::number(qlonglong(value));
    const int n = std::min<int>(size, int(digits.size()));
    std::memcpy(buffer, digits.constData(), size_t(n));
    buffer[n] = 0;
}

void CKV_Formula::GetLogicString(QString* out, int value) {
    if (out)
        *out = value ? QStringLiteral("Ano") : QStringLiteral("Ne");
}

// Here the size includes the closing zero, so a buffer of 3 takes "An" and the terminator.
void CKV_Formula::GetLogicString(char* buffer, int size, int value) {
    if (!buffer || size <= 0)
        return;
    const char* text = value ? "Ano" : "Ne";
    const int n = std::min<int>(size - 1, int(std::strlen(text)));
    std::memcpy(buffer, text, size_t(n));
    buffer[n] = 0;
}

// ---------------------------------------------------------------------------------------------
// Parsing.

int CKV_Formula::Set(const char* text) {
    // A null pointer becomes an empty formula, which Parse refuses with FE_SYNTAX.
    return Set(pw::fromCp1250(text ? QByteArrayView(text) : QByteArrayView()));
}

// A text that is too long is refused before Reset, so the former formula stays usable. Any later
// failure has already discarded it and leaves the formula not ready.
int CKV_Formula::Set(const QString* text) {
    const QString source = text ? *text : QString();
    if (source.size() > kMaxText)
        return FE_TOO_LONG;
    Reset();
    m_text = source;
    const int rc = Parse();
    // The sections are scratch space for Parse; the nodes hold their own copies of what computing
    // needs.
    m_sections.reset();
    return rc;
}

int CKV_Formula::Parse() {
    // First pass: upper case outside literals, blanks dropped, parentheses balanced.
    QString normal;
    normal.reserve(m_text.size());
    int open = 0;
    for (qsizetype i = 0; i < m_text.size(); ++i) {
        const QChar c = m_text[i];
        if (c == u'"') {
            // A literal is copied untouched, with its quotes and backslashes, so its case and
            // blanks survive; AddConst removes the quotes and escapes later.
            const qsizetype end = literalEnd(m_text, i);
            if (end < 0)
                return FE_NO_QUOTE;
            normal += QStringView(m_text).mid(i, end - i);
            // The loop's own increment then lands on the first character after the literal.
            i = end - 1;
            continue;
        }
        // Detect compares function names exactly against this text, so a registered name must be
        // in upper case to be found. Blanks vanish altogether, which makes "1 2" the number 12.
        const QChar u = (c >= u'a' && c <= u'z') ? QChar(c.unicode() - 32) : c;
        if (isDigit(u) || isUpperLetter(u) || u == u'#' || u == u'*' || u == u'+' || u == u',' || u == u'-' ||
            u == u'.' || u == u'/' || u == u'_') {
            normal += u;
        } else if (u == u' ') {
        } else if (u == u'(') {
            ++open;
            normal += u;
        } else if (u == u')') {
            // Just a surplus closing parenthesis is caught here; a missing one shows at the end of
            // the second pass, when the current section is not section 0.
            if (--open < 0)
                return FE_NO_OPENING_PARENTHESIS;
            normal += u;
        } else {
            return FE_BAD_CHARACTERS;
        }
    }
    // From here on, token positions and operand ranges are offsets into the normalised text, so it
    // must not change until the nodes are built.
    m_text = normal;

    // Second pass: tokens into sections, one section per parenthesis pair.
    m_sections.reset(new FORMULA_SECTION[kMaxNodes]);
    FORMULA_SECTION* sec = m_sections.get();
    int cur = 0;
    sec[0].inUse = true;
    int depth = 0;
    bool expectOperand = true;
    bool minusSeen = false;
    char pendingOp = 0;
    const int length = int(m_text.size());

    // Each operand carries the operator written before it and its own unary sign. In "2*-3" the
    // first operand has operator 0 and sign '+', the second has '*' and '-'.
    auto addOperand = [&](int begin, int end, int kind) {
        FORMULA_SECTION& s = sec[cur];
        FORMULA_SECTION::Operand& o = s.operands[s.count];
        o.begin = begin;
        o.end = end;
        o.kind = kind;
        o.child = -1;
        o.op = pendingOp;
        o.sign = minusSeen ? '-' : '+';
        ++s.count;
        s.maxCount = std::max(s.maxCount, s.count);
    };

    int pos = 0;
    while (pos < length) {
        Token token;
        if (const int rc = Detect(pos, &token))
            return rc;
        FORMULA_SECTION& s = sec[cur];
        switch (token.kind) {
        case FT_OPERATOR:
            // After an operand the operator is binary. Where an operand is due, one minus is taken
            // as a sign and everything else is refused: "1--2" means 1-(-2), while "+5" and
            // "1---2" are syntax errors.
            if (!expectOperand) {
                pendingOp = char(m_text[pos].unicode());
                expectOperand = true;
                minusSeen = false;
            } else if (m_text[pos] == u'-' && !minusSeen) {
                minusSeen = true; // the sign of the next operand
            } else {
                return FE_SYNTAX;
            }
            break;
        case FT_CONSTANT:
        case FT_REFERENCE:
        case FT_FUNCTION:
            if (!expectOperand)
                return FE_SYNTAX;
            // The kind doubles as a tag: 0 is a constant or reference, 1 a parenthesis, and from 2
            // up it is a function id. Registered functions therefore need ids of 2 or more.
            addOperand(pos, pos + token.length, token.kind == FT_FUNCTION ? token.funcId : 0);
            expectOperand = false;
            minusSeen = false;
            break;
        case FT_OPEN: {
            ++depth;
            const bool call = !expectOperand;
            if (call) {
                // Only a function name written just before takes an argument list, and only one.
                if (s.count < 1 || s.operands[s.count - 1].kind < 2 || s.operands[s.count - 1].child >= 0)
                    return FE_SYNTAX;
            } else {
                addOperand(pos, pos + 1, 1);
            }
            // Sections are not released during the pass, so the first free one is the next in
            // opening order. The used sections stay contiguous and a child's index is greater than
            // its parent's.
            int next = cur + 1;
            while (next < kMaxNodes && sec[next].inUse)
                ++next;
            if (next >= kMaxNodes)
                return FE_TOO_LONG;
            sec[next].inUse = true;
            sec[next].parent = cur;
            sec[next].depth = depth;
            sec[next].functionCall = call;
            // The reference s still means the outer section here; cur may move on only after this
            // link is stored.
            s.operands[s.count - 1].child = next;
            cur = next;
            expectOperand = true;
            minusSeen = false;
            pendingOp = 0;
            break;
        }
        case FT_CLOSE:
            // This also refuses empty parentheses, so a function without arguments is written as a
            // bare name.
            if (expectOperand)
                return FE_SYNTAX;
            if (--depth < 0)
                return FE_SYNTAX;
            if (cur == 0)
                return FE_INTERNAL;
            cur = s.parent;
            expectOperand = false;
            break;
        case FT_COMMA: {
            // A comma is accepted directly inside an argument list and nowhere else: "F(1,2)"
            // passes this test, "F((1,2))" does not, because the inner pair is no function call.
            if (expectOperand || cur == 0 || s.count < 1 || !s.functionCall)
                return FE_SYNTAX;
            const FORMULA_SECTION& parent = sec[s.parent];
            if (parent.count < 1 || parent.operands[parent.count - 1].kind < 2)
                return FE_SYNTAX;
            // The comma is kept as the operator of the next operand. In "F(1,2+3)" the operands
            // carry 0, ',' and '+', which later lets SpoctiPatro find where the arguments begin.
            pendingOp = ',';
            expectOperand = true;
            minusSeen = false;
            break;
        }
        default:
            return FE_INTERNAL;
        }
        pos += token.length;
        // A section may hold at most 63 operands. When the last one added is a parenthesis, cur
        // has already moved inside, and the outer section is tested once that parenthesis closes.
        if (sec[cur].count >= 64)
            return FE_TOO_LONG;
    }
    if (cur != 0)
        return FE_NO_CLOSING_PARENTHESIS;
    // A text that ends where an operand is due (nothing at all, "1+", "-") has no value.
    if (expectOperand)
        return FE_SYNTAX;

    // Node building: section i becomes node i.
    int count = 0;
    // Counting up to the first unused section is enough because the used ones have no gaps.
    while (count < kMaxNodes && sec[count].inUse)
        ++count;
    m_nodes = std::make_unique<FORMULA_NODE[]>(count);
    m_nodeCount = count;
    for (int i = 0; i < count; ++i) {
        const FORMULA_SECTION& s = sec[i];
        FORMULA_NODE& node = m_nodes[i];
        node.level = s.depth;
        node.operandCount = s.maxCount;
        node.functionCall = s.functionCall;
        node.operands = std::make_unique<FORMULA_OPERAND[]>(s.maxCount + 1);
        for (int j = 0; j < s.count; ++j) {
            const FORMULA_SECTION::Operand& so = s.operands[j];
            FORMULA_OPERAND& o = node.operands[j];
            o.op = so.op;
            o.sign = so.sign;
            if (so.kind == 1) {
                // An index of -1 tells computing that this is no function; the value just points
                // to the node of the parenthesis.
                o.funcIndex = -1;
                o.value.type = VT_NODE;
                o.value.nodeIndex = so.child;
            } else if (so.kind != 0) {
                o.funcIndex = GetFuncNum(so.kind);
                if (o.funcIndex < 0)
                    return FE_INTERNAL;
                // A function name without parentheses keeps an empty value. That is the mark by
                // which SpoctiSekci calls it with no arguments.
                if (so.child < 0) {
                    o.value.type = VT_EMPTY;
                } else {
                    const FORMULA_SECTION& child = sec[so.child];
                    // Commas separate arguments, so there is one more argument than commas. Nested
                    // calls have sections of their own and their commas are not counted here.
                    int args = 1;
                    for (int k = 0; k < child.count; ++k)
                        if (child.operands[k].op == ',')
                            ++args;
                    const FORMULA_FUNC& f = m_funcs[o.funcIndex];
                    if (args < f.minArgs || args > f.maxArgs)
                        return FE_PARAMETER_COUNT;
                    o.value.type = VT_NODE;
                    o.value.nodeIndex = so.child;
                    // The call is computed by the child node, which holds the arguments; the
                    // operand here merely fetches its result. The child's index is higher, so its
                    // own pass comes later and leaves these two fields alone.
                    m_nodes[so.child].funcIndex = o.funcIndex;
                    m_nodes[so.child].argCount = args;
                }
            } else {
                o.funcIndex = -1;
                Token token;
                // Constants and references share kind 0, so the token is detected again to tell
                // them apart.
                if (Detect(so.begin, &token) != 0 ||
                    (token.kind != FT_CONSTANT && token.kind != FT_REFERENCE))
                    return FE_INTERNAL;
                const QStringView piece = QStringView(m_text).mid(so.begin, so.end - so.begin);
                if (token.kind == FT_REFERENCE) {
                    const int rc = AddUrl(piece);
                    if (rc != 0)
                        return rc == FE_TOO_LONG || rc == FE_SYNTAX ? rc : FE_INTERNAL;
                    o.value.type = VT_FIELD;
                    // AddUrl appends, so the id just read is the last one in the list.
                    o.value.fieldId = m_refs[m_refCount - 1];
                } else {
                    const int type = AddConst(piece);
                    if (type == FE_BAD_DATE)
                        return FE_BAD_DATE;
                    if (type != VT_INT && type != VT_REAL && type != VT_DATE && type != VT_STRING &&
                        type != VT_LOGIC)
                        return FE_INTERNAL;
                    // The operand gets its own copy, type and value together, so computing does
                    // not go back to the constant table.
                    o.value = m_consts[m_constCount - 1];
                }
            }
        }
    }
    // Every level of depth needs a section of its own, so the deepest level is at most count - 1
    // and this bound lies above it.
    m_levelBound = count + 1;
    m_nodes[0].value.type = VT_NOT_COMPUTED;
    // Set last, so a failure anywhere above leaves the formula not ready even if some nodes
    // already exist.
    m_ready = true;
    return FE_OK;
}

// Answers 0 with the token filled in, or an error code. Function names are tried before literals,
// so a registered name wins over a logical word that begins at the same place.
int CKV_Formula::Detect(int pos, Token* token) const {
    const QStringView text(m_text);
    token->funcId = -1;
    if (pos >= text.size()) {
        token->kind = FT_END;
        token->length = 0;
        return 0;
    }
    const QChar c = text[pos];
    if (c == u'"') {
        const qsizetype end = literalEnd(text, pos);
        if (end < 0)
            return FE_NO_QUOTE;
        token->kind = FT_CONSTANT;
        token->length = int(end - pos);
        return 0;
    }
    if (c == u'#') {
        int digits = 0;
        while (pos + 1 + digits < text.size() && isDigit(text[pos + 1 + digits]))
            ++digits;
        // Nine digits at most keep the id within 32 bits, as 999999999 is below 4294967295.
        if (digits < 1 || digits > 9)
            return FE_EXTERNAL;
        token->kind = FT_REFERENCE;
        token->length = 1 + digits;
        return 0;
    }
    token->length = 1;
    switch (c.unicode()) {
    case u'(':
        token->kind = FT_OPEN;
        return 0;
    case u')':
        token->kind = FT_CLOSE;
        return 0;
    case u'*':
    case u'+':
    case u'-':
    case u'/':
        token->kind = FT_OPERATOR;
        return 0;
    case u',':
        token->kind = FT_COMMA;
        return 0;
    default:
        break;
    }
    // Function names: the longest that matches, the first registered among names of one length.
    const qsizetype rest = text.size() - pos;
    int best = -1;
    int bestLength = 0;
    for (int i = 0; i < m_funcCount; ++i) {
        const char* name = m_funcs[i].name;
        int k = 0;
        while (name[k] && k < rest && text[pos + k] == QLatin1Char(name[k]))
            ++k;
        if (name[k] == 0 && k > bestLength) {
            best = i;
            bestLength = k;
        }
    }
    if (best >= 0) {
        token->kind = FT_FUNCTION;
        token->length = bestLength;
        token->funcId = m_funcs[best].id;
        return 0;
    }
    // The longest literal at the position. Numbers and dates hold only digits, points, E and signs
    // directly after an E; logical words are shorter than 7 characters. No longer piece can qualify.
    qsizetype run = 0;
    while (pos + run < text.size()) {
        const QChar d = text[pos + run];
        if (isDigit(d) || d == u'.' || d == u'E' ||
            ((d == u'+' || d == u'-') && run > 0 && text[pos + run - 1] == u'E'))
            ++run;
        else
            break;
    }
    const qsizetype longest = std::max<qsizetype>(run, std::min<qsizetype>(6, rest));
    // Tries ever shorter pieces until one is a literal. For "1.5+2" the pieces of length 5 and 4
    // fail, because a sign may stand only at the front or after an E, and "1.5" is taken as a
    // real.
    for (qsizetype len = longest; len >= 1; --len) {
        const int type = GetCellType(text.mid(pos, len));
        if (type == VT_INT || type == VT_REAL || type == VT_DATE || type == VT_LOGIC) {
            token->kind = FT_CONSTANT;
            token->length = int(len);
            return 0;
        }
    }
    return FE_UNEXPECTED_EXPRESSION;
}

// Judges the form alone: "31.2.2020" is a VT_DATE here and is refused later by DateCorrect.
// VT_NOT_COMPUTED means that the piece is no literal.
int CKV_Formula::GetCellType(QStringView s) {
    if (s.isEmpty())
        return VT_EMPTY;
    if (s.size() < 7) {
        for (const char16_t* word : {u"YES", u"NO", u"TRUE", u"FALSE", u"ANO", u"NE"})
            if (s.compare(QStringView(word), Qt::CaseInsensitive) == 0)
                return VT_LOGIC;
    }
    // One scan counts the kinds of characters and the tests below work on the counts. An E is
    // counted both in others and in es, so equal counts mean that no other foreign character is
    // present.
    int digits = 0, dots = 0, signs = 0, blanks = 0, es = 0, others = 0;
    qsizetype firstDot = -1, secondDot = -1, ePos = -1;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (isDigit(c)) {
            ++digits;
        } else if (c == u'.') {
            if (dots == 0)
                firstDot = i;
            else if (dots == 1)
                secondDot = i;
            ++dots;
        } else if (c == u'+' || c == u'-') {
            ++signs;
        } else {
            ++others;
            if (c == u' ')
                ++blanks;
            if (c == u'E' || c == u'e') {
                if (es == 0)
                    ePos = i;
                ++es;
            }
        }
    }
    const auto isSign = [&](qsizetype i) { return i >= 0 && i < s.size() && (s[i] == u'+' || s[i] == u'-'); };

    if (digits >= 1 && dots == 0 && blanks == 0 && others == 0 && (signs == 0 || (signs == 1 && isSign(0))))
        return VT_INT;

    // A date is day, month and year parted by two points, with one or two digits for day and month
    // and one to four for the year. The positions of the points settle the lengths, since the
    // counts leave only digits around them.
    if (digits >= 3 && dots == 2 && signs == 0 && others == 0 && (firstDot == 1 || firstDot == 2) &&
        secondDot - firstDot >= 2 && secondDot - firstDot - 1 <= 2) {
        const qsizetype after = s.size() - secondDot - 1;
        if (after >= 1 && after <= 4)
            return VT_DATE;
    }

    // Plain integers have been answered above, so what arrives here has a point, an exponent or a
    // misplaced sign. "5.", ".5" and "-1.5E-3" are reals.
    if (digits >= 1 && dots <= 1 && signs <= 2 && blanks == 0 && others <= 1 && others == es) {
        bool ok = true;
        if (es == 1) {
            bool digitBefore = false, digitAfter = false;
            for (qsizetype i = 0; i < s.size(); ++i) {
                if (isDigit(s[i]))
                    (i < ePos ? digitBefore : digitAfter) = true;
            }
            // The E needs digits on both sides and no point in the exponent, so "E5", "1E" and
            // "1E2.5" are refused.
            ok = ePos > 0 && ePos < s.size() - 1 && digitBefore && digitAfter &&
                 !(dots == 1 && firstDot > ePos);
        }
        // A sign after the E counts only if something follows it, so "1E+" does not pass.
        const bool signAfterE = es == 1 && ePos < s.size() - 2 && isSign(ePos + 1);
        // A single sign must be at the front or right after the E; two signs must fill both
        // places.
        if (ok && signs == 1)
            ok = isSign(0) || signAfterE;
        if (ok && signs == 2)
            ok = isSign(0) && signAfterE;
        if (ok)
            return VT_REAL;
    }
    return VT_NOT_COMPUTED;
}

// Stores the literal in the next free slot and answers its type. The count grows only on success,
// so a refused piece leaves its slot to be used again.
int CKV_Formula::AddConst(QStringView piece) {
    if (m_constCount >= kMaxConstants)
        return FE_TOO_MANY_CONSTANTS;
    if (piece.size() >= 512)
        return FE_TOO_LONG;
    _1stck& c = m_consts[m_constCount];
    if (piece.size() >= 2 && piece.front() == u'"' && piece.back() == u'"') {
        QString text;
        const QStringView inner = piece.mid(1, piece.size() - 2);
        for (qsizetype i = 0; i < inner.size(); ++i) {
            // The escaping backslash is skipped and the next character taken as it stands: the
            // literal "a\"b" is stored as a"b.
            if (inner[i] == u'\\' && i + 1 < inner.size())
                ++i;
            text += inner[i];
        }
        c.type = VT_STRING;
        c.text = text;
        ++m_constCount;
        return VT_STRING;
    }
    const int type = GetCellType(piece);
    switch (type) {
    case VT_EMPTY:
        c.type = VT_EMPTY;
        break;
    case VT_INT:
        c.type = VT_INT;
        c.integer = pw::parseInt64(piece);
        break;
    case VT_REAL:
        c.type = VT_REAL;
        c.real = pw::parseDouble(piece);
        break;
    case VT_DATE: {
        const qsizetype d1 = piece.indexOf(u'.');
        const qsizetype d2 = piece.indexOf(u'.', d1 + 1);
        KV_date date;
        // GetCellType has limited day and month to two digits, so at most 99 reaches the 8-bit
        // members; DateCorrect then checks the real range.
        date.day = int8_t(pw::parseInt(piece.left(d1)));
        date.month = int8_t(pw::parseInt(piece.mid(d1 + 1, d2 - d1 - 1)));
        date.year = pw::parseInt(piece.mid(d2 + 1));
        if (!DateCorrect(date))
            return FE_BAD_DATE;
        c.type = VT_DATE;
        c.date = date;
        break;
    }
    case VT_LOGIC: {
        const QString upper = piece.toString().toUpper();
        c.type = VT_LOGIC;
        // The remaining words that GetCellType accepts, NO, FALSE and NE, become 0.
        c.logic = (upper == u"YES" || upper == u"TRUE" || upper == u"ANO") ? 1 : 0;
        break;
    }
    default:
        return VT_NOT_COMPUTED;
    }
    ++m_constCount;
    return type;
}

// Expects the number sign followed by digits and starts reading after it. Leading zeros do not
// matter, so "#007" and "#7" are the same field; each use takes a slot, repeated ids included.
int CKV_Formula::AddUrl(QStringView piece) {
    if (m_refCount >= kMaxReferences || piece.size() >= 12)
        return FE_TOO_LONG;
    uint32_t id = 0;
    for (qsizetype i = 1; i < piece.size(); ++i) {
        if (!isDigit(piece[i]))
            return FE_SYNTAX;
        id = id * 10 + uint32_t(piece[i].unicode() - u'0');
    }
    m_refs[m_refCount++] = id;
    return 0;
}

// Turns a function id into its index in the function table; the nodes store the index, the
// sections the id.
int CKV_Formula::GetFuncNum(int id) const {
    for (int i = 0; i < m_funcCount; ++i)
        if (m_funcs[i].id == id)
            return i;
    return -1;
}

// The comparison is exact, so the name has to be given in the registered case.
int CKV_Formula::GetFuncID(const QString* name) const {
    if (!name)
        return -1;
    for (int i = 0; i < m_funcCount; ++i)
        if (*name == QLatin1String(m_funcs[i].name))
            return m_funcs[i].id;
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Computing.

// Compute answers 11 when the formula or a referenced field is not ready; the reason (1) goes to
// the last error.
constexpr int kNotReadyAnswer = 11;

int CKV_Formula::GetVariableType(uint32_t id) {
    return m_table ? m_table->GetVariableType(id) : VT_EMPTY;
}

// Without a table no field is ever done, so a formula with references stays not ready while one
// made of constants still computes.
bool CKV_Formula::IsDone(uint32_t id) {
    return m_table ? m_table->IsDone(id) : false;
}

// Without a table the value is left as it was, so the caller has to set it beforehand. The level
// passed along is the one given to Compute(level).
void CKV_Formula::GetValue(uint32_t id, _1stck* value) {
    if (m_table)
        m_table->GetValue(id, value, m_level);
}

int CKV_Formula::Compute(long level) {
    m_level = level;
    return Compute();
}

// Checks all references before computing anything, then works the nodes. The answer may be 11
// while the last error says FE_NOT_READY, so the two are not interchangeable.
int CKV_Formula::Compute() {
    if (!m_ready) {
        m_lastError = FE_NOT_READY;
        return kNotReadyAnswer;
    }
    if (!m_nodes) {
        m_lastError = FE_NOT_READY;
        return FE_NOT_READY;
    }
    // Op reads the same flag, so it refuses empty values too. The flag stays off until the next
    // Reset.
    if (m_allMustBeFilled)
        m_allowEmpty = false;
    int empty = 0;
    for (int i = 0; i < m_refCount; ++i) {
        if (!IsDone(m_refs[i])) {
            m_lastError = FE_NOT_READY;
            return kNotReadyAnswer;
        }
        if (GetVariableType(m_refs[i]) == VT_EMPTY)
            ++empty;
    }
    if (empty > 0) {
        if (m_allowEmpty && !m_allMustBeFilled) {
            // When all references are empty the result is empty, whatever constants the formula
            // has: "#1+5" with #1 empty gives empty, not 5. If only some are empty, the
            // computation goes on and Op decides what they mean.
            if (empty == m_refCount) {
                m_nodes[0].value.type = VT_EMPTY;
                m_lastError = FE_OK;
                return FE_OK;
            }
        } else {
            m_lastError = FE_NOT_READY;
            return kNotReadyAnswer;
        }
    }
    // Clears the marks of an earlier run, so operandValue cannot take an old value for a fresh
    // one.
    for (int i = 0; i < m_nodeCount; ++i)
        m_nodes[i].computed = false;
    // Deeper nodes come first because a node reads the finished values of its children. In
    // "2*(3+4)" node 1 gives 7 at level 1, then node 0 gives 14 at level 0.
    for (int level = m_levelBound; level >= 0; --level) {
        for (int i = 0; i < m_nodeCount; ++i) {
            if (m_nodes[i].level != level)
                continue;
            const int rc = SpoctiPatro(i);
            m_nodes[i].computed = rc == 0;
            // Node 0 is computed last, so a deferred computation leaves the result untouched.
            if (rc == kDeferred)
                return rc;
            if (rc) {
                m_lastError = rc;
                return rc;
            }
        }
    }
    m_lastError = FE_OK;
    return FE_OK;
}

// Translates what Function answers into formula errors. Zero stays success, and an answer without
// a case here, such as -2 or 1, becomes FE_INTERNAL.
int CKV_Formula::MapFunctionAnswer(int answer) {
    switch (answer) {
    case 0:
        return FE_OK;
    case -1:
        return FE_PARAMETER_COUNT;
    case -3:
        return FE_NOT_IMPLEMENTED;
    case -4:
        return FE_BAD_PARAMETER;
    case -5:
        return FE_OUT_OF_RANGE;
    default:
        return FE_INTERNAL;
    }
}

// Computes one node. A plain parenthesis is a single expression; a function call is first split
// into arguments, each computed as an expression. The node's value is replaced only on success.
int CKV_Formula::SpoctiPatro(int index) {
    FORMULA_NODE& node = m_nodes[index];
    if (!node.operands || node.operandCount < 1)
        return FE_INTERNAL;
    _1stck value;
    if (!node.functionCall) {
        if (const int rc = SpoctiSekci(node, 0, node.operandCount, &value))
            return rc;
        node.value = value;
        return FE_OK;
    }
    // Keeps the loop below within the fixed argument array.
    if (node.argCount < 0 || node.argCount > kMaxArguments)
        return FE_INTERNAL;
    _1stck args[kMaxArguments];
    int start = 0;
    for (int a = 0; a < node.argCount; ++a) {
        // The search starts one past the first operand, because from the second argument on that
        // operand carries the comma itself. For "F(1,2+3)" the ranges are 0 to 1 and 1 to 3,
        // giving the arguments 1 and 5.
        int end = start + 1;
        while (end < node.operandCount && node.operands[end].op != ',')
            ++end;
        if (start >= node.operandCount)
            return FE_INTERNAL;
        if (const int rc = SpoctiSekci(node, start, end, &args[a]))
            return rc;
        start = end;
    }
    if (const int rc = MapFunctionAnswer(Function(node.funcIndex, node.argCount, args, &value)))
        return rc;
    node.value = value;
    return FE_OK;
}

// Computes the operands from first up to, but not including, end, in one pass with products
// binding tighter than sums. The operator of the first operand is not looked at, so a leading
// comma does no harm.
int CKV_Formula::SpoctiSekci(FORMULA_NODE& node, int first, int end, _1stck* result) {
    if (first >= end)
        return FE_INTERNAL;

    auto operandValue = [&](const FORMULA_OPERAND& o, _1stck* v) -> int {
        // A bare function name is called anew each time its operand is read. A call with arguments
        // has type VT_NODE and takes its value from the child node below.
        if (o.funcIndex >= 0 && o.value.type == VT_EMPTY)
            return MapFunctionAnswer(Function(o.funcIndex, 0, nullptr, v));
        switch (o.value.type) {
        case VT_NODE: {
            const int n = o.value.nodeIndex;
            // The mark is set only after a node has been computed without error, so a child worked
            // out of order is refused and not read half done.
            if (n < 0 || n >= m_nodeCount || !m_nodes[n].computed)
                return FE_INTERNAL;
            *v = m_nodes[n].value;
            return FE_OK;
        }
        case VT_FIELD: {
            const uint32_t id = o.value.fieldId;
            if (!IsDone(id))
                return FE_NOT_READY;
            const int type = GetVariableType(id);
            if (type == VT_EMPTY) {
                v->type = VT_EMPTY;
                return FE_OK;
            }
            if (type != VT_INT && type != VT_REAL && type != VT_DATE && type != VT_STRING && type != VT_LOGIC)
                return FE_INTERNAL;
            // The field to be computed first is remembered and kDeferred passes up through
            // SpoctiPatro to the caller of Compute.
            if (m_table && m_table->ComputeFirst(id)) {
                m_deferredField = id;
                return kDeferred;
            }
            // The same variable is reused for one operand after another; resetting the type keeps
            // an earlier operand from showing through if GetValue writes nothing.
            v->type = VT_EMPTY;
            GetValue(id, v);
            return FE_OK;
        }
        default:
            *v = o.value;
            return FE_OK;
        }
    };
    auto isProduct = [](char op) { return op == '*' || op == '/'; };

    _1stck sum, product, x;
    if (const int rc = operandValue(node.operands[first], &sum))
        return rc;
    // The first operand may stand alone with no operation to take its sign, so the sign is spent
    // here. Integers are negated as unsigned, which leaves the smallest 64-bit value as it is
    // instead of overflowing.
    if (node.operands[first].sign == '-') {
        if (sum.type == VT_INT)
            sum.integer = int64_t(0 - uint64_t(sum.integer));
        else if (sum.type == VT_REAL)
            sum.real = -sum.real;
        else if (sum.type != VT_EMPTY)
            return FE_INTERNAL;
    }
    // Needed when the expression opens with a product: in "2*3+4" the product starts from 2,
    // becomes 6 and then replaces the sum.
    product = sum;
    char additive = 0;
    char productSign = '+'; // the first factor's sign, given to the product's first operation
    for (int k = first + 1; k < end; ++k) {
        const FORMULA_OPERAND& o = node.operands[k];
        if (const int rc = operandValue(o, &x))
            return rc;
        // Looking one operator ahead tells whether this operand opens or continues a product. In
        // "1+2*3-4" the 2 is held back, the product grows to 6, the sum becomes 7 and then 3.
        const char next = k + 1 < end ? node.operands[k + 1].op : 0;
        if (o.op == '+' || o.op == '-') {
            if (isProduct(next)) {
                // The pending plus or minus and the operand's own sign wait until the product
                // needs them. In "5--2*3" the product is (-2)*3 = -6 and the sum 5-(-6) = 11.
                product = x;
                additive = o.op;
                productSign = o.sign;
            } else if (const int rc = Op(&sum, x, o.op, '+', o.sign)) {
                return rc;
            }
        } else if (isProduct(o.op)) {
            if (const int rc = Op(&product, x, o.op, productSign, o.sign))
                return rc;
            // The sign has been spent on the first multiplication; kept longer, it would negate
            // the product again at every further factor.
            productSign = '+';
            if (!isProduct(next)) {
                if (additive) {
                    if (const int rc = Op(&sum, product, additive, '+', '+'))
                        return rc;
                } else {
                    sum = product;
                }
            }
        } else {
            return FE_INTERNAL;
        }
    }
    *result = sum;
    return FE_OK;
}

namespace {

bool isNumber(const _1stck& v) {
    return v.type == VT_INT || v.type == VT_REAL;
}
double asReal(const _1stck& v) {
    return v.type == VT_INT ? double(v.integer) : v.real;
}
// Adds as unsigned, so a sum beyond 64 bits wraps round instead of being undefined. Multiplication
// in Op reports FE_OUT_OF_RANGE for that case.
int64_t wrapAdd(int64_t a, int64_t b) {
    return int64_t(uint64_t(a) + uint64_t(b));
}
int64_t wrapSub(int64_t a, int64_t b) {
    return int64_t(uint64_t(a) - uint64_t(b));
}

} // namespace

// Combines two values into the left one. On an error the left value may already be negated, so the
// caller must discard it, as SpoctiSekci does. The right value is copied because its sign is
// applied too.
int CKV_Formula::Op(_1stck* left, const _1stck& rightIn, char op, char leftSign, char rightSign) {
    m_leftSign = leftSign;
    m_rightSign = rightSign;
    _1stck& L = *left;
    _1stck R = rightIn;
    // A sign is spent on a number (negated) or on an empty value (which stays empty). A sign left
    // on anything else refuses the operation below.
    auto applySign = [](_1stck& v, char& sign) {
        if (sign != '-')
            return;
        if (v.type == VT_INT)
            v.integer = int64_t(0 - uint64_t(v.integer));
        else if (v.type == VT_REAL)
            v.real = -v.real;
        else if (v.type != VT_EMPTY)
            return;
        sign = '+';
    };
    applySign(L, leftSign);
    applySign(R, rightSign);
    // Number branches need not test this, since a sign on a number has been spent by now. It
    // matters for dates, texts and logical values, where a leftover minus refuses the operation.
    const bool plain = leftSign == '+' && rightSign == '+';
    const bool lEmpty = L.type == VT_EMPTY, rEmpty = R.type == VT_EMPTY;

    auto setReal = [&](double value) {
        L.type = VT_REAL;
        L.real = value;
    };

    switch (op) {
    case '*':
        if (L.type == VT_INT && R.type == VT_INT) {
            int64_t product = 0;
            if (R.integer != 0 && __builtin_mul_overflow(L.integer, R.integer, &product))
                return FE_OUT_OF_RANGE;
            L.integer = product;
            return FE_OK;
        }
        if (isNumber(L) && isNumber(R)) {
            setReal(asReal(L) * asReal(R));
            return FE_OK;
        }
        // An empty factor makes the product empty, whatever the other side is, unlike addition,
        // where an empty value is simply passed over.
        if ((lEmpty || rEmpty) && m_allowEmpty && plain) {
            L.type = VT_EMPTY;
            return FE_OK;
        }
        return FE_SYNTAX;
    case '+':
        if (L.type == VT_INT && R.type == VT_INT) {
            L.integer = wrapAdd(L.integer, R.integer);
            return FE_OK;
        }
        if (isNumber(L) && isNumber(R)) {
            setReal(asReal(L) + asReal(R));
            return FE_OK;
        }
        // The date may stand on either side: 31.12.2023+1 and 1+31.12.2023 both give 1.1.2024.
        if (plain && ((L.type == VT_DATE && R.type == VT_INT) || (L.type == VT_INT && R.type == VT_DATE))) {
            const KV_date date = L.type == VT_DATE ? L.date : R.date;
            const int64_t days = L.type == VT_INT ? L.integer : R.integer;
            if (!DateCorrect(date))
                return FE_BAD_DATE;
            KV_date moved;
            if (daysadd(date, days, &moved) != 0)
                return FE_OUT_OF_RANGE;
            L.type = VT_DATE;
            L.date = moved;
            return FE_OK;
        }
        if (plain && L.type == VT_STRING && R.type == VT_STRING) {
            L.text += R.text;
            return FE_OK;
        }
        // Empty plus anything is that other value with its type; two empty values give empty.
        if (plain && lEmpty && m_allowEmpty) {
            L = R;
            return FE_OK;
        }
        if (plain && rEmpty && m_allowEmpty)
            return FE_OK;
        return FE_SYNTAX;
    case '-':
        if (L.type == VT_INT && R.type == VT_INT) {
            L.integer = wrapSub(L.integer, R.integer);
            return FE_OK;
        }
        if (isNumber(L) && isNumber(R)) {
            setReal(asReal(L) - asReal(R));
            return FE_OK;
        }
        if (plain && L.type == VT_DATE && R.type == VT_INT) {
            if (!DateCorrect(L.date))
                return FE_BAD_DATE;
            // The smallest 64-bit integer has no positive counterpart, so it must be turned away
            // before the negation below.
            if (R.integer == std::numeric_limits<int64_t>::min())
                return FE_OUT_OF_RANGE;
            KV_date moved;
            if (daysadd(L.date, -R.integer, &moved) != 0)
                return FE_OUT_OF_RANGE;
            L.date = moved;
            return FE_OK;
        }
        if (plain && L.type == VT_DATE && R.type == VT_DATE) {
            if (!DateCorrect(L.date) || !DateCorrect(R.date))
                return FE_BAD_DATE;
            const int64_t days = date_diff(L.date, R.date);
            L.type = VT_INT;
            L.integer = days;
            return FE_OK;
        }
        // Taking away an empty value changes nothing, but only for numbers and dates; text minus
        // empty is refused.
        if (plain && rEmpty && m_allowEmpty && (isNumber(L) || L.type == VT_DATE))
            return FE_OK;
        // An empty left side acts as zero for numbers, so empty minus 5 is -5. A date on the right
        // has no such meaning and ends as FE_SYNTAX.
        if (plain && lEmpty && m_allowEmpty) {
            if (rEmpty)
                return FE_OK;
            if (R.type == VT_INT) {
                L.type = VT_INT;
                L.integer = int64_t(0 - uint64_t(R.integer));
                return FE_OK;
            }
            if (R.type == VT_REAL) {
                setReal(-R.real);
                return FE_OK;
            }
        }
        return FE_SYNTAX;
    case '/':
        if (isNumber(L) && isNumber(R)) {
            // Division gives a real even for two integers: 7/2 is 3.5, and 6/3 is the real 2.
            setReal(asReal(L) / asReal(R));
            return FE_OK;
        }
        if (plain && m_allowEmpty) {
            if (lEmpty && rEmpty)
                return FE_OK;
            // An empty dividend counts as zero in the divisor's type. Both members are cleared, so
            // the value is 0 whichever of them the type selects.
            if (lEmpty && isNumber(R)) {
                L.type = R.type;
                L.integer = 0;
                L.real = 0.0;
                return FE_OK;
            }
            if (isNumber(L) && rEmpty)
                return FE_DIVISION_BY_ZERO;
        }
        return FE_SYNTAX;
    default:
        return FE_INTERNAL;
    }
}

// ---------------------------------------------------------------------------------------------
// Dates. The calendar has a leap day in every year divisible by 4, so 1461 days make four years.

namespace {

constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Rounds towards minus infinity, where the language rounds towards zero: -1 by 4 gives -1, not 0.
// This keeps the day count even across year 0.
int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

bool isLeap(int64_t year) {
    // The test holds for negative years as well, since the remainder of -4 by 4 is also 0.
    return year % 4 == 0;
}

int monthLength(int64_t year, int month) {
    return month == 2 && isLeap(year) ? 29 : kMonthDays[month - 1];
}

// Days from 1.1.0 to the date (month and day already checked).
int64_t dayNumber(int64_t year, int month, int day) {
    // The second term counts the leap days of the years before this one: 0 for year 0, 1 for years
    // 1 to 4, 2 for year 5. For year -4 it is -1, giving -1461 days, one full cycle.
    int64_t n = 365 * year + floorDiv(year + 3, 4);
    for (int m = 1; m < month; ++m)
        n += monthLength(year, m);
    return n + day - 1;
}

bool monthAndDayValid(const KV_date& d) {
    // The month is tested first because monthLength uses it as an index into the table.
    return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= monthLength(d.year, d.month);
}

} // namespace

int CKV_Formula::GetMonthDays(int year, int month) {
    if (month < 1 || month > 12)
        return -1;
    return monthLength(year, month);
}

bool CKV_Formula::DateCorrect(const KV_date& date) {
    // The year limit applies to dates entering a formula or an operation; daysadd and date_diff
    // themselves check only month and day.
    return date.year >= -10000 && date.year <= 10000 && monthAndDayValid(date);
}

// Moves a date by a number of days. -1 for a date with no valid month and day, -2 when the year
// of the result would not fit.
int CKV_Formula::daysadd(const KV_date& date, int64_t days, KV_date* result) {
    if (!monthAndDayValid(date))
        return -1;
    int64_t n = 0;
    // Turns the date into a day number, adds, and splits the sum back. 28.2.2023 plus 1 is day
    // 738960: 505 cycles give year 2020 with 1155 days left, which leads to year 2023 with 59 left
    // and so to 1.3.2023.
    if (__builtin_add_overflow(dayNumber(date.year, date.month, date.day), days, &n))
        return -2;
    // The remainder is taken directly: cycles * 1461 may lie below the 64-bit limit when n is near it.
    const int64_t cycles = floorDiv(n, 1461);
    int64_t rest = n % 1461;
    if (rest < 0)
        rest += 1461;
    int64_t year = cycles * 4;
    // Each cycle opens with its leap year, so the first 366 days belong to it and the rest divide
    // into years of 365. A remainder of 365 is still 31 December of the leap year, 366 is 1
    // January of the next.
    if (rest >= 366) {
        rest -= 366;
        year += 1 + rest / 365;
        rest %= 365;
    }
    if (year < std::numeric_limits<int32_t>::min() || year > std::numeric_limits<int32_t>::max())
        return -2;
    int month = 1;
    // The remainder is less than the length of the year, so the loop stops by December.
    while (rest >= monthLength(year, month)) {
        rest -= monthLength(year, month);
        ++month;
    }
    // Written only on success; after -1 or -2 the caller's result is untouched.
    result->year = int32_t(year);
    result->month = int8_t(month);
    result->day = int8_t(rest + 1);
    return 0;
}

int64_t CKV_Formula::date_diff(const KV_date& a, const KV_date& b) {
    // Zero also stands for an invalid date, so callers must check first, as Op does with
    // DateCorrect. Otherwise the answer is a minus b in days: 1.3.2024 less 28.2.2024 is 2.
    if (!monthAndDayValid(a) || !monthAndDayValid(b))
        return 0;
    return dayNumber(a.year, a.month, a.day) - dayNumber(b.year, b.month, b.day);
}
