#pragma once

#include "app/dialogs/pictures/PictureAdjustments.h"
#include "app/dialogs/settings/SettingsPageWidget.h"

class C_PictureDlg;
class ColourRow;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;

// The adjustment page "Úpravy" (template 235): colour depth, colour change, brightness and
// contrast, turning, mirroring or flipping and the negative, applied together by "Provést" in one
// fixed order and undone as one step. It also loads, saves and undoes, and shows the picture's
// width, height and colour depth.
//
// The page owns no picture: it edits the working picture of a crop page, which its owner names in
// m_pCropPage before the page is shown. Loading, saving, the overview and the one level of undo
// are the crop page's, so a change made on either page is seen, and can be undone, on the other.
class C_PictureSetDlg : public SettingsPageWidget {
    Q_OBJECT
public:
    static constexpr int IDD = 235;

    explicit C_PictureSetDlg(C_ObjectSettingsPage& page, QWidget* parent = nullptr);
    ~C_PictureSetDlg() override;

    // The crop page whose working picture this page edits; not owned.
    C_PictureDlg* m_pCropPage = nullptr;

    // "Provést": applies what the controls ask for to the crop page's working picture, keeps the
    // state before as the crop page's undo picture when anything was chosen, and resets the
    // choices (the two colours stay).
    void ApplyAdjustments();
    // "&Zpět", "&Nahrát ..." and "&Uložit ...".
    void OnUndo();
    void OnLoad();
    void OnSave();
    // The undo button's state and the picture's width, height and colour depth.
    void UpdateInfo();
    // Repaints the picture frame from the crop page's current picture.
    void ClearPictureFrame();

    // The choices the controls show.
    PICTURE_ADJUSTMENTS Choices() const;
    ColourRef SurroundingColour() const { return m_crSurrounding; }
    ColourRef FilterColour() const { return m_crFilter; }

    QProgressBar* Progress() const { return m_progress; }
    QSlider* BrightnessSlider() const { return m_sliderBrightness; }
    QSlider* ContrastSlider() const { return m_sliderContrast; }
    ColourRow* SurroundingRow() const { return m_pSurrounding; }
    ColourRow* FilterRow() const { return m_pFilter; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    CKV_Bitmap* Working() const;
    bool HasImage() const;
    // After the crop page's working picture changed: the crop page renders it again and the
    // overview here follows.
    void PictureChanged();
    void ResetChoices();

    QProgressBar* m_progress = nullptr;
    QSlider* m_sliderBrightness = nullptr;
    QSlider* m_sliderContrast = nullptr;
    QButtonGroup* m_pDepthGroup = nullptr;
    QButtonGroup* m_pTurnGroup = nullptr;
    QCheckBox* m_pChangeColours = nullptr;
    QCheckBox* m_pNegative = nullptr;
    QPushButton* m_pUndoButton = nullptr;
    QPushButton* m_pSaveButton = nullptr;
    QLabel* m_pWidthLabel = nullptr;
    QLabel* m_pHeightLabel = nullptr;
    QLabel* m_pDepthLabel = nullptr;
    ColourRow* m_pSurrounding = nullptr;
    ColourRow* m_pFilter = nullptr;
    ColourRef m_crSurrounding = 0x000000;
    ColourRef m_crFilter = 0xFFFFFF;
};
