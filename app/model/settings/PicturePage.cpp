/*
 * Edits a private copy of an attached bitmap and copies it back on confirmation.
 */
#include "app/model/settings/PicturePage.h"

#include "imaging/Bitmap.h"

C_PicturePage::C_PicturePage() : C_ObjectSettingsPage(IDD_PICTURE_PAGE, 10) {}

// Defined here because deleting the unique_ptr's bitmap needs the complete type.
C_PicturePage::~C_PicturePage() = default;

void C_PicturePage::AttachPicture(CKV_Bitmap* picture) {
    m_pPicture = picture;
    m_pWorking = std::make_unique<CKV_Bitmap>();
    if (picture)
        picture->CloneBitmap(m_pWorking.get());
}

void C_PicturePage::OnOK() {
    if (m_pPicture && m_pWorking && m_pWorking->IsValid() == 1)
        m_pWorking->CloneBitmap(m_pPicture);
}
