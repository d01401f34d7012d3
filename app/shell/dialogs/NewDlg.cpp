/*
 * Asks for the kind and name of a new document. The list class is registered while the base class
 * is being initialised, so the template can create the list before the constructor looks it up and
 * fills it. OnOK copies the answers into members, which callers read once the dialog has closed.
 */
#include "app/shell/dialogs/NewDlg.h"

#include "app/shell/dialogs/NewListBox.h"
#include "platform/ui/DataFiles.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kTipList = 61349;
constexpr int kTipName = 61350;

// The template names the list by its class, so the loader must know it before the template loads.
int newDialogTemplate() {
    pw::UiLoader::registerWidget(QStringLiteral("C_NewListBox"),
                                 [](QWidget* parent) { return new C_NewListBox(parent); });
    return pw::dlg::New;
}

} // namespace

C_NewDlg::C_NewDlg(QWidget* parent)
    : pw::TemplateDialog(newDialogTemplate(), parent), m_list(control<C_NewListBox>(1000)),
      m_nameEdit(control<QLineEdit>(1001)) {
    // The order must follow Choice, since selectedIndex() returns the bare row: 0 for NewForm, 1
    // for NewProject.
    m_list->AddEntry(C_NewListBox::kNewForm);
    m_list->AddEntry(C_NewListBox::kNewProject);
    m_list->setCurrentRow(0);
    m_list->setToolTip(pw::Resources::string(kTipList));
    m_nameEdit->setToolTip(pw::Resources::string(kTipName));
    connect(control<QPushButton>(1434), &QPushButton::clicked, this,
            [] { pw::openHelpTopic(pw::help::NewDocument); });
}

void C_NewDlg::OnOK() {
    m_name = m_nameEdit->text();
    m_index = m_list->currentRow();
    accept();
}
