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

namespace {

template <class T>
T* add(C_Page* page, std::unique_ptr<T> item, QPoint a, QPoint b) {
    item->SetPoints(a, b);
    return static_cast<T*>(page->AddItem(std::move(item)));
}

template <class T>
T* field(C_Page* page, const QString& caption, QPoint a, QPoint b) {
    auto f = std::make_unique<T>();
    f->SetCaption(caption);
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
    title->SetText(QStringLiteral("Objednávka zboží"));
    title->SetPosition({150, 260});
    page->AddItem(std::move(title));
    add(page, std::make_unique<C_ItemLine>(), {150, 300}, {1950, 300});
    add(page, std::make_unique<C_ItemBox>(), {120, 340}, {1980, 1900});
    add(page, std::make_unique<C_ItemEllipse>(), {1560, 80}, {1950, 280});
    auto picture = std::make_unique<C_ItemPicture>();
    picture->LoadPicture(emblem(dir));
    add(page, std::move(picture), {1650, 2000}, {1950, 2300});
    auto barcode = std::make_unique<C_ItemBarcode>();
    barcode->GetCode().SetParams("859400123456", BT_EAN13);
    add(page, std::move(barcode), {150, 2400}, {900, 2700});

    // Fields, in the order of filling.
    auto* name = field<C_ISingleText>(page, QStringLiteral("Odběratel:"), {450, 400}, {1900, 480});
    name->SetText(QStringLiteral("Jiří Dvořák, Žižkova 12, Třebíč"));
    auto* note = field<C_IMultiText>(page, QStringLiteral("Poznámka:"), {450, 540}, {1900, 820});
    note->SetText(QStringLiteral(
        "Doručit v pracovní dny mezi 8 a 16 hodinou. Při převzetí zboží prosím zkontrolujte obal."));
    auto formatted = std::make_unique<C_IFormatedText>();
    formatted->SetCells(1, 8);
    formatted->SetCaption(QStringLiteral("IČO:"));
    auto* ico = add(page, std::move(formatted), {450, 880}, {1130, 960});
    ico->SetText(QStringLiteral("12345678"));
    auto* pieces = field<C_ISingleText>(page, QStringLiteral("Počet kusů:"), {450, 1020}, {800, 1100});
    pieces->SetText(QStringLiteral("12"));
    auto* price = field<C_ISingleText>(page, QStringLiteral("Cena za kus:"), {1250, 1020}, {1600, 1100});
    price->SetText(QStringLiteral("149,50"));
    auto* total = field<C_ISingleText>(page, QStringLiteral("Celkem:"), {1250, 1160}, {1600, 1240});
    total->SetFormula(QStringLiteral("#%1*#%2").arg(pieces->GetFieldId()).arg(price->GetFieldId()));
    auto* delivery = field<C_ICombo>(page, QStringLiteral("Doprava:"), {450, 1300}, {1130, 1380});
    for (const char* choice : {"Osobní odběr", "Česká pošta", "Kurýr"})
        delivery->AddChoice(QString::fromUtf8(choice));
    delivery->SetText(QStringLiteral("Kurýr"));
    auto* paid = field<C_ICheckBox>(page, QStringLiteral("Zaplaceno předem"), {450, 1460}, {530, 1540});
    paid->SetCheckState(1);

    // The two-dimensional symbol carries the values of the text fields.
    auto symbol = std::make_unique<C_Item2DBarcode>();
    symbol->SetPoints({1000, 2000}, {1500, 2300});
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
