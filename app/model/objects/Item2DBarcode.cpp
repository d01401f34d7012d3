/*
 * Turns the filled-in fields of a form into a PDF417 symbol and stores it as the object's picture.
 * Regenerate drives the work: BuildFieldText collects the values as bytes, the length is checked,
 * and EncodeSymbol has zint draw the symbol and converts its bitmap to the layout the picture
 * takes. BuildFieldText is static and depends only on its arguments, so the text can be had
 * without making a symbol.
 */
#include "app/model/objects/Item2DBarcode.h"

#include "app/model/document/AnsiText.h"
#include "app/model/document/FormDoc.h"
#include "app/model/document/Page.h"
#include "app/model/fields/ITextColumn.h"
#include "app/model/fields/ItemColumn.h"
#include "app/model/undo/ItemBackup.h"

#include <zint.h>

#include <memory>
#include <vector>

std::unique_ptr<C_Backup> C_Item2DBarcode::CreateBackup() {
    return std::make_unique<Tbackup<C_Item2DBarcode>>(this);
}

namespace {

// KIND_TEXT is not among these, and check boxes are handled apart because they write "=1" and not
// a text.
bool IsTextFieldKind(std::uint8_t kind) {
    return kind == KIND_SINGLETEXT || kind == KIND_MULTITEXT || kind == KIND_FORMATEDTEXT ||
           kind == KIND_COMBO;
}

} // namespace

// The lines are gathered before the header because the header carries the count. With windowText
// "Form", field 3 holding "Jan" and field 7 a checked box, the result is "Form;2  " followed by
// the lines "3=Jan" and "7=1", each ended by CR LF.
QByteArray C_Item2DBarcode::BuildFieldText(const C_FormDoc* doc, const QString& windowText) {
    QByteArray lines;
    int count = 0;
    if (doc) {
        for (const auto& page : doc->GetPages()) {
            for (const auto& item : page->GetItemList()) {
                C_ItemColumn* field = item->GetColumn();
                if (!field)
                    continue;
                const std::uint8_t kind = item->GetKind();
                _1stck value;
                if (IsTextFieldKind(kind)) {
                    // Counted before the formula and empty tests, so the header's number can
                    // exceed the number of lines that follow.
                    ++count;
                    if (field->HasFormula())
                        continue;
                    // The text as it is held; a field without a text of its own gives its value's.
                    QString text;
                    if (auto* textField = dynamic_cast<C_ITextColumn*>(item.get())) {
                        text = textField->GetText();
                    } else {
                        field->GetValue(&value);
                        text = value.text;
                    }
                    if (text.isEmpty())
                        continue;
                    lines += QByteArray::number(field->GetFieldId()) + '=' + ToAnsiText(text) + "\r\n";
                } else if (kind == KIND_CHECKBOX) {
                    // An unchecked box counts too but writes no line.
                    ++count;
                    field->GetValue(&value);
                    if (value.type == VT_LOGIC && value.logic != 0)
                        lines += QByteArray::number(field->GetFieldId()) + "=1\r\n";
                }
            }
        }
    }
    // The count stands left-aligned in three characters; a larger one simply takes more.
    QByteArray header = ToAnsiText(windowText) + ';' + QByteArray::number(count).leftJustified(3, ' ');
    return header + "\r\n" + lines;
}

bool C_Item2DBarcode::EncodeSymbol(const QByteArray& data) {
    using Symbol = std::unique_ptr<zint_symbol, void (*)(zint_symbol*)>;
    // A symbol holds at most 928 codewords: a long text that does not fit with the error
    // correction chosen for its length is tried again with less correction.
    Symbol symbol(nullptr, ZBarcode_Delete);
    // Level -1 leaves the choice to zint; the fixed levels then go from strong to weak, so the
    // first that succeeds is the strongest of them that fits. Each attempt uses a fresh symbol, so
    // nothing carries over from a failed one.
    for (int level : {-1, 4, 3, 2, 1, 0}) {
        Symbol attempt(ZBarcode_Create(), ZBarcode_Delete);
        if (!attempt)
            return false;
        attempt->symbology = BARCODE_PDF417;
        attempt->input_mode = DATA_MODE;
        attempt->option_1 = level;
        // Two pixels a module and a quiet zone of two modules all round.
        attempt->scale = 1.0f;
        attempt->whitespace_width = 2;
        attempt->whitespace_height = 2;
        const int rc = ZBarcode_Encode_and_Buffer(
            attempt.get(), reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()), 0);
        // Codes below ZINT_ERROR are success or warnings, and with a warning the symbol is still
        // usable if a bitmap was made.
        if (rc < ZINT_ERROR && attempt->bitmap && attempt->bitmap_width > 0 && attempt->bitmap_height > 0) {
            symbol = std::move(attempt);
            break;
        }
    }
    // No level worked; the picture has not been touched yet.
    if (!symbol)
        return false;

    // One byte a pixel with a grey palette, rows from the bottom as the picture keeps them.
    const int w = symbol->bitmap_width;
    const int h = symbol->bitmap_height;
    BITMAP header;
    header.bmWidth = w;
    header.bmHeight = h;
    header.bmBitsPixel = 8;
    // Rows are padded to whole 16-bit words: 101 pixels give (808 + 15) / 16 = 51 words, or 102
    // bytes. The buffer is filled with 0xFF first, so the padding byte is white.
    header.bmWidthBytes = ((w * 8 + 15) / 16) * 2;
    std::vector<BYTE> pixels(size_t(header.bmWidthBytes) * size_t(h), 0xFF);
    for (int y = 0; y < h; ++y) {
        // zint's rows run from the top with three bytes a pixel and no padding, so row 0 lands in
        // the last row of the buffer. The first of the three bytes decides between black and
        // white.
        const unsigned char* src = symbol->bitmap + size_t(y) * size_t(w) * 3;
        BYTE* dst = pixels.data() + size_t(h - 1 - y) * size_t(header.bmWidthBytes);
        for (int x = 0; x < w; ++x)
            dst[x] = src[size_t(x) * 3] < 128 ? 0 : 0xFF;
    }
    header.bmBits = pixels.data();
    DWORD palette[256];
    // Entry i is the grey of level i, so the pixel values 0 and 0xFF written above show as black
    // and white.
    for (int i = 0; i < 256; ++i)
        palette[i] = DWORD(i) * 0x010101u;
    GetPicture().Recreate(&header, int(pixels.size()), CD_256COLORS, nullptr, 0xFFFFFF, palette, 100.0,
                          100.0);
    if (GetPicture().IsValid() != 1)
        return false;
    SetStatus(0);
    PictureChanged();
    return true;
}

bool C_Item2DBarcode::Regenerate(const C_FormDoc* doc, const QString& windowText, int* messageId) {
    const QByteArray text = BuildFieldText(doc, windowText);
    // Measured in bytes after conversion and including the header: 1740 bytes still pass, 1741 are
    // refused. On success *messageId is left as it was.
    if (text.size() > kMaxText) {
        if (messageId)
            *messageId = IDS_2DBAR_TOO_LONG;
        return false;
    }
    if (!EncodeSymbol(text)) {
        if (messageId)
            *messageId = IDS_2DBAR_NOT_MADE;
        return false;
    }
    return true;
}
