#pragma once

#include "app/model/document/DocumentBase.h"
#include "formula/Formula.h"
#include "platform/ui/TemplateDialog.h"

#include <QStringList>

#include <functional>

class C_FormDoc;
class C_Item;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
struct C_SettingsInfo;

// "Průvodce tvorbou vzorce" (template 334): helps the designer write a field's formula. It lists
// the formula engine's functions by category with the chosen one's description and number of
// parameters, inserts a function call or a quoted text at the caret, and takes references to other
// fields that the definition view picks for it.
//
// Two uses. Modal, on a text (SetFormulaText), which receives the edited formula on OK. Modeless,
// on the formula of one field (SetTargetField): the definition view keeps the wizard, shows it for
// its selected field and is in formula-pick mode while the window is up; on OK the field receives
// the formula. The window's place is kept in the settings between runs and program starts.
//
// The wizard reads only the catalogue of its own engine object; it never parses the formula.
class C_FormulaWizDlg : public pw::TemplateDialog, private C_DocumentView {
    Q_OBJECT
public:
    // The formula edit takes no more characters than this.
    static constexpr int kMaxFormula = 496;

    explicit C_FormulaWizDlg(QWidget* parent = nullptr);
    ~C_FormulaWizDlg() override;

    // The settings record whose formula-wizard place the window opens at and stores when it
    // closes; nullptr (the default) opens at 100, 100 and stores nothing. Not owned.
    static void SetSettings(C_SettingsInfo* settings);

    // --- modal use: called before DoModal; on OK the edited formula is written into *text.
    void SetFormulaText(QString* text);
    // Runs the dialog modally: QDialog::Accepted after OK, QDialog::Rejected otherwise.
    int DoModal();
    // Tests run the modal dialog through a function of their own that shows and drives it and
    // answers the result; an empty function restores exec().
    using ModalRunner = std::function<int(C_FormulaWizDlg&)>;
    static void SetModalRunner(ModalRunner runner);

    // --- modeless use. The field whose formula the wizard writes; its formula is put into the
    // edit and the lists are filled again. Call it before the window is shown. When the field
    // leaves its form (deleted, its page removed) while the window is up, the wizard closes as
    // if cancelled.
    void SetTargetField(C_Item* field);
    C_Item* GetTargetField() const { return m_pTarget; }
    // A field picked in the definition view: "#<id>" replaces the formula edit's selection, except
    // for the target field itself (a field does not refer to itself).
    void InsertFieldRef(unsigned id);

    // What the definition view's side hears of the modeless wizard: pickMode(true) when the window
    // shows for a target field, pickMode(false) when it goes (OK, Cancel, Escape, close box, the
    // target gone). writeFormula(field, text) on OK instead of the field taking the text itself,
    // so that the caller can record the change; it is not called when the text is unchanged.
    struct Hooks {
        std::function<void(bool on)> pickMode;
        std::function<void(C_Item* field, const QString& formula)> writeFormula;
    };
    void SetHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    // The text of the parameter count shown under a function's description.
    static QString CountText(int min, int max);
    // A text as a string constant of a formula: in double quotes, every backslash and double quote
    // in it escaped with a backslash.
    static QString QuotedText(const QString& text);

    QPlainTextEdit* FormulaEdit() const { return m_pFormula; }
    QLineEdit* TextEdit() const { return m_pText; }
    QPushButton* TextButton() const { return m_pTextButton; }
    QComboBox* CategoryCombo() const { return m_pCategories; }
    QComboBox* FunctionCombo() const { return m_pFunctions; }
    QPushButton* FunctionButton() const { return m_pFunctionButton; }
    QLabel* InfoLabel() const { return m_pInfo; }

    void setVisible(bool visible) override;
    void done(int result) override;

protected:
    void OnOK() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillLists();
    // A function's description with its count of parameters on the last line.
    QString InfoText(const QString& name) const;
    void FitInfoToLongestText();
    void OnCategoryChosen();
    void OnFunctionChosen();
    void OnInsertFunction();
    void OnInsertText();
    void ReplaceSelection(const QString& text);
    void KeepFormulaInLimits();
    void StorePlace();
    void Watch(C_FormDoc* doc);
    void OnUpdate(int hint, const C_UpdateHint& object) override;

    CKV_Formula m_catalogue;
    QString* m_pFormulaText = nullptr;
    C_Item* m_pTarget = nullptr;
    C_FormDoc* m_pWatched = nullptr;
    QStringList m_functions;
    Hooks m_hooks;
    bool m_bPicking = false;

    QPlainTextEdit* m_pFormula = nullptr;
    QLineEdit* m_pText = nullptr;
    QPushButton* m_pTextButton = nullptr;
    QComboBox* m_pCategories = nullptr;
    QComboBox* m_pFunctions = nullptr;
    QPushButton* m_pFunctionButton = nullptr;
    QLabel* m_pInfo = nullptr;
};
