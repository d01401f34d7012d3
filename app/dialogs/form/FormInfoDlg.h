#pragma once
#include <cstdint>

#include <QDialog>
#include <QString>

class C_FormDoc;
class QDateTime;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// What the form-properties sheet and the page-size page show and edit, carried between the
// command and the pages for one showing.
struct C_FormInfo {
    QString pathName; // empty for a form never saved
    QString title;
    QString spare1;
    QString spare2;
    std::uint32_t paperColour = 0xFFFFFF; // 0x00BBGGRR
    QString name;
    QString author;
    QString description;
    int width = 0; // millimetres; -1 on return keeps the page size as it is
    int height = 0;
};

// Page "Obecné": the form's file on the disk. It edits nothing.
class C_FormCommonInfoPage : public QWidget {
    Q_OBJECT
public:
    explicit C_FormCommonInfoPage(C_FormInfo* info, QWidget* parent = nullptr);
    QWidget* Template() const { return m_pTemplate; }
    // "19. 3.2026  14:05:09": day, month, full year, two spaces, hour, minute, second.
    static QString FormatTime(const QDateTime& time);

private:
    QWidget* m_pTemplate = nullptr;
};

// Page "Informace": the form's name, author and description.
class C_FormFileInfoPage : public QWidget {
    Q_OBJECT
public:
    explicit C_FormFileInfoPage(C_FormInfo* info, QWidget* parent = nullptr);
    QWidget* Template() const { return m_pTemplate; }
    QLineEdit* NameEdit() const { return m_pName; }
    QLineEdit* AuthorEdit() const { return m_pAuthor; }
    QPlainTextEdit* DescriptionEdit() const { return m_pDescription; }
    // Reads the edits back into the record.
    void OnOK();

private:
    C_FormInfo* m_pInfo;
    QWidget* m_pTemplate = nullptr;
    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pAuthor = nullptr;
    QPlainTextEdit* m_pDescription = nullptr;
};

// The sheet "Vlastnosti" with the two pages; OK, Cancel and Help, no Apply.
class C_FormInfoDlg : public QDialog {
    Q_OBJECT
public:
    C_FormInfoDlg(const QString& caption, QWidget* parent, int firstPage, C_FormInfo* info);

    QTabWidget* Tabs() const { return m_pTabs; }
    C_FormCommonInfoPage* CommonPage() const { return m_pCommon; }
    C_FormFileInfoPage* FilePage() const { return m_pFile; }
    QPushButton* OkButton() const { return m_pOk; }
    QPushButton* CancelButton() const { return m_pCancel; }
    QPushButton* HelpButton() const { return m_pHelp; }
    void accept() override;

private:
    void OnHelp();

    QTabWidget* m_pTabs = nullptr;
    C_FormCommonInfoPage* m_pCommon = nullptr;
    C_FormFileInfoPage* m_pFile = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;
    QPushButton* m_pHelp = nullptr;
};

// The form-properties command (33006) for the form: shows the sheet and on OK stores the three
// texts in the form's description, marking the form modified when they changed. Answers true when
// the description changed (the view then repaints).
bool RunFormProperties(C_FormDoc& doc, QWidget* parent);
