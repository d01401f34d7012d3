/*
 * Keeps the attributes that describe a font, decides when two records mean the same font, and
 * carries the record to and from archives and byte buffers. The created font is only a cached
 * result: setters and readers drop it so that it does not outlive the attributes it was made from,
 * and the next selector fetches one again. GetCacheKey narrows the search in the font cache and
 * IsSameFont settles it, so records equal under IsSameFont must give equal keys.
 */
#include "app/model/objects/FontParams.h"

#include "platform/Archive.h"
#include "platform/Cp1250.h"

#include <QtEndian>

bool FONT_PARAMS::operator==(const FONT_PARAMS& o) const {
    return IsSameFont(o) && m_crColor == o.m_crColor && m_nAlignment == o.m_nAlignment;
}

bool FONT_PARAMS::IsSameFont(const FONT_PARAMS& o) const {
    return m_strFace == o.m_strFace && m_nSize == o.m_nSize && m_bBold == o.m_bBold &&
           m_bItalic == o.m_bItalic && m_bUnderline == o.m_bUnderline && m_bStrikeOut == o.m_bStrikeOut &&
           m_nRotation == o.m_nRotation;
}

void FONT_PARAMS::SetAlignment(int alignment) {
    if (alignment != m_nAlignment) {
        m_nAlignment = alignment;
        DropFont();
    }
}

void FONT_PARAMS::SetBold(bool bold) {
    // The flag is a 32-bit number and is loaded without being reduced to 0 or 1. A loaded 2
    // differs from int(true), so SetBold(true) stores 1 and drops the font.
    if (int(bold) != m_bBold) {
        m_bBold = bold;
        DropFont();
    }
}

void FONT_PARAMS::SetItalic(bool italic) {
    if (int(italic) != m_bItalic) {
        m_bItalic = italic;
        DropFont();
    }
}

void FONT_PARAMS::SetUnderline(bool underline) {
    if (int(underline) != m_bUnderline) {
        m_bUnderline = underline;
        DropFont();
    }
}

void FONT_PARAMS::SetColor(COLORREF color) {
    if (color != m_crColor) {
        m_crColor = color;
        DropFont();
    }
}

void FONT_PARAMS::SetFaceAndSize(const QString& face, std::uint16_t size) {
    if (face != m_strFace || size != m_nSize) {
        m_strFace = face;
        m_nSize = size;
        DropFont();
    }
}

void FONT_PARAMS::SetStyle(bool bold, bool italic, bool underline, bool strikeOut) {
    if (int(bold) != m_bBold || int(italic) != m_bItalic || int(underline) != m_bUnderline ||
        int(strikeOut) != m_bStrikeOut) {
        m_bBold = bold;
        m_bItalic = italic;
        m_bUnderline = underline;
        m_bStrikeOut = strikeOut;
        DropFont();
    }
}

void FONT_PARAMS::SetRotation(int rotation) {
    m_nRotation = rotation;
    DropFont();
}

void FONT_PARAMS::SetWidth(std::uint16_t width) {
    if (width != m_nWidth) {
        m_nWidth = width;
        DropFont();
    }
}

bool FONT_PARAMS::IsValid() const {
    // The angle is compared as it stands, not reduced to one turn: 3600 or -900 makes the record
    // invalid, and MakeFont then uses its fallback font.
    const bool quarterTurn =
        m_nRotation == 0 || m_nRotation == 900 || m_nRotation == 1800 || m_nRotation == 2700;
    return m_nSize > 0 && m_nSize < 2500 && quarterTurn && !m_strFace.isEmpty();
}

std::uint32_t FONT_PARAMS::GetCacheKey() const {
    std::uint32_t first = 0;
    if (!m_strFace.isEmpty()) {
        const int byte = pw::cp1250FromChar(m_strFace.front());
        // A character without a Windows-1250 byte gives the low eight bits of its Unicode value
        // instead, so equal faces still give equal keys.
        first = std::uint32_t(byte >= 0 ? byte : m_strFace.front().unicode()) & 0xFF;
    }
    const std::uint32_t style =
        (m_bBold ? 1u : 0u) | (m_bItalic ? 2u : 0u) | (m_bUnderline ? 4u : 0u) | (m_bStrikeOut ? 8u : 0u);
    const std::uint32_t turns = std::uint32_t(m_nRotation / 100) & 0xFF;
    // Example: face Times, size 120, bold, rotation 900 gives 0x54, 12, 1 and 9, packed as
    // 0x09010C54.
    return first | ((std::uint32_t(m_nSize / 10) & 0xFF) << 8) | (style << 16) | (turns << 24);
}

void FONT_PARAMS::Serialize(pw::Archive& ar) {
    if (ar.isStoring()) {
        // The loading branch reads the same values in the same order and sizes, so a change here
        // must be made there too, and records already stored would no longer load correctly.
        ar.writeString(m_strFace);
        ar.writeDword(m_crColor);
        ar.writeWord(m_nSize);
        ar.writeLong(m_bBold);
        ar.writeLong(m_bItalic);
        ar.writeLong(m_bUnderline);
        ar.writeLong(m_bStrikeOut);
        ar.writeLong(m_nAlignment);
        ar.writeDword(std::uint32_t(m_nRotation));
    } else {
        // The font held so far belongs to the old attributes. The width is not in the record and
        // keeps its present value.
        DropFont();
        m_strFace = ar.readString();
        m_crColor = ar.readDword();
        m_nSize = ar.readWord();
        m_bBold = ar.readLong();
        m_bItalic = ar.readLong();
        m_bUnderline = ar.readLong();
        m_bStrikeOut = ar.readLong();
        m_nAlignment = ar.readLong();
        m_nRotation = std::int32_t(ar.readDword());
    }
}

namespace {

void appendDword(QByteArray& out, std::uint32_t v) {
    char bytes[4];
    qToLittleEndian(v, bytes);
    out.append(bytes, 4);
}

// Does not check the range: the caller must have made sure that four bytes lie at this position,
// which need not be aligned.
std::uint32_t dwordAt(QByteArrayView data, qsizetype at) {
    return qFromLittleEndian<std::uint32_t>(data.data() + at);
}

} // namespace

void FONT_PARAMS::WriteToBuffer(QByteArray& buffer) const {
    bool ok = false;
    QByteArray face = pw::toCp1250(m_strFace, &ok);
    if (!ok) {
        // Faces come from the font list and the settings, both Windows-1250; a face that is not
        // is written as far as its first character without a byte.
        face.clear();
        for (QChar c : m_strFace) {
            const int b = pw::cp1250FromChar(c);
            if (b < 0)
                break;
            face.append(char(b));
        }
    }
    // The length leaves out the NUL. With the face Times the record takes 4 + 5 + 1 bytes up to
    // the NUL and 26 after it, 36 in all.
    appendDword(buffer, std::uint32_t(face.size()));
    buffer.append(face);
    buffer.append('\0');
    appendDword(buffer, m_crColor);
    char word[2];
    qToLittleEndian(m_nSize, word);
    buffer.append(word, 2);
    appendDword(buffer, std::uint32_t(m_bBold));
    appendDword(buffer, std::uint32_t(m_bItalic));
    appendDword(buffer, std::uint32_t(m_bUnderline));
    appendDword(buffer, std::uint32_t(m_bStrikeOut));
    appendDword(buffer, std::uint32_t(m_nAlignment));
}

bool FONT_PARAMS::ReadFromBuffer(QByteArrayView data, qsizetype& offset) {
    constexpr qsizetype kFixedAfterFace = 4 + 2 + 5 * 4;
    if (offset < 0 || data.size() - offset < 4)
        return false;
    const std::uint32_t n = dwordAt(data, offset);
    const qsizetype remaining = data.size() - offset - 4;
    // The first test keeps a byte for the NUL and turns away huge lengths before n enters signed
    // arithmetic. For Times in a 36-byte record, remaining is 32, and 32 - 5 - 1 = 26 just fits.
    if (n >= std::uint32_t(remaining) || remaining - qsizetype(n) - 1 < kFixedAfterFace)
        return false;
    qsizetype at = offset + 4;
    if (data[at + qsizetype(n)] != '\0')
        return false;
    // Members are set only from here on, after the last test that can fail, which is what leaves
    // the record whole on a false answer. Rotation and width keep their values.
    m_strFace = pw::fromCp1250(data.sliced(at, qsizetype(n)));
    at += qsizetype(n) + 1;
    m_crColor = dwordAt(data, at);
    m_nSize = qFromLittleEndian<std::uint16_t>(data.data() + at + 4);
    at += 6;
    m_bBold = std::int32_t(dwordAt(data, at));
    m_bItalic = std::int32_t(dwordAt(data, at + 4));
    m_bUnderline = std::int32_t(dwordAt(data, at + 8));
    m_bStrikeOut = std::int32_t(dwordAt(data, at + 12));
    m_nAlignment = std::int32_t(dwordAt(data, at + 16));
    offset = at + 20;
    DropFont();
    return true;
}
