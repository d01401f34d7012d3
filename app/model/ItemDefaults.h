#pragma once

#include "DrawParams.h"

// The attributes the user last confirmed for an object of a kind: constructors copy from them and
// SaveAsDefault copies into them. One instance per value name for the whole process.
template <class PARAMS>
class C_ItemDefaults : public PARAMS {
public:
    explicit C_ItemDefaults(const char* name) : m_pszName(name) {}
    C_ItemDefaults& operator=(const PARAMS& p) {
        PARAMS::operator=(p);
        return *this;
    }
    const char* GetName() const { return m_pszName; }

private:
    const char* m_pszName;
};

C_ItemDefaults<LINE_PARAMS>& LineDefaults();
C_ItemDefaults<FILL_PARAMS>& FillDefaults();
C_ItemDefaults<BOX_PARAMS>& BoxDefaults();
