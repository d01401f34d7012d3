// Writes the example form that the program ships: one A4 page with every kind of object and
// field, the fields filled in and one of them computed by a formula.
//   pw_make_example <output.pww>

#include "app/model/document/FormDoc.h"
#include "app/model/document/Page.h"
#include "app/model/fields/ICheckBox.h"
#include "app/model/fields/ICombo.h"
#include "app/model/fields/IFormatedText.h"
#include "app/model/fields/IMultiText.h"
#include "app/model/fields/ISingleText.h"
#include "app/model/fields/ITextColumn.h"
#include "app/model/objects/Item2DBarcode.h"
#include "app/model/objects/ItemBarcode.h"
#include "app/model/objects/ItemBox.h"
#include "app/model/objects/ItemEllipse.h"
#include "app/model/objects/ItemLine.h"
#include "app/model/objects/ItemPicture.h"
#include "app/model/objects/ItemText.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <type_traits>

namespace {

template <class T>
T* add(C_Page* page, std::unique_ptr<T> item, QPoint a, QPoint b) {
    item->SetPoints(a, b);
    return static_cast<T*>(page->AddItem(std::move(item)));
}

FONT_PARAMS font(const char* face, int cellHeight, bool bold = false) {
    FONT_PARAMS f;
    f.SetFaceAndSize(QString::fromLatin1(face), std::uint16_t(cellHeight));
    f.SetBold(bold);
    return f;
}

// Captions in 3.5 mm sans serif above the field, values in 5 mm serif.
template <class T>
T* field(C_Page* page, const QString& caption, QPoint a, QPoint b, unsigned valueType = 5) {
    auto f = std::make_unique<T>();
    f->SetCaption(caption);
    f->SetCaptionParams(font("Arial", 35));
    f->SetValueType(valueType);
    if constexpr (std::is_base_of_v<C_ITextColumn, T>)
        f->SetTextParams(font("Times New Roman", 50));
    return add(page, std::move(f), a, b);
}

// A small emblem for the picture object, drawn here so that the form needs no other file.
QString emblem(const QTemporaryDir& dir) {
    QImage img(96, 96, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(28, 61, 122));
    p.setPen(Qt::NoPen);
    p.drawEllipse(4, 4, 88, 88);
    p.setBrush(QColor(255, 216, 74));
    p.drawRect(30, 26, 36, 44);
    p.end();
    const QString path = dir.filePath(QStringLiteral("emblem.bmp"));
    img.convertToFormat(QImage::Format_Indexed8).save(path, "BMP");
    return path;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: pw_make_example <output.pww>\n");
        return 2;
    }
    QTemporaryDir dir;
    C_FormDoc doc;
    doc.SetPageSize(2100, 2970);
    C_Page* page = doc.AppendPage();

    // Graphic objects.
    auto title = std::make_unique<C_ItemText>();
    title->SetFontParams(font("Arial", 90, true));
    title->SetText(QStringLiteral("Objednávka zboží"));
    title->SetPosition({150, 260});
    page->AddItem(std::move(title));
    add(page, std::make_unique<C_ItemLine>(), {150, 300}, {1950, 300});
    add(page, std::make_unique<C_ItemBox>(), {120, 340}, {1980, 1500});
    add(page, std::make_unique<C_ItemEllipse>(), {1560, 80}, {1950, 280});
    auto picture = std::make_unique<C_ItemPicture>();
    picture->LoadPicture(emblem(dir));
    add(page, std::move(picture), {1650, 1600}, {1950, 1900});
    auto barcode = std::make_unique<C_ItemBarcode>();
    barcode->GetCode().SetParams("859400123456", BT_EAN13);
    add(page, std::move(barcode), {150, 1600}, {900, 1900});

    // Fields, in the order of filling.
    auto* name = field<C_ISingleText>(page, QStringLiteral("Odběratel:"), {200, 440}, {1900, 510});
    name->SetText(QStringLiteral("Jiří Dvořák, Žižkova 12, Třebíč"));
    auto* note = field<C_IMultiText>(page, QStringLiteral("Poznámka:"), {200, 600}, {1900, 780});
    note->SetText(QStringLiteral(
        "Doručit v pracovní dny mezi 8 a 16 hodinou. Při převzetí zboží prosím zkontrolujte obal."));
    auto formatted = std::make_unique<C_IFormatedText>();
    formatted->SetCells(1, 8);
    formatted->SetCaption(QStringLiteral("IČO:"));
    formatted->SetCaptionParams(font("Arial", 35));
    formatted->SetTextParams(font("Courier New", 50));
    auto* ico = add(page, std::move(formatted), {200, 870}, {840, 940});
    ico->SetText(QStringLiteral("12345678"));
    auto* pieces = field<C_ISingleText>(page, QStringLiteral("Počet kusů:"), {200, 1030}, {600, 1100}, 2);
    pieces->SetText(QStringLiteral("12"));
    auto* price = field<C_ISingleText>(page, QStringLiteral("Cena za kus:"), {800, 1030}, {1200, 1100}, 3);
    price->SetText(QStringLiteral("149,50"));
    auto* total = field<C_ISingleText>(page, QStringLiteral("Celkem:"), {1400, 1030}, {1900, 1100}, 3);
    total->SetFormula(QStringLiteral("#%1*#%2").arg(pieces->GetFieldId()).arg(price->GetFieldId()));
    auto* delivery = field<C_ICombo>(page, QStringLiteral("Doprava:"), {200, 1190}, {840, 1260});
    for (const char* choice : {"Osobní odběr", "Česká pošta", "Kurýr"})
        delivery->AddChoice(QString::fromUtf8(choice));
    delivery->SetText(QStringLiteral("Kurýr"));
    auto* paid = field<C_ICheckBox>(page, QStringLiteral("Zaplaceno předem"), {200, 1350}, {260, 1410}, 9);
    paid->SetCheckState(1);

    // The two-dimensional symbol carries the values of the text fields.
    auto symbol = std::make_unique<C_Item2DBarcode>();
    symbol->SetPoints({1000, 1600}, {1500, 1900});
    auto* placed = static_cast<C_Item2DBarcode*>(page->AddItem(std::move(symbol)));
    doc.RebuildFieldTable();
    doc.RecomputeAll();
    placed->Regenerate(&doc, QStringLiteral("Objednávka"));

    // Saved, read back and saved again: a text read from a file stands on its bottom edge, so
    // the second save is what every later save of the opened form writes.
    const QString path = QString::fromLocal8Bit(argv[1]);
    C_FormDoc reread;
    if (!doc.OnSaveDocument(path) || !reread.OnOpenDocument(path) || !reread.OnSaveDocument(path)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
