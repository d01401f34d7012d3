#pragma once

#include "app/dialogs/pictures/PictureSetDlg.h"

#include <memory>

class C_PicturePage;

// The page "Úpravy" of a picture object in the object-settings sheet: the adjustment page over a
// crop page of its own that is never shown. The user adjusts, loads, saves and undoes, but does
// not crop, here. The crop page works on the page data's working picture, which the object takes
// back after OK; Cancel leaves the object's picture as it was.
class PicturePageWidget : public C_PictureSetDlg {
    Q_OBJECT
public:
    explicit PicturePageWidget(C_PicturePage& page, QWidget* parent = nullptr);
    ~PicturePageWidget() override;

    C_PictureDlg* CropPage() const { return m_pHiddenCrop.get(); }

    // The sheet's OK: the crop page hands its working picture to the page data.
    void OnOK() override;

private:
    std::unique_ptr<C_PictureDlg> m_pHiddenCrop;
};
