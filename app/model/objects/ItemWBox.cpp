/*
 * Adds rounded corners to the filled shape: their defaults, settings, undo record, drawing and
 * file data. Each override except Draw runs the fill level first and then handles only the corner
 * values, so pages, records and archive data stack up level by level. Draw stands alone and uses
 * the pen, the brush and the corners together.
 */
#include "app/model/objects/ItemWBox.h"

#include "app/model/objects/BrushSelector.h"
#include "app/model/objects/ItemDefaults.h"
#include "app/model/objects/PenSelector.h"
#include "app/model/settings/LinesSettingsDlg.h"
#include "app/model/settings/ObjSettPageList.h"
#include "app/model/undo/ItemBackup.h"

C_ItemWBox::C_ItemWBox(std::uint8_t kind) : C_ItemWFill(kind) {
    BOX_PARAMS::operator=(BoxDefaults());
}

void C_ItemWBox::SaveAsDefault() {
    C_ItemWFill::SaveAsDefault();
    BoxDefaults() = static_cast<const BOX_PARAMS&>(*this);
}

void C_ItemWBox::AddSettingsPages(C_ObjSettPageList& list) {
    C_ItemWFill::AddSettingsPages(list);
    // The fill level adds a page of the same class. The m_bHas flags tell which groups of values a
    // page really carries, and ApplySettings tests them.
    auto page = std::make_unique<C_LinesSettingsDlg>();
    page->m_bHasBox = true;
    page->m_bRounded = m_bRounded != 0;
    page->m_sizeRadius = m_sizeCorner;
    page->m_bSameRadius = m_bSame != 0;
    page->m_bShowBox = true;
    list.AddPage(std::move(page));
}

void C_ItemWBox::ApplySettings(C_ObjSettPageList& list, std::unique_ptr<C_Backup>* out) {
    std::unique_ptr<C_Backup> parent;
    C_ItemWFill::ApplySettings(list, out ? &parent : nullptr);
    std::unique_ptr<C_Backup> own;
    auto* page = list.Find<C_LinesSettingsDlg>(IDD_LINES_SETTINGS);
    if (page && page->m_bHasBox && page->m_bBoxChanged) {
        // The undo record copies the corner values, so it is made before they are overwritten.
        // Without out no record is made.
        if (out)
            own = std::make_unique<Sbackup<C_ItemWBox, BOX_PARAMS>>(this, nullptr);
        m_bRounded = page->m_bRounded ? 1 : 0;
        m_sizeCorner = page->m_sizeRadius;
        m_bSame = page->m_bSameRadius ? 1 : 0;
    }
    if (out)
        *out = ChainBackup(std::move(own), std::move(parent));
}

void C_ItemWBox::Draw(pw::Dc* dc) {
    // The selectors live until the drawing is done; leaving the function puts the previous pen
    // back into the device context.
    C_PenSelector pen(this);
    C_BrushSelector brush(this);
    pen.Select(dc);
    brush.Select(dc);
    if (m_bRounded)
        dc->drawRoundRect(GetRect().ToQRect(), m_sizeCorner);
    else
        dc->drawRectangle(GetRect().ToQRect());
}

void C_ItemWBox::Serialize(pw::Archive& ar) {
    C_ItemWFill::Serialize(ar);
    if (ar.isStoring()) {
        // A version number precedes the values and ReadVersion takes it back. The order is rounded
        // flag, corner width, corner height, same-radius flag, and both branches must keep it.
        ar.writeDword(1);
        ar.writeLong(m_bRounded);
        ar.writeLong(m_sizeCorner.width());
        ar.writeLong(m_sizeCorner.height());
        ar.writeLong(m_bSame);
    } else {
        ReadVersion(ar);
        m_bRounded = ar.readLong();
        const int cx = ar.readLong();
        const int cy = ar.readLong();
        m_sizeCorner = {cx, cy};
        m_bSame = ar.readLong();
    }
}
