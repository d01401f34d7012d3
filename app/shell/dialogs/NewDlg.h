#pragma once

#include "platform/ui/TemplateDialog.h"

class C_NewListBox;
class QLineEdit;

// "Nový" (template 131): what to create (a form or a project) and the name of the new document.
// The dialog only asks; after OK the caller creates what selectedIndex() names and gives it
// documentName() when that is not empty.
class C_NewDlg : public pw::TemplateDialog {
    Q_OBJECT
public:
    enum Choice { NewForm = 0, NewProject = 1 };

    explicit C_NewDlg(QWidget* parent = nullptr);

    int DoModal() { return exec(); }
    // What OK read: the index of the selected entry and the typed name.
    int selectedIndex() const { return m_index; }
    QString documentName() const { return m_name; }

    C_NewListBox* list() const { return m_list; }
    QLineEdit* nameEdit() const { return m_nameEdit; }

protected:
    void OnOK() override;

private:
    C_NewListBox* m_list;
    QLineEdit* m_nameEdit;
    int m_index = -1;
    QString m_name;
};
