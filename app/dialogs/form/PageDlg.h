#pragma once
#include "app/dialogs/form/PageFormatEditor.h"

#include "platform/ui/TemplateDialog.h"

// "Velikost stránky": the paper size of a new form, typed or chosen from the user's list of
// formats. The list is read when the dialog is made and written back on OK; Cancel forgets every
// change to it. After OK, width and height hold the millimetres to use.
class C_PageDlg : public pw::TemplateDialog {
    Q_OBJECT
public:
    explicit C_PageDlg(QWidget* parent = nullptr);

    int width = 0;
    int height = 0;

    C_PageFormatEditor* Editor() const { return m_pEditor; }
    const C_PageList& List() const { return m_pEditor->List(); }
    QListWidget* FormatList() const { return m_pEditor->FormatList(); }
    QLineEdit* NameEdit() const { return m_pEditor->NameEdit(); }
    QLineEdit* WidthEdit() const { return m_pEditor->WidthEdit(); }
    QLineEdit* HeightEdit() const { return m_pEditor->HeightEdit(); }
    QPushButton* AddButton() const { return m_pEditor->AddButton(); }
    QPushButton* DeleteButton() const { return m_pEditor->DeleteButton(); }
    QPushButton* RotateButton() const { return m_pEditor->RotateButton(); }

protected:
    void OnOK() override;

private:
    C_PageFormatEditor* m_pEditor = nullptr;
};
