#pragma once
#include "app/dialogs/form/PageFormatEditor.h"

#include <QDialog>

struct C_FormInfo;
class CColourPicker;
class CKV_Button;
class QPushButton;

// The page "Stránka": chooses one of the user's paper formats as the form's size and sets the
// colour of the paper, on a C_FormInfo. After OK, the record's width and height hold the
// selected format's size, or width -1 when none was selected; its paper colour the chosen one.
class C_FormPageSizePage : public QWidget {
    Q_OBJECT
public:
    explicit C_FormPageSizePage(C_FormInfo* info, QWidget* parent = nullptr);

    QWidget* Template() const { return m_pTemplate; }
    C_PageFormatEditor* Editor() const { return m_pEditor; }
    CColourPicker* Picker() const { return m_pPicker; }
    CKV_Button* Swatch() const { return m_pSwatch; }
    // Stores the choice in the record and writes the list; a selected format whose size is
    // outside 1 to 10000 mm is refused with a message and answers false.
    bool OnOK();

signals:
    // A format was double-clicked: the sheet closes with OK.
    void accepted();

private:
    C_FormInfo* m_pInfo;
    QWidget* m_pTemplate = nullptr;
    C_PageFormatEditor* m_pEditor = nullptr;
    CColourPicker* m_pPicker = nullptr;
    CKV_Button* m_pSwatch = nullptr;
};

// The page alone in its sheet, as the page-settings command shows it; OK, Cancel and Help.
class C_FormPageSizeSheet : public QDialog {
    Q_OBJECT
public:
    C_FormPageSizeSheet(const QString& caption, QWidget* parent, C_FormInfo* info);
    C_FormPageSizePage* Page() const { return m_pPage; }
    QPushButton* OkButton() const { return m_pOk; }
    void accept() override;

private:
    C_FormPageSizePage* m_pPage = nullptr;
    QPushButton* m_pOk = nullptr;
};

// The page-settings command for a form: info carries the paper colour and the page size in
// millimetres in and the choice out (width -1: keep the size). Answers true on OK.
bool RunPageSizeSheet(C_FormInfo& info, QWidget* parent);
