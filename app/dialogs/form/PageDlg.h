#pragma once
#include "app/dialogs/form/PageList.h"

#include "platform/ui/TemplateDialog.h"

class QLineEdit;
class QListWidget;
class QPushButton;

// "Velikost stránky": the paper size of a new form, typed or chosen from the user's list of
// formats. The list is read when the dialog is made and written back on OK; Cancel forgets every
// change to it. After OK, width and height hold the millimetres to use.
class C_PageDlg : public pw::TemplateDialog {
    Q_OBJECT
public:
    explicit C_PageDlg(QWidget* parent = nullptr);

    int width = 0;
    int height = 0;

    const C_PageList& List() const { return m_list; }
    QListWidget* FormatList() const { return m_pList; }
    QLineEdit* NameEdit() const { return m_pName; }
    QLineEdit* WidthEdit() const { return m_pWidth; }
    QLineEdit* HeightEdit() const { return m_pHeight; }
    QPushButton* AddButton() const { return m_pAdd; }
    QPushButton* DeleteButton() const { return m_pDelete; }
    QPushButton* RotateButton() const { return m_pRotate; }

protected:
    void OnOK() override;

private:
    void OnAdd();
    void OnDelete();
    void OnRotate();
    void OnSelectionChanged();
    // Enables the buttons and finds the typed name in the list, after every command but the two
    // size edits'.
    void UpdateState();
    QString TypedName() const;
    // True when both sizes are 1 to 10000 mm; otherwise says so.
    bool CheckSize(unsigned w, unsigned h);

    C_PageList m_list;
    QListWidget* m_pList = nullptr;
    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pWidth = nullptr;
    QLineEdit* m_pHeight = nullptr;
    QPushButton* m_pAdd = nullptr;
    QPushButton* m_pDelete = nullptr;
    QPushButton* m_pRotate = nullptr;
    bool m_bUpdating = false;
};

// What a size edit holds read as an unsigned number: 0 when empty or not a number.
unsigned ReadSizeEdit(const QLineEdit* edit);
