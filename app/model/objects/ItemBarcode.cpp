/*
 * Puts a linear barcode on the page by pairing the base object's geometry with a CKV_Barcode that
 * it owns and that holds text, symbology, colours and print settings. The two are kept in step:
 * after a resize or new corners the code is told the resulting size, and Draw hands it the current
 * rectangle. Copies get a code of their own, filled by CopyFrom. New objects start from the shared
 * defaults, which SaveAsDefault overwrites. The settings methods move the code's values to a
 * dialog page and take back those the user changed.
 */
#include "app/model/objects/ItemBarcode.h"

#include "app/model/document/FormFile.h"
#include "app/model/objects/ItemDefaults.h"
#include "app/model/settings/BarcodeSettingsDlg.h"
#include "app/model/settings/ObjSettPageList.h"
#include "app/model/undo/ItemBackup.h"

#include "platform/Cp1250.h"
#include "platform/Dc.h"

C_ItemBarcode::C_ItemBarcode() : C_Item(KIND_BARCODE), m_pCode(std::make_unique<CKV_Barcode>()) {
    TakeDefaults();
}

// A new barcode starts with an empty text; only symbology, colours and text display come from the
// defaults.
void C_ItemBarcode::TakeDefaults() {
    const BARCODE_DEFAULTS& d = BarcodeDefaults();
    m_pCode->SetParams("", d.m_nType);
    m_pCode->SetColors(d.m_crBack, d.m_crBar, d.m_bTransparent);
    m_pCode->TextColor(d.m_crText, d.m_bShowText);
}

C_ItemBarcode::C_ItemBarcode(const C_ItemBarcode& other)
    : C_Item(other), m_pCode(std::make_unique<CKV_Barcode>()) {
    // CopyFrom writes into m_pCode, so this object's own code must exist by now.
    CopyFrom(other);
}

C_ItemBarcode& C_ItemBarcode::operator=(const C_ItemBarcode& other) {
    if (this != &other) {
        C_Item::operator=(other);
        // Replaced and not reused: CopyFrom stops early for a blacked-out source, and the old code
        // would otherwise keep its text and settings in this object.
        m_pCode = std::make_unique<CKV_Barcode>();
        CopyFrom(other);
    }
    return *this;
}

// Expects a freshly made m_pCode. The drawing rectangle is not copied, as Draw sets it anew.
void C_ItemBarcode::CopyFrom(const C_ItemBarcode& other) {
    m_bDrawn = other.m_bDrawn;
    m_bBlackedOut = other.m_bBlackedOut;
    // A blacked-out object is drawn as a plain filled rectangle, so its copy gets the flags but
    // none of the code's contents.
    if (m_bBlackedOut)
        return;
    const CKV_Barcode& c = other.GetCode();
    m_pCode->SetParams(c.GetText(), c.GetType());
    m_pCode->SetColors(c.GetBGColor(), c.GetBarColor(), c.IsTransparent());
    m_pCode->TextColor(c.GetTextColor(), c.IsTextShown());
    m_pCode->SetDPI(c.GetDPIIndex());
    m_pCode->SetPointsPerLine(c.GetPointsPerLine());
}

std::unique_ptr<C_Backup> C_ItemBarcode::CreateBackup() {
    return std::make_unique<Tbackup<C_ItemBarcode>>(this);
}

// The order of calls is the record format: base level, the code's first part, this level's own
// fields, the code's second part, end marker. Reading has to follow it step for step. Writing
// includes the second part in every record; only reading asks for the schema.
void C_ItemBarcode::Serialize(pw::Archive& ar) {
    C_Item::Serialize(ar);
    m_pCode->Serialize(ar);
    if (ar.isStoring()) {
        ar.writeLong(m_bDrawn);
        ar.writeLong(m_bBlackedOut);
        ar.writeLong(m_nReserved1);
        ar.writeLong(m_nReserved2);
        ar.writeLong(m_nReserved3);
        ar.writeLong(m_rectDrawing.left);
        ar.writeLong(m_rectDrawing.top);
        ar.writeLong(m_rectDrawing.right);
        ar.writeLong(m_rectDrawing.bottom);
        m_pCode->Serialize2(ar);
    } else {
        m_bDrawn = ar.readLong();
        m_bBlackedOut = ar.readLong();
        m_nReserved1 = ar.readLong();
        m_nReserved2 = ar.readLong();
        m_nReserved3 = ar.readLong();
        m_rectDrawing.left = ar.readLong();
        m_rectDrawing.top = ar.readLong();
        m_rectDrawing.right = ar.readLong();
        m_rectDrawing.bottom = ar.readLong();
        // Records of schema 1 end here and keep the library's print settings.
        if (ar.objectSchema() >= 2)
            m_pCode->Serialize2(ar);
    }
    SerializeEndMarker(ar);
}

// The rectangle is kept in a member because Serialize stores it with the object. For a rectangle
// of 100..400 by 200..350 the code is painted from (100,350) with width 300 and height -150. The
// blacked-out path returns before m_bDrawn is set.
void C_ItemBarcode::Draw(pw::Dc* dc) {
    m_rectDrawing = GetRect();
    const DocRect& r = m_rectDrawing;
    if (m_bBlackedOut) {
        dc->fillBlackness(r.ToQRect());
        return;
    }
    m_bDrawn = 1;
    // The code's origin is the object's position corner; its height points to the smaller y.
    m_pCode->PaintCode(dc, r.left, r.bottom, r.Width(), Sat(-static_cast<long long>(r.Height())));
}

// A newly placed code has no text yet, and this is the id of the page where it is entered.
unsigned C_ItemBarcode::OnPlaced() {
    return IDD_BARCODE_SETTINGS;
}

void C_ItemBarcode::Resize(int cx, int cy) {
    C_Item::Resize(cx, cy);
    // The size is asked for again because the base may have clamped the corners to the page or
    // refused the resize, so cx and cy need not be what the object ended up with.
    const QSize s = GetSize();
    m_pCode->SetSize(s.width(), s.height());
}

void C_ItemBarcode::SetPosSize(int x, int y, int cx, int cy) {
    C_Item::SetPosSize(x, y, cx, cy);
    const QSize s = GetSize();
    m_pCode->SetSize(s.width(), s.height());
}

void C_ItemBarcode::SetPoints(QPoint a, QPoint b) {
    C_Item::SetPoints(a, b);
    // DoResize and the base SetPosSize both end in this override, so the code learns the size
    // whichever way the corners are set.
    const QSize s = GetSize();
    m_pCode->SetSize(s.width(), s.height());
}

// Changes the shared defaults in place, so the next barcode constructed picks up symbology,
// colours and text display in TakeDefaults. The text itself is not saved.
void C_ItemBarcode::SaveAsDefault() {
    BARCODE_DEFAULTS& d = BarcodeDefaults();
    d.m_nType = m_pCode->GetType();
    d.m_dNarrow = m_pCode->GetNarrowWidth();
    d.m_crBar = m_pCode->GetBarColor();
    d.m_crBack = m_pCode->GetBGColor();
    d.m_crText = m_pCode->GetTextColor();
    d.m_bTransparent = m_pCode->IsTransparent();
    d.m_bShowText = m_pCode->IsTextShown();
}

void C_ItemBarcode::AddSettingsPages(C_ObjSettPageList& list) {
    C_Item::AddSettingsPages(list);
    auto page = std::make_unique<C_BarcodeSettingsDlg>();
    page->m_strType = m_pCode->GetName();
    // The page judges and previews this code; a symbology that is not offered keeps its type there.
    page->GetBarcode().SetParams(m_pCode->GetText(), m_pCode->GetType());
    // The code holds its text as Windows-1250 bytes while the page edits Unicode; ApplySettings
    // converts back.
    page->m_strText = pw::fromCp1250(QByteArrayView(m_pCode->GetText()));
    page->m_nModuleWidth = m_pCode->GetPointsPerLine();
    page->m_nResolution = m_pCode->GetDPIIndex();
    page->m_crBars = m_pCode->GetBarColor();
    page->m_crBack = m_pCode->GetBGColor();
    page->m_crText = m_pCode->GetTextColor();
    page->m_bTransparent = m_pCode->IsTransparent();
    page->m_bShowText = m_pCode->IsTextShown();
    list.AddPage(std::move(page));
}

void C_ItemBarcode::ApplySettings(C_ObjSettPageList& list, std::unique_ptr<C_Backup>* out) {
    auto* page = list.Find<C_BarcodeSettingsDlg>(IDD_BARCODE_SETTINGS);
    // A page that did not judge its settings good (never shown, or showing an error) changes
    // nothing.
    const bool take = page && page->m_bValid;
    // The whole-object record is taken before the general page moves the object, so that undo
    // puts the position back too.
    std::unique_ptr<C_Backup> own = out && take ? CreateBackup() : nullptr;
    // The base writes its position record here and not to *out, so that both records can be
    // chained at the end.
    std::unique_ptr<C_Backup> parent;
    C_Item::ApplySettings(list, out ? &parent : nullptr);
    if (take) {
        // Starts from the code's present values and replaces only what the page marks as changed,
        // because SetParams, SetColors and TextColor each take a full set.
        QString name = m_pCode->GetName();
        QByteArray text = m_pCode->GetText();
        COLORREF bars = m_pCode->GetBarColor();
        COLORREF back = m_pCode->GetBGColor();
        bool transparent = m_pCode->IsTransparent();
        bool showText = m_pCode->IsTextShown();
        if (page->m_bTypeChanged)
            name = page->m_strType;
        if (page->m_bTextChanged) {
            bool ok = false;
            const QByteArray t = pw::toCp1250(page->m_strText, &ok);
            // A text with characters that Windows-1250 lacks fails the conversion, and the old
            // text stays.
            if (ok)
                text = t;
        }
        if (page->m_bColoursChanged) {
            bars = page->m_crBars;
            back = page->m_crBack;
            transparent = page->m_bTransparent;
        }
        if (page->m_bShowTextChanged)
            showText = page->m_bShowText;
        // The symbology is passed by name here, as the page offers it, whereas CopyFrom and
        // TakeDefaults pass the type.
        m_pCode->SetParams(text.constData(), &name);
        m_pCode->SetColors(back, bars, transparent);
        // The human-readable text is drawn in the bar colour.
        m_pCode->TextColor(bars, showText);
        // These two have no changed flag. AddSettingsPages filled them from the code, so an
        // untouched page writes the same values back.
        m_pCode->SetDPI(page->m_nResolution);
        m_pCode->SetPointsPerLine(page->m_nModuleWidth);
    }
    // The whole-object record goes in front of the base's position record. When the page was not
    // taken, own is null and only the base's record, if any, is passed on.
    if (out)
        *out = ChainBackup(std::move(own), std::move(parent));
}
