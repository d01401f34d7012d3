#pragma once

#include "platform/ui/UiLoader.h"

#include <QDialog>

#include <stdexcept>

namespace pw {

// A dialog built from a template of the resource library. The template fills the dialog, which
// takes its caption and its size; button 1 is the default button and accepts through OnOK(),
// button 2 rejects through OnCancel(), as dialogs of the original platform answered IDOK and
// IDCANCEL. Escape and the close box reject.
class TemplateDialog : public QDialog {
    Q_OBJECT
public:
    // Throws MissingTemplate when the template cannot be loaded.
    explicit TemplateDialog(int templateId, QWidget* parent = nullptr);

    int templateId() const { return m_templateId; }
    // The loaded template, the parent of every control.
    QWidget* page() const { return m_page; }

    template <class T = QWidget>
    T* control(int id) const {
        return pw::control<T>(m_page, id);
    }

protected:
    virtual void OnOK() { accept(); }
    virtual void OnCancel() { reject(); }

private:
    int m_templateId;
    QWidget* m_page = nullptr;
};

// Thrown when the resource library has no template of that id: the program cannot show the dialog
// at all, which is a fault of the build, never of the user's data.
class MissingTemplate : public std::runtime_error {
public:
    explicit MissingTemplate(int templateId)
        : std::runtime_error("the resource library has no dialog template " + std::to_string(templateId)) {}
};

} // namespace pw
