// NUMTOTEXT: a whole number in Czech words.

#include "formula/Formula.h"

namespace {

const char* const kUnits[] = {"", "jedna", "dva", "tři", "čtyři", "pět", "šest", "sedm", "osm", "devět"};
const char* const kTeens[] = {"deset",   "jedenáct", "dvanáct",  "třináct", "čtrnáct",
                              "patnáct", "šestnáct", "sedmnáct", "osmnáct", "devatenáct"};
const char* const kTens[] = {"",        "",        "dvacet",    "třicet",   "čtyřicet",
                             "padesát", "šedesát", "sedmdesát", "osmdesát", "devadesát"};

} // namespace

// One blank before the next word when the words are separated and something stands already.
void CKV_Formula::AddSpace(bool separated, QString* out) {
    if (separated && !out->isEmpty())
        out->append(u' ');
}

namespace {

// The joined forms of the fixed phrases ("jedentisíc") are the words written without the blank,
// so every phrase is added word by word.
void addWords(std::initializer_list<const char*> words, bool separated, QString* out,
              void (*space)(bool, QString*)) {
    for (const char* w : words) {
        space(separated, out);
        out->append(QString::fromUtf8(w));
    }
}

} // namespace

void CKV_Formula::VerbalConvert1to9(int digit, bool separated, QString* out) {
    if (digit < 1 || digit > 9)
        return;
    AddSpace(separated, out);
    out->append(QString::fromUtf8(kUnits[digit]));
}

void CKV_Formula::VerbalConvertNumber(int group, bool separated, QString* out) {
    const int hundreds = group / 100;
    const int rest = group % 100;
    switch (hundreds) {
    case 0:
        break;
    case 1:
        addWords({"jedno", "sto"}, separated, out, &CKV_Formula::AddSpace);
        break;
    case 2:
        addWords({"dvě", "stě"}, separated, out, &CKV_Formula::AddSpace);
        break;
    case 3:
    case 4:
        VerbalConvert1to9(hundreds, separated, out);
        addWords({"sta"}, separated, out, &CKV_Formula::AddSpace);
        break;
    default:
        VerbalConvert1to9(hundreds, separated, out);
        addWords({"set"}, separated, out, &CKV_Formula::AddSpace);
        break;
    }
    if (rest >= 20) {
        AddSpace(separated, out);
        out->append(QString::fromUtf8(kTens[rest / 10]));
        VerbalConvert1to9(rest % 10, separated, out);
    } else if (rest >= 10) {
        AddSpace(separated, out);
        out->append(QString::fromUtf8(kTeens[rest - 10]));
    } else {
        VerbalConvert1to9(rest, separated, out);
    }
}

void CKV_Formula::ConvertToVerbal(int32_t value, bool separated, QString* out) {
    if (value == 0) {
        addWords({"nula"}, separated, out, &CKV_Formula::AddSpace);
        return;
    }
    // The caller keeps the smallest 32-bit value out, so the negation cannot overflow.
    int64_t v = value;
    if (v < 0) {
        addWords({"mínus"}, separated, out, &CKV_Formula::AddSpace);
        v = -v;
    }
    const int64_t milliards = v / 1000000000;
    v %= 1000000000;
    if (milliards == 1)
        addWords({"jedna", "miliarda"}, separated, out, &CKV_Formula::AddSpace);
    else if (milliards == 2)
        addWords({"dvě", "miliardy"}, separated, out, &CKV_Formula::AddSpace);

    // Millions, then thousands: the noun follows the value of the whole group.
    struct Scale {
        int64_t unit;
        const char* one; // the noun after "jeden"
        const char* few; // 2 to 4
        const char* many;
    };
    for (const Scale& scale :
         {Scale{1000000, "milión", "milióny", "miliónů"}, Scale{1000, "tisíc", "tisíce", "tisíc"}}) {
        const int count = int(v / scale.unit);
        v %= scale.unit;
        if (count == 1) {
            addWords({"jeden", scale.one}, separated, out, &CKV_Formula::AddSpace);
        } else if (count > 1) {
            VerbalConvertNumber(count, separated, out);
            addWords({count <= 4 ? scale.few : scale.many}, separated, out, &CKV_Formula::AddSpace);
        }
    }

    if (v != 0)
        VerbalConvertNumber(int(v), separated, out);
}

int CKV_Formula::F_NumToText(int, Args a, _1stck* r) {
    if (a[0].type == VT_EMPTY || a[1].type == VT_EMPTY) {
        r->type = VT_EMPTY;
        return 0;
    }
    if (a[0].type != VT_INT || a[1].type != VT_INT)
        return -4;
    // Below -2147483647 the number has no 32-bit form to write.
    if (a[0].integer > 999999999 || a[0].integer < -2147483647 || a[1].integer > 1)
        return -5;
    QString words;
    ConvertToVerbal(int32_t(a[0].integer), a[1].integer != 0, &words);
    r->type = VT_STRING;
    r->text = words;
    return 0;
}
