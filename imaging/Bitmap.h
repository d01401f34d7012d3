#pragma once

// CKV_Bitmap: one raster picture in one of five colour depths, kept in its own bottom-up pixel
// store (rows padded to 2 bytes), read from and written to BMP and PCX files, painted through a
// QImage built from the store, and stored inside form files.

#include "platform/Archive.h"

#include <QImage>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace pw {
class Dc;
}

using DWORD = std::uint32_t;
using BYTE = std::uint8_t;

enum COLOR_DEPTH : std::int32_t {
    CD_MONOCHROME = 0,
    CD_16COLORS = 1,
    CD_256COLORS = 2,
    CD_GRAYSCALE = 3,
    CD_TRUECOLOR = 4,
};

enum IMAGE_TYPE : std::int32_t {
    IT_UNKNOWN = 0,
    IT_BMP = 1,
    IT_PCX = 2,
    IT_TIF = 3,
    IT_JPG = 4,
    IT_PNG = 5,
    IT_TGA = 6,
    IT_PCT = 7,
};

// The picture's header: the layout of the stored record's 24 header bytes. bmBits points into the
// owning object's pixel store (it is never written to a file).
struct BITMAP {
    std::int32_t bmType = 0;
    std::int32_t bmWidth = 0;
    std::int32_t bmHeight = 0;
    std::int32_t bmWidthBytes = 0;
    std::uint16_t bmPlanes = 1;
    std::uint16_t bmBitsPixel = 0;
    void* bmBits = nullptr;
};

// Stands in for the progress bar of the dialogs: called with (position, maximum) when a long
// operation sets its range (position 0) and after every step.
using ProgressCallback = std::function<void(int position, int maximum)>;

// A memory device context: a picture-sized raster and a context drawing into it.
struct CKV_MemoryDC {
    QImage bitmap;
    std::unique_ptr<pw::Dc> dc;
    CKV_MemoryDC();
    ~CKV_MemoryDC();
};

class CKV_Bitmap : public pw::ArchiveObject {
public:
    CKV_Bitmap();
    CKV_Bitmap(const BITMAP* header, int length, int depth, ProgressCallback progress, DWORD background,
               const DWORD* palette, double width, double height);
    ~CKV_Bitmap() override;
    CKV_Bitmap(const CKV_Bitmap&) = delete;
    CKV_Bitmap& operator=(const CKV_Bitmap&) = delete;

    void Recreate(const BITMAP* header, int length, int depth, ProgressCallback progress, DWORD background,
                  const DWORD* palette, double width, double height);

    int IsValid() const { return m_valid; }
    void DeleteObject();
    void Clear();

    int GetWidth() const { return m_valid == 1 ? m_header.bmWidth : 0; }
    int GetHeight() const { return m_valid == 1 ? m_header.bmHeight : 0; }
    int GetBPL() const { return m_valid == 1 ? m_header.bmWidthBytes : 0; }
    int GetColorDepth() const { return m_valid == 1 ? m_depth : -1; }
    int BufferLength() const { return BufferLength(&m_header); }
    static int BufferLength(const BITMAP* header);

    void SetBGColor(DWORD colour) { m_background = colour; }
    DWORD GetBGColor() const { return m_background; }
    void SetProgressBar(ProgressCallback progress) { m_progress = std::move(progress); }
    bool HasProgressBar() const { return static_cast<bool>(m_progress); }
    void SetRealWidth(double width) { m_realWidth = width; }
    void SetRealHeight(double height) { m_realHeight = height; }
    double GetRealWidth() const { return m_realWidth; }
    double GetRealHeight() const { return m_realHeight; }

    // Read access to the store: header, pixels (bottom row first) and the 256-entry palette.
    const BITMAP& Header() const { return m_header; }
    const BYTE* Bits() const { return m_valid == 1 ? m_pixels.data() : nullptr; }
    const DWORD* Palette() const { return m_palette; }
    // Colour value (red lowest) of one pixel; y counts buffer rows from the bottom; 0 outside.
    DWORD GetRGBColor(int x, int y) const;

    CKV_Bitmap* Duplicate() const;
    void CloneBitmap(CKV_Bitmap* target) const;

    // The picture as a QImage, top row first (Mono, Indexed8, Grayscale8 or RGB32 by depth).
    // Painting sets the palette entries that monochrome and grey pictures imply.
    QImage ToImage();
    void PaintToDC(pw::Dc* dc);
    // The same for a painter without the facade: the picture's top-left pixel at the painter's
    // origin, one picture pixel per device pixel.
    void PaintToDC(QPainter* dc);
    // Makes memoryDC a raster compatible with dc of the picture's size holding the picture.
    void NewCompatibleDC(pw::Dc* dc, CKV_MemoryDC* memoryDC);

    int LoadImage(const QString& path);
    int SaveImage(const QString& path, int overwrite);
    int LoadBMP(const QString& path);
    int LoadPCX(const QString& path);
    int SaveBMP(const QString& path, int overwrite);
    int SavePCX(const QString& path, int overwrite);

    // The stored record; damaged data raises the archive's exception.
    void Serialize(pw::Archive& ar);
    static CKV_Bitmap* CreateObject() { return new CKV_Bitmap; }
    static constexpr const char* kClassName = "CKV_Bitmap";
    static constexpr quint16 kSchema = 1;
    // Enters the class into the archive's class registry (done once when the library loads).
    static void RegisterClass(pw::ArchiveClassRegistry& registry = pw::ArchiveClassRegistry::global());
    const char* className() const override { return kClassName; }
    void serialize(pw::Archive& ar) override { Serialize(ar); }

    // Picture operations.
    void ConvertToMonochrome();
    void ConvertTo16Colors();
    void ConvertTo256Colors();
    void ConvertToGrayScale();
    void ConvertToTrueColor();
    void Filter(DWORD colour);
    void BrightnessContrast(int brightness, int contrast);
    void SubLight(DWORD colour);
    void Negative();
    int Flip();
    int Mirror();
    int Turn(int quarters);
    int Cut(QPoint p1, QPoint p2, QPoint p3);
    int SuperCut(QPoint p1, QPoint p2, QPoint p3, int width, int height);
    int Resize(int width, int height) {
        if (width < 1 || height < 1)
            return -1;
        const int w = GetWidth(), h = GetHeight();
        return SuperCut(QPoint(0, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1), width, height);
    }
    static BYTE GetGray(DWORD colour);

    // The stored record without the archive's framing (for the archive glue and for tests).
    QByteArray StoredRecord() const;
    // Reads a stored record from data; answers the bytes consumed, or -1 when the record is damaged
    // (the object is then empty).
    long long ReadStoredRecord(const char* data, long long size);

protected:
    static int GetImageType(const QString& path);

    // The work bitmap: a finished result waiting to become the picture.
    struct Target {
        BITMAP header;
        std::vector<BYTE> pixels;
    };
    void EmptyTarget();
    void MoveTargetToSource();
    // Builds the work bitmap from a finished buffer of the given size and depth and hands it over.
    void HandOver(int width, int height, int bitsPerPixel, std::vector<BYTE>&& pixels, int depth);

    static int RowBytes(int width, int bitsPerPixel) { return ((width * bitsPerPixel + 15) / 16) * 2; }
    void ProgressRange(int maximum);
    void ProgressStep();

    BYTE* Row(int bufferRow) {
        return m_pixels.data() + static_cast<size_t>(bufferRow) * m_header.bmWidthBytes;
    }
    const BYTE* Row(int bufferRow) const {
        return m_pixels.data() + static_cast<size_t>(bufferRow) * m_header.bmWidthBytes;
    }

private:
    // The colour of pixel x of a row of the store, at the picture's depth.
    DWORD PixelColour(const BYTE* row, int x) const;
    void Assign(const BITMAP* header, int length, int depth, DWORD background, const DWORD* palette,
                double width, double height);
    int DecodePCX(const QByteArray& file);
    // The averaging of SuperCut on a grey or true-colour picture, into out (zeroed, outRow bytes a
    // line); d12 and d23 are p2 - p1 and p3 - p2, rx and ry the half-widths of the sample grid.
    void AveragingCut(QPoint p1, QPoint d12, QPoint d23, int W, int H, double rx, double ry,
                      std::vector<BYTE>& out, int outRow);
    int ConvertTrueColorToPalette(int depth);
    void SetGreyRamp();

    std::unique_ptr<Target> m_target;
    BITMAP m_header;
    std::vector<BYTE> m_pixels;
    DWORD m_palette[256] = {};
    DWORD m_background = 0;
    int m_valid = 0;
    ProgressCallback m_progress;
    int m_progressPos = 0;
    int m_progressMax = 0;
    double m_realWidth = 100.0;
    double m_realHeight = 100.0;
    std::int32_t m_depth = CD_MONOCHROME;
};

// Reads an object of this class written through the archive's object mechanism (NULL for a null
// object); the caller owns a new object. Another class raises the archive's exception.
pw::Archive& operator>>(pw::Archive& ar, CKV_Bitmap*& bitmap);
// Writes a picture through the archive's object mechanism (class reference, then the record).
pw::Archive& operator<<(pw::Archive& ar, const CKV_Bitmap* bitmap);
