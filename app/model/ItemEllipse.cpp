/*
 * Supplies the ellipse's backup object and settings pages; m_bShowEllipse is set before the page
 * moves into the list, after the inherited pages.
 */
#include "app/model/ItemEllipse.h"

#include "app/model/ItemBackup.h"
#include "app/model/LinesSettingsDlg.h"
#include "app/model/ObjSettPageList.h"

std::unique_ptr<C_Backup> C_ItemEllipse::CreateBackup() { return std::make_unique<Tbackup<C_ItemEllipse>>(this); }

void C_ItemEllipse::AddSettingsPages(C_ObjSettPageList& list) {
    C_ItemWFill::AddSettingsPages(list);
    auto page = std::make_unique<C_LinesSettingsDlg>();
    page->m_bShowEllipse = true;
    list.AddPage(std::move(page));
}
