/*
 * Loads a page's template and gives derived pages common helpers for icons, tips, font controls
 * and a preview. The template is loaded in the constructor, so a derived constructor can look up
 * controls at once. Changes in the font controls go through references straight into the caller's
 * fields, set the changed flag and ask for a repaint. The preview is painted from an event filter
 * on its frame, by a function the page installs.
 */
#include "app/dialogs/settings/SettingsPageWidget.h"

#include "app/dialogs/controls/DialogWidgets.h"
#include "app/model/settings/ObjectSettingsPage.h"

#include "app/dialogs/settings/TextControls.h"

#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QPainter>

SettingsPageWidget::SettingsPageWidget(C_ObjectSettingsPage& page, int templateId, int helpContext,
                                       QWidget* parent)
    : QWidget(parent), m_page(page), m_nHelpContext(helpContext) {
    RegisterDialogWidgets();
    // Id 0 means a page without a template: m_pTemplate stays null and Control() must not be
    // relied on. A template that fails to load throws, since derived constructors go on to use its
    // controls.
    if (templateId) {
        m_pTemplate = pw::Resources::loadDialog(templateId, this);
        if (!m_pTemplate)
            throw pw::MissingControl(QString::number(templateId), 0);
        m_pTemplate->setObjectName(QStringLiteral("d%1").arg(templateId));
        m_pTemplate->move(0, 0);
    }
}

SettingsPageWidget::~SettingsPageWidget() = default;

unsigned SettingsPageWidget::GetIDD() const {
    return m_page.GetIDD();
}

QString SettingsPageWidget::Caption() const {
    return m_pTemplate ? m_pTemplate->windowTitle() : windowTitle();
}

void SettingsPageWidget::SetIcon(int controlId, int iconId) {
    auto* button = Control<QAbstractButton>(controlId);
    const QIcon icon = pw::Resources::icon(iconId);
    // Leaves before the caption is touched, so a button without a picture keeps its letter.
    if (icon.isNull())
        return;
    button->setIcon(icon);
    // A picture replaces a one-letter caption such as "B" or "P".
    if (button->text().size() <= 1)
        button->setText(QString());
    button->setIconSize(QSize(16, 16));
}

void SettingsPageWidget::SetTip(int controlId, int stringId) {
    Control(controlId)->setToolTip(pw::Resources::string(stringId));
}

// FontFields holds references, and the handlers copy it, so the copies still write to the same
// fields after this call returns. Those fields must live as long as the controls.
void SettingsPageWidget::BindFontControls(FontFields font, const QStringList& sizeEntries) {
    constexpr int kFace = 1000;
    constexpr int kSize = 1026;
    constexpr int kTipFace = 61440;
    constexpr int kTipSize = 61485;
    auto* faces = Control<QComboBox>(kFace);
    auto* sizes = Control<QComboBox>(kSize);
    TextControls::FillFaces(faces, font.face);
    TextControls::FillSizes(sizes, sizeEntries, font.size);
    SetTip(kFace, kTipFace);
    SetTip(kSize, kTipSize);
    connect(sizes, &QComboBox::activated, this, [this, font, sizes](int index) {
        // The entry's text is turned into tenths of a millimetre, so choosing "3.5" stores 35.
        if (index >= 0)
            font.size = TextControls::SizeFromEntry(sizes->itemText(index));
        font.changed = true;
        UpdatePreview();
    });
    connect(faces, &QComboBox::activated, this, [this, font, faces](int index) {
        if (index >= 0)
            font.face = faces->itemText(index);
        font.changed = true;
        UpdatePreview();
    });

    struct Style {
        int id;
        bool& flag;
        int icon;
        int tip;
    };
    const Style styles[] = {{1177, font.bold, pw::icon::Bold, 61567},
                            {1178, font.italic, pw::icon::Italic, 61443},
                            {1179, font.underline, pw::icon::Underline, 61444}};
    for (const Style& s : styles) {
        auto* button = Control<QAbstractButton>(s.id);
        button->setChecked(s.flag);
        SetIcon(s.id, s.icon);
        SetTip(s.id, s.tip);
        // The flag is captured as a reference to the caller's bool, not to the local styles array,
        // which is gone when a click comes.
        connect(button, &QAbstractButton::clicked, this, [this, &flag = s.flag, button, font] {
            flag = !flag;
            // The data leads: the button is set from the flag, so the two agree even after a
            // checkable button has toggled itself.
            button->setChecked(flag);
            font.changed = true;
            UpdatePreview();
        });
    }
}

void SettingsPageWidget::InstallPreview(int frameId, Painter painter) {
    m_pPreview = Control(frameId);
    m_previewPainter = std::move(painter);
    m_pPreview->installEventFilter(this);
}

// Does nothing until InstallPreview has run, so the font controls also work on a page without a
// preview.
void SettingsPageWidget::UpdatePreview() {
    if (m_pPreview)
        m_pPreview->update();
}

// Paints before the frame handles the event itself; a frame of 100 x 60 pixels leaves an area of
// 96 x 56. The painter's block must end before the event goes on, because the frame then opens its
// own painter on the same widget.
bool SettingsPageWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pPreview && event->type() == QEvent::Paint && m_previewPainter) {
        QPainter painter(m_pPreview);
        m_previewPainter(painter, m_pPreview->rect().adjusted(2, 2, -2, -2));
    }
    return QWidget::eventFilter(watched, event);
}
