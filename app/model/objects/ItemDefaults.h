#pragma once

#include "app/model/objects/DrawParams.h"
#include "app/model/objects/FontParams.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <vector>

namespace pw {
class Registry;
}

// What a new barcode object takes: type, colours and flags (the narrow width is kept here and
// saved, but a new barcode starts with the library's own).
struct BARCODE_DEFAULTS {
    virtual ~BARCODE_DEFAULTS() = default;
    BARCODE_DEFAULTS() = default;
    BARCODE_DEFAULTS(const BARCODE_DEFAULTS&) = default;
    BARCODE_DEFAULTS& operator=(const BARCODE_DEFAULTS&) = default;
    bool operator==(const BARCODE_DEFAULTS& o) const {
        return m_nType == o.m_nType && m_dNarrow == o.m_dNarrow && m_crBar == o.m_crBar &&
               m_crBack == o.m_crBack && m_crText == o.m_crText && m_bTransparent == o.m_bTransparent &&
               m_bShowText == o.m_bShowText;
    }

    std::int32_t m_nType = 13; // EAN 8
    double m_dNarrow = 0.3;
    COLORREF m_crBar = 0;
    COLORREF m_crBack = 0xFFFFFF;
    COLORREF m_crText = 0;
    std::int32_t m_bTransparent = 1;
    std::int32_t m_bShowText = 1;
};

// What a new formatted field takes: its style and the separator of every cell (only the low byte
// of the separator is kept).
struct FORMATED_DEFAULTS {
    virtual ~FORMATED_DEFAULTS() = default;
    FORMATED_DEFAULTS() = default;
    FORMATED_DEFAULTS(const FORMATED_DEFAULTS&) = default;
    FORMATED_DEFAULTS& operator=(const FORMATED_DEFAULTS&) = default;
    bool operator==(const FORMATED_DEFAULTS& o) const {
        return m_nStyle == o.m_nStyle && m_nSeparator == o.m_nSeparator;
    }

    std::uint32_t m_nStyle = 1;
    std::uint32_t m_nSeparator = 1;
};

// The binary forms of the defaults records in the settings (little-endian, no padding; reserved
// words are written as 0 and ignored on reading). A reader takes the record from data at offset
// and moves offset behind it; when the record does not fit into the bytes that remain it answers
// false and leaves both untouched.
void WriteDefaults(QByteArray& out, const LINE_PARAMS& p);       // 16 bytes
void WriteDefaults(QByteArray& out, const FILL_PARAMS& p);       // 20 bytes
void WriteDefaults(QByteArray& out, const BOX_PARAMS& p);        // 20 bytes
void WriteDefaults(QByteArray& out, const FONT_PARAMS& p);       // 31 + face length
void WriteDefaults(QByteArray& out, const BARCODE_DEFAULTS& p);  // 40 bytes
void WriteDefaults(QByteArray& out, const FORMATED_DEFAULTS& p); // 8 bytes
bool ReadDefaults(QByteArrayView data, qsizetype& offset, LINE_PARAMS& p);
bool ReadDefaults(QByteArrayView data, qsizetype& offset, FILL_PARAMS& p);
bool ReadDefaults(QByteArrayView data, qsizetype& offset, BOX_PARAMS& p);
bool ReadDefaults(QByteArrayView data, qsizetype& offset, FONT_PARAMS& p);
bool ReadDefaults(QByteArrayView data, qsizetype& offset, BARCODE_DEFAULTS& p);
bool ReadDefaults(QByteArrayView data, qsizetype& offset, FORMATED_DEFAULTS& p);

// One defaults record as the settings keep it: a binary value under the program's key named after
// the record, with its size beside it.
class C_ItemDefaultsBase {
public:
    explicit C_ItemDefaultsBase(const char* name) : m_pszName(name) {}
    virtual ~C_ItemDefaultsBase() = default;
    C_ItemDefaultsBase(const C_ItemDefaultsBase&) = delete;
    C_ItemDefaultsBase& operator=(const C_ItemDefaultsBase&) = delete;

    const char* GetName() const { return m_pszName; }

    // Takes the record from the settings. A missing value, a size that does not match, or bytes
    // that do not hold the whole record leave the built-in defaults.
    void Load(const pw::Registry& registry);
    void Store(pw::Registry& registry) const;

    virtual QByteArray ToBytes() const = 0;
    // False when the bytes do not hold a whole record; the record is then as it was.
    virtual bool FromBytes(QByteArrayView data) = 0;
    virtual void ResetToBuiltIn() = 0;

private:
    const char* m_pszName;
};

// The attributes the user last confirmed for an object of a kind: constructors copy from them and
// SaveAsDefault copies into them. One instance per value name for the whole process; the
// settings are read by LoadItemDefaults and written by StoreItemDefaults, never while the
// records are constructed.
template <class PARAMS>
class C_ItemDefaults : public PARAMS, public C_ItemDefaultsBase {
public:
    explicit C_ItemDefaults(const char* name) : C_ItemDefaultsBase(name) {}
    C_ItemDefaults& operator=(const PARAMS& p) {
        PARAMS::operator=(p);
        return *this;
    }

    QByteArray ToBytes() const override {
        QByteArray out;
        WriteDefaults(out, static_cast<const PARAMS&>(*this));
        return out;
    }
    bool FromBytes(QByteArrayView data) override {
        PARAMS p = static_cast<const PARAMS&>(*this);
        qsizetype offset = 0;
        if (!ReadDefaults(data, offset, p))
            return false;
        PARAMS::operator=(p);
        return true;
    }
    void ResetToBuiltIn() override { PARAMS::operator=(PARAMS()); }
};

C_ItemDefaults<LINE_PARAMS>& LineDefaults();
C_ItemDefaults<FILL_PARAMS>& FillDefaults();
C_ItemDefaults<BOX_PARAMS>& BoxDefaults();
C_ItemDefaults<FONT_PARAMS>& TextDefaults();
C_ItemDefaults<BARCODE_DEFAULTS>& BarcodeDefaults();
C_ItemDefaults<FORMATED_DEFAULTS>& FormatedTextDefaults();

// Every defaults record, in the order the settings are read (stored in the reverse order).
std::vector<C_ItemDefaultsBase*> AllItemDefaults();
// Called once at start-up and once at exit.
void LoadItemDefaults(const pw::Registry& registry);
void StoreItemDefaults(pw::Registry& registry);
