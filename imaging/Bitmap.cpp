/*
 * Keeps one uncompressed picture in memory and moves it between BMP files, PCX files, an archive
 * record and Qt painting. Rows lie bottom row first, padded to an even number of bytes, and colour
 * values carry red in the lowest byte; readers, writers and painters convert to and from that
 * layout. File readers decode into local buffers and install the result through HandOver, while
 * constructors, Recreate and the archive reader go through Assign. A picture accepted either way
 * has header, depth and buffer in agreement and m_valid at 1. Writers use PictureWriter in the
 * order Open, Write or Reserve with Advance, Commit.
 */
#include "imaging/Bitmap.h"

#include "imaging/detail/ByteOrder.h"
#include "platform/Dc.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace kvconv::detail;

// Valid pictures have a bits-per-pixel value that matches their depth.
int BitsForDepth(int depth) {
    // An unknown depth gives 0, which SaneHeader takes as a reason to refuse the header.
    switch (depth) {
    case CD_MONOCHROME:
        return 1;
    case CD_16COLORS:
        return 4;
    case CD_256COLORS:
    case CD_GRAYSCALE:
        return 8;
    case CD_TRUECOLOR:
        return 24;
    default:
        return 0;
    }
}

// Largest picture side we accept from any source: far beyond a scanned page, small enough that
// row arithmetic stays inside 32 bits.
constexpr int kMaxSide = 1 << 16;

// Accepts a header only if its row length is exactly the picture's bits rounded up to 16-bit
// units. A true-colour width of 3 needs 72 bits, so (72 + 15) / 16 = 5 units, or 10 bytes. The
// product with the height is taken in 64 bits and must fit an int, because BufferLength multiplies
// in int.
bool SaneHeader(const BITMAP& h, int depth) {
    const int bpp = BitsForDepth(depth);
    if (bpp == 0 || h.bmBitsPixel != bpp || h.bmWidth < 1 || h.bmHeight < 1 || h.bmWidth > kMaxSide ||
        h.bmHeight > kMaxSide || h.bmPlanes != 1)
        return false;
    return h.bmWidthBytes == ((h.bmWidth * bpp + 15) / 16) * 2 &&
           static_cast<long long>(h.bmWidthBytes) * h.bmHeight <= INT_MAX;
}

// An empty file counts as read, so callers have to check the size before they look at any byte.
bool ReadWholeFile(const QString& path, QByteArray& out) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    out = f.readAll();
    return true;
}

// Pictures are written to a new file beside the target that replaces it only when every byte
// was written: a failed write never leaves half a picture (or a destroyed old one) behind and is
// reported instead of shown as success. The file is renamed into place without being forced to
// disk, like any picture editor's output.
class PictureWriter {
public:
    explicit PictureWriter(const QString& path) {
        const QFileInfo info(path);
        // Writing through a link replaces the file it points to.
        m_target = QFile::encodeName(info.isSymLink() ? info.symLinkTarget() : path);
    }
    // A writer that goes out of scope without a successful Commit removes its temporary file, so
    // callers can return early without cleaning up.
    ~PictureWriter() { Discard(); }
    PictureWriter(const PictureWriter&) = delete;
    PictureWriter& operator=(const PictureWriter&) = delete;

    bool Open() {
        // O_EXCL makes the open fail when the random name is already in use. That failure is
        // retried with a new name, up to 16 attempts; any other error, such as a missing
        // directory, ends the attempt at once.
        for (int attempt = 0; attempt < 16 && m_fd < 0; ++attempt) {
            m_temp = m_target + ".tmp" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
            // 0666 less the user's umask, as for any new file.
            m_fd = ::open(m_temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd < 0 && errno != EEXIST)
                return false;
        }
        if (m_fd < 0)
            return false;
        // The rename will replace the old file together with its mode, so an existing target's
        // permission bits are carried over to the new file first. For a new target the stat fails
        // and the umask result stays.
        struct stat old;
        if (::stat(m_target.constData(), &old) == 0)
            ::fchmod(m_fd, old.st_mode & 07777);
        return true;
    }
    void Write(const QByteArray& bytes) { Write(bytes.constData(), bytes.size()); }
    void Write(const char* data, qsizetype size) {
        std::memcpy(Reserve(size), data, size_t(size));
        Advance(size);
    }
    // Room for up to size bytes at the end of the buffer; Advance says how many were used.
    char* Reserve(qsizetype size) {
        // Buffered bytes are flushed before the buffer grows, so m_used is 0 by then and the
        // returned pointer has the full size available behind it. The pointer holds until the next
        // Reserve, which may flush or reallocate.
        if (m_used + size > qsizetype(m_buffer.size())) {
            Flush();
            if (size > qsizetype(m_buffer.size()))
                m_buffer.resize(size_t(size));
        }
        m_pending = size;
        return m_buffer.data() + m_used;
    }
    // The step is capped at the last reservation, so m_used cannot run past the room that Reserve
    // made.
    void Advance(qsizetype used) { m_used += std::min(used, m_pending); }
    // Write errors surface here: Flush only records them in m_ok, and the target stays untouched
    // unless every write, the close and the rename succeed.
    bool Commit() {
        Flush();
        if (!m_ok || m_fd < 0) {
            Discard();
            return false;
        }
        const int fd = m_fd;
        // The descriptor is given up before the close, so that the destructor's Discard finds
        // nothing to close or unlink a second time.
        m_fd = -1;
        // The close is checked before the rename because some file systems report a failed write
        // only at that point.
        if (::close(fd) != 0 || ::rename(m_temp.constData(), m_target.constData()) != 0) {
            ::unlink(m_temp.constData());
            return false;
        }
        return true;
    }

private:
    void Flush() {
        const char* p = m_buffer.data();
        qsizetype left = m_used;
        while (m_ok && left > 0) {
            // A write may take fewer bytes than offered, so the loop goes on from where it
            // stopped, and an interrupted call is simply repeated.
            const ssize_t n = ::write(m_fd, p, size_t(left));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                m_ok = false;
                break;
            }
            p += n;
            left -= n;
        }
        // The buffer is emptied after a failure too. Later writes are then accepted and dropped,
        // because m_ok stays false and keeps the loop above from running.
        m_used = 0;
    }
    void Discard() {
        if (m_fd >= 0) {
            ::close(m_fd);
            ::unlink(m_temp.constData());
            m_fd = -1;
        }
    }

    QByteArray m_target;
    QByteArray m_temp;
    int m_fd = -1;
    std::vector<char> m_buffer = std::vector<char>(4 << 20);
    qsizetype m_used = 0;
    qsizetype m_pending = 0;
    bool m_ok = true;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and state

CKV_Bitmap::CKV_Bitmap() = default;

// A null or refused header still gives a usable object: it holds the depth, background and real
// size but no pixels.
CKV_Bitmap::CKV_Bitmap(const BITMAP* header, int length, int depth, ProgressCallback progress,
                       DWORD background, const DWORD* palette, double width, double height) {
    Assign(header, length, depth, background, palette, width, height);
    m_progress = std::move(progress);
}

CKV_Bitmap::~CKV_Bitmap() {
    DeleteObject();
    EmptyTarget();
}

void CKV_Bitmap::Recreate(const BITMAP* header, int length, int depth, ProgressCallback, DWORD background,
                          const DWORD* palette, double width, double height) {
    Clear();
    Assign(header, length, depth, background, palette, width, height);
    // The callback is dropped, so painting or saving a recreated picture reports no progress until
    // one is set again.
    m_progress = nullptr;
}

// Stores the description first and takes pixels only from a header that passes SaneHeader. It does
// not release or invalidate an earlier picture, which is why Recreate and ReadStoredRecord call
// Clear before it. The palette, when given, must have as many entries as m_palette.
void CKV_Bitmap::Assign(const BITMAP* header, int length, int depth, DWORD background, const DWORD* palette,
                        double width, double height) {
    m_depth = depth;
    m_background = background;
    m_realWidth = width;
    m_realHeight = height;
    if (!header)
        return;
    // A header that does not describe a picture of its depth is not taken: every later operation
    // relies on width, row length and depth agreeing with the buffer.
    if (!SaneHeader(*header, depth))
        return;
    m_header = *header;
    const int needed = BufferLength(&m_header);
    // The buffer starts out zeroed at its full size, so short input leaves the remaining rows at
    // zero and longer input is cut. With 100 bytes needed and 60 supplied, the last 40 stay 0.
    m_pixels.assign(static_cast<size_t>(needed), 0);
    if (header->bmBits && length > 0)
        std::memcpy(m_pixels.data(), header->bmBits, static_cast<size_t>(std::min(length, needed)));
    // The copied header still points at the caller's pixels; from here on it has to point at the
    // picture's own buffer.
    m_header.bmBits = m_pixels.data();
    m_valid = 1;
    if (palette)
        std::memcpy(m_palette, palette, sizeof m_palette);
}

// Frees the pixels but keeps the depth, palette and sizes. HandOver depends on this, since it sets
// the new depth before the old picture is deleted.
void CKV_Bitmap::DeleteObject() {
    if (m_valid == 1) {
        m_pixels.clear();
        m_pixels.shrink_to_fit();
        m_header.bmBits = nullptr;
    }
    m_valid = 0;
}

void CKV_Bitmap::Clear() {
    if (m_valid == 1)
        DeleteObject();
    EmptyTarget();
}

// The product is computed in int without a check, so the header must already have passed
// SaneHeader or a loader's own size test.
int CKV_Bitmap::BufferLength(const BITMAP* header) {
    return header->bmHeight * header->bmWidthBytes * header->bmPlanes;
}

// Here y counts from the bottom row. A point outside the picture, or a picture without pixels,
// answers 0, which is also the value of black.
DWORD CKV_Bitmap::GetRGBColor(int x, int y) const {
    if (m_valid != 1 || x < 0 || y < 0 || x >= m_header.bmWidth || y >= m_header.bmHeight)
        return 0;
    return PixelColour(Row(y), x);
}

// Returns 0x00BBGGRR for every depth; the caller must have checked x. In a monochrome row, x = 10
// reads byte 1 shifted right by 5, as the leftmost pixel is the highest bit. A true-colour pixel
// stored as 0x10, 0x20, 0x30 is blue, green, red and gives 0x102030.
DWORD CKV_Bitmap::PixelColour(const BYTE* row, int x) const {
    switch (m_depth) {
    case CD_MONOCHROME:
        return (row[x / 8] >> (7 - x % 8)) & 1 ? 0xFFFFFF : 0;
    case CD_16COLORS:
        return m_palette[(x % 2 ? row[x / 2] : row[x / 2] >> 4) & 0x0F];
    case CD_256COLORS:
        return m_palette[row[x]];
    case CD_GRAYSCALE:
        return row[x] * 0x010101u;
    default: {
        const BYTE* p = row + 3 * x;
        return p[2] | (p[1] << 8) | (p[0] << 16);
    }
    }
}

void CKV_Bitmap::ProgressRange(int maximum) {
    m_progressPos = 0;
    m_progressMax = maximum;
    if (m_progress)
        m_progress(0, maximum);
}

void CKV_Bitmap::ProgressStep() {
    // The position advances only while a callback is set, and each pass needs a ProgressRange call
    // first to start again from 0.
    if (m_progress)
        m_progress(++m_progressPos, m_progressMax);
}

// ---------------------------------------------------------------------------------------------
// Work bitmap and hand-over

void CKV_Bitmap::EmptyTarget() {
    m_target.reset();
}

void CKV_Bitmap::MoveTargetToSource() {
    if (!m_target)
        return;
    if (m_valid == 1)
        DeleteObject();
    m_header = m_target->header;
    // The work bitmap is discarded right after, so its pixels are taken over instead of copied.
    m_pixels = std::move(m_target->pixels);
    // Pads or cuts the buffer to the length the header implies. The header's pointer is set
    // afterwards because the resize may move the storage.
    m_pixels.resize(static_cast<size_t>(BufferLength(&m_header)), 0);
    m_header.bmBits = m_pixels.data();
    m_valid = 1;
    EmptyTarget();
}

// Last step of the loaders: wraps finished pixels in a work bitmap and makes it the current
// picture. The old picture lives until this call, so a load that fails earlier leaves it in place.
// The pixels must be rows of RowBytes length, bottom row first.
void CKV_Bitmap::HandOver(int width, int height, int bitsPerPixel, std::vector<BYTE>&& pixels, int depth) {
    EmptyTarget();
    m_target = std::make_unique<Target>();
    m_target->header.bmType = 0;
    m_target->header.bmWidth = width;
    m_target->header.bmHeight = height;
    m_target->header.bmWidthBytes = RowBytes(width, bitsPerPixel);
    m_target->header.bmPlanes = 1;
    m_target->header.bmBitsPixel = static_cast<std::uint16_t>(bitsPerPixel);
    m_target->pixels = std::move(pixels);
    m_depth = depth;
    MoveTargetToSource();
}

// ---------------------------------------------------------------------------------------------
// Copies

CKV_Bitmap* CKV_Bitmap::Duplicate() const {
    // The caller owns the returned object. A picture without pixels gives a new empty object
    // rather than null.
    if (m_valid != 1) {
        auto* copy = new CKV_Bitmap;
        return copy;
    }
    return new CKV_Bitmap(&m_header, BufferLength(), m_depth, m_progress, m_background, m_palette,
                          m_realWidth, m_realHeight);
}

void CKV_Bitmap::CloneBitmap(CKV_Bitmap* target) const {
    // Recreate clears its object before copying, so cloning a picture onto itself would free the
    // pixels that are about to be read.
    if (!target || target == this || m_valid != 1)
        return;
    target->Recreate(&m_header, BufferLength(), m_depth, nullptr, m_background, m_palette, m_realWidth,
                     m_realHeight);
}

// ---------------------------------------------------------------------------------------------
// Painting

void CKV_Bitmap::SetGreyRamp() {
    for (int i = 0; i < 256; ++i)
        m_palette[i] = static_cast<DWORD>(i) * 0x010101u;
}

// Builds a top-down Qt image from the bottom-up rows, hence the row index h - 1 - y in each
// branch. It also resets palette entries for monochrome and grey pictures, so it cannot be const.
QImage CKV_Bitmap::ToImage() {
    if (m_valid != 1)
        return QImage();
    const int w = m_header.bmWidth, h = m_header.bmHeight;
    // Palette values have red in the low byte while Qt wants it in the third, so 0x0000FF becomes
    // opaque red, 0xFFFF0000.
    auto rgb = [](DWORD c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
    QImage image;
    switch (m_depth) {
    case CD_MONOCHROME: {
        m_palette[0] = 0;
        m_palette[1] = 0xFFFFFF;
        image = QImage(w, h, QImage::Format_Mono);
        image.setColorTable({rgb(m_palette[0]), rgb(m_palette[1])});
        const int n = (w + 7) / 8;
        // Only the bytes that hold pixels are copied, because the two sides pad their rows
        // differently: Qt to 4 bytes, the picture to 2.
        for (int y = 0; y < h; ++y)
            std::memcpy(image.scanLine(y), Row(h - 1 - y), static_cast<size_t>(n));
        break;
    }
    case CD_16COLORS: {
        // Qt has no indexed format of 4 bits per pixel, so each half byte is widened to a whole
        // index byte, the high half being the left pixel.
        image = QImage(w, h, QImage::Format_Indexed8);
        QList<QRgb> table(16);
        for (int i = 0; i < 16; ++i)
            table[i] = rgb(m_palette[i]);
        image.setColorTable(table);
        for (int y = 0; y < h; ++y) {
            const BYTE* src = Row(h - 1 - y);
            uchar* dst = image.scanLine(y);
            for (int x = 0; x < w; ++x)
                dst[x] = (x % 2 ? src[x / 2] : src[x / 2] >> 4) & 0x0F;
        }
        break;
    }
    case CD_256COLORS:
    case CD_GRAYSCALE: {
        if (m_depth == CD_GRAYSCALE) {
            SetGreyRamp();
            image = QImage(w, h, QImage::Format_Grayscale8);
        } else {
            image = QImage(w, h, QImage::Format_Indexed8);
            QList<QRgb> table(256);
            for (int i = 0; i < 256; ++i)
                table[i] = rgb(m_palette[i]);
            image.setColorTable(table);
        }
        for (int y = 0; y < h; ++y)
            std::memcpy(image.scanLine(y), Row(h - 1 - y), static_cast<size_t>(w));
        break;
    }
    default: {
        image = QImage(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y) {
            const BYTE* src = Row(h - 1 - y);
            auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
            // The stored order blue, green, red is turned into 0xFFRRGGBB; the top byte is set to
            // full opacity.
            for (int x = 0; x < w; ++x, src += 3)
                dst[x] = 0xFF000000u | (src[2] << 16) | (src[1] << 8) | src[0];
        }
        break;
    }
    }
    return image;
}

void CKV_Bitmap::PaintToDC(pw::Dc* dc) {
    if (!dc || m_valid != 1)
        return;
    const QImage image = ToImage();
    // One picture pixel per device pixel, the top-left pixel at the logical origin: no stretching
    // whatever the mapping.
    ProgressRange(m_header.bmHeight);
    dc->drawImage(QPoint(0, 0), image);
    // The image goes out in a single call, so the steps are all reported after it, one for each
    // row.
    for (int r = 0; r < m_header.bmHeight; ++r)
        ProgressStep();
}

void CKV_Bitmap::PaintToDC(QPainter* dc) {
    if (!dc || m_valid != 1)
        return;
    const QImage image = ToImage();
    ProgressRange(m_header.bmHeight);
    dc->save();
    // Whatever scale the painter has, a picture pixel covers one device pixel.
    const QPointF origin = dc->transform().map(QPointF(0, 0));
    // The origin has to be mapped before this reset. With a painter moved by (50, 20) and then
    // scaled by 2, it maps to (50, 20), and the image is drawn there unscaled.
    dc->resetTransform();
    dc->drawImage(origin, image);
    dc->restore();
    for (int r = 0; r < m_header.bmHeight; ++r)
        ProgressStep();
}

CKV_MemoryDC::CKV_MemoryDC() = default;
CKV_MemoryDC::~CKV_MemoryDC() = default;

void CKV_Bitmap::NewCompatibleDC(pw::Dc* dc, CKV_MemoryDC* memoryDC) {
    if (!dc || !memoryDC || m_valid != 1)
        return;
    // The old context was made for the old bitmap, so it is destroyed before that bitmap is
    // replaced.
    memoryDC->dc.reset();
    memoryDC->bitmap = QImage(m_header.bmWidth, m_header.bmHeight, QImage::Format_RGB32);
    memoryDC->bitmap.fill(Qt::white);
    // Compatible: the same resolution as the context it was made for.
    memoryDC->bitmap.setDotsPerMeterX(qRound(dc->dpiX() / 0.0254));
    memoryDC->bitmap.setDotsPerMeterY(qRound(dc->dpiY() / 0.0254));
    memoryDC->dc = std::make_unique<pw::Dc>(&memoryDC->bitmap);
    PaintToDC(memoryDC->dc.get());
}

// ---------------------------------------------------------------------------------------------
// Files

int CKV_Bitmap::GetImageType(const QString& path) {
    // At least one character has to stand before a dot and a three-letter extension, so a bare
    // ".bmp" is not a picture name.
    if (path.size() < 5)
        return IT_UNKNOWN;
    const QString tail = path.right(4);
    // The search leaves out the last character, so a dot there, with nothing after it, does not
    // count. For "scan.bmp" the tail is ".bmp", the dot is at 0 and the extension compared is
    // "BMP", whatever its case in the path.
    const int dot = tail.left(3).indexOf(QLatin1Char('.'));
    if (dot < 0)
        return IT_UNKNOWN;
    const QString ext = tail.mid(dot + 1).toUpper();
    static const struct {
        const char* name;
        int type;
    } names[] = {{"BMP", IT_BMP},  {"PCX", IT_PCX}, {"TIF", IT_TIF}, {"TIFF", IT_TIF}, {"JPG", IT_JPG},
                 {"JPEG", IT_JPG}, {"PNG", IT_PNG}, {"TGA", IT_TGA}, {"PCT", IT_PCT},  {"PICT", IT_PCT}};
    for (const auto& n : names)
        if (ext == QLatin1String(n.name))
            return n.type;
    return IT_UNKNOWN;
}

// The type is chosen by the extension, not by the content. The answer is -1 for an extension
// without a reader, 0 for success, -2 for an unreadable file and -3 for a malformed one; a PCX
// file without its palette marker also gives -2.
int CKV_Bitmap::LoadImage(const QString& path) {
    switch (GetImageType(path)) {
    case IT_PCX:
        return LoadPCX(path);
    case IT_BMP:
        return LoadBMP(path);
    default:
        return -1;
    }
}

// The codes differ from those of loading: -3 means the file exists and overwrite is 0, and -2
// means there is no picture or the writing failed.
int CKV_Bitmap::SaveImage(const QString& path, int overwrite) {
    switch (GetImageType(path)) {
    case IT_BMP:
        return SaveBMP(path, overwrite);
    case IT_PCX:
        return SavePCX(path, overwrite);
    default:
        return -1;
    }
}

int CKV_Bitmap::LoadBMP(const QString& path) {
    QByteArray file;
    if (!ReadWholeFile(path, file))
        return -2;
    const auto* d = reinterpret_cast<const unsigned char*>(file.constData());
    const long long size = file.size();
    // Both fixed headers, 54 bytes, must be present before any field is read; 0x4D42 is "BM" read
    // as a little-endian number.
    if (size < 14 + 40 || Le16(d) != 0x4D42)
        return -3;
    const quint32 pixelOffset = Le32(d + 10);
    const unsigned char* info = d + 14;
    const quint32 infoSize = Le32(info);
    // The 40-byte header and its longer successors share their first 40 bytes; the colour table
    // follows the whole header. The core header (12) and the OS/2 header (64) are other layouts.
    if (infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 && infoSize != 124)
        return -3;
    if (14 + static_cast<long long>(infoSize) > size)
        return -3;
    const qint32 width = static_cast<qint32>(Le32(info + 4));
    const qint32 height = static_cast<qint32>(Le32(info + 8));
    const int bitCount = Le16(info + 14);
    const quint32 compression = Le32(info + 16);
    // Top-down (negative height) and compressed files are not read.
    if (compression != 0 || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return -3;
    int depth;
    switch (bitCount) {
    case 1:
        depth = CD_MONOCHROME;
        break;
    case 4:
        depth = CD_16COLORS;
        break;
    case 8:
        depth = CD_256COLORS;
        break;
    case 24:
        depth = CD_TRUECOLOR;
        break;
    default:
        return -3;
    }
    long long colours = Le32(info + 32) & 0xFFFF;
    // A count of 0 stands for the full table, for example 16 colours at 4 bits. A true-colour file
    // may give a count of its own, and that table is then stepped over.
    if (colours == 0 && bitCount != 24)
        colours = 1LL << bitCount;
    const long long tableStart = 14 + infoSize;
    if (tableStart + 4 * colours > size)
        return -3;
    const unsigned char* table = d + tableStart;

    // The row length in the file is fixed by the format (4-byte multiples); the image-size field
    // is not trusted for it.
    const long long fileRow = ((static_cast<long long>(width) * bitCount + 31) / 32) * 4;
    // An offset of 0 places the pixels directly behind the colour table: for 8 bits and a 40-byte
    // header, 14 + 40 + 1024 = 1078.
    const long long start = pixelOffset != 0 ? pixelOffset : tableStart + 4 * colours;
    // The first test keeps size - start from going negative. Together they guarantee that each row
    // read below lies inside the file.
    if (start > size || fileRow * height > size - start)
        return -3;

    // The picture's rows are padded to 2 bytes and the file's to 4, so a row here is never longer
    // than the file's. A monochrome width of 10 takes 2 bytes here and 4 in the file.
    const int ownRow = RowBytes(width, bitCount);
    if (static_cast<long long>(ownRow) * height > INT_MAX)
        return -3;
    std::vector<BYTE> pixels(static_cast<size_t>(ownRow) * height);
    // A monochrome file whose table puts the lighter colour first means bit 0 = white: its bits are
    // inverted so that the picture shows as the file means.
    bool invert = false;
    if (depth == CD_MONOCHROME && colours >= 1) {
        // Weighted brightness in thousandths, reading the entry as blue, green, red; white gives
        // 255000. A table holding just white is thus compared with 0 and inverted, and one holding
        // just black is compared with 255000 and left alone.
        auto grey = [](const unsigned char* e) { return 299 * e[2] + 587 * e[1] + 114 * e[0]; };
        // A table of one colour: the missing entry counts as its opposite.
        const int first = grey(table);
        const int second = colours >= 2 ? grey(table + 4) : 255000 - first;
        invert = first > second;
    }
    // Both sides store the bottom row first, so rows are copied in order without flipping.
    for (int r = 0; r < height; ++r) {
        const unsigned char* src = d + start + r * fileRow;
        BYTE* dst = pixels.data() + static_cast<size_t>(r) * ownRow;
        std::memcpy(dst, src, static_cast<size_t>(ownRow));
        if (invert)
            for (int i = 0; i < ownRow; ++i)
                dst[i] = static_cast<BYTE>(~dst[i]);
    }
    if (depth == CD_16COLORS || depth == CD_256COLORS) {
        // The file may claim up to 65535 colours, but m_palette has room for 256.
        const long long n = std::min<long long>(colours, 256);
        for (long long i = 0; i < n; ++i) {
            const unsigned char* e = table + 4 * i;
            m_palette[i] = e[2] | (e[1] << 8) | (e[0] << 16);
        }
    }
    HandOver(width, height, bitCount, std::move(pixels), depth);
    return 0;
}

int CKV_Bitmap::LoadPCX(const QString& path) {
    QByteArray file;
    if (!ReadWholeFile(path, file))
        return -2;
    return DecodePCX(file);
}

// Decodes a whole PCX file held in memory. Everything goes into local buffers, and members change
// only after the last check, so a damaged file leaves the current picture and palette as they
// were.
int CKV_Bitmap::DecodePCX(const QByteArray& file) {
    const auto* d = reinterpret_cast<const unsigned char*>(file.constData());
    const long long size = file.size();
    if (size < 128)
        return -3;
    const int bpp = d[3];
    // Byte 0 is the format's fixed mark and byte 2 must say run-length encoded. A depth of 2 bits
    // passes here but matches no variant below, so it is still refused with -3.
    if (d[0] != 10 || d[2] != 1 || (bpp != 1 && bpp != 2 && bpp != 4 && bpp != 8))
        return -3;
    const int xmin = Le16(d + 4), ymin = Le16(d + 6), xmax = Le16(d + 8), ymax = Le16(d + 10);
    const int planes = d[65];
    const int bpl = Le16(d + 66);
    const int palInfo = Le16(d + 68);
    // The window's size is the picture's size; the picture is placed at the origin.
    if (xmax < xmin || ymax < ymin || bpl == 0)
        return -3;
    // The window's limits are inclusive: 0 to 639 is 640 pixels wide.
    const int width = xmax - xmin + 1, height = ymax - ymin + 1;

    enum { Grey, Mono, Planar16, Pal256, True, Packed16 } variant;
    int depth, outBits;
    // The grey test has to come before the 256-colour one, which has the same depth and plane
    // count and would otherwise catch grey files too.
    if (bpp == 8 && planes == 1 && palInfo == 2) {
        variant = Grey, depth = CD_GRAYSCALE, outBits = 8;
    } else if (bpp == 1 && planes == 1) {
        variant = Mono, depth = CD_MONOCHROME, outBits = 1;
    } else if (bpp == 1 && planes == 4) {
        variant = Planar16, depth = CD_16COLORS, outBits = 4;
    } else if (bpp == 8 && planes == 1) {
        variant = Pal256, depth = CD_256COLORS, outBits = 8;
    } else if (bpp == 8 && planes == 3) {
        variant = True, depth = CD_TRUECOLOR, outBits = 24;
    } else if (bpp == 4 && planes == 1) {
        variant = Packed16, depth = CD_16COLORS, outBits = 4;
    } else {
        return -3;
    }

    // A line must hold the picture's width; a width beyond the line data is a damaged header.
    if (static_cast<long long>(bpl) * 8 < static_cast<long long>(width) * bpp)
        return -3;

    // Every decoded line is bytes-per-line bytes per plane (in the packed variant too: writers pad
    // those lines to an even length). A run of two bytes expands to at most 63, so a file too short
    // to hold the decoded lines is refused before anything is allocated.
    const long long lineBytes = static_cast<long long>(bpl) * planes;
    const long long total = lineBytes * height;
    // With 200 bytes after the header the limit is 200 * 63 / 2 + 63 = 6363 decoded bytes. The
    // extra 63 makes up for an odd byte lost in the division.
    if (total > (size - 128) * 63 / 2 + 63)
        return -3;

    const int ownRow = RowBytes(width, outBits);
    if (static_cast<long long>(ownRow) * height > INT_MAX)
        return -3;
    // The buffer must start at zero because the planar variant combines its half bytes into it
    // with OR.
    std::vector<BYTE> pixels(static_cast<size_t>(ownRow) * height, 0);
    std::vector<BYTE> line(static_cast<size_t>(lineBytes));

    const unsigned char* p = d + 128;
    const unsigned char* end = d + size;
    int runLeft = 0;
    BYTE runValue = 0;
    for (int y = 0; y < height; ++y) {
        // Runs continue across line ends.
        size_t filled = 0;
        while (filled < line.size()) {
            if (runLeft == 0) {
                if (p >= end)
                    return -3;
                const BYTE b = *p++;
                if (b >= 192) {
                    if (p >= end)
                        return -3;
                    // The low six bits are the run length, so 197 followed by 32 means five bytes
                    // of 32. A length of 0 leaves runLeft at 0, and the loop goes on with the next
                    // code.
                    runLeft = b - 192;
                    runValue = *p++;
                    continue;
                }
                runLeft = 1;
                runValue = b;
            }
            // A run longer than the room left is split: with 10 bytes free and 25 in the run, 10
            // are written now and 15 wait in runLeft for the next line.
            const size_t n = std::min<size_t>(static_cast<size_t>(runLeft), line.size() - filled);
            std::memset(line.data() + filled, runValue, n);
            filled += n;
            runLeft -= static_cast<int>(n);
        }
        // The file's first line is the picture's top line, the last row of the buffer.
        BYTE* row = pixels.data() + static_cast<size_t>(height - 1 - y) * ownRow;
        switch (variant) {
        case Grey:
        case Pal256:
        case Mono:
        case Packed16:
            // Writers may pad a line beyond the picture's row, so the shorter of the two lengths
            // is copied.
            std::memcpy(row, line.data(), static_cast<size_t>(std::min<long long>(bpl, ownRow)));
            break;
        case Planar16: {
            const int n = std::min(width, bpl * 8);
            for (int x = 0; x < n; ++x) {
                int index = 0;
                // Plane p supplies bit p of the colour index. Bits 1, 0, 1, 0 from planes 0 to 3
                // give index 5, stored in the high half of the byte for an even x and in the low
                // half for an odd one.
                for (int plane = 0; plane < 4; ++plane)
                    index |= ((line[plane * bpl + x / 8] >> (7 - x % 8)) & 1) << plane;
                row[x / 2] |= static_cast<BYTE>(x % 2 ? index : index << 4);
            }
            break;
        }
        case True: {
            const int n = std::min(width, bpl);
            for (int x = 0; x < n; ++x) {
                // A line holds its red, green and blue planes one after another; the picture wants
                // blue first within each pixel.
                row[3 * x + 2] = line[x];
                row[3 * x + 1] = line[bpl + x];
                row[3 * x] = line[2 * bpl + x];
            }
            break;
        }
        }
    }
    // The rest of a run past the last line is dropped.

    DWORD palette[256];
    // Works on a copy, since the palette at the end of the file can still turn out to be missing.
    // Grey and true-colour files leave the copy unchanged.
    std::memcpy(palette, m_palette, sizeof palette);
    if (variant == Pal256) {
        // The marker byte 12 is expected right where the pixel data ended, not searched for from
        // the end of the file.
        if (p >= end || *p != 12)
            return -2;
        ++p;
        if (end - p < 768)
            return -3;
        for (int i = 0; i < 256; ++i, p += 3)
            palette[i] = p[0] | (p[1] << 8) | (p[2] << 16);
    } else if (variant == Mono) {
        // The header's map of a monochrome file is not read: writers leave garbage there.
        palette[0] = 0;
        palette[1] = 0xFFFFFF;
    } else if (variant == Planar16 || variant == Packed16) {
        for (int i = 0; i < 16; ++i) {
            const unsigned char* e = d + 16 + 3 * i;
            palette[i] = e[0] | (e[1] << 8) | (e[2] << 16);
        }
    }
    std::memcpy(m_palette, palette, sizeof palette);
    HandOver(width, height, outBits, std::move(pixels), depth);
    return 0;
}

int CKV_Bitmap::SaveBMP(const QString& path, int overwrite) {
    // This test comes before the writer is opened, so a refused save creates no temporary file.
    if (!overwrite && QFileInfo::exists(path))
        return -3;
    if (m_valid != 1)
        return -2;
    PictureWriter out(path);
    if (!out.Open())
        return -2;
    const int w = m_header.bmWidth, h = m_header.bmHeight;
    int fileRow, tableBytes, bitCount;
    switch (m_depth) {
    case CD_MONOCHROME:
        // Rows are rounded up to 4 bytes: a monochrome width of 33 gives (64 / 32) * 4 = 8. The
        // table sizes are 4 bytes per colour.
        fileRow = ((w + 31) / 32) * 4, tableBytes = 8, bitCount = 1;
        break;
    case CD_16COLORS:
        fileRow = ((w + 7) / 8) * 4, tableBytes = 64, bitCount = 4;
        break;
    case CD_256COLORS:
    case CD_GRAYSCALE:
        fileRow = ((w + 3) / 4) * 4, tableBytes = 1024, bitCount = 8;
        break;
    default:
        fileRow = ((3 * w + 3) / 4) * 4, tableBytes = 0, bitCount = 24;
        break;
    }
    QByteArray head;
    head.reserve(14 + 40 + tableBytes);
    head.append("BM");
    Put32(head, static_cast<quint32>(14 + 40 + tableBytes + static_cast<long long>(fileRow) * h));
    Put16(head, 0);
    Put16(head, 0);
    Put32(head, static_cast<quint32>(14 + 40 + tableBytes));
    Put32(head, 40);
    Put32(head, static_cast<quint32>(w));
    Put32(head, static_cast<quint32>(h));
    Put16(head, 1);
    Put16(head, bitCount);
    Put32(head, 0);
    Put32(head, 0);
    Put32(head, 40000);
    Put32(head, 40000);
    Put32(head, 0);
    Put32(head, 0);
    // Writes one table entry as blue, green, red and a zero byte, the order in which LoadBMP reads
    // it back.
    auto entry = [&head](DWORD c) {
        head.append(char((c >> 16) & 0xFF));
        head.append(char((c >> 8) & 0xFF));
        head.append(char(c & 0xFF));
        head.append('\0');
    };
    switch (m_depth) {
    case CD_MONOCHROME:
        // With black first, a set bit means white, as in memory, so LoadBMP does not invert the
        // file when it reads it.
        entry(0);
        entry(0xFFFFFF);
        break;
    case CD_16COLORS:
        for (int i = 0; i < 16; ++i)
            entry(m_palette[i]);
        break;
    case CD_256COLORS:
        for (int i = 0; i < 256; ++i)
            entry(m_palette[i]);
        break;
    case CD_GRAYSCALE:
        // BMP has no grey type of its own here, so the ramp is written as an ordinary table.
        // Loaded again, the picture has depth CD_256COLORS.
        for (int i = 0; i < 256; ++i)
            entry(static_cast<DWORD>(i) * 0x010101u);
        break;
    default:
        break;
    }
    out.Write(head);
    ProgressRange(h);
    // Padding beyond the picture's own row is written as zeros: a true-colour width of 3 copies 10
    // bytes and adds 2.
    const int own = std::min(m_header.bmWidthBytes, fileRow);
    for (int r = 0; r < h; ++r) {
        char* row = out.Reserve(fileRow);
        std::memcpy(row, Row(r), static_cast<size_t>(own));
        std::memset(row + own, 0, static_cast<size_t>(fileRow - own));
        out.Advance(fileRow);
        ProgressStep();
    }
    return out.Commit() ? 0 : -2;
}

namespace {

// One plane line, run-length encoded; runs never cross the line. Writes at most 2 * length
// bytes to out and answers how many.
qsizetype WritePCXLine(char* out, const BYTE* line, int length) {
    if (length <= 0)
        return 0;
    char* p = out;
    BYTE value = line[0];
    // The counter already includes the 192 that marks a count byte, so 193 is a run of one and 255
    // the longest run, 63. The values 5, 5, 5, 200, 7 come out as 195 5, 193 200, 193 7.
    int count = 193;
    for (int i = 1; i < length; ++i) {
        const BYTE b = line[i];
        if (b != value) {
            // A single value below 192 goes out bare. From 192 upward it needs a count byte even
            // when alone, or a reader would take the value itself for a count.
            if (count >= 194 || value >= 192)
                *p++ = char(count);
            *p++ = char(value);
            value = b;
            count = 193;
        } else if (count == 255) {
            *p++ = char(255);
            *p++ = char(value);
            // The byte in hand is not part of the run just written; it becomes the first one of
            // the next run.
            count = 193;
        } else {
            ++count;
        }
    }
    // The last run is always written with its count byte, even a run of one.
    *p++ = char(count);
    *p++ = char(value);
    return p - out;
}

} // namespace

int CKV_Bitmap::SavePCX(const QString& path, int overwrite) {
    if (!overwrite && QFileInfo::exists(path))
        return -3;
    if (m_valid != 1)
        return -2;
    PictureWriter out(path);
    if (!out.Open())
        return -2;
    const int w = m_header.bmWidth, h = m_header.bmHeight;
    int bits, planes, bpl, resX = 300, resY = 300, palInfo = 1;
    switch (m_depth) {
    case CD_MONOCHROME:
        bits = 1, planes = 1, bpl = (w + 7) / 8;
        break;
    case CD_16COLORS:
        bits = 1, planes = 4, bpl = (w + 7) / 8, resX = 640, resY = 480;
        break;
    case CD_256COLORS:
        bits = 8, planes = 1, bpl = w;
        break;
    case CD_GRAYSCALE:
        bits = 8, planes = 1, bpl = w, palInfo = 2;
        break;
    default:
        bits = 8, planes = 3, bpl = w;
        break;
    }
    // The zeroed header leaves the window's left and top at 0, so the right and bottom limits set
    // below are the width and height less one.
    QByteArray head(128, '\0');
    auto set16 = [&head](int at, int v) {
        head[at] = char(v & 0xFF);
        head[at + 1] = char((v >> 8) & 0xFF);
    };
    head[0] = 10;
    head[1] = 5;
    head[2] = 1;
    head[3] = char(bits);
    set16(8, w - 1);
    set16(10, h - 1);
    set16(12, resX);
    set16(14, resY);
    if (m_depth == CD_16COLORS)
        for (int i = 0; i < 16; ++i) {
            head[16 + 3 * i] = char(m_palette[i] & 0xFF);
            head[17 + 3 * i] = char((m_palette[i] >> 8) & 0xFF);
            head[18 + 3 * i] = char((m_palette[i] >> 16) & 0xFF);
        }
    head[65] = char(planes);
    set16(66, bpl);
    set16(68, palInfo);
    out.Write(head);

    ProgressRange(h);
    std::vector<BYTE> plane(static_cast<size_t>(bpl));
    auto encode = [&out, bpl](const BYTE* line) {
        // The reservation covers the worst case of 2 bytes per input byte, and Advance then keeps
        // only what the encoder really produced.
        out.Advance(WritePCXLine(out.Reserve(2 * qsizetype(bpl) + 2), line, bpl));
    };
    // PCX stores the top line first, which is the last row in memory.
    for (int r = h - 1; r >= 0; --r) {
        const BYTE* row = Row(r);
        if (m_depth == CD_16COLORS) {
            for (int p = 0; p < 4; ++p) {
                // The plane buffer is shared by all lines and planes and its bits are only ever
                // set below, so it has to be cleared each time.
                std::fill(plane.begin(), plane.end(), 0);
                for (int x = 0; x < w; ++x) {
                    const int index = (x % 2 ? row[x / 2] : row[x / 2] >> 4) & 0x0F;
                    if ((index >> p) & 1)
                        plane[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
                }
                encode(plane.data());
            }
        } else if (m_depth == CD_TRUECOLOR) {
            for (int p = 0; p < 3; ++p) {
                // Planes are written red, green, blue, while a pixel in memory is blue, green,
                // red: plane 0 starts at byte 2 and each step moves on by 3.
                const BYTE* src = row + (2 - p);
                for (int x = 0; x < w; ++x, src += 3)
                    plane[x] = *src;
                encode(plane.data());
            }
        } else {
            encode(row);
        }
        ProgressStep();
    }
    if (m_depth == CD_256COLORS || m_depth == CD_GRAYSCALE) {
        QByteArray tail;
        tail.reserve(769);
        // Marker and table take 1 + 768 bytes directly after the last line, which is where
        // DecodePCX looks for them.
        tail.append(char(12));
        for (int i = 0; i < 256; ++i) {
            const DWORD c = m_depth == CD_GRAYSCALE ? static_cast<DWORD>(i) * 0x010101u : m_palette[i];
            tail.append(char(c & 0xFF));
            tail.append(char((c >> 8) & 0xFF));
            tail.append(char((c >> 16) & 0xFF));
        }
        out.Write(tail);
    }
    return out.Commit() ? 0 : -2;
}

// ---------------------------------------------------------------------------------------------
// Stored record

QByteArray CKV_Bitmap::StoredRecord() const {
    // Lays out the record that ReadStoredRecord takes apart: flag at 0, depth at 4, palette at 8,
    // real sizes at 1032 and 1040, background at 1048, header fields from 1052, pixels from 1076.
    // A picture without pixels is just the 4-byte flag 0. The order and widths must change in both
    // methods together, and in the offsets used by Serialize.
    QByteArray a;
    Put32(a, m_valid == 1 ? 1 : 0);
    if (m_valid != 1)
        return a;
    a.reserve(1076 + BufferLength());
    Put32(a, static_cast<quint32>(m_depth));
    for (int i = 0; i < 256; ++i)
        Put32(a, m_palette[i] & 0xFFFFFF);
    PutDouble(a, m_realWidth);
    PutDouble(a, m_realHeight);
    Put32(a, m_background);
    Put32(a, static_cast<quint32>(m_header.bmType));
    Put32(a, static_cast<quint32>(m_header.bmWidth));
    Put32(a, static_cast<quint32>(m_header.bmHeight));
    Put32(a, static_cast<quint32>(m_header.bmWidthBytes));
    Put16(a, m_header.bmPlanes);
    Put16(a, m_header.bmBitsPixel);
    // The pointer field of the header has no meaning in a file.
    Put32(a, 0);
    a.append(reinterpret_cast<const char*>(m_pixels.data()), BufferLength());
    return a;
}

void CKV_Bitmap::Serialize(pw::Archive& ar) {
    if (ar.isStoring()) {
        ar.writeBytes(StoredRecord());
        return;
    }
    // The old picture goes first, so a read that throws leaves an empty object rather than
    // outdated content.
    Clear();
    QByteArray record = ar.readBytes(4);
    // A valid flag other than 1 means no picture follows.
    if (Le32(reinterpret_cast<const unsigned char*>(record.constData())) == 1) {
        // The fixed part comes next, 4 + 1072 = 1076 bytes in all, because the number of pixel
        // bytes can be told only from the header inside it.
        record += ar.readBytes(1072);
        const auto* d = reinterpret_cast<const unsigned char*>(record.constData());
        // Height and row length are stored signed; all three may be anything a damaged file holds,
        // and their product may not even fit in 64 bits.
        long long length = 0;
        // The builtin reports overflow instead of wrapping, so a damaged size throws here before
        // any read of that length is attempted.
        if (__builtin_mul_overflow(static_cast<long long>(static_cast<qint32>(Le32(d + 1060))),
                                   static_cast<long long>(static_cast<qint32>(Le32(d + 1064))), &length) ||
            __builtin_mul_overflow(length, static_cast<long long>(Le16(d + 1068)), &length) || length <= 0 ||
            length > INT_MAX)
            throw pw::ArchiveException(pw::ArchiveException::Cause::Generic, "picture header");
        record += ar.readBytes(length);
    }
    // The gathered bytes are checked again in full there, including the depth and row length that
    // were not looked at above.
    if (ReadStoredRecord(record.constData(), record.size()) < 0)
        throw pw::ArchiveException(pw::ArchiveException::Cause::Generic, "picture record");
}

void CKV_Bitmap::RegisterClass(pw::ArchiveClassRegistry& registry) {
    registry.add(kClassName, kSchema, false,
                 [] { return std::unique_ptr<pw::ArchiveObject>(new CKV_Bitmap); });
}

namespace {
// The class is known to every archive once the library is loaded.
const bool kRegistered = (CKV_Bitmap::RegisterClass(), true);
} // namespace

pw::Archive& operator>>(pw::Archive& ar, CKV_Bitmap*& bitmap) {
    // The pointer passed in is overwritten and not deleted, so a picture it held before remains
    // the caller's to free.
    bitmap = ar.readObjectOf<CKV_Bitmap>();
    return ar;
}

pw::Archive& operator<<(pw::Archive& ar, const CKV_Bitmap* bitmap) {
    ar.writeObject(bitmap);
    return ar;
}

// Returns the number of bytes used: 4 for a record without a picture, 1076 plus the pixels for a
// full one, or -1 for a damaged one. In the first and last case the object is left empty.
long long CKV_Bitmap::ReadStoredRecord(const char* data, long long size) {
    Clear();
    const auto* d = reinterpret_cast<const unsigned char*>(data);
    if (size < 4)
        return -1;
    if (Le32(d) != 1)
        return 4;
    if (size < 1076)
        return -1;
    BITMAP h;
    const int depth = static_cast<std::int32_t>(Le32(d + 4));
    h.bmType = static_cast<qint32>(Le32(d + 1052));
    h.bmWidth = static_cast<qint32>(Le32(d + 1056));
    h.bmHeight = static_cast<qint32>(Le32(d + 1060));
    h.bmWidthBytes = static_cast<qint32>(Le32(d + 1064));
    h.bmPlanes = Le16(d + 1068);
    h.bmBitsPixel = Le16(d + 1070);
    // Passing this check fixes the plane count at 1, which is why the length below can leave it
    // out, and guarantees that the length fits an int.
    if (!SaneHeader(h, depth))
        return -1;
    const long long length = static_cast<long long>(h.bmHeight) * h.bmWidthBytes;
    if (length > size - 1076)
        return -1;
    DWORD palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = Le32(d + 8 + 4 * i);
    // Assign only reads through this pointer and then puts its own buffer in the header, so the
    // constant input is not written to.
    h.bmBits = const_cast<unsigned char*>(d + 1076);
    Assign(&h, static_cast<int>(length), depth, Le32(d + 1048), palette, LeDouble(d + 1032),
           LeDouble(d + 1040));
    return 1076 + length;
}
