#pragma once
#include "app/dialogs/form/PageList.h"

#include <QObject>

class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

// The editing of the paper list that the page-size dialog and the page-size page share: the
// list box, the name and size edits, Add, Delete and Rotate of a template. It works on its own
// copy of the list, read when it is made; the window writes it back on OK.
class C_PageFormatEditor : public QObject {
    Q_OBJECT
public:
    explicit C_PageFormatEditor(QWidget* page);

    C_PageList& List() { return m_list; }
    const C_PageList& List() const { return m_list; }
    QListWidget* FormatList() const { return m_pList; }
    QLineEdit* NameEdit() const { return m_pName; }
    QLineEdit* WidthEdit() const { return m_pWidth; }
    QLineEdit* HeightEdit() const { return m_pHeight; }
    QPushButton* AddButton() const { return m_pAdd; }
    QPushButton* DeleteButton() const { return m_pDelete; }
    QPushButton* RotateButton() const { return m_pRotate; }

    // Selects the row; with show, its name and size go to the edits.
    void Select(int row, bool show);
    // Enables the buttons and finds the typed name in the list, after every command but the two
    // size edits'.
    void UpdateState();
    // True when both sizes are 1 to 10000 mm; otherwise says so.
    static bool CheckSize(unsigned w, unsigned h);
    // Writes the list; a failure is told to the user and answers false.
    bool WriteList() const;

signals:
    void doubleClicked();

private:
    void OnAdd();
    void OnDelete();
    void OnRotate();
    void ShowSelection();
    QString TypedName() const;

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
