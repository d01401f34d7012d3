/*
 * Collects picture adjustments on a settings page and applies them to the picture held by the crop
 * page, which also keeps the single undo copy. Load and save are handed to the crop page too; this
 * page holds no picture of its own. After a change the handlers let the crop page rebuild its
 * rendering, draw the overview into this page's frame, reset the progress bar and refresh the
 * labels and buttons. m_pCropPage is assigned after construction, so the handlers cope with null.
 */
#include "app/dialogs/pictures/PictureSetDlg.h"

#include "app/dialogs/pictures/PictureDlg.h"
#include "app/dialogs/settings/ColourRow.h"

#include "imaging/Bitmap.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>

namespace {

enum : int {
    kFrame = 1250,
    kProgress = 1304,
    kBrightness = 1308,
    kContrast = 1309,
    kChangeColours = 1025,
    kNegative = 1026,
    kSurroundingSwatch = 1297,
    kFilterSwatch = 1298,
    kSurroundingPicker = 1379,
    kFilterPicker = 1380,
    kLoad = 1248,
    kApply = 1268,
    kSave = 1307,
    kUndo = 1063,
    kWidth = 1112,
    kHeight = 1111,
    kDepth = 1055,
};

// In the order of PICTURE_ADJUSTMENTS::Depth and ::Turn; the first of each means "no change".
constexpr int kDepthRadios[] = {1097, 1265, 1264, 1266, 1267, 1096};
constexpr int kTurnRadios[] = {1104, 1157, 1106, 1159, 1098, 1270};

constexpr ColourRef kBlack = 0x000000;
constexpr ColourRef kWhite = 0xFFFFFF;

// Tooltips: control, string.
constexpr int kTips[][2] = {
    {1097, 61390}, {1265, 61390}, {1264, 61390}, {1266, 61390}, {1267, 61390}, {1096, 61390},
    {1025, 61391}, {1379, 61392}, {1380, 61393}, {1308, 61394}, {1309, 61395}, {1104, 61396},
    {1157, 61396}, {1106, 61396}, {1159, 61396}, {1098, 61396}, {1270, 61396}, {1026, 61397},
    {1248, 61383}, {1268, 61398}, {1307, 61385}, {1063, 61386},
};

QString DepthName(int depth) {
    switch (depth) {
    case CD_MONOCHROME:
        return pw::Resources::string(61254);
    case CD_16COLORS:
        return pw::Resources::string(61253);
    case CD_256COLORS:
        return pw::Resources::string(61252);
    case CD_GRAYSCALE:
        return pw::Resources::string(61255);
    default:
        return pw::Resources::string(61256);
    }
}

} // namespace

C_PictureSetDlg::C_PictureSetDlg(C_ObjectSettingsPage& page, QWidget* parent)
    : SettingsPageWidget(page, IDD, pw::help::PictureAdjust, parent) {
    m_progress = Control<QProgressBar>(kProgress);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_sliderBrightness = Control<QSlider>(kBrightness);
    m_sliderContrast = Control<QSlider>(kContrast);
    // The sliders start at 0, the neutral middle. From there an arrow key moves to 10 or -10 and a
    // page step to 50 or -50, so two page steps reach an end.
    for (QSlider* s : {m_sliderBrightness, m_sliderContrast}) {
        s->setRange(-100, 100);
        s->setValue(0);
        s->setTickInterval(5);
        s->setTickPosition(QSlider::TicksBelow);
        s->setPageStep(50);
        s->setSingleStep(10);
    }

    auto group = [this](const int(&ids)[6]) {
        auto* g = new QButtonGroup(this);
        g->setExclusive(true);
        // The id is the index i, so checkedId() can be cast straight to the enum; for example
        // 1264, at index 2, yields Depth(2). Reordering the id arrays would therefore change what
        // a button selects.
        for (int i = 0; i < 6; ++i)
            g->addButton(Control<QAbstractButton>(ids[i]), i);
        g->button(0)->setChecked(true);
        return g;
    };
    m_pDepthGroup = group(kDepthRadios);
    m_pTurnGroup = group(kTurnRadios);
    m_pChangeColours = Control<QCheckBox>(kChangeColours);
    m_pNegative = Control<QCheckBox>(kNegative);
    m_pChangeColours->setChecked(false);
    m_pNegative->setChecked(false);

    // The two colours of the colour change. "Automatická" stands for the colour each starts with.
    m_pSurrounding = new ColourRow(this, kSurroundingSwatch, kSurroundingPicker, 0, m_crSurrounding);
    m_pFilter = new ColourRow(this, kFilterSwatch, kFilterPicker, 0, m_crFilter);
    connect(m_pSurrounding, &ColourRow::colourChosen, this, [this](ColourRef colour) {
        // kAutomaticColour is a marker and is swapped for a real colour before storing, because
        // Choices() passes the field on as it stands.
        m_crSurrounding = colour == kAutomaticColour ? kBlack : colour;
        m_pSurrounding->Picker()->SetColour(m_crSurrounding);
        m_pSurrounding->ShowColour(m_crSurrounding);
    });
    connect(m_pFilter, &ColourRow::colourChosen, this, [this](ColourRef colour) {
        m_crFilter = colour == kAutomaticColour ? kWhite : colour;
        m_pFilter->Picker()->SetColour(m_crFilter);
        m_pFilter->ShowColour(m_crFilter);
    });

    m_pUndoButton = Control<QPushButton>(kUndo);
    m_pSaveButton = Control<QPushButton>(kSave);
    m_pUndoButton->setEnabled(false);
    m_pSaveButton->setEnabled(false);
    connect(Control<QPushButton>(kApply), &QPushButton::clicked, this, &C_PictureSetDlg::ApplyAdjustments);
    connect(Control<QPushButton>(kLoad), &QPushButton::clicked, this, &C_PictureSetDlg::OnLoad);
    connect(m_pSaveButton, &QPushButton::clicked, this, &C_PictureSetDlg::OnSave);
    connect(m_pUndoButton, &QPushButton::clicked, this, &C_PictureSetDlg::OnUndo);

    m_pWidthLabel = Control<QLabel>(kWidth);
    m_pHeightLabel = Control<QLabel>(kHeight);
    m_pDepthLabel = Control<QLabel>(kDepth);

    for (const auto& tip : kTips)
        SetTip(tip[0], tip[1]);
    // No crop page is attached yet, so this shows N/A and leaves undo and save disabled;
    // showEvent() refreshes them.
    UpdateInfo();
}

C_PictureSetDlg::~C_PictureSetDlg() = default;

CKV_Bitmap* C_PictureSetDlg::Working() const {
    return m_pCropPage ? m_pCropPage->m_pWorking.get() : nullptr;
}

bool C_PictureSetDlg::HasImage() const {
    const CKV_Bitmap* w = Working();
    // A missing crop page, a missing picture and a picture without an image all give false.
    return w && w->IsValid() == 1;
}

PICTURE_ADJUSTMENTS C_PictureSetDlg::Choices() const {
    PICTURE_ADJUSTMENTS a;
    // checkedId() is -1 when no button is checked; max() turns that into 0, the no-change entry.
    a.turn = PICTURE_ADJUSTMENTS::Turn(std::max(0, m_pTurnGroup->checkedId()));
    a.depth = PICTURE_ADJUSTMENTS::Depth(std::max(0, m_pDepthGroup->checkedId()));
    a.changeColours = m_pChangeColours->isChecked();
    a.surrounding = m_crSurrounding;
    a.filter = m_crFilter;
    a.negative = m_pNegative->isChecked();
    a.brightness = m_sliderBrightness->value();
    a.contrast = m_sliderContrast->value();
    return a;
}

void C_PictureSetDlg::ResetChoices() {
    m_pTurnGroup->button(0)->setChecked(true);
    m_pDepthGroup->button(0)->setChecked(true);
    m_pChangeColours->setChecked(false);
    m_pNegative->setChecked(false);
    m_sliderBrightness->setValue(0);
    m_sliderContrast->setValue(0);
}

void C_PictureSetDlg::ApplyAdjustments() {
    CKV_Bitmap* w = Working();
    if (!w || w->IsValid() != 1)
        return;
    // The choices must be copied before ResetChoices() clears the controls. The reset keeps a
    // second press from applying, say, brightness 20 on top of the first 20.
    const PICTURE_ADJUSTMENTS choices = Choices();
    ResetChoices();
    if (!choices.IsEmpty()) {
        w->SetProgressBar(C_PictureDlg::ProgressTo(m_progress));
        // The copy has to be taken before the adjustments, which change the working picture in
        // place. It replaces an older undo picture, so just one step can be taken back.
        std::unique_ptr<CKV_Bitmap> before(w->Duplicate());
        ApplyPictureAdjustments(*w, choices);
        // The whole press is one step back: the picture as it was before any of the choices.
        m_pCropPage->m_pUndo = std::move(before);
        PictureChanged();
    }
    m_progress->setValue(0);
    UpdateInfo();
}

void C_PictureSetDlg::OnUndo() {
    if (!m_pCropPage || !m_pCropPage->m_pUndo)
        return;
    // The current picture is destroyed by this move, so an undo cannot itself be undone; m_pUndo
    // is left null and UpdateInfo() disables the button.
    m_pCropPage->m_pWorking = std::move(m_pCropPage->m_pUndo);
    m_pCropPage->m_pUndo.reset();
    // The progress callback is set on the picture object, so the restored one has to be pointed at
    // this page's bar.
    m_pCropPage->m_pWorking->SetProgressBar(C_PictureDlg::ProgressTo(m_progress));
    PictureChanged();
    m_progress->setValue(0);
    UpdateInfo();
}

void C_PictureSetDlg::OnLoad() {
    if (!m_pCropPage)
        return;
    m_pCropPage->OnLoad();
    // The dialog may have been cancelled; a picture loaded earlier then still passes this test and
    // goes through the same refresh.
    if (HasImage()) {
        Working()->SetProgressBar(C_PictureDlg::ProgressTo(m_progress));
        PictureChanged();
    }
    m_progress->setValue(0);
    UpdateInfo();
}

void C_PictureSetDlg::OnSave() {
    if (HasImage()) {
        m_pCropPage->OnSave();
        Working()->SetProgressBar(C_PictureDlg::ProgressTo(m_progress));
        PictureChanged();
    }
    m_progress->setValue(0);
    UpdateInfo();
}

void C_PictureSetDlg::PictureChanged() {
    // The rendering must be rebuilt before it is drawn here, as DrawPicture() paints from it.
    // m_pCropPage is not tested: callers have already checked it, directly or through a non-null
    // working picture.
    m_pCropPage->RebuildFromPicture();
    m_pCropPage->DrawPicture(this);
    ClearPictureFrame();
}

void C_PictureSetDlg::UpdateInfo() {
    // Undo depends on the undo copy alone, whatever the working picture holds; save needs a valid
    // image.
    m_pUndoButton->setEnabled(m_pCropPage && m_pCropPage->m_pUndo);
    m_pSaveButton->setEnabled(HasImage());
    QString width = QStringLiteral("N/A"), height = width, depth = width;
    if (HasImage()) {
        width = QString::number(Working()->GetWidth());
        height = QString::number(Working()->GetHeight());
        depth = DepthName(Working()->GetColorDepth());
    }
    m_pWidthLabel->setText(width);
    m_pHeightLabel->setText(height);
    m_pDepthLabel->setText(depth);
}

void C_PictureSetDlg::ClearPictureFrame() {
    Control(kFrame)->update();
}

void C_PictureSetDlg::showEvent(QShowEvent* event) {
    SettingsPageWidget::showEvent(event);
    // The crop page may have changed the picture while this page was hidden.
    if (m_pCropPage)
        m_pCropPage->DrawPicture(this);
    // This runs with or without a crop page; without one the labels read N/A.
    UpdateInfo();
}
