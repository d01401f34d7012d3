#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class C_FindSink;
class C_FormBaseView;
class QComboBox;
class QRadioButton;

// What the find dialog reads and keeps.
struct C_FindInfo {
    QString text;
    bool currentPageOnly = true;
    QStringList* history = nullptr; // not owned
    int historyLimit = 20;
};

// What the replace dialog reads and keeps.
struct C_ReplaceInfo {
    QString text;
    QString replacement;
    bool currentPageOnly = true;
    bool replaceAllUsed = false;
    QStringList* history = nullptr;        // not owned
    QStringList* replaceHistory = nullptr; // not owned
    int historyLimit = 20;
};

// Adds a text searched for (or put in) to a history, newest at the end: a text already there keeps
// its place; at the limit the oldest goes, so the history holds at most limit - 1 texts.
void AddToFindHistory(QStringList* history, const QString& text, int limit);

// The find dialog (template 197). It stays open: each "Najít" finds the next match through the
// view's search, and "Žádný další text nebyl nalezen" is said when there is none.
class C_FindDlg : public QDialog {
    Q_OBJECT
public:
    C_FindDlg(C_FindInfo* info, C_FindSink* sink, QWidget* parent);
    ~C_FindDlg() override;

    QComboBox* TextBox() const { return m_pText; }
    QRadioButton* CurrentPageRadio() const { return m_pCurrent; }
    QRadioButton* AllPagesRadio() const { return m_pAll; }
    // "Najít": reads the dialog and searches.
    void OnFind();

private:
    void ReadDialog();
    void OnScope(bool currentPage);

    QWidget* m_pTemplate = nullptr;
    C_FindInfo* m_pInfo;
    C_FindSink* m_pSink;
    QComboBox* m_pText = nullptr;
    QRadioButton* m_pCurrent = nullptr;
    QRadioButton* m_pAll = nullptr;
};

// The replace dialog (template 198).
class C_ReplaceDlg : public QDialog {
    Q_OBJECT
public:
    C_ReplaceDlg(C_ReplaceInfo* info, C_FindSink* sink, QWidget* parent);
    ~C_ReplaceDlg() override;

    QComboBox* TextBox() const { return m_pText; }
    QComboBox* ReplacementBox() const { return m_pReplacement; }
    QRadioButton* CurrentPageRadio() const { return m_pCurrent; }
    QRadioButton* AllPagesRadio() const { return m_pAll; }
    void OnFindNext();
    void OnReplace();
    void OnReplaceAll();

private:
    void ReadDialog();
    void OnScope(bool currentPage);

    QWidget* m_pTemplate = nullptr;
    C_ReplaceInfo* m_pInfo;
    C_FindSink* m_pSink;
    QComboBox* m_pText = nullptr;
    QComboBox* m_pReplacement = nullptr;
    QRadioButton* m_pCurrent = nullptr;
    QRadioButton* m_pAll = nullptr;
};

// The find (57636) and replace (57641) commands of a view: the dialog over the view, with the
// histories every view shares. Tests run the dialog without exec(): the function stands in for it.
using FindDialogRunner = std::function<int(QDialog& dialog)>;
void SetFindDialogRunner(FindDialogRunner runner);
void RunFindDialog(C_FormBaseView& view);
void RunReplaceDialog(C_FormBaseView& view);
