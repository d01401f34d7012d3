/*
 * Holds what the option pages share: loading the template, a one-time Init on first opening, and
 * the memory of a refused control. A template that cannot be loaded makes the constructor throw,
 * so a finished page has its widget.
 */
#include "app/shell/printing/OptionsPage.h"

#include "platform/NumText.h"
#include "platform/ui/Resources.h"

#include <QLineEdit>

C_OptionsPage::C_OptionsPage(int templateId, int help, C_SettingsInfo& settings, const C_OptionsHooks& hooks)
    : m_templateId(templateId), m_help(help), m_settings(settings), m_hooks(hooks) {
    m_page = pw::Resources::loadDialog(templateId);
    if (!m_page)
        throw pw::MissingControl(QString::number(templateId), 0);
}

void C_OptionsPage::Open() {
    if (m_opened)
        return;
    m_opened = true;
    Init();
}

void C_OptionsPage::Tip(int id, int stringId) {
    C(id)->setToolTip(pw::Resources::string(stringId));
}

void C_OptionsPage::Refuse(int id) {
    m_pRefused = C(id);
    FocusRefused();
}

void C_OptionsPage::FocusRefused() {
    if (!m_pRefused)
        return;
    m_pRefused->setFocus();
    // Selecting the text lets the user type straight over the refused value.
    if (auto* edit = qobject_cast<QLineEdit*>(m_pRefused))
        edit->selectAll();
}

int ParseSigned(const QString& text) {
    return pw::parseInt(QStringView(text));
}
