#pragma once

// CKV_Barcode: the settings of one linear barcode, the check of its text, and its drawing into a
// rectangle of a device context: scaled to the rectangle on the screen, in whole printer dots per
// module on a printer.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace pw {
class Archive;
class Dc;
} // namespace pw

enum BARCODE_TYPE : std::int32_t {
    BT_CODE25_INDUSTRIAL = 1,
    BT_CODE25_IATA = 2,
    BT_CODE25_ITF = 3,
    BT_CODE25_MATRIX = 4,
    BT_CODE25_DATALOGIC = 5,
    BT_CODE25_INVERT = 6,
    BT_CODE39 = 7,
    BT_CODE39_FULL = 8,
    BT_CODE93 = 9,
    BT_CODE93_FULL = 10,
    BT_CODE128 = 11,
    BT_CODABAR = 12,
    BT_EAN8 = 13,
    BT_EAN8_ADDON2 = 14,
    BT_EAN8_ADDON5 = 15,
    BT_EAN13 = 16,
    BT_EAN13_ADDON2 = 17,
    BT_EAN13_ADDON5 = 18,
};

class CKV_Barcode {
public:
    // Sizes of the two stored records.
    static constexpr int kRecordSize = 242;
    static constexpr int kRecord2Size = 8;
    static constexpr int kTextSize = 150;
    static constexpr int kOffered = 9;

    CKV_Barcode();
    ~CKV_Barcode();

    void GetStringList(QStringList* list) const;
    void SetParams(const char* text, int code);
    void SetParams(const char* text, const QString* name);
    void SetColors(std::uint32_t background, std::uint32_t bars, int transparent);
    void TextColor(std::uint32_t colour, int show);
    void SetDPI(int index);
    int GetDPI() const;
    void GetDPIList(QStringList* list) const;
    void GetPointsPerLineList(QStringList* list) const;
    void SetPointsPerLine(int choice);
    int GetPointsPerLine() const { return m_moduleChoice; }
    void SetSize(int width, int height) {
        m_sizeW = width;
        m_sizeH = height;
    }

    // 0 correct, 1 too little contrast, 2 characters that cannot be encoded (or a wrong EAN check
    // digit), 3 wrong length, 4 type not implemented.
    int IsCorrect() const;
    void PaintCode(pw::Dc* dc, int x, int y, int w, int h);

    int GetEAN8CheckChar() const;
    int GetEAN13CheckChar() const;
    // a / b * n + 0.51, truncated towards zero; 0 for a result that is not a number, and clamped
    // to the int range.
    static int GetDiv(double a, double b, int n);

    void Serialize(pw::Archive& ar);
    void Serialize2(pw::Archive& ar);
    // The stored records without the archive (for the archive glue and for tests); reading takes
    // exactly kRecordSize / kRecord2Size bytes, and the name becomes the offered name of the type
    // read (empty when that type is not offered).
    QByteArray StoredRecord() const;
    void ReadStoredRecord(const char* data);
    QByteArray StoredRecord2() const;
    void ReadStoredRecord2(const char* data);

    int GetType() const { return m_type; }
    const QString& GetName() const { return m_name; }
    const char* GetText() const { return m_text; }
    double GetNarrowWidth() const { return m_narrow; }
    int GetDPIIndex() const { return m_dpiIndex; }
    std::uint32_t GetBarColor() const { return m_barColor; }
    std::uint32_t GetBGColor() const { return m_bgColor; }
    std::uint32_t GetTextColor() const { return m_textColor; }
    int IsTransparent() const { return m_transparent; }
    int IsTextShown() const { return m_showText; }
    // The last drawing rectangle in device units, as the drawing adjusted it.
    int DrawLeft() const { return m_L; }
    int DrawTop() const { return m_T; }
    int DrawWidth() const { return m_W; }
    int DrawHeight() const { return m_H; }

protected:
    void InitData();
    void DrawString(int x, int y, int w, int h, const QString& text);
    void SayUnprintable();
    int Code2_5();
    int Code39();
    int Code93();
    int Code128();
    int Codabar();
    int Ean();
    const char* GetEANCoding(int firstDigit) const;
    bool IsPrinting() const;

private:
    // The offered name of a symbology's type; empty for a type that is not offered.
    QString OfferedName(int code) const;
    // One element: a bar or a space, its width in narrow widths (screen) and in whole modules
    // (print).
    struct Element {
        bool bar;
        double units;
        int modules;
    };
    int DrawElements(const std::vector<Element>& elements);
    void FillBox(int left, int top, int width, int height, std::uint32_t colour);
    bool UsableWidths() const;
    int MinModule() const;
    int MaxModule() const;
    int ResolutionRow() const;

    std::int32_t m_type = BT_CODE39;
    QString m_name;
    char m_text[kTextSize] = {};
    double m_narrow = 0.3;
    std::int32_t m_dpiIndex = 1;
    std::int32_t m_moduleChoice = 5;
    std::int32_t m_devDpiX = 0;
    std::int32_t m_devDpiY = 0;
    std::int32_t m_reserved = 0;
    std::int32_t m_L = 0, m_T = 0, m_W = 1, m_H = 1;
    double m_quiet = 3.6;
    double m_ratio = 3.0;
    std::int32_t m_spare[4] = {};
    pw::Dc* m_dc = nullptr;
    QString m_offeredNames[kOffered];
    std::int32_t m_offeredCodes[kOffered] = {};
    std::int32_t m_offeredCount = kOffered;
    std::int32_t m_sizeW = 0, m_sizeH = 0;
    std::uint32_t m_barColor = 0;
    std::uint32_t m_bgColor = 0xFFFFFF;
    std::uint32_t m_textColor = 128;
    std::int32_t m_transparent = 0;
    std::int32_t m_showText = 1;
};
