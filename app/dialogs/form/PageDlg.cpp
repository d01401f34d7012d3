/*
 * Asks for the size of a new form and takes it from the width and height edits, so a size typed
 * without Add works too. The first format fills the edits at the start.
 */
#include "app/dialogs/form/PageDlg.h"

#include "platform/ui/DataFiles.h"
#include "platform/ui/ResourceIds.h"

#include <QLineEdit>
#include <QPushButton>

C_PageDlg::C_PageDlg(QWidget* parent) : pw::TemplateDialog(142, parent) {
    m_pEditor = new C_PageFormatEditor(page());
    if (!m_pEditor->List().formats.empty())
        m_pEditor->Select(0, true);
    else
        m_pEditor->UpdateState();
    connect(m_pEditor, &C_PageFormatEditor::doubleClicked, this, [this] { OnOK(); });
    if (auto* help = pw::findControl<QPushButton>(page(), 1434))
        connect(help, &QPushButton::clicked, this, [] { pw::openHelpTopic(pw::help::FormPropertiesFirst); });
}

void C_PageDlg::OnOK() {
    const unsigned w = ReadSizeEdit(WidthEdit());
    const unsigned h = ReadSizeEdit(HeightEdit());
    // No form is ever made with a size it cannot have.
    if (!C_PageFormatEditor::CheckSize(w, h))
        return;
    // A failed write is reported there and does not stop the dialog from closing with the size.
    m_pEditor->WriteList();
    width = int(w);
    height = int(h);
    accept();
}
