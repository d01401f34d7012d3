#pragma once

#include "app/model/objects/ItemPicture.h"

#include <QByteArray>
#include <QString>

class C_FormDoc;

// A PDF417 symbol of the form's filled-in values. Between printouts it shows the last symbol it
// made (stored with the form), or a sample symbol when it has none; printing regenerates it
// first. Layout, record and drawing are the picture object's; it offers only the general page.
class C_Item2DBarcode : public C_ItemPicture {
public:
    // Messages of a regeneration that made no symbol.
    enum : int {
        IDS_2DBAR_TOO_LONG = 61558, // "Text pro kód je větší než 1.7 kB"
        IDS_2DBAR_NOT_MADE = 61559, // "2D Barcode nebyl vytvořen"
    };
    // The most text a symbol carries, header line included.
    static constexpr int kMaxText = 1740;

    C_Item2DBarcode() : C_ItemPicture(KIND_2DBARCODE, 374) {}

    const char* className() const override { return "C_Item2DBarcode"; }
    std::unique_ptr<C_Item> Clone() const override { return std::make_unique<C_Item2DBarcode>(*this); }
    std::unique_ptr<C_Backup> CreateBackup() override;

    unsigned OnPlaced() override { return 0; }
    void AddSettingsPages(C_ObjSettPageList& list) override { C_Item::AddSettingsPages(list); }
    void ApplySettings(C_ObjSettPageList& list, std::unique_ptr<C_Backup>* out) override {
        C_Item::ApplySettings(list, out);
    }

    // The text the symbol encodes (Windows-1250, CR LF line ends): a header of windowText, ";"
    // and the number of fields of doc (at least three characters, blank-padded), then one line
    // "id=text" per text field without formula whose text is not empty and "id=1" per checked
    // check box, page by page in drawing order. doc may be null: a header with the count 0.
    static QByteArray BuildFieldText(const C_FormDoc* doc, const QString& windowText);

    // Makes a new symbol of the current values. False when none was made; *messageId (when
    // given) then receives the message to show, and the object keeps its previous symbol.
    bool Regenerate(const C_FormDoc* doc, const QString& windowText, int* messageId = nullptr);
    // Encodes bytes as a PDF417 symbol into the object's picture; false when it cannot.
    bool EncodeSymbol(const QByteArray& data);
};
