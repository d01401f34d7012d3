#include "app/dialogs/settings/SettingsPageWidget.h"

#include "app/dialogs/controls/DialogWidgets.h"
#include "app/model/settings/ObjectSettingsPage.h"

#include "platform/ui/Resources.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>

SettingsPageWidget::SettingsPageWidget(C_ObjectSettingsPage& page, int templateId, int helpContext,
                                       QWidget* parent)
    : QWidget(parent), m_page(page), m_nHelpContext(helpContext) {
    RegisterDialogWidgets();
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

void SettingsPageWidget::InstallPreview(int frameId, Painter painter) {
    m_pPreview = Control(frameId);
    m_previewPainter = std::move(painter);
    m_pPreview->installEventFilter(this);
}

void SettingsPageWidget::UpdatePreview() {
    if (m_pPreview)
        m_pPreview->update();
}

bool SettingsPageWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pPreview && event->type() == QEvent::Paint && m_previewPainter) {
        QPainter painter(m_pPreview);
        m_previewPainter(painter, m_pPreview->rect().adjusted(2, 2, -2, -2));
    }
    return QWidget::eventFilter(watched, event);
}
