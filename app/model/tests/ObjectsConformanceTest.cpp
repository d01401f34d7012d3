// Text, picture and barcode objects, their defaults records and the version-1.x files, checked
// against stored bytes and numbers worked out by hand from the format rules, not from the code.

#include "ModelTestSupport.h"
#include "ObjectTestSupport.h"

#include "app/model/document/Version1File.h"
#include "app/model/fields/ICheckBox.h"
#include "app/model/fields/ICombo.h"
#include "app/model/fields/IFormatedText.h"
#include "app/model/fields/IMultiText.h"
#include "app/model/fields/ISingleText.h"
#include "app/model/objects/Item2DBarcode.h"
#include "app/model/objects/ItemBarcode.h"
#include "app/model/objects/ItemDefaults.h"
#include "app/model/objects/ItemPicture.h"
#include "app/model/objects/ItemText.h"
#include "app/model/settings/BarcodeSettingsDlg.h"
#include "app/model/settings/LegendSettingsDlg.h"
#include "app/model/settings/ObjSettPageList.h"
#include "app/model/settings/PicturePage.h"

#include "platform/Dc.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The shared record bytes, with the object records these checks build.
struct Bytes : RecordBytesOf<Bytes> {
    Bytes& dbl(double v) {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        dword(quint32(bits & 0xFFFFFFFF));
        dword(quint32(bits >> 32));
        return *this;
    }
    Bytes& longs(std::initializer_list<qint32> values) {
        for (qint32 v : values)
            dword(quint32(v));
        return *this;
    }
    // The font record inside an object record.
    Bytes& font(const char* face, quint32 colour, int size,
                std::initializer_list<qint32> styleAlignRotation) {
        str(face).dword(colour).word(size);
        return longs(styleAlignRotation);
    }
    // A barcode's 242-byte record: type, narrow width, device resolution, reserved, drawing
    // rectangle, quiet zone, ratio, spare rectangle, colours, flags and the text buffer.
    Bytes& code(int type, double narrow, quint32 bars, quint32 back, quint32 text, int transparent, int show,
                const char* value) {
        dword(quint32(type)).dbl(narrow).longs({600, 600, 0, 5, 6, 70, 80}).dbl(3.6).dbl(3.0);
        longs({0, 0, 0, 0}).dword(bars).dword(back).dword(text).longs({transparent, show});
        const int n = int(qstrlen(value));
        raw(value);
        return zeros(150 - n);
    }
    // A 2 x 2 picture of 256 grey levels; pointer is the header's meaningless pixel pointer.
    Bytes& picture(quint32 pointer) {
        dword(1).dword(CD_256COLORS);
        for (int i = 0; i < 256; ++i)
            byte(i).byte(i).byte(i).byte(0);
        dbl(100.0).dbl(50.0).dword(0x00FFFFFF);
        longs({0, 2, 2, 2}).word(1).word(8).dword(pointer);
        return byte(10).byte(20).byte(30).byte(40);
    }
};

QByteArray Hex(const QByteArray& b) {
    return b.toHex(' ');
}

class ObjectsConformance : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterFormClasses(); }
    void SetUp() override {
        for (C_ItemDefaultsBase* d : AllItemDefaults())
            d->ResetToBuiltIn();
    }
    void TearDown() override { SetUp(); }
};

// ---------------------------------------------------------------------------------------------
// Stored records

// A version-3 form with a text, a picture, two barcodes and a two-dimensional barcode, every
// level with its version word. Map: document 1, "C_Page" 2, page 3, "C_ItemText" 4, text 5,
// "C_ItemPicture" 6, picture 7, "C_ItemBarcode" 8, barcodes 9 and 10, "C_Item2DBarcode" 11.
Bytes VersionThreeForm(QPoint textP1, QPoint textP2, int textAlignment, qint32 reserved, quint32 pointer) {
    Bytes f;
    f.formHead(3, 5);
    f.classRecord("C_ItemText", 2).itemLevel(true, textP1, textP2, KIND_TEXT);
    f.font("Arial", 0x0000FF, 80, {1, 0, 1, 0, textAlignment, 900});
    f.str("\xC8\xED"
          "slo"); // "Číslo" in Windows-1250
    f.longs({reserved, reserved, reserved}).marker();
    f.classRecord("C_ItemPicture", 1).itemLevel(true, {100, 600}, {500, 400}, KIND_PICTURE);
    f.picture(pointer).marker();
    f.classRecord("C_ItemBarcode", 2).itemLevel(true, {700, 900}, {1300, 600}, KIND_BARCODE);
    f.code(BT_EAN13, 0.25, 0x000080, 0xEEEEEE, 0x112233, 0, 1, "400638133393");
    f.longs({1, 0, 7, 8, 9}).longs({11, 12, 13, 14}).longs({3, 2}).marker();
    f.word(0x8008).itemLevel(true, {100, 1500}, {400, 1300}, KIND_BARCODE);
    f.code(BT_CODE39, 0.3, 0, 0xFFFFFF, 128, 0, 1, "ABC");
    f.longs({0, 1, 0, 0, 0}).longs({0, 0, 0, 0}).longs({1, 6}).marker();
    f.classRecord("C_Item2DBarcode", 1).itemLevel(true, {10, 90}, {90, 10}, KIND_2DBARCODE).dword(0).marker();
    f.formTail();
    return f;
}

TEST_F(ObjectsConformance, VersionThreeRecordsReadIntoTheirObjectsAndAreWrittenBack) {
    const Bytes file = VersionThreeForm({200, 400}, {210, 390}, 24, 77, 0xDEADBEEF);
    C_FormDoc doc;
    ASSERT_TRUE(ReadForm(doc, file.b));
    C_Page* page = doc.GetFirstPage();
    ASSERT_EQ(page->GetItemCount(), 5);

    auto* text = dynamic_cast<C_ItemText*>(page->GetItemAt(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), QString::fromUtf8("Číslo"));
    EXPECT_EQ(text->GetFace(), "Arial");
    EXPECT_EQ(text->GetColor(), 0x0000FFu);
    EXPECT_EQ(text->FONT_PARAMS::GetSize(), 80);
    EXPECT_TRUE(text->IsBold());
    EXPECT_FALSE(text->IsItalic());
    EXPECT_TRUE(text->IsUnderline());
    EXPECT_EQ(text->GetRotation(), 900);
    EXPECT_EQ(text->GetAlignment(), 8); // whatever the file said
    EXPECT_EQ(text->GetPosition(), QPoint(200, 400));

    auto* picture = dynamic_cast<C_ItemPicture*>(page->GetItemAt(1));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetPicture().GetWidth(), 2);
    EXPECT_EQ(picture->GetPicture().GetColorDepth(), CD_256COLORS);
    EXPECT_TRUE(picture->NeedsRendering());

    auto* barcode = dynamic_cast<C_ItemBarcode*>(page->GetItemAt(2));
    ASSERT_NE(barcode, nullptr);
    const CKV_Barcode& code = barcode->GetCode();
    EXPECT_EQ(code.GetType(), BT_EAN13);
    EXPECT_STREQ(code.GetText(), "400638133393");
    EXPECT_DOUBLE_EQ(code.GetNarrowWidth(), 0.25); // a stored code keeps its narrow width
    EXPECT_EQ(code.GetBarColor(), 0x000080u);
    EXPECT_EQ(code.GetBGColor(), 0xEEEEEEu);
    EXPECT_EQ(code.GetTextColor(), 0x112233u);
    EXPECT_EQ(code.GetDPIIndex(), 3);
    EXPECT_EQ(code.GetPointsPerLine(), 2);
    EXPECT_TRUE(barcode->IsDrawn());
    EXPECT_FALSE(barcode->IsBlackedOut());
    EXPECT_EQ(barcode->GetDrawingRect(), DocRect(11, 12, 13, 14));
    auto* black = dynamic_cast<C_ItemBarcode*>(page->GetItemAt(3));
    ASSERT_NE(black, nullptr);
    EXPECT_TRUE(black->IsBlackedOut());
    EXPECT_EQ(black->GetCode().GetPointsPerLine(), 6);
    EXPECT_EQ(page->GetItemAt(4)->GetKind(), KIND_2DBARCODE);

    // Written back: the text's alignment as read and its reserved words 0, the picture's
    // pointer 0; the text's corners are whatever fitting made of them.
    const QByteArray saved = WriteForm(doc);
    const Bytes expected = VersionThreeForm(text->GetP1(), text->GetP2(), 8, 0, 0);
    EXPECT_EQ(Hex(saved), Hex(expected.b));
}

// Version 2 has no version words; a barcode of schema 2 still carries its print settings, a
// picture stored with a schema other than 1 is stepped over, and the map stays in step: the
// picture's class and object take indexes 6 and 7, so the text class is 8.
TEST_F(ObjectsConformance, VersionTwoRecordsAndForeignSchemas) {
    Bytes f;
    f.formHead(2, 4);
    f.classRecord("C_ItemBarcode", 2).itemLevel(false, {0, 500}, {600, 100}, KIND_BARCODE);
    f.code(BT_EAN8, 0.3, 0, 0xFFFFFF, 0, 1, 1, "1234567");
    f.longs({0, 0, 0, 0, 0}).longs({0, 0, 0, 0}).longs({4, 0}).marker();
    f.classRecord("C_ItemPicture", 2).itemLevel(false, {10, 90}, {90, 10}, KIND_PICTURE).dword(0).marker();
    f.classRecord("C_ItemText", 7).itemLevel(false, {50, 800}, {60, 790}, KIND_TEXT);
    f.font("Times", 0, 120, {0, 0, 0, 0, 24, 0}).str("a").longs({0, 0, 0}).marker();
    f.word(0x8008).itemLevel(false, {50, 900}, {60, 890}, KIND_TEXT);
    // Bytes a newer version added before the marker, one of them the marker's first byte.
    f.font("Times", 0, 120, {0, 0, 0, 0, 24, 2700})
        .str("b")
        .longs({0, 0, 0})
        .raw("\xBA\xBE\x00\xBA")
        .marker();
    f.formTail();

    C_FormDoc doc;
    ASSERT_TRUE(ReadForm(doc, f.b));
    C_Page* page = doc.GetFirstPage();
    ASSERT_EQ(page->GetItemCount(), 3);
    auto* barcode = dynamic_cast<C_ItemBarcode*>(page->GetItemAt(0));
    ASSERT_NE(barcode, nullptr);
    EXPECT_EQ(barcode->GetCode().GetDPIIndex(), 4);
    EXPECT_EQ(barcode->GetCode().GetPointsPerLine(), 0);
    auto* second = dynamic_cast<C_ItemText*>(page->GetItemAt(2));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetText(), "b");
    EXPECT_EQ(second->GetRotation(), 2700);
}

// The class records a new form writes: text and barcode with schema 2, picture and symbol with 1.
TEST_F(ObjectsConformance, ClassRecordsOfNewObjects) {
    C_FormDoc doc;
    doc.SetPageSizeRaw(2100, 2970);
    C_Page* page = doc.AppendPage();
    page->AddItem(std::make_unique<C_ItemText>());
    page->AddItem(std::make_unique<C_ItemPicture>());
    page->AddItem(std::make_unique<C_ItemBarcode>());
    page->AddItem(std::make_unique<C_Item2DBarcode>());
    const QByteArray saved = WriteForm(doc);
    for (auto [name, schema] :
         {std::pair{"C_ItemText", 2}, {"C_ItemPicture", 1}, {"C_ItemBarcode", 2}, {"C_Item2DBarcode", 1}}) {
        Bytes r;
        r.classRecord(name, schema);
        EXPECT_TRUE(saved.contains(r.b)) << name;
    }
    // A picture without a picture stores only its valid word.
    Bytes empty;
    empty.byte(KIND_PICTURE).dword(0).marker();
    EXPECT_TRUE(saved.contains(empty.b));
}

// ---------------------------------------------------------------------------------------------
// Barcode object

TEST_F(ObjectsConformance, NewBarcodeTakesTypeColoursAndFlagsButNotTheNarrowWidth) {
    // Built in: EAN 8, black bars, white background, transparent, text shown in black.
    C_ItemBarcode fresh;
    EXPECT_EQ(fresh.GetCode().GetType(), BT_EAN8);
    EXPECT_EQ(fresh.GetCode().GetName(), "EAN 8");
    EXPECT_STREQ(fresh.GetCode().GetText(), "");
    EXPECT_EQ(fresh.GetCode().IsTransparent(), 1);
    EXPECT_EQ(fresh.GetCode().GetBarColor(), 0u);
    EXPECT_EQ(fresh.GetCode().GetTextColor(), 0u);
    EXPECT_EQ(fresh.GetCode().IsTextShown(), 1);

    struct Case {
        int transparent;
        COLORREF background; // the code's: a transparent code keeps the library's white
    } cases[] = {{0, 0x00FF00}, {1, 0xFFFFFF}};
    for (const auto& c : cases) {
        BarcodeDefaults().m_nType = BT_CODE93;
        BarcodeDefaults().m_dNarrow = 0.5;
        BarcodeDefaults().m_crBar = 0x000080;
        BarcodeDefaults().m_crBack = 0x00FF00;
        BarcodeDefaults().m_crText = 0x0000FF;
        BarcodeDefaults().m_bTransparent = c.transparent;
        BarcodeDefaults().m_bShowText = 0;
        C_ItemBarcode b;
        EXPECT_EQ(b.GetCode().GetType(), BT_CODE93);
        EXPECT_DOUBLE_EQ(b.GetCode().GetNarrowWidth(), 0.3);
        EXPECT_EQ(b.GetCode().GetBarColor(), 0x000080u);
        EXPECT_EQ(b.GetCode().GetBGColor(), c.background) << c.transparent;
        EXPECT_EQ(b.GetCode().GetTextColor(), 0x0000FFu);
        EXPECT_EQ(b.GetCode().IsTransparent(), c.transparent);
        EXPECT_EQ(b.GetCode().IsTextShown(), 0);
    }

    // Saving as default takes all seven, the narrow width included.
    C_ItemBarcode source;
    source.GetCode().SetParams("1", BT_CODE25_MATRIX);
    source.GetCode().SetColors(0x010203, 0x040506, 0);
    source.GetCode().TextColor(0x070809, 1);
    source.SaveAsDefault();
    BARCODE_DEFAULTS want;
    want.m_nType = BT_CODE25_MATRIX;
    want.m_dNarrow = source.GetCode().GetNarrowWidth();
    want.m_crBar = 0x040506;
    want.m_crBack = 0x010203;
    want.m_crText = 0x070809;
    want.m_bTransparent = 0;
    want.m_bShowText = 1;
    EXPECT_TRUE(static_cast<const BARCODE_DEFAULTS&>(BarcodeDefaults()) == want);
}

TEST_F(ObjectsConformance, BarcodeCopiesAndBlackedOutDrawing) {
    C_FormDoc doc;
    ASSERT_TRUE(ReadForm(doc, VersionThreeForm({200, 400}, {210, 390}, 24, 0, 0).b));
    auto* normal = static_cast<C_ItemBarcode*>(doc.GetFirstPage()->GetItemAt(2));
    auto* black = static_cast<C_ItemBarcode*>(doc.GetFirstPage()->GetItemAt(3));

    // A copy takes the code's settings and the flags, not the reserved words nor the last
    // drawing rectangle; its narrow width is the library's.
    std::unique_ptr<C_Item> copy = normal->Clone();
    auto* c = static_cast<C_ItemBarcode*>(copy.get());
    EXPECT_STREQ(c->GetCode().GetText(), "400638133393");
    EXPECT_EQ(c->GetCode().GetType(), BT_EAN13);
    EXPECT_EQ(c->GetCode().GetTextColor(), 0x112233u);
    EXPECT_EQ(c->GetCode().GetDPIIndex(), 3);
    EXPECT_EQ(c->GetCode().GetPointsPerLine(), 2);
    EXPECT_DOUBLE_EQ(c->GetCode().GetNarrowWidth(), 0.3);
    EXPECT_TRUE(c->IsDrawn());
    EXPECT_EQ(c->GetDrawingRect(), DocRect(0, 0, 0, 0));
    const QByteArray copied = ArchiveBytes([&](pw::Archive& ar) { c->Serialize(ar); });
    Bytes tail;
    tail.longs({1, 0, 0, 0, 0}).longs({0, 0, 0, 0}).longs({3, 2}).marker();
    EXPECT_TRUE(copied.endsWith(tail.b)) << Hex(copied.right(tail.b.size())).constData();

    // A blacked-out code is not copied: the copy's code is a library one.
    std::unique_ptr<C_Item> blackCopy = black->Clone();
    auto* bc = static_cast<C_ItemBarcode*>(blackCopy.get());
    EXPECT_TRUE(bc->IsBlackedOut());
    EXPECT_NE(std::string(bc->GetCode().GetText()), "ABC");

    // And it is drawn as a black rectangle.
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    black->SetPoints({20, 180}, {120, 100});
    {
        pw::Dc dc(&image);
        black->Draw(&dc);
    }
    for (QPoint p : {QPoint(20, 100), QPoint(119, 179), QPoint(70, 140)})
        EXPECT_EQ(image.pixel(p), 0xFF000000) << p.x() << "," << p.y();
    EXPECT_EQ(image.pixel(19, 140), 0xFFFFFFFF);
    EXPECT_EQ(image.pixel(70, 181), 0xFFFFFFFF);
}

// The code's origin is the object's lower edge and its height points up, so the human-readable
// band lies along the bottom: bars of a Code 39 with text run from 25 % to 95 % of the height
// counted from the bottom (y 21 to 146 of a 180-unit object from 10 to 190).
TEST_F(ObjectsConformance, BarcodeTextBandAlongTheBottomEdge) {
    C_ItemBarcode barcode;
    barcode.GetCode().SetParams("AB", BT_CODE39);
    barcode.GetCode().SetColors(0xFFFFFF, 0, 1);
    barcode.GetCode().TextColor(0, 1);
    barcode.SetPoints({10, 190}, {190, 10});
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        pw::Dc dc(&image);
        barcode.Draw(&dc);
    }
    int bestTop = 0, bestBottom = -1;
    for (int x = 0; x < image.width(); ++x) {
        int top = -1;
        for (int y = 0; y <= image.height(); ++y) {
            const bool ink = y < image.height() && qGray(image.pixel(x, y)) < 128;
            if (ink && top < 0)
                top = y;
            if (!ink && top >= 0) {
                if (y - 1 - top > bestBottom - bestTop) {
                    bestTop = top;
                    bestBottom = y - 1;
                }
                top = -1;
            }
        }
    }
    EXPECT_NEAR(bestTop, 21, 2);
    EXPECT_NEAR(bestBottom, 146, 2);
}

// ---------------------------------------------------------------------------------------------
// Text object

TEST_F(ObjectsConformance, TextTurnsSwapTheMeasuredSize) {
    C_ItemText text;
    text.SetText("Podpis");
    const QSize upright = text.MeasureText();
    struct Case {
        int rotation;
        bool swapped;
    } cases[] = {{0, false}, {900, true}, {1800, false}, {2700, true}};
    for (const auto& c : cases) {
        FONT_PARAMS f = text.GetFontParams();
        f.SetRotation(c.rotation);
        text.SetFontParams(f);
        EXPECT_EQ(text.GetSize(), c.swapped ? upright.transposed() : upright) << c.rotation;
    }
}

// The page's turn index: 0 upright, 1 upside down, 2 a quarter turn, 3 three quarters; a font
// change takes face, size and style and always clears strike-out.
TEST_F(ObjectsConformance, TextPageTurnIndexesAndFontGroup) {
    struct Case {
        int rotation;
        int index;
    } shown[] = {{0, 0}, {1800, 1}, {900, 2}, {2700, 3}};
    for (const auto& c : shown) {
        C_ItemText text;
        FONT_PARAMS f = text.GetFontParams();
        f.SetRotation(c.rotation);
        text.SetFontParams(f);
        C_ObjSettPageList list;
        text.AddSettingsPages(list);
        auto* page = list.Find<C_LegendSettingsDlg>(IDD_LEGEND_SETTINGS);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->m_nRotation, c.index) << c.rotation;
    }
    struct Apply {
        int index;
        int rotation;
    } applied[] = {{1, 1800}, {3, 2700}, {9, 0}};
    for (const auto& c : applied) {
        C_ItemText text;
        FONT_PARAMS f = text.GetFontParams();
        f.SetRotation(900);
        f.SetStyle(false, false, false, true);
        text.SetFontParams(f);
        C_ObjSettPageList list;
        text.AddSettingsPages(list);
        auto* page = list.Find<C_LegendSettingsDlg>(IDD_LEGEND_SETTINGS);
        ASSERT_NE(page, nullptr);
        page->m_nRotation = c.index;
        page->m_bPlaceChanged = true;
        page->m_strFace = "Courier";
        page->m_nSize = 45;
        page->m_bItalic = true;
        page->m_bFontChanged = true;
        text.ApplySettings(list, nullptr);
        EXPECT_EQ(text.GetRotation(), c.rotation) << c.index;
        EXPECT_EQ(text.GetFace(), "Courier");
        EXPECT_EQ(text.FONT_PARAMS::GetSize(), 45);
        EXPECT_TRUE(text.IsItalic());
        EXPECT_FALSE(text.IsStrikeOut());
    }
}

TEST_F(ObjectsConformance, TextDrawingEditorAndCopies) {
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    pw::Dc dc(&image);
    C_ItemText text;
    text.SetText("Obec");
    text.SetPosition({20, 150});
    text.Draw(&dc);
    C_MultilineEdit* editor = text.GetEditor();
    ASSERT_NE(editor, nullptr);
    text.Draw(&dc); // same rectangle: the same editor draws again
    EXPECT_EQ(text.GetEditor(), editor);
    // A copy has the text and the fitted size but no editor of its own.
    C_ItemText copy(text);
    EXPECT_EQ(copy.GetEditor(), nullptr);
    EXPECT_TRUE(copy.IsFitted());
    EXPECT_EQ(copy.GetText(), "Obec");
    text.SetText("Obec a okres");
    EXPECT_EQ(text.GetEditor(), nullptr);
    EXPECT_FALSE(text.IsFitted());

    // Saving as default keeps the whole font; a new text is upright on its baseline again.
    FONT_PARAMS f = text.GetFontParams();
    f.SetFaceAndSize("Arial", 66);
    f.SetColor(0x00FF00);
    f.SetRotation(1800);
    f.SetAlignment(8);
    text.SetFontParams(f);
    text.SaveAsDefault();
    EXPECT_EQ(TextDefaults().GetRotation(), 1800);
    C_ItemText next;
    EXPECT_EQ(next.GetFace(), "Arial");
    EXPECT_EQ(next.FONT_PARAMS::GetSize(), 66);
    EXPECT_EQ(next.GetColor(), 0x00FF00u);
    EXPECT_EQ(next.GetRotation(), 0);
    EXPECT_EQ(next.GetAlignment(), 24);
}

// ---------------------------------------------------------------------------------------------
// Picture object and its page

TEST_F(ObjectsConformance, PictureCopiesAndAnEmptyWorkingPicture) {
    C_ItemPicture picture;
    GreyPicture(6, 3, 77)->CloneBitmap(&picture.GetPicture());
    picture.SetPoints({0, 100}, {100, 0});
    QImage image(120, 120, QImage::Format_RGB32);
    {
        pw::Dc dc(&image);
        picture.Draw(&dc);
    }
    EXPECT_FALSE(picture.NeedsRendering());
    C_ItemPicture copy(picture);
    EXPECT_EQ(copy.GetPicture().GetWidth(), 6);
    EXPECT_EQ(copy.GetPictureSize(), QSize(6, 3));
    EXPECT_TRUE(copy.NeedsRendering());
    EXPECT_FALSE(copy.HasPendingBackup());

    C_PicturePage page;
    page.AttachPicture(&picture.GetPicture());
    page.GetWorkingPicture()->Clear();
    page.OnOK();
    EXPECT_EQ(picture.GetPicture().GetWidth(), 6);
}

// ---------------------------------------------------------------------------------------------
// Defaults records

TEST_F(ObjectsConformance, CaptionAndCheckBoxDefaultsLayouts) {
    // Nothing saved: a new field's caption is "Nadpis:" above the box at its left end, in Times 120.
    C_ISingleText field;
    EXPECT_EQ(field.GetCaption(), "Nadpis:");
    EXPECT_EQ(field.GetCaptionPosition(), D_POSITION(0, 0));
    EXPECT_EQ(field.GetCaptionParams()->m_fpCaption.GetFace(), "Times");
    EXPECT_EQ(field.GetCaptionParams()->m_fpCaption.GetSize(), 120);

    BOXEDCOL_PARAMS caption;
    caption.m_fpCaption.SetFaceAndSize("Arial", 35);
    caption.m_posCaption = D_POSITION(2, 1);
    BoxedColumnDefaults().m_fpCaption = caption.m_fpCaption;
    BoxedColumnDefaults().m_posCaption = caption.m_posCaption;
    Bytes boxed;
    boxed.dword(5)
        .raw("Arial")
        .byte(0)
        .dword(0)
        .word(35)
        .longs({0, 0, 0, 0, 24})
        .dword(0)
        .dword(2 | (1 << 2));
    EXPECT_EQ(Hex(BoxedColumnDefaults().ToBytes()), Hex(boxed.b));
    BoxedColumnDefaults().ResetToBuiltIn();
    ASSERT_TRUE(BoxedColumnDefaults().FromBytes(boxed.b));
    EXPECT_EQ(BoxedColumnDefaults().m_posCaption, D_POSITION(2, 1));

    CheckBoxDefaults().m_bChecked = 0;
    CheckBoxDefaults().m_nMark = 2;
    Bytes check;
    check.byte(0).byte(2).word(0).dword(2);
    EXPECT_EQ(Hex(CheckBoxDefaults().ToBytes()), Hex(check.b));
    // The reserved byte is read back; a new check box is checked whatever was saved.
    Bytes saved;
    saved.byte(0).byte(9).word(0).dword(4);
    ASSERT_TRUE(CheckBoxDefaults().FromBytes(saved.b));
    EXPECT_EQ(CheckBoxDefaults().m_nReserved, 9);
    C_ICheckBox box;
    EXPECT_EQ(box.m_bChecked, 1);
    EXPECT_EQ(box.m_nMark, 4u);

    // The text font's binary form has no rotation: reading keeps the one held.
    TextDefaults().SetRotation(900);
    ASSERT_TRUE(TextDefaults().FromBytes(boxed.b.left(36)));
    EXPECT_EQ(TextDefaults().GetRotation(), 900);
    EXPECT_EQ(TextDefaults().FONT_PARAMS::GetSize(), 35);

    std::vector<std::string> names;
    for (C_ItemDefaultsBase* d : AllItemDefaults())
        names.push_back(d->GetName());
    EXPECT_EQ(names,
              (std::vector<std::string>{"BoxedColumnSettings", "CheckBoxSettings", "FillSettings",
                                        "LineSettings", "BoxSettings", "TextSettings", "BarcodeSettings",
                                        "TextColumnSettings", "FormatedTextSettings"}));
}

// ---------------------------------------------------------------------------------------------
// Two-dimensional barcode

TEST_F(ObjectsConformance, SymbolTextTakesEveryTextFieldKind) {
    C_FormDoc doc;
    C_Page* page = doc.AppendPage();
    auto add = [&](std::unique_ptr<C_ITextColumn> f, const char* value, int y) {
        f->SetPoints({100, y}, {600, y + 60});
        f->SetText(value);
        return static_cast<C_ITextColumn*>(page->AddItem(std::move(f)));
    };
    C_ITextColumn* multi = add(std::make_unique<C_IMultiText>(), "a b", 100);
    auto formatted = std::make_unique<C_IFormatedText>();
    formatted->SetCells(1, 4);
    C_ITextColumn* cells = add(std::move(formatted), "1234", 300);
    C_ITextColumn* combo = add(std::make_unique<C_ICombo>(), "volba", 500);
    add(std::make_unique<C_ISingleText>(), "", 700); // counted, not written
    const QByteArray want = "F;4  \r\n" + QByteArray::number(multi->GetFieldId()) + "=a b\r\n" +
                            QByteArray::number(cells->GetFieldId()) + "=1234\r\n" +
                            QByteArray::number(combo->GetFieldId()) + "=volba\r\n";
    EXPECT_EQ(C_Item2DBarcode::BuildFieldText(&doc, "F"), want);

    // A new symbol asks for nothing and offers only the general page.
    C_Item2DBarcode symbol;
    EXPECT_EQ(symbol.OnPlaced(), 0u);
    C_ObjSettPageList pages;
    symbol.AddSettingsPages(pages);
    ASSERT_EQ(pages.GetCount(), 1);
    EXPECT_EQ(pages.GetAt(0)->GetIDD(), unsigned(IDD_OBJECTS_SETTINGS));

    // A copy carries the symbol.
    ASSERT_TRUE(symbol.EncodeSymbol("F;0  \r\n"));
    std::unique_ptr<C_Item> copy = symbol.Clone();
    auto* c = dynamic_cast<C_Item2DBarcode*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetPicture().GetWidth(), symbol.GetPicture().GetWidth());
    EXPECT_TRUE(c->NeedsRendering());
}

// ---------------------------------------------------------------------------------------------
// Version-1.x files

struct V1 : Bytes {
    V1& head(int count, int w = 2100, int h = 2970, int code = 1) {
        raw("PWF1").word(6).raw("Popis").byte(0).word(code);
        word(100).word(100).word(100 + w).word(100 + h).word(count);
        return *this;
    }
    V1& record(const DocRect& r, int page, int type, int size, int style, int align, int caption,
               const QByteArray& face, const QByteArray& text, const QByteArray& captionText, int order,
               int longLength = 0, const QByteArray& longText = {}) {
        word(r.left).word(r.bottom).word(r.Width()).word(r.Height()).byte(page).byte(type);
        word(size).byte(style).byte(align).byte(caption);
        word(int(face.size())).raw(face).word(int(text.size())).raw(text).word(int(captionText.size()));
        if (!captionText.isEmpty())
            raw(captionText).byte(0);
        zeros(11).word(order).word(longLength);
        if (longLength > 250)
            raw(longText).byte(0);
        return *this;
    }
    V1& tail(int last) {
        byte(last).zeros(100);
        return *this;
    }
};

QByteArray ExportBytes(const C_FormDoc& doc) {
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    EXPECT_EQ(ExportV1(doc, &buf, "Popis"), V1_EXPORTED);
    return buf.data();
}

bool ImportBytes(C_FormDoc& doc, QByteArray bytes) {
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    return ImportV1(doc, &buf);
}

FONT_PARAMS Font(const char* face, int size, bool bold, bool italic, bool underline, int alignment) {
    FONT_PARAMS f;
    f.SetFaceAndSize(face, std::uint16_t(size));
    f.SetStyle(bold, italic, underline, false);
    f.SetAlignment(alignment);
    return f;
}

// Fields byte by byte: alignment 0, 2, 6 as 0, 1, 2; caption sides 0 to 3 as 2, 0, 1, 3; check
// marks 0 to 4 as 0, 1, 2, 1, 2; a formatted field's cell count in the alignment byte; a long
// multi-line text in its own slot. A choice field has no record and is not counted.
TEST_F(ObjectsConformance, ExportedFieldRecords) {
    C_FormDoc doc;
    doc.SetPageSizeRaw(2100, 2970);
    C_Page* page = doc.AppendPage();
    struct Single {
        int alignment, side, align, caption;
    } singles[] = {{0, 0, 0, 2}, {2, 1, 1, 0}, {6, 2, 2, 1}, {0, 3, 0, 3}};
    std::vector<C_Item*> items;
    int y = 200;
    for (const auto& s : singles) {
        auto f = std::make_unique<C_ISingleText>();
        f->SetPoints({100, y}, {900, y - 60});
        f->SetTextParams(Font("Arial", 40, s.side == 1, s.side == 2, s.side == 3, s.alignment));
        f->SetCaptionPosition(s.side, 1);
        f->SetCaption("Pole");
        f->SetText("abc");
        items.push_back(page->AddItem(std::move(f)));
        y += 100;
    }
    for (std::uint32_t mark = 0; mark < 5; ++mark) {
        auto c = std::make_unique<C_ICheckBox>();
        c->SetPoints({1000, y}, {1050, y - 50});
        c->m_nMark = mark;
        c->m_bChecked = std::uint8_t(mark % 2);
        c->SetCaption(QString());
        items.push_back(page->AddItem(std::move(c)));
        y += 100;
    }
    auto formatted = std::make_unique<C_IFormatedText>();
    formatted->SetPoints({100, y}, {600, y - 60});
    formatted->SetTextParams(Font("Courier", 30, false, false, false, 0));
    formatted->SetCells(1, 7);
    formatted->SetCaption(QString());
    formatted->SetText("12");
    items.push_back(page->AddItem(std::move(formatted)));
    auto combo = std::make_unique<C_ICombo>();
    combo->SetPoints({100, 2500}, {600, 2440});
    page->AddItem(std::move(combo));
    auto multi = std::make_unique<C_IMultiText>();
    multi->SetPoints({100, 2900}, {900, 2600});
    multi->SetTextParams(Font("Times", 35, false, false, false, 0));
    multi->SetCaption(QString());
    multi->SetText(QString(300, u'm'));
    items.push_back(doc.AppendPage()->AddItem(std::move(multi)));

    EXPECT_EQ(CountV1Objects(doc), 11u);
    V1 want;
    want.head(11);
    for (int i = 0; i < 4; ++i) {
        const auto& s = singles[i];
        const auto* f = static_cast<const C_ISingleText*>(items[size_t(i)]);
        want.record(f->GetRect(), 0, 1, 40,
                    (s.side == 1 ? 1 : 0) | (s.side == 2 ? 2 : 0) | (s.side == 3 ? 4 : 0), s.align, s.caption,
                    "Arial", "abc", "Pole", f->GetOrder());
    }
    const int marks[] = {0, 1, 2, 1, 2};
    for (int m = 0; m < 5; ++m) {
        const auto* c = static_cast<const C_ICheckBox*>(items[size_t(4 + m)]);
        want.record(c->GetRect(), 0, 3, 0, 0, marks[m], 2, {}, m % 2 ? QByteArray(1, '\1') : QByteArray(), {},
                    c->GetOrder());
    }
    const auto* cells = static_cast<const C_IFormatedText*>(items[9]);
    want.record(cells->GetRect(), 0, 2, 30, 0, 7, 2, "Courier", "12", {}, cells->GetOrder());
    const auto* m = static_cast<const C_IMultiText*>(items[10]);
    want.record(m->GetRect(), 1, 4, 35, 0, 0, 2, "Times", {}, {}, m->GetOrder(), 300, QByteArray(300, 'm'));
    want.tail(1);
    EXPECT_EQ(Hex(ExportBytes(doc)), Hex(want.b));
}

// Import: alignment 0, 1, 2 give left, right, centre and other values the default; check marks
// 0, 1, 2 give tick, cross, square; slots keep at most 249 bytes; the page size is the
// rectangle's extent whichever way round its corners are.
TEST_F(ObjectsConformance, ImportedFieldValues) {
    // Imported texts are black and not struck out whatever the defaults say.
    TextColumnDefaults().SetColor(0x0000FF);
    TextDefaults().SetColor(0x0000FF);
    TextDefaults().SetStyle(false, false, false, true);
    const int defaultAlignment = TextColumnDefaults().GetAlignment();
    V1 f;
    f.raw("PWF1").word(1).byte(0).word(7).word(2200).word(3070).word(100).word(100).word(10);
    const DocRect r(100, 100, 900, 160);
    int order = 1;
    for (int align : {0, 1, 2, 5})
        f.record(r, 0, 1, 40, 0, align, 0, "Arial", "x", {}, order++);
    for (int mark : {0, 1, 2, 3})
        f.record(r, 0, 3, 0, 0, mark, 0, {}, QByteArray(1, '\2'), {}, order++);
    f.record(r, 0, 1, 40, 0, 0, 0, "Arial", QByteArray(300, 't'), QByteArray(260, 'c'), order++);
    f.record(DocRect(300, 400, 320, 500), 0, 0, 50, 7, 0, 0, "Arial", "Nadpis", {}, 0);
    f.tail(0);

    C_FormDoc doc;
    ASSERT_TRUE(ImportBytes(doc, f.b));
    EXPECT_EQ(doc.GetPageRect(), DocRect(0, 0, 2100, 2970));
    C_Page* page = doc.GetFirstPage();
    ASSERT_EQ(page->GetItemCount(), 10);
    const int alignments[] = {0, 2, 6, defaultAlignment};
    for (int i = 0; i < 4; ++i) {
        auto* s = dynamic_cast<C_ISingleText*>(page->GetItemAt(i));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetTextParams()->GetAlignment(), alignments[i]) << i;
        EXPECT_EQ(s->GetTextParams()->GetColor(), 0u);
    }
    const std::uint32_t marks[] = {0, 1, 4, CHECK_PARAMS().m_nMark};
    for (int i = 0; i < 4; ++i) {
        auto* c = dynamic_cast<C_ICheckBox*>(page->GetItemAt(4 + i));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->m_nMark, marks[i]) << i;
        EXPECT_EQ(c->m_bChecked, 1);
    }
    auto* cut = dynamic_cast<C_ISingleText*>(page->GetItemAt(8));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->GetText(), QString(249, u't'));
    EXPECT_EQ(cut->GetCaption(), QString(249, u'c'));
    auto* text = dynamic_cast<C_ItemText*>(page->GetItemAt(9));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetColor(), 0u);
    EXPECT_TRUE(text->IsBold() && text->IsItalic() && text->IsUnderline());
    EXPECT_FALSE(text->IsStrikeOut());
    EXPECT_EQ(text->GetPosition(), QPoint(300, 500));
    EXPECT_EQ(text->GetText(), "Nadpis");
}

// ---------------------------------------------------------------------------------------------
// Text page and barcode page

// The size list selects the entry that begins with the size in millimetres as the general
// conversion writes it without its last character; sizes the list does not hold select nothing.
TEST_F(ObjectsConformance, TextPageSizeSelection) {
    const QStringList list = C_LegendSettingsDlg::SizeListEntries();
    struct Case {
        int size;
        const char* entry;
    } cases[] = {{15, "1.5"},   {95, "9.5"},    {100, "10"},  {110, "11"},
                 {11, nullptr}, {105, nullptr}, {5, nullptr}, {1000, nullptr}};
    for (const auto& c : cases) {
        const int i = C_LegendSettingsDlg::SizeListIndex(c.size);
        if (c.entry)
            EXPECT_EQ(i >= 0 ? list[i] : QString("<none>"), c.entry) << c.size;
        else
            EXPECT_EQ(i, -1) << c.size;
    }
    EXPECT_EQ(C_LegendSettingsDlg::SizeFromEntry("9.5"), 95);
    EXPECT_EQ(C_LegendSettingsDlg::SizeFromEntry("40"), 400);
    for (auto [index, rotation] : {std::pair{0, 0}, {1, 1800}, {2, 900}, {3, 2700}, {4, 0}, {-1, 0}})
        EXPECT_EQ(C_LegendSettingsDlg::RotationFromIndex(index), rotation) << index;
}

TEST_F(ObjectsConformance, BarcodePageListsAndBackground) {
    C_BarcodeSettingsDlg page;
    page.m_nResolution = 1;
    page.m_nModuleWidth = 2;
    page.InitLists();
    EXPECT_EQ(page.m_lstTypes,
              QStringList({"EAN 8", "Code 2/5 Industrial", "Code 2/5 IATA", "Code 2/5 Matrix",
                           "Code 2/5 Datalogic", "Code 2/5 Invert", "Code 39", "Code 93", "EAN 13"}));
    EXPECT_EQ(page.m_lstResolutions, QStringList({"200", "300", "400", "600", "1200"}));
    EXPECT_EQ(page.m_lstModuleWidths, QStringList({"( 3 )", "  4", "  5", "  6", "  7", " auto"}));
    EXPECT_EQ(page.GetBarcode().GetPointsPerLine(), 2);
    page.OnResolutionChanged(0);
    EXPECT_EQ(page.m_lstModuleWidths, QStringList({"( 2 )", "  3", "  4", "  5", " auto"}));
    EXPECT_EQ(page.m_nModuleWidth, 4);
    EXPECT_EQ(page.m_nResolution, 0);

    // The picker's automatic colour is white; a transparent background counts as white; the
    // text takes the bar colour.
    page.m_strType = "EAN 8";
    page.m_strText = "1234567";
    page.m_crBars = 0x000080;
    page.m_crText = 0x00FF00;
    page.m_crBack = 0xFF000000;
    EXPECT_EQ(page.Validate(), C_BarcodeSettingsDlg::IDS_CODE_OK);
    EXPECT_EQ(page.m_crBack, 0xFFFFFFu);
    EXPECT_EQ(page.m_crText, 0x000080u);
    page.m_crBack = 0;
    EXPECT_EQ(page.Validate(), C_BarcodeSettingsDlg::IDS_CODE_CONTRAST);
    page.m_bTransparent = true;
    EXPECT_EQ(page.Validate(), C_BarcodeSettingsDlg::IDS_CODE_OK);
    EXPECT_EQ(page.GetBarcode().IsTransparent(), 0); // the page's own code is never transparent
}

} // namespace
