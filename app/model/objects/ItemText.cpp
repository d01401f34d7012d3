/*
 * Keeps a text object's rectangle equal to its text as measured on the shared reference device.
 * Setters only clear m_bFitted; the next GetRect or GetSize measures and resizes. One editor
 * pointer serves two purposes: without m_pServices it is a cache for drawing, with m_pServices it
 * is the window of a running edit. BeginInPlaceEdit takes the services and a device context, and
 * EndInPlaceEdit gives the context back and stores the typed text. Settings pages and undo records
 * change the object through the same setters, so they also cause a refit and drop the editor.
 */
#include "app/model/objects/ItemText.h"

#include "app/model/document/FormFile.h"
#include "app/model/document/Services.h"
#include "app/model/editors/MultilineEdit.h"
#include "app/model/objects/FontCache.h"
#include "app/model/objects/ItemDefaults.h"
#include "app/model/settings/LegendSettingsDlg.h"
#include "app/model/settings/ObjSettPageList.h"
#include "app/model/undo/ItemBackup.h"

#include "platform/ReferenceDevice.h"

#include <algorithm>

namespace {

constexpr int kAlignBaseline = 24;
constexpr int kAlignBottom = 8;
// Margin around the measured text, tenths of a millimetre.
constexpr int kMargin = 10;
// The editor of an in-place edit: capture, transparent, Enter ends the edit.
constexpr unsigned kEditFlags = 11;

} // namespace

C_ItemText::backup::backup(C_ItemText* item, std::unique_ptr<C_Backup> next)
    : C_Backup(std::move(next)), m_pItem(item), m_strText(item->GetText()), m_font(item->GetFontParams()) {}

// RestoreNext runs as an argument, so the rest of the chain is restored before the inverse
// captures this object's text and font. Both are captured before the setters below overwrite them.
std::unique_ptr<C_Backup> C_ItemText::backup::Restore() {
    auto inverse = std::make_unique<backup>(m_pItem, RestoreNext());
    m_pItem->SetText(m_strText);
    m_pItem->SetFontParams(m_font);
    return inverse;
}

C_ItemText::C_ItemText() : C_Item(KIND_TEXT) {
    // The defaults bring face, size, style and colour; rotation and alignment are then set here,
    // so a new text starts unturned whatever was saved as default.
    FONT_PARAMS::operator=(TextDefaults());
    SetRotation(0);
    SetAlignment(kAlignBaseline);
}

C_ItemText::C_ItemText(const C_ItemText& other)
    : C_Item(other), FONT_PARAMS(other), m_strText(other.m_strText), m_bFitted(other.m_bFitted) {}

C_ItemText& C_ItemText::operator=(const C_ItemText& other) {
    if (this == &other)
        return *this;
    C_Item::operator=(other);
    FONT_PARAMS::operator=(other);
    // Ending an edit stores the typed text through SetText, so it has to happen before the text
    // and m_bFitted are copied; later it would overwrite the copied text.
    EndInPlaceEdit();
    DestroyEditor();
    m_bFitted = other.m_bFitted;
    m_strText = other.m_strText;
    return *this;
}

C_ItemText::~C_ItemText() {
    DestroyEditor();
}

std::unique_ptr<C_Backup> C_ItemText::CreateBackup() {
    return std::make_unique<Tbackup<C_ItemText>>(this);
}

void C_ItemText::Serialize(pw::Archive& ar) {
    C_Item::Serialize(ar);
    FONT_PARAMS::Serialize(ar);
    if (ar.isStoring()) {
        ar.writeString(m_strText);
        // Three zero values that the reading branch skips. Both branches must keep them, or what
        // follows in the archive is read from the wrong place.
        ar.writeDword(0);
        ar.writeDword(0);
        ar.writeDword(0);
    } else {
        // Records of schema 1 are laid out the same way.
        m_strText = ar.readString();
        ar.readDword();
        ar.readDword();
        ar.readDword();
        // Text drawn from a file stands on its bottom edge whatever the file says.
        SetAlignment(kAlignBottom);
        // The rectangle is measured again at the next GetRect, with the font of this machine's
        // reference device.
        m_bFitted = false;
        DestroyEditor();
    }
    SerializeEndMarker(ar);
}

QSize C_ItemText::MeasureText() const {
    pw::Dc& dc = pw::ReferenceDevice::shared().dc();
    // The device is shared, so the font it had is remembered and put back after measuring.
    const pw::Font previous = dc.font();
    QSize size;
    {
        C_FontSelector selector(this);
        selector.Select(&dc);
        size = dc.textExtent(m_strText);
        selector.Restore();
    }
    dc.setFont(previous);
    // Rotation is in tenths of a degree: 900 and 2700 leave 900 and swap the sides, 0 and 1800
    // leave 0. A text of 300 x 50 turned by 900 becomes 50 x 300, and 70 x 320 with the margins.
    if (GetRotation() % 1800 != 0)
        size.transpose();
    return {size.width() + 2 * kMargin, size.height() + 2 * kMargin};
}

void C_ItemText::Fit() const {
    if (m_bFitted)
        return;
    // Set before the resize, so that a GetRect or GetSize reached from inside it would return at
    // once instead of recursing.
    m_bFitted = true;
    const QSize s = MeasureText();
    const_cast<C_ItemText*>(this)->DoResize(s.width(), s.height());
}

DocRect C_ItemText::GetRect() const {
    Fit();
    return C_Item::GetRect();
}

QSize C_ItemText::GetSize() const {
    Fit();
    return C_Item::GetSize();
}

// Measures on every call and neither reads nor sets m_bFitted, so a pending refit still takes
// place at the next GetRect.
void C_ItemText::SetPosition(QPoint point) {
    C_Item::SetPosition(point);
    const QSize s = MeasureText();
    DoResize(s.width(), s.height());
}

void C_ItemText::SetPosSize(int x, int y, int cx, int cy) {
    (void)cx;
    (void)cy;
    SetPosition({x, y});
}

unsigned C_ItemText::OnPlaced() {
    C_FontSelector selector(this);
    // This height lacks the margins MeasureText adds; while m_bFitted is false, the next GetRect
    // replaces it with the measured size.
    DoResize(0, selector.Font().height);
    return 0;
}

// Drops the editor as well, even one in use, so a running edit has to be ended first if its text
// is wanted.
void C_ItemText::SetText(const QString& text) {
    m_strText = text;
    m_bFitted = false;
    DestroyEditor();
}

void C_ItemText::SetFontParams(const FONT_PARAMS& params) {
    if (&params != static_cast<const FONT_PARAMS*>(this))
        FONT_PARAMS::operator=(params);
    m_bFitted = false;
    DestroyEditor();
}

void C_ItemText::DestroyEditor() {
    if (!m_pEditor)
        return;
    // An editor made by Draw never gets a window; only one from BeginInPlaceEdit has to close it
    // before the object goes.
    if (m_pEditor->WindowExists())
        m_pEditor->DestroyWindow();
    m_pEditor.reset();
}

void C_ItemText::Draw(pw::Dc* dc) {
    // During an edit the editor's own window shows the text.
    if (m_pServices)
        return;
    // GetRect may refit the object, so it comes before the comparison. An editor is built for one
    // rectangle, and a moved or resized text needs a new one.
    const DocRect r = GetRect();
    if (m_pEditor && m_rectEditor != r)
        DestroyEditor();
    if (!m_pEditor) {
        m_pEditor = std::make_unique<C_MultilineEdit>(dc, &r, 0);
        m_rectEditor = r;
        m_pEditor->SetFontParams(this);
        m_pEditor->SetText(m_strText);
    }
    // The editor outlives this call but the device context may not, so it is lent for the drawing
    // and taken away again.
    m_pEditor->SetOwnerDC(dc);
    m_pEditor->DrawValue(dc);
    m_pEditor->SetOwnerDC(nullptr);
}

// A text just placed has no width yet: the editor may use the page from the object's position
// onwards in the direction the text runs, keeping the object's line height. The object refits to
// what was typed when the edit ends.
DocRect C_ItemText::EditRect(const DocRect& pageRect) const {
    DocRect r = GetRect().Normalized();
    const DocRect page = pageRect.Normalized();
    // Only the edge the text runs towards moves, and never inwards. With the object at 100 to 120
    // across a page of 0 to 2100, rotation 0 gives 100 to 2100 and rotation 1800 gives 0 to 120.
    switch (GetRotation()) {
    case 900: // upward from the bottom edge
        r.top = std::min(r.top, page.top);
        break;
    case 1800:
        r.left = std::min(r.left, page.left);
        break;
    case 2700:
        r.bottom = std::max(r.bottom, page.bottom);
        break;
    default:
        r.right = std::max(r.right, page.right);
        break;
    }
    return r;
}

// Owns the services from the call on: a refused or failed start destroys them, a successful one
// keeps them in m_pServices until the edit ends.
bool C_ItemText::BeginInPlaceEdit(std::unique_ptr<DEF_SERVICES> services, int start) {
    if (!services)
        return false;
    if (start == 0)
        return false;
    // A new edit replaces a drawing editor; one edit at a time.
    EndInPlaceEdit();
    DestroyEditor();
    pw::Dc* dc = services->GetDC();
    const DocRect r = EditRect(services->GetPageRect());
    auto editor = std::make_unique<C_MultilineEdit>(dc, &r, kEditFlags);
    editor->SetFontParams(this);
    editor->SetText(m_strText);
    editor->SetNotifySink(services.get());
    // On failure the editor goes first, while its device context and sink still exist; then the
    // context is returned. After success EndInPlaceEdit returns it.
    if (!editor->Create(0, services->GetView(), 0)) {
        editor->SetNotifySink(nullptr);
        editor.reset();
        services->ReleaseDC(dc);
        return false;
    }
    editor->SetFocus();
    editor->ShowWindow(true);
    m_pEditor = std::move(editor);
    m_rectEditor = r;
    m_pServices = std::move(services);
    return true;
}

bool C_ItemText::EndInPlaceEdit() {
    if (m_pServices && m_pEditor) {
        // The sink is a plain pointer to the services, so it is cleared before they are destroyed
        // below.
        m_pEditor->SetNotifySink(nullptr);
        pw::Dc* dc = m_pEditor->GetOwnerDC();
        m_pServices->InvalidateDocRect(GetRect());
        const QString text = m_pEditor->GetText();
        m_pServices->InvalidateDocRect(GetRect());
        m_pServices->ReleaseDC(dc);
        m_pServices.reset();
        // Comes last because it destroys the editor, from which the context and the text were
        // taken above. The rectangle is refitted at the next GetRect.
        SetText(text);
    }
    return true;
}

// The editor and the services stay in place, so typing can go on after the text is taken.
void C_ItemText::CommitInPlaceEdit() {
    if (!m_pServices || !m_pEditor)
        return;
    // Not SetText, which destroys the editor. Refitted at once: a file takes the object's size as
    // it stands, without asking GetRect.
    m_strText = m_pEditor->GetText();
    m_bFitted = false;
    Fit();
}

void C_ItemText::SaveAsDefault() {
    TextDefaults() = static_cast<const FONT_PARAMS&>(*this);
}

void C_ItemText::AddSettingsPages(C_ObjSettPageList& list) {
    C_Item::AddSettingsPages(list);
    auto page = std::make_unique<C_LegendSettingsDlg>();
    page->m_strFace = GetFace();
    // Qualified because GetSize of this class is the size of the rectangle, not of the font.
    page->m_nSize = FONT_PARAMS::GetSize();
    page->m_bBold = IsBold();
    page->m_bItalic = IsItalic();
    page->m_bUnderline = IsUnderline();
    page->m_nRotation = C_LegendSettingsDlg::IndexFromRotation(GetRotation());
    page->m_nCaptionAlign = GetAlignment();
    page->m_crColor = GetColor();
    page->m_strText = m_strText;
    list.AddPage(std::move(page));
}

void C_ItemText::ApplySettings(C_ObjSettPageList& list, std::unique_ptr<C_Backup>* out) {
    std::unique_ptr<C_Backup> parent;
    C_Item::ApplySettings(list, out ? &parent : nullptr);
    std::unique_ptr<C_Backup> own;
    if (auto* page = list.Find<C_LegendSettingsDlg>(IDD_LEGEND_SETTINGS)) {
        // Rotation and rectangle are taken before any change; the centring below compares them
        // with the result.
        const int rotation = GetRotation();
        const DocRect before = GetRect();
        const bool any =
            page->m_bFontChanged || page->m_bColorChanged || page->m_bPlaceChanged || page->m_bTextChanged;
        if (out && any)
            own = std::make_unique<backup>(this, nullptr);
        // A new turn moves the object; its position before the move goes at the end of the
        // chain, so that undo restores it before the general page's record.
        std::unique_ptr<C_Backup> moved = out && page->m_bPlaceChanged ? CreatePositionBackup() : nullptr;
        // Each group starts from the current font and changes only its own values, so attributes
        // the user left alone survive.
        if (page->m_bFontChanged) {
            FONT_PARAMS f = GetFontParams();
            f.SetFaceAndSize(page->m_strFace, std::uint16_t(page->m_nSize));
            f.SetStyle(page->m_bBold, page->m_bItalic, page->m_bUnderline, false);
            SetFontParams(f);
        }
        if (page->m_bColorChanged) {
            FONT_PARAMS f = GetFontParams();
            f.SetColor(page->m_crColor);
            SetFontParams(f);
        }
        if (page->m_bPlaceChanged) {
            FONT_PARAMS f = GetFontParams();
            // On a caption page (a field is selected too) the place value is a caption's place,
            // not this text's alignment.
            if (page->CaptionPlaceChanged() && !page->m_bCaption)
                f.SetAlignment(page->m_nCaptionAlign);
            if (page->TurnChanged())
                f.SetRotation(C_LegendSettingsDlg::RotationFromIndex(page->m_nRotation));
            SetFontParams(f);
        }
        if (page->m_bTextChanged)
            SetText(page->m_strText);
        // A new turn keeps the text's centre where it was.
        if (any && GetRotation() != rotation) {
            // This GetRect refits to the new turn. If 0 to 320 by 0 to 70 becomes 0 to 70 by 0 to
            // 320, the centres are (160, 35) and (35, 160), and the object moves by (125, -125).
            const DocRect after = GetRect();
            auto centre = [](const DocRect& r) {
                return QPoint(Sat((static_cast<long long>(r.left) + r.right) / 2),
                              Sat((static_cast<long long>(r.top) + r.bottom) / 2));
            };
            const QPoint c0 = centre(before);
            const QPoint c1 = centre(after);
            SetPosition(SatAdd(GetPosition(), SatSub(c0, c1)));
        }
        if (moved) {
            if (!parent) {
                parent = std::move(moved);
            } else {
                // Walks to the last record, since SetNext on an earlier one would replace the
                // records behind it.
                C_Backup* last = parent.get();
                while (last->GetNext())
                    last = last->GetNext();
                last->SetNext(std::move(moved));
            }
        }
    }
    if (out)
        *out = ChainBackup(std::move(own), std::move(parent));
}
