/*
 * Gives an object its outline pen: copied from the line defaults on construction, offered on a
 * settings page, taken back with an undo backup and saved behind a version number. Visibility has
 * no field of its own but lies in the sign of m_nWidth, so code that uses the width must expect
 * negative values.
 */
#include "app/model/objects/ItemLineBase.h"

#include "app/model/objects/ItemDefaults.h"
#include "app/model/settings/LinesSettingsDlg.h"
#include "app/model/settings/ObjSettPageList.h"
#include "app/model/undo/ItemBackup.h"

#include <climits>

C_ItemLineBase::C_ItemLineBase(std::uint8_t kind) : C_Item(kind) {
    // Copies the values once; later changes to the defaults don't reach this object.
    LINE_PARAMS::operator=(LineDefaults());
}

DocRect C_ItemLineBase::GetBoundRect() const {
    const DocRect r = GetRect();
    // A width of 7 gives a margin of 3 + 1 = 4. Being long long, g also widens the sums below, so
    // they can't overflow before the clamp.
    const long long g = m_nWidth / 2 + 1;
    auto clamp = [](long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
    return {clamp(r.left - g), clamp(r.top - g), clamp(r.right + g), clamp(r.bottom + g)};
}

void C_ItemLineBase::SaveAsDefault() {
    LineDefaults() = static_cast<const LINE_PARAMS&>(*this);
}

void C_ItemLineBase::AddSettingsPages(C_ObjSettPageList& list) {
    C_Item::AddSettingsPages(list);
    auto page = std::make_unique<C_LinesSettingsDlg>();
    page->m_bHasLine = true;
    page->m_nLineStyle = m_nStyle;
    page->m_nLineWidth = GetShownWidth();
    page->m_crLine = m_crLine;
    page->m_bLineVisible = IsVisible();
    list.AddPage(std::move(page));
}

void C_ItemLineBase::ApplySettings(C_ObjSettPageList& list, std::unique_ptr<C_Backup>* out) {
    std::unique_ptr<C_Backup> parent;
    C_Item::ApplySettings(list, out ? &parent : nullptr);
    std::unique_ptr<C_Backup> own;
    auto* page = list.Find<C_LinesSettingsDlg>(IDD_LINES_SETTINGS);
    if (page && page->m_bHasLine && page->m_bLineChanged) {
        // Must come before the assignments below, since the backup has to hold the old values.
        if (out)
            own = std::make_unique<Sbackup<C_ItemLineBase, LINE_PARAMS>>(this, nullptr);
        m_crLine = page->m_crLine;
        m_nStyle = page->m_nLineStyle;
        // The complement hides the line yet keeps its width: 5 becomes -6, and ~-6 is 5 again. A
        // minus sign could not mark a width of 0 as hidden.
        m_nWidth = page->m_bLineVisible ? page->m_nLineWidth : ~page->m_nLineWidth;
    }
    if (out)
        *out = ChainBackup(std::move(own), std::move(parent));
}

void C_ItemLineBase::Serialize(pw::Archive& ar) {
    C_Item::Serialize(ar);
    if (ar.isStoring()) {
        ar.writeDword(1);
        ar.writeDword(m_crLine);
        ar.writeLong(m_nWidth);
        ar.writeLong(m_nStyle);
    } else {
        ReadVersion(ar);
        m_crLine = ar.readDword();
        m_nWidth = ar.readLong();
        m_nStyle = ar.readLong();
    }
}
