/*
 * Runs the adjustment page on a crop dialog that is never shown, set as m_pCropPage before
 * UpdateInfo() runs; OK is passed on to that dialog.
 */
#include "app/dialogs/settings/PicturePageWidget.h"

#include "app/dialogs/pictures/PictureDlg.h"

#include "app/model/settings/PicturePage.h"

PicturePageWidget::PicturePageWidget(C_PicturePage& page, QWidget* parent)
    : C_PictureSetDlg(page, parent), m_pHiddenCrop(std::make_unique<C_PictureDlg>(page.GetWorkingPicture())) {
    m_pCropPage = m_pHiddenCrop.get();
    UpdateInfo();
}

PicturePageWidget::~PicturePageWidget() = default;

void PicturePageWidget::OnOK() {
    m_pHiddenCrop->OnOK();
}
