/*
 * Wraps a loaded template page in a fixed-size dialog and routes its buttons 1 and 2 to virtual
 * handlers.
 */
#include "platform/ui/TemplateDialog.h"

#include "platform/ui/Resources.h"

#include <QPushButton>

namespace pw {

TemplateDialog::TemplateDialog(int templateId, QWidget* parent) : QDialog(parent), m_templateId(templateId) {
    m_page = Resources::loadDialog(templateId, this);
    if (!m_page)
        throw MissingTemplate(templateId);
    m_page->move(0, 0);
    setWindowTitle(m_page->windowTitle());
    setFixedSize(m_page->size());
    // findControl() answers nullptr where control() would throw, so a template may lack either
    // button.
    if (auto* ok = findControl<QPushButton>(m_page, 1)) {
        ok->setDefault(true);
        // The lambda dispatches at click time, so a subclass's OnOK() runs although the base
        // constructor connects it.
        connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    }
    if (auto* cancel = findControl<QPushButton>(m_page, 2))
        connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

} // namespace pw
