/*
 * Adds an interior brush to the line shapes, handling its defaults, settings, undo record and file
 * data after the line level has done its own. Drawing is left to the derived shapes.
 */
#include "app/model/objects/ItemWFill.h"

#include "app/model/objects/ItemDefaults.h"
#include "app/model/settings/LinesSettingsDlg.h"
#include "app/model/settings/ObjSettPageList.h"
#include "app/model/undo/ItemBackup.h"

C_ItemWFill::C_ItemWFill(std::uint8_t kind) : C_ItemLineBase(kind) {
    FILL_PARAMS::operator=(FillDefaults());
}

void C_ItemWFill::SaveAsDefault() {
    C_ItemLineBase::SaveAsDefault();
    FillDefaults() = static_cast<const FILL_PARAMS&>(*this);
}

void C_ItemWFill::AddSettingsPages(C_ObjSettPageList& list) {
    C_ItemLineBase::AddSettingsPages(list);
    auto page = std::make_unique<C_LinesSettingsDlg>();
    page->m_bHasFill = true;
    page->m_bFilled = m_bFilled != 0;
    page->m_crFill = m_crFill;
    list.AddPage(std::move(page));
}

void C_ItemWFill::ApplySettings(C_ObjSettPageList& list, std::unique_ptr<C_Backup>* out) {
    std::unique_ptr<C_Backup> parent;
    C_ItemLineBase::ApplySettings(list, out ? &parent : nullptr);
    std::unique_ptr<C_Backup> own;
    auto* page = list.Find<C_LinesSettingsDlg>(IDD_LINES_SETTINGS);
    // The page is looked up by an id the box level uses too, so it counts only if it carries fill
    // values and the user changed them. An untouched page leaves the object and its undo chain
    // alone.
    if (page && page->m_bHasFill && page->m_bFillChanged) {
        // Made before the assignments, so it holds the old fill; it covers the hatch values too.
        if (out)
            own = std::make_unique<Sbackup<C_ItemWFill, FILL_PARAMS>>(this, nullptr);
        // Hatch and hatched stay as they are.
        m_bFilled = page->m_bFilled ? 1 : 0;
        m_crFill = page->m_crFill;
    }
    if (out)
        *out = ChainBackup(std::move(own), std::move(parent));
}

void C_ItemWFill::Serialize(pw::Archive& ar) {
    C_ItemLineBase::Serialize(ar);
    if (ar.isStoring()) {
        // The version comes first, then colour, hatch, filled and hatched. The box level's data
        // follows directly, so a value added to one branch only would shift everything behind it.
        ar.writeDword(1);
        ar.writeDword(m_crFill);
        ar.writeLong(m_nHatch);
        ar.writeLong(m_bFilled);
        ar.writeLong(m_bHatched);
    } else {
        ReadVersion(ar);
        m_crFill = ar.readDword();
        m_nHatch = ar.readLong();
        m_bFilled = ar.readLong();
        m_bHatched = ar.readLong();
    }
}
