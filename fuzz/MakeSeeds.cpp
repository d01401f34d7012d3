// Writes the seed corpora of the fuzz targets into <fuzz folder>/corpus/<target>/: small forms,
// pictures, records and formulas made through the libraries' own writers, with the texts, codes
// and formulas the unit tests use. Run by hand after a format change; the output is committed.

#include "FuzzSupport.h"

#include "app/model/document/FormDoc.h"
#include "app/model/document/Version1File.h"
#include "app/model/fields/ICheckBox.h"
#include "app/model/fields/ICombo.h"
#include "app/model/fields/IFormatedText.h"
#include "app/model/fields/IMultiText.h"
#include "app/model/fields/ISingleText.h"
#include "app/model/objects/FontParams.h"
#include "app/model/objects/Item2DBarcode.h"
#include "app/model/objects/ItemBarcode.h"
#include "app/model/objects/ItemBox.h"
#include "app/model/objects/ItemDefaults.h"
#include "app/model/objects/ItemEllipse.h"
#include "app/model/objects/ItemLine.h"
#include "app/model/objects/ItemPicture.h"
#include "app/model/objects/ItemText.h"
#include "imaging/Barcode.h"
#include "imaging/Bitmap.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "platform/Archive.h"
#include "platform/Cp1250.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtEndian>

#include <cstdio>
#include <random>

namespace {

using imaging_test::MakePicture;

// The fuzz folder, not the repository root. main sets it before the first seed is written, and Put
// builds its paths from it.
QString g_root;

// Creates the folder when needed and overwrites a file of the same name, so names must be unique
// within a target. A failed write ends the run instead of leaving a corpus with gaps.
void Put(const char* target, const QString& name, const QByteArray& bytes) {
    const QString folder = QStringLiteral("%1/corpus/%2").arg(g_root, QLatin1String(target));
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        pwfuzz::Fail("cannot write a seed");
}

// A file that cannot be opened looks the same as an empty one to the caller.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The page owns the item; the returned pointer is only borrowed, so that the caller can fill in
// the rest. The cast relies on AddItem giving back the item it was handed.
template <class T>
T* Add(C_Page* page, QPoint a, QPoint b) {
    auto item = std::make_unique<T>();
    item->SetPoints(a, b);
    return static_cast<T*>(page->AddItem(std::move(item)));
}

// The buffer writes straight into out, so the bytes are there once WriteTo has succeeded.
QByteArray Save(C_FormDoc& doc) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    if (!doc.WriteTo(&buffer))
        pwfuzz::Fail("a seed form does not save");
    return out;
}

// Forms: every object kind on a page, fields with formulas on each other, a background.
void Forms() {
    {
        C_FormDoc doc;
        doc.SetPageSizeRaw(2100, 2970);
        C_Page* page = doc.AppendPage();
        Add<C_ItemLine>(page, {100, 100}, {900, 120});
        Add<C_ItemEllipse>(page, {100, 300}, {400, 200});
        Add<C_ItemBox>(page, {500, 300}, {800, 200});
        // Built by hand because a text is placed by a single position instead of two points. It
        // must be complete before the move, which leaves the pointer empty.
        auto text = std::make_unique<C_ItemText>();
        FONT_PARAMS f;
        f.SetFaceAndSize("Arial", 50);
        f.SetStyle(true, false, true, false);
        text->SetFontParams(f);
        text->SetText(QString::fromUtf8("Příliš žluťoučký kůň"));
        text->SetPosition({100, 500});
        page->AddItem(std::move(text));
        auto* picture = Add<C_ItemPicture>(page, {100, 900}, {300, 700});
        // The pixels are made directly in the picture that the item on the page holds.
        MakePicture(picture->GetPicture(), CD_256COLORS, 5, 3, 1);
        auto* code = Add<C_ItemBarcode>(page, {400, 1000}, {1000, 800});
        // Twelve digits are the payload of an EAN-13 code; the thirteenth is its check digit.
        code->GetCode().SetParams("400638133393", BT_EAN13);
        auto* code39 = Add<C_ItemBarcode>(page, {1100, 1000}, {1700, 800});
        code39->GetCode().SetParams("CODE-39 TEST", BT_CODE39);
        Add<C_Item2DBarcode>(page, {1100, 1400}, {1500, 1100});
        Put("formfile", "objects.pwf", Save(doc));
    }
    {
        C_FormDoc doc;
        doc.SetPageSizeRaw(2100, 2970);
        C_Page* page = doc.AppendPage();
        auto* a = Add<C_ISingleText>(page, {100, 100}, {900, 160});
        a->SetCaption(QString::fromUtf8("Cena"));
        a->SetText("12");
        auto* b = Add<C_ISingleText>(page, {100, 300}, {900, 360});
        b->SetCaptionPosition(1, 2);
        b->SetText("3.5");
        auto* sum = Add<C_ISingleText>(page, {100, 500}, {900, 560});
        // The references are built from the ids of the fields themselves, so they stay right when
        // fields are added or reordered. In plain arithmetic the values give 12 * 3.5 + 1 = 43.
        sum->SetFormula(QStringLiteral("#%1*#%2+1").arg(a->GetFieldId()).arg(b->GetFieldId()));
        auto* multi = Add<C_IMultiText>(page, {100, 700}, {900, 1000});
        multi->SetText(QString::fromUtf8("řádek 1\r\nřádek 2"));
        auto* formatted = Add<C_IFormatedText>(page, {100, 1100}, {600, 1160});
        formatted->SetCells(1, 8);
        formatted->SetText("1234");
        auto* check = Add<C_ICheckBox>(page, {1000, 1000}, {1050, 1050});
        check->m_bChecked = 1;
        check->m_nMark = 1;
        auto* combo = Add<C_ICombo>(page, {1000, 1200}, {1600, 1260});
        combo->AddChoice("ano");
        combo->AddChoice("ne");
        auto* date = Add<C_ISingleText>(page, {1000, 1400}, {1600, 1460});
        date->SetFormula(QStringLiteral("DATE()+#%1").arg(a->GetFieldId()));
        C_Page* second = doc.AppendPage();
        second->SetBackgroundColor(0xEEFFEE);
        // The picture is filled before the page takes it over, since the pointer is empty after
        // the move.
        auto background = std::make_unique<CKV_Bitmap>();
        MakePicture(*background, CD_MONOCHROME, 16, 8, 2);
        second->SetBackground(std::move(background));
        auto* total = Add<C_ISingleText>(second, {100, 100}, {900, 160});
        // Refers to fields on the first page, one of which has a formula of its own, so the seed
        // holds a chain across pages: 43 + 12 = 55.
        total->SetFormula(QStringLiteral("SUM(#%1,#%2)").arg(sum->GetFieldId()).arg(a->GetFieldId()));
        Put("formfile", "fields.pwf", Save(doc));

        // The same fields as a version-1.x file.
        QByteArray old;
        QBuffer out(&old);
        out.open(QIODevice::WriteOnly);
        ExportV1(doc, &out, QString::fromUtf8("Popis formuláře"));
        Put("v1import", "fields.pwf1", old);
    }
    {
        C_FormDoc doc;
        doc.SetPageSizeRaw(1480, 2100);
        doc.AppendPage();
        // Saved before anything is placed on the page. The same document is then filled and
        // exported in the old format, so moving this line down would change the seed.
        Put("formfile", "empty.pwf", Save(doc));
        C_Page* page = doc.GetPageAt(0);
        auto text = std::make_unique<C_ItemText>();
        text->SetText("Ab");
        text->SetPosition({100, 400});
        page->AddItem(std::move(text));
        auto* single = Add<C_ISingleText>(page, {100, 600}, {900, 660});
        single->SetCaption("Jméno");
        single->SetText(QString::fromUtf8("Hodnota ž"));
        QByteArray old;
        QBuffer out(&old);
        out.open(QIODevice::WriteOnly);
        ExportV1(doc, &out, "x");
        Put("v1import", "text.pwf1", old);
    }
}

// Pictures: BMP and PCX files and stored records of every depth, some of odd widths.
void Pictures() {
    // Indexed by the depth itself, so the constants from CD_MONOCHROME to CD_TRUECOLOR must run
    // from 0 to 4 in the order of these names.
    static const char* depthNames[] = {"mono", "16", "256", "grey", "true"};
    for (int depth = CD_MONOCHROME; depth <= CD_TRUECOLOR; ++depth) {
        // At one bit per pixel, a row of 7 leaves a bit of its byte unused while a row of 16 fills
        // two bytes exactly.
        for (auto [w, h] : {std::pair{7, 5}, std::pair{16, 2}}) {
            CKV_Bitmap picture;
            // The last argument differs for every picture: widths 7 and 16 are 9 apart, which no
            // step of ten between depths can make up for.
            MakePicture(picture, depth, w, h, unsigned(depth * 10 + w));
            const QString name =
                QStringLiteral("%1-%2x%3").arg(QLatin1String(depthNames[depth])).arg(w).arg(h);
            Put("picture", name + ".rec", picture.StoredRecord());
            for (auto [target, suffix] : {std::pair{"bmp", "bmp"}, std::pair{"pcx", "pcx"}}) {
                // Called with no bytes just to get a path that is removed at exit; the save
                // functions then write the real content there.
                const QString path = pwfuzz::WriteScratchFile(QByteArray(), suffix);
                const int rc = QLatin1String(suffix) == QLatin1String("bmp") ? picture.SaveBMP(path, 1)
                                                                             : picture.SavePCX(path, 1);
                // A depth that the format cannot save is left out without stopping the run.
                if (rc == 0)
                    Put(target, name + "." + suffix, ReadFile(path));
            }
        }
    }
    // A bitmap that was never given a picture also has a stored record, and this is the smallest
    // case.
    Put("picture", "none.rec", CKV_Bitmap().StoredRecord());
}

void Barcodes() {
    const struct {
        int type;
        const char* text;
    } codes[] = {
        {BT_CODE25_INDUSTRIAL, "0123456789"},
        {BT_CODE25_IATA, "9876501234"},
        {BT_CODE25_ITF, "12345678"},
        {BT_CODE25_MATRIX, "0123456789"},
        {BT_CODE25_DATALOGIC, "5550123"},
        {BT_CODE25_INVERT, "24680"},
        {BT_CODE39, "CODE-39 TEST"},
        {BT_CODE39_FULL, "Full 39"},
        {BT_CODE93, "CODE 93"},
        {BT_CODE93_FULL, "full 93"},
        {BT_CODE128, "Hello 128"},
        {BT_CODABAR, "A12345B"},
        {BT_EAN8, "1234567"},
        {BT_EAN8_ADDON2, "1234567"},
        {BT_EAN13, "400638133393"},
        {BT_EAN13_ADDON5, "5901234123457"},
    };
    int n = 0;
    for (const auto& c : codes) {
        CKV_Barcode code;
        code.SetParams(c.text, c.type);
        // The counter varies the settings along the table: n = 7 gives 1 point per line and a true
        // flag, n = 9 gives 3 and false.
        code.SetPointsPerLine(n % 6);
        code.TextColor(0x800000, n % 3 != 0);
        // The drawing rectangle: width 120 + n, height 60, drawn upwards for odd types.
        QByteArray seed = code.StoredRecord() + code.StoredRecord2();
        // Four bytes follow the two records. The width reaches 135 for the last entry, which still
        // fits one byte when the reader takes it as unsigned.
        seed.append(char(120 + n)).append(char(0)).append(char(59)).append(char(c.type & 1));
        // Named by type alone, so a second entry of the same type would replace the first.
        Put("barcode", QStringLiteral("type%1.rec").arg(c.type), seed);
        ++n;
    }
}

void Defaults() {
    // Each seed starts with a byte for the kind of record and a zero byte. The kinds passed below
    // must match what the defaults target expects, or the record is read as another type.
    const auto put = [](int kind, const QString& name, const QByteArray& record) {
        QByteArray seed;
        seed.append(char(kind)).append(char(0)).append(record);
        Put("defaults", name, seed);
    };
    QByteArray b;
    WriteDefaults(b, LINE_PARAMS());
    put(0, "line", b);
    // Cleared before every new record, so that no bytes of the previous one can end up in the next
    // seed.
    b.clear();
    WriteDefaults(b, FILL_PARAMS());
    put(1, "fill", b);
    b.clear();
    WriteDefaults(b, BOX_PARAMS());
    put(2, "box", b);
    b.clear();
    FONT_PARAMS font(QString::fromUtf8("Times New Roman"));
    font.SetStyle(true, true, false, true);
    WriteDefaults(b, font);
    put(3, "font", b);
    b.clear();
    // The same font goes through its second writer and gets a kind of its own, because the two
    // layouts are read by different code.
    font.WriteToBuffer(b);
    put(6, "fontbuffer", b);
    b.clear();
    WriteDefaults(b, BARCODE_DEFAULTS());
    put(4, "barcode", b);
    b.clear();
    WriteDefaults(b, FORMATED_DEFAULTS());
    put(5, "formatted", b);
    // These records share kind 7 and are told apart by name, so each name must be unique.
    for (C_ItemDefaultsBase* record : AllItemDefaults())
        put(7, QStringLiteral("value-%1").arg(QLatin1String(record->GetName())), record->ToBytes());
}

// Archive streams in the archive target's own op format: an op byte before each value.
void Archives() {
    const auto stream = [](const char* name, const std::function<void(pw::Archive&)>& write) {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        {
            // The inner block ends the archive before out is used, so anything it writes on
            // closing is part of the seed.
            pw::Archive ar(&buffer, pw::Archive::Mode::Store);
            write(ar);
        }
        Put("archive", QLatin1String(name), out);
    };
    stream("values", [](pw::Archive& ar) {
        // Each line is one op byte with its value. The comma operator runs from left to right,
        // which the format depends on.
        ar.writeByte(0), ar.writeByte(7);
        ar.writeByte(1), ar.writeWord(0xBEEF);
        ar.writeByte(2), ar.writeDword(0xDEADBEEF);
        ar.writeByte(3), ar.writeLong(-5);
        ar.writeByte(4), ar.writeDouble(2.5);
        ar.writeByte(5), ar.writeString(QString::fromUtf8("Žluťoučký"));
        // 300 characters are more than a one-byte length can express.
        ar.writeByte(5), ar.writeString(QString(300, u'x'));
        // 70000 does not fit into 16 bits, so the count needs its longer form.
        ar.writeByte(6), ar.writeCount(70000);
        ar.writeByte(7), ar.writeStringList({"a", "bc", ""});
        // The 3 says how many raw bytes follow and must match the length of the text.
        ar.writeByte(8), ar.writeByte(3), ar.writeBytes("xyz");
    });
    // Objects, written by hand: a new class record, a node with two children (one a reference
    // to the first node), a class reference, a class that is not registered, a versioned class.
    stream("objects", [](pw::Archive& ar) {
        ar.writeByte(9);
        // 0xFFFF announces a new class, followed by its version, the length of its name and the
        // name. The length must be right: 5 for CNode, 6 for COther and 10 for CVersioned below.
        ar.writeWord(0xFFFF), ar.writeWord(1), ar.writeWord(5), ar.writeBytes("CNode");
        // The count of 2 promises two children, which are the next two lines.
        ar.writeString("root"), ar.writeCount(2);
        // Classes and objects share one numbering: CNode is 1 and the root node 2. The high bit
        // marks a class, so 0x8001 starts another CNode.
        ar.writeWord(0x8001), ar.writeString("child"), ar.writeCount(0);
        // Without the high bit the number means an object already read, here the root, so the tree
        // contains itself.
        ar.writeWord(2);
        // Op 10 refers to the class introduced under op 9, so the numbering has to carry on from
        // one op to the next.
        ar.writeByte(10), ar.writeWord(0x8001), ar.writeString("again"), ar.writeCount(0);
        ar.writeByte(9);
        ar.writeWord(0xFFFF), ar.writeWord(1), ar.writeWord(6), ar.writeBytes("COther");
        ar.writeByte(9);
        ar.writeWord(0xFFFF), ar.writeWord(9), ar.writeWord(10), ar.writeBytes("CVersioned");
        // The count of 1 is followed by a zero word, which stands for a null child.
        ar.writeString("v"), ar.writeCount(1), ar.writeWord(0);
        ar.writeByte(9), ar.writeWord(0);
    });
}

// Formulas: the texts the formula tests compute, each with a few field values in front.
void Formulas(const QString& sourceRoot) {
    // A text that occurs in several tests gives one seed only.
    QSet<QString> seen;
    // A backslash is taken together with the character after it, so an escaped quote does not end
    // the literal.
    const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    // Accepts texts that start like a formula or contain a call in capitals. Expected results such
    // as "i 3" and Czech words in small letters do neither and drop out.
    const QRegularExpression looksLikeFormula(QStringLiteral(R"(^[A-Z#0-9(+\-'"]|[A-Z]{2,}\()"));
    // In name order, so that the seeds come out the same on every run.
    const QDir tests(sourceRoot + QStringLiteral("/formula/tests"));
    for (const QString& name : tests.entryList({QStringLiteral("*.cpp")}, QDir::Files, QDir::Name)) {
        const QString source = QString::fromUtf8(ReadFile(tests.filePath(name)));
        for (const auto& m : literal.globalMatch(source)) {
            QString text = m.captured(1);
            // Has to come before the test for backslashes: a formula with escaped quotes is kept
            // in plain form, while one with another escape, such as a tab, is skipped.
            text.replace(QStringLiteral("\\\""), QStringLiteral("\""));
            if (text.size() < 2 || text.size() > 120 || text.contains(QLatin1String(".h")) ||
                text.contains(QLatin1Char('\\')) || !looksLikeFormula.match(text).hasMatch() ||
                text.startsWith(QLatin1String("err ")) || seen.contains(text))
                continue;
            seen.insert(text);
            // Three fields: #1 an integer, #2 a real, #3 a text.
            QByteArray seed;
            // The number of fields comes first. Each field then takes 14 bytes: id, type and 12
            // bytes of value, with numbers padded by four zeros. The formula therefore starts at
            // byte 43, after 1 + 3 * 14.
            seed.append(char(3));
            const qint64 i = 14;
            const double r = 2.5;
            seed.append(char(1)).append(char(1)).append(reinterpret_cast<const char*>(&i), 8).append(4, '\0');
            seed.append(char(2)).append(char(2)).append(reinterpret_cast<const char*>(&r), 8).append(4, '\0');
            seed.append(char(3)).append(char(4)).append("abcdefghijkl", 12);
            bool ok = false;
            // The seed holds the formula as Windows-1250 bytes, so a text with a letter outside
            // that code page is skipped.
            const QByteArray bytes = pw::toCp1250(text, &ok);
            if (!ok)
                continue;
            // Named by content, so that a new test text adds a seed without renaming the rest.
            const QByteArray content = seed + bytes;
            Put("formula",
                QString::fromLatin1(
                    QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex().left(12)),
                content);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_seeds <repository root>\n");
        return 2;
    }
    // Comes before the seeds are made, because the forms need the registered classes and their
    // texts need fonts.
    pwfuzz::Init();
    const QString root = QString::fromLocal8Bit(argv[1]);
    g_root = root + QStringLiteral("/fuzz");
    // Checked before the corpus folder is deleted, so a wrong argument ends the program with
    // nothing removed.
    if (!QFile::exists(g_root + QStringLiteral("/CMakeLists.txt"))) {
        std::fprintf(stderr, "%s is not the repository root\n", argv[1]);
        return 2;
    }
    // Seeds of texts or formats that are gone must not stay behind.
    QDir(g_root + QStringLiteral("/corpus")).removeRecursively();
    Forms();
    Pictures();
    Barcodes();
    Defaults();
    Archives();
    // Takes the repository root and not the fuzz folder, because the test sources lie outside it.
    Formulas(root);
    return 0;
}
