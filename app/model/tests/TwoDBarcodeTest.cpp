/*
 * Checks the text that a form's fields contribute to a two-dimensional barcode, and the symbol
 * made from it. BuildFieldText writes a header with the form name and field count, then one line
 * for each field that has something to report. Regenerate encodes that text into the item's
 * picture, which the tests read back with ZXing and compare byte for byte. The fields must be on
 * the document's pages before either call, and the document must not change between encoding and
 * comparing.
 */
#include "ModelTestSupport.h"

#include "app/model/document/FormDoc.h"
#include "app/model/fields/ICheckBox.h"
#include "app/model/fields/ISingleText.h"
#include "app/model/objects/Item2DBarcode.h"

#include <ZXing/ReadBarcode.h>

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A check box for the symbol's text: its value is its checked state.
class TestCheck : public C_ItemWBox, public C_ItemColumn {
public:
    TestCheck() : C_ItemWBox(KIND_CHECKBOX) {}
    std::unique_ptr<C_Item> Clone() const override { return std::make_unique<TestCheck>(*this); }
    std::unique_ptr<C_Backup> CreateBackup() override { return std::make_unique<Tbackup<TestCheck>>(this); }
    const char* className() const override { return "C_TestCheck"; }
    // The object is its own column, so value and drawn box live in one instance.
    C_ItemColumn* GetColumn() override { return this; }
    void GetValue(_1stck* out) const override {
        out->type = VT_LOGIC;
        out->logic = checked ? 1 : 0;
    }
    bool checked = false;
};

// The page takes ownership of the field; the returned pointer only borrows it and lets the test
// read its id or change its value later.
TestField* AddText(C_Page* page, const QString& text) {
    auto f = MakeField();
    f->m_value.type = VT_STRING;
    f->m_value.text = text;
    return static_cast<TestField*>(page->AddItem(std::move(f)));
}

TestCheck* AddCheck(C_Page* page, bool checked) {
    auto c = std::make_unique<TestCheck>();
    c->checked = checked;
    return static_cast<TestCheck*>(page->AddItem(std::move(c)));
}

TEST(TwoDBarcode, FieldTextListsFilledFieldsAndCountsAll) {
    C_FormDoc doc;
    C_Page* first = doc.AppendPage();
    TestField* name = AddText(first, QString::fromUtf8("Novák"));
    AddText(first, QString());                // empty: counted, not written
    AddCheck(first, false);                   // unchecked: counted, not written
    TestField* formula = AddText(first, "9"); // a formula field is never written
    // A return value of 0 means the formula was accepted. The field now counts towards the total,
    // but its value 9 must not appear in the text.
    ASSERT_EQ(formula->SetFormula("1+1"), 0);
    C_Page* second = doc.AppendPage();
    TestCheck* yes = AddCheck(second, true);
    TestField* city = AddText(second, "Brno");
    second->AddItem(std::make_unique<C_Item2DBarcode>()); // not a field

    const QByteArray text = C_Item2DBarcode::BuildFieldText(&doc, QString::fromUtf8("Formulář1"));
    // The header counts 4 fields on the first page and 2 on the second, although only 3 get a
    // line. Accented letters take one byte each: E1 is á and F8 is ř. The literal is split after
    // F8 because the following digit 1 would otherwise be read as part of the hexadecimal escape.
    const QByteArray want = QByteArray("Formul\xE1\xF8"
                                       "1;6  \r\n") +
                            QByteArray::number(name->GetFieldId()) + "=Nov\xE1k\r\n" +
                            QByteArray::number(yes->GetFieldId()) + "=1\r\n" +
                            QByteArray::number(city->GetFieldId()) + "=Brno\r\n";
    EXPECT_EQ(text, want);

    // The count stands in three characters; more digits simply take more.
    struct Case {
        int fields;
        const char* header;
    } cases[] = {{0, "T;0  \r\n"}, {7, "T;7  \r\n"}, {123, "T;123\r\n"}, {1000, "T;1000\r\n"}};
    // Shorter counts are padded with blanks on the right: 7 becomes a 7 and two blanks, 123 fits
    // exactly, and 1000 makes the header one byte longer.
    for (const auto& c : cases) {
        C_FormDoc d;
        C_Page* p = d.AppendPage();
        for (int i = 0; i < c.fields; ++i)
            AddText(p, QString());
        EXPECT_EQ(C_Item2DBarcode::BuildFieldText(&d, "T"), QByteArray(c.header)) << c.fields;
    }
    // A null document is allowed and gives the header of a form without fields.
    EXPECT_EQ(C_Item2DBarcode::BuildFieldText(nullptr, "T"), QByteArray("T;0  \r\n"));
}

std::string DecodePdf417(QImage image) {
    // A white border around the symbol, as on paper.
    QImage framed(image.width() + 40, image.height() + 40, QImage::Format_Grayscale8);
    framed.fill(255);
    {
        // The painter must be finished before the pixel buffer is handed to the reader, hence the
        // inner scope.
        QPainter p(&framed);
        p.drawImage(20, 20, image);
    }
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::PDF417);
    hints.setTryHarder(true);
    // The view only points into the framed picture, which must stay alive during the call. The row
    // length is passed separately because QImage pads rows to multiples of four bytes, so it can
    // exceed the width.
    const auto result =
        ZXing::ReadBarcode(ZXing::ImageView(framed.constBits(), framed.width(), framed.height(),
                                            ZXing::ImageFormat::Lum, int(framed.bytesPerLine())),
                           hints);
    if (!result.isValid())
        return "<none>";
    // Raw bytes are compared instead of decoded text, so no character set conversion can alter the
    // accented letters.
    const auto& bytes = result.bytes();
    return std::string(bytes.begin(), bytes.end());
}

TEST(TwoDBarcode, RegeneratedSymbolDecodesToTheFieldText) {
    C_FormDoc doc;
    C_Page* page = doc.AppendPage();
    AddText(page, QString::fromUtf8("Jan Novák, Dlouhá 12"));
    AddCheck(page, true);
    AddText(page, "603 123 456");
    auto* symbol = static_cast<C_Item2DBarcode*>(page->AddItem(std::make_unique<C_Item2DBarcode>()));
    int message = 0;
    ASSERT_TRUE(symbol->Regenerate(&doc, "Formular1", &message));
    EXPECT_EQ(message, 0);
    EXPECT_EQ(symbol->GetStatus(), 0);
    ASSERT_EQ(symbol->GetPicture().IsValid(), 1);
    // Building the text again gives what was encoded, since no field changed in between. The
    // symbol lies on the same page but is not a field, so it does not affect its own content.
    const QByteArray text = C_Item2DBarcode::BuildFieldText(&doc, "Formular1");
    EXPECT_EQ(DecodePdf417(symbol->GetPicture().ToImage()), text.toStdString());

    // Too much text: refused, and the previous symbol stays.
    const int width = symbol->GetPicture().GetWidth();
    // 2000 characters in one field exceed the limit by themselves. The refusal must report its
    // message and leave the old picture in place, which is judged here by its width.
    AddText(page, QString(2000, u'x'));
    EXPECT_FALSE(symbol->Regenerate(&doc, "Formular1", &message));
    EXPECT_EQ(message, C_Item2DBarcode::IDS_2DBAR_TOO_LONG);
    EXPECT_EQ(symbol->GetPicture().GetWidth(), width);
}

TEST(TwoDBarcode, LimitIsTheWholeText) {
    // 1740 bytes in all are encoded, 1741 are not.
    for (int total : {1740, 1741}) {
        C_FormDoc doc;
        C_Page* page = doc.AppendPage();
        TestField* f = AddText(page, "x");
        // Everything except the single x is overhead: header, field id, equals sign and line end.
        // With a one-digit id this is 7 + 2 + 2 = 11 bytes, leaving 1729 characters for a total of
        // 1740. The padded header keeps its length, so the sum is exact.
        const int overhead = int(C_Item2DBarcode::BuildFieldText(&doc, "T").size()) - 1;
        f->m_value.text = QString(total - overhead, u'y');
        C_Item2DBarcode symbol;
        int message = 0;
        EXPECT_EQ(symbol.Regenerate(&doc, "T", &message), total == 1740) << total;
        if (total == 1740) {
            EXPECT_EQ(DecodePdf417(symbol.GetPicture().ToImage()),
                      C_Item2DBarcode::BuildFieldText(&doc, "T").toStdString());
        }
    }
}

} // namespace

namespace {

// Repeats the check with the program's own field classes in place of TestField and TestCheck, to
// show that they report their values in the same way.
TEST(TwoDBarcode, RealFieldsGiveTheirTextAndCheckedState) {
    C_FormDoc doc;
    C_Page* page = doc.AppendPage();
    auto single = std::make_unique<C_ISingleText>();
    single->SetPoints({100, 100}, {600, 160});
    single->SetText("12,50");
    auto* s = static_cast<C_ISingleText*>(page->AddItem(std::move(single)));
    ASSERT_NE(s, nullptr);
    auto check = std::make_unique<C_ICheckBox>();
    check->SetPoints({100, 300}, {150, 350});
    check->m_bChecked = 1;
    auto* c = static_cast<C_ICheckBox*>(page->AddItem(std::move(check)));
    ASSERT_NE(c, nullptr);
    auto off = std::make_unique<C_ICheckBox>();
    off->SetPoints({100, 400}, {150, 450});
    off->m_bChecked = 0;
    ASSERT_NE(page->AddItem(std::move(off)), nullptr);
    // All three fields are counted, but the unchecked box gets no line. The decimal comma of the
    // text is written unchanged.
    const QByteArray want = "F;3  \r\n" + QByteArray::number(s->GetFieldId()) + "=12,50\r\n" +
                            QByteArray::number(c->GetFieldId()) + "=1\r\n";
    EXPECT_EQ(C_Item2DBarcode::BuildFieldText(&doc, "F"), want);
}

} // namespace
