/*
 * Converts a form to and from a little-endian byte stream, with V1Record as the halfway stage of
 * one object. Export turns objects into records (RecordOf), appends them to a buffer (WriteRecord)
 * and hands the buffer to the device only when no text was lossy and no value too large. Import
 * builds detached objects (MakeObject) and empties the document only after the last read
 * succeeded, so a refused file leaves the document as it was. The stream has no field names or
 * record lengths, so WriteRecord and the reading loop of ImportV1 must keep the same order.
 */
#include "app/model/document/Version1File.h"

#include "app/model/document/AnsiText.h"
#include "app/model/document/FormDoc.h"
#include "app/model/document/Page.h"
#include "app/model/fields/ICheckBox.h"
#include "app/model/fields/IFormatedText.h"
#include "app/model/fields/IMultiText.h"
#include "app/model/fields/ISingleText.h"
#include "app/model/objects/ItemText.h"

#include "platform/Cp1250.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <cstdint>
#include <limits>
#include <optional>

namespace {

constexpr char kMagic[4] = {'P', 'W', 'F', '1'};
constexpr int kMaxPages = 255;
// Readers of the format take at most this much of a face, text or caption slot.
constexpr int kSlotLimit = 249;
// A multi-line text longer than this goes into the long-text slot.
constexpr int kShortTextLimit = 250;
constexpr int kReservedBytes = 11;
constexpr int kTrailerBytes = 100;

enum V1_TYPE : std::uint8_t { V1_TEXT = 0, V1_SINGLE = 1, V1_FORMATED = 2, V1_CHECK = 3, V1_MULTI = 4 };

// The text-alignment flags of a field and the format's alignment byte.
int AlignmentByte(int flags) {
    // The whole value is compared, so anything other than exactly 2 or 6 is written as 0.
    // MakeObject turns 1 and 2 back into 2 and 6.
    switch (flags) {
    case 2:
        return 1;
    case 6:
        return 2;
    default:
        return 0;
    }
}

// The caption's side in the format: 0 left, 1 right, 2 above, 3 below.
int CaptionByte(int side) {
    // The mask keeps the index inside the table for any int. Side 1 gives 0 (left), which
    // SideFromCaptionByte turns back into 1.
    static constexpr int map[4] = {2, 0, 1, 3};
    return map[side & 3];
}

int SideFromCaptionByte(int b) {
    switch (b) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 3:
        return 3;
    default:
        return 0;
    }
}

// Five marks share three bytes, so an export followed by an import can change the mark: 3 is
// written as 1 and returns as 1, 2 is written as 2 and returns as 4.
int MarkByte(std::uint32_t mark) {
    switch (mark) {
    case 1:
    case 3:
        return 1;
    case 2:
    case 4:
        return 2;
    default:
        return 0;
    }
}

int PaperCode(int w, int h) {
    struct Paper {
        int w, h, code;
    } static constexpr papers[] = {{2100, 2970, 1},   {2970, 2100, 101}, {2970, 4200, 2},
                                   {4200, 2970, 102}, {1480, 2100, 3},   {2100, 1480, 103}};
    for (const auto& p : papers)
        if (p.w == w && p.h == h)
            return p.code;
    return 200;
}

// Collects the output in memory. A 16-bit value out of range sets a flag that stays set and is
// written cut down, so callers write on and ExportV1 asks once at the end.
class Writer {
public:
    void u8(int v) { m_out.append(char(v & 0xFF)); }
    void u16(long long v) {
        if (v < 0 || v > 0xFFFF)
            m_bTooLarge = true;
        char b[2];
        qToLittleEndian(std::uint16_t(v), b);
        m_out.append(b, 2);
    }
    void i16(long long v) {
        if (v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max())
            m_bTooLarge = true;
        char b[2];
        qToLittleEndian(std::int16_t(v), b);
        m_out.append(b, 2);
    }
    void bytes(QByteArrayView b) { m_out.append(b); }
    void zeros(int n) { m_out.append(QByteArray(n, '\0')); }
    // A length word and the bytes without terminator.
    void slot(const QByteArray& b) {
        u16(b.size());
        bytes(b);
    }

    const QByteArray& data() const { return m_out; }
    bool tooLarge() const { return m_bTooLarge; }

private:
    QByteArray m_out;
    bool m_bTooLarge = false;
};

// The meaning of alignment depends on type: an alignment byte for single-line and multi-line
// fields, the cell count for formatted ones, the mark for check boxes. A check box keeps its state
// in text.
struct V1Record {
    DocRect rect;
    int page = 0;
    int type = 0;
    int size = 0;
    int style = 0;
    int alignment = 0;
    int caption = 0;
    QByteArray face;
    QByteArray text;
    QByteArray captionText;
    int order = 0;
    QByteArray longText;
};

int StyleBits(const FONT_PARAMS& f) {
    return (f.IsBold() ? 1 : 0) | (f.IsItalic() ? 2 : 0) | (f.IsUnderline() ? 4 : 0);
}

std::optional<V1Record> RecordOf(C_Item* item, bool* lossy) {
    V1Record r;
    auto fromFont = [&r, lossy](const FONT_PARAMS& f) {
        r.size = f.GetSize();
        r.style = StyleBits(f);
        r.face = ToAnsiText(f.GetFace(), lossy);
    };
    auto fromField = [&r, lossy](C_IBoxedColumn* field) {
        r.caption = CaptionByte(field->GetCaptionPosition().GetSide());
        r.captionText = ToAnsiText(field->GetCaption(), lossy);
        const int order = field->GetOrder();
        // A negative order number is written as 0xFFFF, because u16 would flag it as out of range
        // and the whole export would be refused.
        r.order = order < 0 ? 0xFFFF : order;
    };
    switch (item->GetKind()) {
    case KIND_TEXT: {
        auto* text = static_cast<C_ItemText*>(item);
        r.type = V1_TEXT;
        fromFont(text->GetFontParams());
        r.text = ToAnsiText(text->GetText(), lossy);
        break;
    }
    case KIND_SINGLETEXT:
    case KIND_MULTITEXT:
    case KIND_FORMATEDTEXT: {
        auto* field = dynamic_cast<C_ITextColumn*>(item);
        if (!field)
            return std::nullopt;
        fromFont(*field->GetTextParams());
        fromField(field);
        const QByteArray text = ToAnsiText(field->GetText(), lossy);
        if (item->GetKind() == KIND_FORMATEDTEXT) {
            r.type = V1_FORMATED;
            r.alignment = static_cast<C_IFormatedText*>(field)->GetCellCount() & 0xFF;
            r.text = text;
        } else {
            r.alignment = AlignmentByte(field->GetTextParams()->GetAlignment());
            if (item->GetKind() == KIND_MULTITEXT) {
                r.type = V1_MULTI;
                r.longText = text; // its length is written whatever the text's size
                // The limit counts converted bytes: 250 go into the text slot, 251 leave the slot
                // empty and travel only as long text.
                if (text.size() <= kShortTextLimit)
                    r.text = text;
            } else {
                r.type = V1_SINGLE;
                r.text = text;
            }
        }
        break;
    }
    case KIND_CHECKBOX: {
        auto* box = dynamic_cast<C_ICheckBox*>(item);
        if (!box)
            return std::nullopt;
        r.type = V1_CHECK;
        r.alignment = MarkByte(box->m_nMark);
        if (box->m_bChecked)
            r.text = QByteArray(1, '\1');
        fromField(box);
        break;
    }
    default:
        return std::nullopt;
    }
    const DocRect rc = item->GetRect();
    r.rect = rc;
    return r;
}

void WriteRecord(Writer& w, const V1Record& r) {
    // Position point (left, bottom) and the size, unsigned 16-bit as the reader takes them.
    w.u16(r.rect.left);
    w.u16(r.rect.bottom);
    // Widened before subtracting, so that the difference of far-apart edges reaches the check in
    // u16 without overflowing int. A rectangle 100, 200, 500, 260 is stored as 100, 260, 400, 60.
    w.u16(static_cast<long long>(r.rect.right) - r.rect.left);
    w.u16(static_cast<long long>(r.rect.bottom) - r.rect.top);
    w.u8(r.page);
    w.u8(r.type);
    w.u16(r.size);
    w.u8(r.style);
    w.u8(r.alignment);
    w.u8(r.caption);
    w.slot(r.face);
    w.slot(r.text);
    w.u16(r.captionText.size());
    if (!r.captionText.isEmpty()) {
        w.bytes(r.captionText);
        w.u8(0);
    }
    w.zeros(kReservedBytes);
    w.u16(r.order);
    // The length goes out even when the bytes do not: a multi-line text of 10 bytes writes 10 here
    // and nothing after it, because the slot above already holds it. The reader decides by the
    // same limit.
    w.u16(r.longText.size());
    if (r.longText.size() > kShortTextLimit) {
        w.bytes(r.longText);
        w.u8(0);
    }
}

// Reads the file's values; any read past the end fails the whole import.
class Reader {
public:
    explicit Reader(QByteArray data) : m_data(std::move(data)) {}

    bool ok() const { return m_bOk; }
    // The first failure sticks: later calls answer an empty view and do not move on. Comparing
    // with what is left avoids the overflow that m_pos + n could have. The view points into m_data
    // and must not outlive the Reader.
    QByteArrayView take(qsizetype n) {
        if (!m_bOk || n < 0 || m_data.size() - m_pos < n) {
            m_bOk = false;
            return {};
        }
        const QByteArrayView v = QByteArrayView(m_data).sliced(m_pos, n);
        m_pos += n;
        return v;
    }
    // A failed read answers 0, here and in the 16-bit readers, so callers may read on and ask ok()
    // later; a 0 alone tells nothing about success.
    int u8() {
        const QByteArrayView v = take(1);
        return v.isEmpty() ? 0 : std::uint8_t(v[0]);
    }
    int u16() {
        const QByteArrayView v = take(2);
        return v.isEmpty() ? 0 : qFromLittleEndian<std::uint16_t>(v.data());
    }
    int i16() {
        const QByteArrayView v = take(2);
        return v.isEmpty() ? 0 : qFromLittleEndian<std::int16_t>(v.data());
    }
    // n bytes, of which the first keep are answered.
    QByteArray takeFirst(qsizetype n, qsizetype keep) {
        // All n bytes are consumed even when fewer are kept, so the next value starts in the right
        // place: a slot of 300 bytes yields 249 and moves on by 300.
        const QByteArrayView v = take(n);
        return v.size() == n ? v.first(std::min(n, keep)).toByteArray() : QByteArray();
    }
    // A length word and that many bytes, of which at most the slot limit are kept.
    QByteArray slot() { return takeFirst(u16(), kSlotLimit); }

private:
    QByteArray m_data;
    qsizetype m_pos = 0;
    bool m_bOk = true;
};

// Unpacks what StyleBits packs: style 5 is bold and underlined. The record has no colour, so the
// text gets colour 0.
void ApplyFont(FONT_PARAMS& f, const V1Record& r) {
    f.SetFaceAndSize(pw::fromCp1250(r.face), std::uint16_t(r.size));
    f.SetStyle(r.style & 1, r.style & 2, r.style & 4, false);
    f.SetColor(0);
}

std::unique_ptr<C_Item> MakeObject(const V1Record& r) {
    if (r.type == V1_TEXT) {
        auto text = std::make_unique<C_ItemText>();
        FONT_PARAMS f = text->GetFontParams();
        ApplyFont(f, r);
        text->SetFontParams(f);
        text->SetText(pw::fromCp1250(r.text));
        return text;
    }
    std::unique_ptr<C_IBoxedColumn> field;
    if (r.type == V1_SINGLE || r.type == V1_FORMATED || r.type == V1_MULTI) {
        std::unique_ptr<C_ITextColumn> tf;
        if (r.type == V1_SINGLE)
            tf = std::make_unique<C_ISingleText>();
        else if (r.type == V1_MULTI)
            tf = std::make_unique<C_IMultiText>();
        else
            tf = std::make_unique<C_IFormatedText>();
        // A formatted field's alignment byte is its cell count, so its alignment is set to 0. For
        // the other two, a byte above 2 leaves the alignment the new field came with.
        FONT_PARAMS f = *tf->GetTextParams();
        if (r.type == V1_FORMATED)
            f.SetAlignment(0);
        else if (r.alignment == 0)
            f.SetAlignment(0);
        else if (r.alignment == 1)
            f.SetAlignment(2);
        else if (r.alignment == 2)
            f.SetAlignment(6);
        ApplyFont(f, r);
        tf->SetTextParams(f);
        tf->SetText(pw::fromCp1250(r.longText.isEmpty() ? r.text : r.longText));
        if (r.type == V1_FORMATED)
            static_cast<C_IFormatedText*>(tf.get())->SetCells(1, r.alignment);
        field = std::move(tf);
    } else if (r.type == V1_CHECK) {
        auto box = std::make_unique<C_ICheckBox>();
        static constexpr std::uint32_t marks[3] = {0, 1, 4};
        if (r.alignment < 3)
            box->m_nMark = marks[r.alignment];
        box->m_bChecked = !r.text.isEmpty() && r.text[0] != '\0' ? 1 : 0;
        field = std::move(box);
    } else {
        return nullptr;
    }
    field->SetCaptionPosition(SideFromCaptionByte(r.caption), 0);
    // The record says nothing of the caption's font, so each imported field gets this face, size
    // 35 and colour 0 in a copy of its own settings.
    FONT_PARAMS caption = field->GetCaptionParams()->m_fpCaption;
    caption.SetColor(0);
    caption.SetFaceAndSize(QStringLiteral("Arial CE"), 35);
    field->SetCaptionParams(caption);
    field->SetCaption(pw::fromCp1250(r.captionText));
    field->m_nWidth = 0;
    field->SetOrder(r.order);
    return field;
}

} // namespace

unsigned CountV1Objects(const C_FormDoc& doc) {
    unsigned n = 0;
    for (const auto& page : doc.GetPages())
        for (const auto& item : page->GetItemList()) {
            // The test must pick the same objects RecordOf makes a record for: the count is
            // written before the records and tells the reader how many to expect.
            const std::uint8_t kind = item->GetKind();
            if (kind == KIND_TEXT || (kind >= 20 && kind <= KIND_CHECKBOX))
                ++n;
        }
    return n;
}

V1_EXPORT_RESULT ExportV1(const C_FormDoc& doc, QIODevice* device, const QString& description) {
    if (doc.GetPageCount() > kMaxPages)
        return V1_TOO_MANY_PAGES;
    // A character the format cannot hold refuses the export rather than being written as '?'.
    bool lossy = false;
    Writer w;
    w.bytes(QByteArrayView(kMagic, 4));
    const QByteArray d = ToAnsiText(description, &lossy);
    // This length includes the closing zero, unlike a caption's: a description of three characters
    // writes 4 and then four bytes, and import skips exactly that many.
    w.u16(d.size() + 1);
    w.bytes(d);
    w.u8(0);
    w.u16(PaperCode(doc.GetPageWidth(), doc.GetPageHeight()));
    // The rectangle starts at 100, 100, so the far edges carry 100 more: 2100 by 2970 becomes 100,
    // 100, 2200, 3070. The largest side that fits is 32667.
    w.i16(100);
    w.i16(100);
    w.i16(static_cast<long long>(doc.GetPageWidth()) + 100);
    w.i16(static_cast<long long>(doc.GetPageHeight()) + 100);
    w.u16(CountV1Objects(doc));
    int index = 0;
    for (const auto& page : doc.GetPages()) {
        for (const auto& item : page->GetItemList()) {
            std::optional<V1Record> r = RecordOf(item.get(), &lossy);
            if (!r)
                continue;
            r->page = index;
            WriteRecord(w, *r);
        }
        ++index;
    }
    w.u8(index - 1);
    w.zeros(kTrailerBytes);
    // Both checks come before the only write to the device, so a refused form puts nothing there.
    // Unencodable text is reported first when both apply.
    if (lossy)
        return V1_TEXT_NOT_ENCODABLE;
    if (w.tooLarge())
        return V1_VALUE_TOO_LARGE;
    if (device->write(w.data()) != w.data().size())
        return V1_WRITE_FAILED;
    return V1_EXPORTED;
}

V1_EXPORT_RESULT ExportV1(const C_FormDoc& doc, const QString& path, const QString& description) {
    if (doc.GetPageCount() > kMaxPages)
        return V1_TOO_MANY_PAGES;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return V1_WRITE_FAILED;
    const V1_EXPORT_RESULT r = ExportV1(doc, &file, description);
    if (r != V1_EXPORTED) {
        file.cancelWriting();
        return r;
    }
    return file.commit() ? V1_EXPORTED : V1_WRITE_FAILED;
}

bool ImportV1(C_FormDoc& doc, QIODevice* device) {
    Reader in(device->readAll());
    if (in.take(4) != QByteArrayView(kMagic, 4))
        return false;
    in.take(in.u16()); // the description
    in.u16();          // the paper code; the page rectangle gives the size
    const int left = in.i16();
    const int top = in.i16();
    const int right = in.i16();
    const int bottom = in.i16();
    const int count = in.u16();
    // Paper a form file would refuse (an empty rectangle) is refused here too.
    const int width = std::abs(right - left), height = std::abs(top - bottom);
    auto paper = [](int v) { return v >= C_FormDoc::kMinPaperSize && v <= C_FormDoc::kMaxPaperSize; };
    if (!in.ok() || !paper(width) || !paper(height))
        return false;

    std::vector<std::pair<int, std::unique_ptr<C_Item>>> objects;
    for (int i = 0; i < count && in.ok(); ++i) {
        V1Record r;
        const int x = in.u16();
        const int y = in.u16();
        const int w = in.u16();
        const int h = in.u16();
        r.rect = DocRect(x, y - h, x + w, y);
        r.page = in.u8();
        r.type = in.u8();
        r.size = in.u16();
        r.style = in.u8();
        r.alignment = in.u8();
        r.caption = in.u8();
        r.face = in.slot();
        r.text = in.slot();
        const int captionLength = in.u16();
        // One more byte is read for the closing zero, then dropped: 5 reads 6 and keeps 5, 300
        // reads 301 and keeps 249.
        if (captionLength > 0)
            r.captionText = in.takeFirst(captionLength + 1, std::min(captionLength, kSlotLimit));
        in.take(kReservedBytes);
        r.order = in.u16();
        const int longLength = in.u16();
        if (longLength > kShortTextLimit)
            r.longText = in.takeFirst(longLength + 1, longLength);
        if (!in.ok())
            break;
        std::unique_ptr<C_Item> object = MakeObject(r);
        if (!object)
            continue; // a record of another type
        object->SetPosition({x, y});
        object->Resize(w, h);
        objects.emplace_back(r.page, std::move(object));
    }
    in.u8(); // the last page's index; the trailer is not read
    // Also reached when the loop stopped at a failed read; past this point the import no longer
    // answers false.
    if (!in.ok())
        return false;

    doc.DeleteContents();
    doc.SetPageSizeRaw(width, height);
    // Each run of records of one page goes onto it in one pass, in file order.
    for (size_t i = 0; i < objects.size();) {
        // The inner loop moves i past the run, by at least one, so the outer loop needs no step.
        // Records for pages 0, 0, 2, 0 make three runs.
        const int pageIndex = objects[i].first;
        while (doc.GetPageCount() <= pageIndex)
            doc.AppendPage();
        std::vector<C_Page::NewItem> run;
        for (; i < objects.size() && objects[i].first == pageIndex; ++i)
            run.push_back({std::move(objects[i].second), nullptr});
        // No object names a follower, so each lands on top of the one before and file order
        // becomes drawing order.
        doc.GetPageAt(pageIndex)->AddItems(std::move(run));
    }
    if (doc.GetPageCount() == 0)
        doc.AppendPage();
    doc.SetModifiedFlag(true);
    return true;
}

bool ImportV1(C_FormDoc& doc, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return ImportV1(doc, &file);
}
