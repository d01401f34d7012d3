#pragma once

#include "app/shell/projects/ProjectModel.h"
#include "platform/ui/TemplateDialog.h"

#include <QDialog>

class QTabWidget;
class QPlainTextEdit;

// The new-folder dialog (template 218): the name typed into edit 1111, not checked.
class C_AddProjectFolder : public pw::TemplateDialog {
    Q_OBJECT
public:
    explicit C_AddProjectFolder(QWidget* parent = nullptr);
    QString m_strFolderName;

protected:
    void OnOK() override;
};

// The properties of a project item: the general page (template 221) for every item and, for the
// root, the summary page (template 313) with the project's comment, stored on OK.
class C_ProjectInfoSheet : public QDialog {
    Q_OBJECT
public:
    C_ProjectInfoSheet(pw::projects::C_ProjectItem* item, QWidget* parent = nullptr);
    QTabWidget* tabs() const { return m_tabs; }
    QPlainTextEdit* commentEdit() const { return m_comment; }

    void accept() override;

private:
    pw::projects::C_ProjectItem* m_pItem;
    QTabWidget* m_tabs = nullptr;
    QPlainTextEdit* m_comment = nullptr;
};
