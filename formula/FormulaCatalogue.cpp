// The table of built-in functions and the catalogue that the formula wizards read.

#include "formula/Formula.h"

#include <cstring>

namespace {

// One row per built-in function; init() hands the four values to AddFunc unchanged. Equal minArgs
// and maxArgs mean a fixed argument count, as in POW with 2 and 2, while 32 as the upper bound
// marks an open list, as in SUM.
struct Registration {
    // Ties the row to the case of the same number in catalogue(). It is not the row's position: IF
    // has id 30 but stands between RAD2DG (48) and MOD (49), so an id must go through GetFuncNum
    // before it can index m_funcs.
    int id;
    // At most 15 characters, because AddFunc cuts anything longer to fit its 16-byte field. The
    // longest names here, such as MONTHDAYS, have 9.
    const char* name;
    int minArgs;
    int maxArgs;
};

// Registration order is part of the behaviour: the tokeniser tries names of one length in this
// order, and the catalogue lists names and categories in it.
constexpr Registration kFunctions[] = {
    {2, "POW", 2, 2},        {3, "SIN", 1, 1},        {4, "COS", 1, 1},       {5, "TAN", 1, 1},
    {6, "COTAN", 1, 1},      {7, "ASIN", 1, 1},       {8, "ACOS", 1, 1},      {9, "ATN", 1, 1},
    {10, "ATN2", 2, 2},      {11, "ACTN", 1, 1},      {12, "ACTN2", 2, 2},    {13, "LN", 1, 1},
    {14, "LOG10", 1, 1},     {15, "EXP", 1, 1},       {16, "SQRE", 1, 1},     {17, "SQRT", 1, 1},
    {18, "SINH", 1, 1},      {19, "COSH", 1, 1},      {20, "TANH", 1, 1},     {21, "SGN", 1, 1},
    {22, "TRUNC", 2, 2},     {23, "AND", 2, 32},      {24, "OR", 2, 32},      {25, "NAND", 2, 32},
    {26, "NOR", 2, 32},      {28, "NXOR", 2, 2},      {27, "XOR", 2, 2},      {29, "NOT", 1, 1},
    {31, "ISODD", 1, 1},     {32, "ISEVEN", 1, 1},    {33, "LOGIC", 1, 1},    {34, "STRING", 1, 1},
    {35, "INT", 1, 1},       {36, "REAL", 1, 1},      {37, "DATE", 3, 3},     {38, "DAY", 1, 1},
    {39, "MONTH", 1, 1},     {40, "YEAR", 1, 1},      {41, "AVERAGE", 2, 32}, {42, "SUM", 2, 32},
    {43, "MUL", 2, 32},      {45, "POLY", 2, 32},     {46, "ABS", 1, 1},      {47, "DG2RAD", 1, 1},
    {48, "RAD2DG", 1, 1},    {30, "IF", 3, 32},       {49, "MOD", 2, 2},      {50, "STRLEN", 1, 1},
    {51, "STRCUT", 3, 3},    {52, "STRCHAR", 2, 2},   {53, "STRLEFT", 2, 2},  {54, "STRRIGHT", 2, 2},
    {55, "STR2UP", 1, 1},    {56, "STR2LO", 1, 1},    {81, "LTRIM", 1, 1},    {82, "RTRIM", 1, 1},
    {80, "TRIM", 1, 1},      {58, "CAPITAL", 1, 1},   {57, "STRVALID", 2, 2}, {60, "EQ", 2, 2},
    {61, "LESS", 2, 2},      {62, "LESSEQ", 2, 2},    {63, "GRTR", 2, 2},     {64, "GRTREQ", 2, 2},
    {65, "MONTHDAYS", 2, 2}, {67, "TODAY", 0, 0},     {68, "TIME", 0, 0},     {74, "FACTORL", 1, 1},
    {75, "PI", 0, 0},        {76, "RANDOM", 1, 1},    {77, "TYPE", 1, 1},     {78, "ROUND", 2, 2},
    {83, "ROUNDUP", 1, 1},   {79, "NUMTOTEXT", 2, 2},
};

// Both pointers refer to string literals, so an entry can be returned by value and nothing has to
// be freed. A null category means that the id has no entry.
struct CatalogueEntry {
    const char* category;
    const char* help;
};

// GetCathegoryList tells categories apart by their text, so functions of one category must share
// one constant; a second spelling would show up as a second category. The bytes are decoded as
// UTF-8, so this source has to stay in that encoding.
const char* const kPower = "Mocninové funkce";
const char* const kGonio = "Goniometrické funkce";
const char* const kExtra = "Doplňkové funkce";
const char* const kLogic = "Logické operace";
const char* const kConversion = "Konverze typu";
const char* const kDate = "Operace s datem";
const char* const kMany = "Zpracování více prvků";
const char* const kTransform = "Převodní funkce";
const char* const kText = "Zpracování textu";
const char* const kCompare = "Porovnávací operace";
const char* const kTime = "Čas";
const char* const kConstants = "Konstanty";
// Used by ids 72 and 73 alone. No row of kFunctions has these ids, so this category does not
// appear in the list that GetCathegoryList builds.
const char* const kFormParams = "Parametry formuláře";

// Catalogue by id, 2..79. Ids 44, 59, 66, 69 to 73 have entries but no function.
CatalogueEntry catalogue(int id) {
    switch (id) {
    case 2:
        return {kPower, "umocnění x^y"};
    case 3:
        return {kGonio, "sinus"};
    case 4:
        return {kGonio, "cosinus"};
    case 5:
        return {kGonio, "tangens"};
    case 6:
        return {kGonio, "cotangens"};
    case 7:
        return {kGonio, "arcussinus"};
    case 8:
        return {kGonio, "arcuscosinus"};
    case 9:
        return {kGonio, "arcustangens"};
    case 10:
        return {kGonio, "rozšířený arcustangens (x,y)"};
    case 11:
        return {kGonio, "arcuscotangens"};
    case 12:
        return {kGonio, "rozšířený arcuscotangens (x,y)"};
    case 13:
        return {kPower, "přirozený logaritmus"};
    case 14:
        return {kPower, "dekadický logaritmus"};
    case 15:
        return {kPower, "mocnina Eulerova čísla"};
    case 16:
        return {kPower, "druhá mocnina"};
    case 17:
        return {kPower, "druhá odmocnina"};
    case 18:
        return {kGonio, "hyperbolický sinus"};
    case 19:
        return {kGonio, "hyperbolický cosinus"};
    case 20:
        return {kGonio, "hyperbolický tangens"};
    case 21:
        return {kExtra, "znaménko výrazu"};
    case 22:
        return {kExtra, "zaokrouhlení x na násobky y"};
    case 23:
        return {kLogic, "logický součin"};
    case 24:
        return {kLogic, "logický součet"};
    case 25:
        return {kLogic, "negace logického součinu"};
    case 26:
        return {kLogic, "negace logického součtu"};
    case 27:
        return {kLogic, "zvláštní logický součet (exclusive or)"};
    case 28:
        return {kLogic, "negace zvláštního logického součtu (not exclusive or)"};
    case 29:
        return {kLogic, "negace logického výrazu"};
    case 30:
        return {kMany,
                "[hodnota prvního parametru+1] udává, který z dalších parametrů se vrátí jako výsledek"};
    case 31:
        return {kExtra, "detekce lichého čísla"};
    case 32:
        return {kExtra, "detekce sudého čísla"};
    case 33:
        return {kConversion, "konverze parametru na typ LOGIC"};
    case 34:
        return {kConversion, "konverze parametru na typ STRING"};
    case 35:
        return {kConversion, "konverze parametru na typ INT"};
    case 36:
        return {kConversion, "konverze parametru na typ REAL"};
    case 37:
        return {kDate, "vytvoření datumu"};
    case 38:
        return {kDate, "den v datumu"};
    case 39:
        return {kDate, "měsíc v datumu"};
    case 40:
        return {kDate, "rok v datumu"};
    case 41:
        return {kMany, "průměr ze všech parametrů"};
    case 42:
        return {kMany, "součet parametrů"};
    case 43:
        return {kMany, "násobek parametrů"};
    case 44:
        return {kTransform, "převede celé kladné číslo na římské číslice"};
    case 45:
        return {kPower, "výpočet polynomu x1+x2^2+x3^3+...xn^n"};
    case 46:
        return {kExtra, "absolutní hodnota"};
    case 47:
        return {kTransform, "stupně -> radiány"};
    case 48:
        return {kTransform, "radiány -> stupně"};
    case 49:
        return {kExtra, "modulo (zbytek po celočíselném dělení)"};
    case 50:
        return {kText, "délka řetězce"};
    case 51:
        return {kText, "výřez z řetězce"};
    case 52:
        return {kText, "znak na zadané pozici v řetězci"};
    case 53:
        return {kText, "oříznutí řetězce zleva"};
    case 54:
        return {kText, "oříznutí řetězce zprava"};
    case 55:
        return {kText, "převedení malých písmen v řetězci na velká"};
    case 56:
        return {kText, "převedení velkých písmen v řetězci na malá"};
    case 57:
        return {kText, "kontrola, zda řetězec není prázdný"};
    case 58:
        return {kText, "převede první písmeno v řetězci na velké a ostatní na malá"};
    case 59:
        return {kText, "vytvoření formátovaného řetězce"};
    case 60:
        return {kCompare, "kontrola rovnosti výrazů"};
    case 61:
        return {kCompare, "kontrola A<B"};
    case 62:
        return {kCompare, "kontrola A<=B"};
    case 63:
        return {kCompare, "kontrola A>B"};
    case 64:
        return {kCompare, "kontrola A>=B"};
    case 65:
        return {kDate, "počet dní v měsíci (měsíc, rok)"};
    case 66:
        return {kTransform, "celé kladné číslo slovy"};
    case 67:
        return {kDate, "datum v okamžiku výpočtu"};
    case 68:
        return {kTime, "aktuální čas v okamžiku výpočtu"};
    case 69:
        return {kDate, "pořadové číslo dne v týdnu"};
    case 70:
        return {kTransform, "jméno dne"};
    case 71:
        return {kTransform, "jméno měsíce"};
    case 72:
        return {kFormParams, "číslo stránky"};
    case 73:
        return {kFormParams, "pořadové číslo formuláře"};
    case 74:
        return {kExtra, "faktoriál"};
    case 75:
        return {kConstants, "Ludolfovo číslo"};
    case 76:
        return {kExtra, "náhodné číslo"};
    case 77:
        return {kExtra, "verbální popis typ parametru"};
    case 78:
        return {kExtra, "zaokrouhlení čísla, první parametr je číslo, druhý je způsob zaokrouhlení ( 100, "
                        "10, 1, 0.1, 0.01 )"};
    case 79:
        return {kTransform, "převede číslo na textové vyjádření, druhý parametr určuje, zda jsou mezi slovy "
                            "mezery (1) nebo ne (0)"};
    // Also reached by the registered ids 80 to 83 (TRIM, LTRIM, RTRIM and ROUNDUP), which have a
    // function but no category or help text of their own. The null category is what GetFuncInfo
    // tests to tell a missing entry from a found one.
    default:
        return {nullptr, nullptr};
    }
}

} // namespace

// Setting the count to zero first makes a repeated call rebuild the table instead of appending a
// second copy. The 74 rows fit into the 100 slots, so the index of a function in m_funcs equals
// its row in kFunctions.
void CKV_Formula::init() {
    m_funcCount = 0;
    for (const Registration& r : kFunctions)
        AddFunc(r.id, r.name, r.minArgs, r.maxArgs);
}

// Appends one function at the end of the table. When all kMaxFunctions slots are taken the
// function is dropped without any report, so a larger kFunctions needs a larger kMaxFunctions too.
void CKV_Formula::AddFunc(int id, const char* name, int minArgs, int maxArgs) {
    if (m_funcCount >= kMaxFunctions)
        return;
    FORMULA_FUNC& f = m_funcs[m_funcCount++];
    // Clearing the field and then copying at most 15 characters keeps the last byte zero. strncpy
    // alone writes no terminator when the name fills the length it is given, and GetFuncList reads
    // the name as a terminated string.
    std::memset(f.name, 0, sizeof f.name);
    std::strncpy(f.name, name, sizeof f.name - 1);
    f.minArgs = minArgs;
    f.maxArgs = maxArgs;
    f.id = id;
}

// Answers false and leaves both strings untouched when the id has no entry; GetCathegoryList
// depends on that to keep the previous category. Either pointer may be null when the caller does
// not want that text.
bool CKV_Formula::GetFuncInfo(int id, QString* category, QString* help) {
    const CatalogueEntry entry = catalogue(id);
    // Testing the category is enough, since each entry that has one also has a help text.
    if (!entry.category)
        return false;
    if (category)
        *category = QString::fromUtf8(entry.category);
    if (help)
        *help = QString::fromUtf8(entry.help);
    return true;
}

// Replaces the content of the list with the names in registration order. Functions without a
// catalogue entry, such as TRIM, are included, so a listed name does not guarantee that
// GetFuncInfo has a text for it.
void CKV_Formula::GetFuncList(QStringList* list) const {
    if (!list)
        return;
    list->clear();
    for (int i = 0; i < m_funcCount; ++i)
        list->append(QString::fromLatin1(m_funcs[i].name));
}

// Lists each category once, in the order of its first function. POW adds the power category and
// SIN the goniometric one; COS adds nothing, and LN, which returns to the power category, does not
// add it again.
void CKV_Formula::GetCathegoryList(QStringList* list) const {
    if (!list)
        return;
    list->clear();
    // One category text across the loop: a function without a catalogue entry counts under the
    // category of the one registered before it.
    QString category;
    for (int i = 0; i < m_funcCount; ++i) {
        // The answer is ignored on purpose of the carry-over: LTRIM (81) has no entry, so category
        // still holds the text category set by STR2LO (56), and ROUNDUP keeps the one set by
        // ROUND.
        GetFuncInfo(m_funcs[i].id, &category, nullptr);
        // The empty test matters only if the table started with a function that has no entry,
        // because no category would have been set yet. POW comes first and has one.
        if (!category.isEmpty() && !list->contains(category))
            list->append(category);
    }
}

// The answer of the lookup by id is not passed on. For a name without an entry the caller's
// strings keep what they held, so a caller that reuses them should clear them first.
void CKV_Formula::GetFuncInfo(const QString* name, QString* category, QString* help) const {
    GetFuncInfo(GetFuncID(name), category, help);
}

// Goes from name to id and from id to table index, because the argument limits are stored in
// m_funcs. AND gives 2 and 32, and TODAY gives 0 and 0; -1 in both means that the function was not
// found, so zero must not be taken for a failure.
void CKV_Formula::GetFuncParamsNum(const QString* name, int* min, int* max) const {
    const int id = GetFuncID(name);
    // A negative id means an unknown name and skips the second lookup. The index is tested again
    // below, so a negative answer from GetFuncNum never reaches m_funcs.
    const int index = id < 0 ? -1 : GetFuncNum(id);
    if (min)
        *min = index < 0 ? -1 : m_funcs[index].minArgs;
    if (max)
        *max = index < 0 ? -1 : m_funcs[index].maxArgs;
}
