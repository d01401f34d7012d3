#pragma once

#include "app/model/objects/Geometry.h"

#include "platform/Font.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <memory>

namespace pw {
class Archive;
}

// A counted reference to a created font. A default reference already owns a holder, with no font
// in it ("empty"); copies share the holder, and the font lives until the last reference goes. The
// font cache keeps one reference of every font it knows and frees those it alone still holds.
template <class T>
class RCPtrPtr {
public:
    RCPtrPtr() : m_holder(std::make_shared<Holder>()) {}
    explicit RCPtrPtr(std::unique_ptr<T> object) : m_holder(std::make_shared<Holder>()) {
        m_holder->object = std::move(object);
    }

    T* Get() const { return m_holder->object.get(); }
    bool IsEmpty() const { return !m_holder->object; }
    // References to the holder, this one included.
    long UseCount() const { return m_holder.use_count(); }
    bool SharesWith(const RCPtrPtr& other) const { return m_holder == other.m_holder; }

private:
    struct Holder {
        std::unique_ptr<T> object;
    };
    std::shared_ptr<Holder> m_holder;
};

using FontRef = RCPtrPtr<pw::Font>;

// The font of a text, a field caption or a field value. The size is the character cell height in
// tenths of a millimetre (120: a cell 12 mm high), not points.
class FONT_PARAMS {
public:
    FONT_PARAMS() = default;
    explicit FONT_PARAMS(const QString& face) : m_strFace(face) {}
    virtual ~FONT_PARAMS() = default;
    // Copies share the created font.
    FONT_PARAMS(const FONT_PARAMS&) = default;
    FONT_PARAMS& operator=(const FONT_PARAMS&) = default;

    // Every attribute but the width and the created font.
    bool operator==(const FONT_PARAMS& o) const;
    // True when both describe the same font: face (case counts), size, style and rotation;
    // colour, alignment and width are not part of a font.
    bool IsSameFont(const FONT_PARAMS& o) const;

    const QString& GetFace() const { return m_strFace; }
    std::uint16_t GetSize() const { return m_nSize; }
    std::uint16_t GetWidth() const { return m_nWidth; }
    bool IsBold() const { return m_bBold; }
    bool IsItalic() const { return m_bItalic; }
    bool IsUnderline() const { return m_bUnderline; }
    bool IsStrikeOut() const { return m_bStrikeOut; }
    COLORREF GetColor() const { return m_crColor; }
    int GetAlignment() const { return m_nAlignment; }
    int GetRotation() const { return m_nRotation; }

    // Setters drop the created font only when the value changes (SetRotation always does).
    // Colour and alignment are not part of the font; the next selector finds it again in the cache.
    void SetAlignment(int alignment);
    void SetBold(bool bold);
    void SetItalic(bool italic);
    void SetUnderline(bool underline);
    void SetColor(COLORREF color);
    void SetFaceAndSize(const QString& face, std::uint16_t size);
    void SetStyle(bool bold, bool italic, bool underline, bool strikeOut);
    void SetRotation(int rotation);
    void SetWidth(std::uint16_t width);

    // 0 < size < 2500, a quarter-turn rotation and a face.
    bool IsValid() const;

    // The record inside a form file's object records.
    void Serialize(pw::Archive& ar);
    // The binary form of the per-kind defaults (little-endian, no padding; face in Windows-1250
    // with its length first and a NUL after it). Rotation and width are not part of it.
    void WriteToBuffer(QByteArray& buffer) const;
    // Reads the binary form from data at offset and moves offset behind it. A record that does not
    // fit into the bytes that remain, or whose face has no terminating NUL, leaves the record and
    // offset as they were and answers false.
    bool ReadFromBuffer(QByteArrayView data, qsizetype& offset);

    // The cache key: first face character, whole millimetres, style bits, quarter turns.
    std::uint32_t GetCacheKey() const;

    // The created font; empty until a selector is built for the record. Mutable: a record that
    // others see as const still caches the font it is drawn with.
    FontRef& FontReference() const { return m_font; }
    void DropFont() { m_font = FontRef(); }

private:
    QString m_strFace = QStringLiteral("Times");
    std::uint16_t m_nSize = 120;
    std::uint16_t m_nWidth = 0; // never stored
    std::int32_t m_bBold = 0;
    std::int32_t m_bItalic = 0;
    std::int32_t m_bUnderline = 0;
    std::int32_t m_bStrikeOut = 0;
    COLORREF m_crColor = 0;
    std::int32_t m_nAlignment = 24; // baseline
    std::int32_t m_nRotation = 0;   // tenths of a degree, counter-clockwise
    mutable FontRef m_font;
};

// Which properties the fill view's change-all command copies from the active field's font into
// the text fields of the page shown.
struct C_ChangeAll_Sett {
    bool m_bFace = false;
    bool m_bSize = false;
    bool m_bBold = false;
    bool m_bItalic = false;
    bool m_bUnderline = false;
    bool m_bAlignment = false;
    bool m_bColor = false;
};
