// The built-in functions.

#include "formula/Formula.h"

int CKV_Formula::Function(int index, int argc, _1stck* args, _1stck* result) {
    if (index < 0 || index >= m_funcCount)
        return -2;
    const FORMULA_FUNC& f = m_funcs[index];
    if (argc < f.minArgs || argc > f.maxArgs)
        return -1;
    Q_UNUSED(args);
    Q_UNUSED(result);
    return -3;
}
