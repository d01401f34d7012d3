#pragma once

#include "app/model/settings/ObjectSettingsPage.h"

#include <memory>

class CKV_Bitmap;

// The page "Úpravy" of a picture object, as data: it works on a copy of the object's picture and
// copies it back on OK. The dialog side adjusts the working picture.
class C_PicturePage : public C_ObjectSettingsPage {
public:
    C_PicturePage();
    ~C_PicturePage() override;

    // Wider and lower than the other pages, so the sheet lays itself out around it.
    DocRect GetPageRect() const override { return {0, 0, 370, 210}; }
    // A page without a picture yields no tab.
    bool IsApplicable() const override { return m_pPicture != nullptr; }

    // The working picture becomes a copy of picture, which the page does not own.
    void AttachPicture(CKV_Bitmap* picture);
    CKV_Bitmap* GetPicture() const { return m_pPicture; }
    CKV_Bitmap* GetWorkingPicture() const { return m_pWorking.get(); }
    // OK of the sheet: the working picture is copied into the attached one when it holds an
    // image; an empty working picture leaves the object's picture as it was.
    void OnOK();

private:
    CKV_Bitmap* m_pPicture = nullptr;
    std::unique_ptr<CKV_Bitmap> m_pWorking;
};
