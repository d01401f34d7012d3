/*
 * Holds the three default sets as function-local statics, so each is built at its first use,
 * whatever the initialisation order.
 */
#include "app/model/ItemDefaults.h"

bool ShowInvisibleLines = false;

C_ItemDefaults<LINE_PARAMS>& LineDefaults() {
    static C_ItemDefaults<LINE_PARAMS> d("LineSettings");
    return d;
}

C_ItemDefaults<FILL_PARAMS>& FillDefaults() {
    static C_ItemDefaults<FILL_PARAMS> d("FillSettings");
    return d;
}

C_ItemDefaults<BOX_PARAMS>& BoxDefaults() {
    static C_ItemDefaults<BOX_PARAMS> d("BoxSettings");
    return d;
}
