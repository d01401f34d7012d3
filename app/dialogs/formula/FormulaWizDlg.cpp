/*
 * Edits a formula text with the help of the engine's function catalogue. FillLists loads
 * categories and functions, and a choice runs down from category to function to the info label.
 * The insert buttons and InsertFieldRef go through ReplaceSelection, and the changed text then
 * triggers KeepFormulaInLimits. For a target field on a page, setVisible starts watching the
 * document and turns pick mode on; done undoes both, whether it comes from OnOK, a cancel or
 * OnUpdate. The settings and the modal runner are static, so wizards share them.
 */
#include "app/dialogs/formula/FormulaWizDlg.h"

#include "app/dialogs/settings/TextControls.h"
#include "app/model/appsettings/SettingsInfo.h"
#include "app/model/document/FormDoc.h"
#include "app/model/document/Page.h"
#include "app/model/fields/ItemColumn.h"
#include "app/model/objects/Item.h"

#include "platform/ui/DataFiles.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>

#include <algorithm>

namespace {

constexpr int kFormula = 1111;
constexpr int kText = 1406;
constexpr int kTextButton = 1405;
constexpr int kCategories = 1425;
constexpr int kFunctions = 1395;
constexpr int kFunctionButton = 1404;
constexpr int kInfo = 1423;
constexpr int kHelp = 1434;

C_SettingsInfo* s_settings = nullptr;
C_FormulaWizDlg::ModalRunner s_modalRunner;

C_Page* PageOf(C_Item* item) {
    return item ? dynamic_cast<C_Page*>(item->GetContext()) : nullptr;
}

} // namespace

void C_FormulaWizDlg::SetSettings(C_SettingsInfo* settings) {
    s_settings = settings;
}

void C_FormulaWizDlg::SetModalRunner(ModalRunner runner) {
    s_modalRunner = std::move(runner);
}

int C_FormulaWizDlg::DoModal() {
    return s_modalRunner ? s_modalRunner(*this) : exec();
}

C_FormulaWizDlg::C_FormulaWizDlg(QWidget* parent) : pw::TemplateDialog(pw::dlg::FormulaWizard, parent) {
    m_pFormula = control<QPlainTextEdit>(kFormula);
    m_pText = control<QLineEdit>(kText);
    m_pTextButton = control<QPushButton>(kTextButton);
    m_pCategories = control<QComboBox>(kCategories);
    m_pFunctions = control<QComboBox>(kFunctions);
    m_pFunctionButton = control<QPushButton>(kFunctionButton);
    m_pInfo = control<QLabel>(kInfo);

    // The order must follow the tip strings, whose ids run on from FormulaWizardTipFirst: entry 0
    // takes the first id, entry 5 the first plus 5.
    QWidget* const tipped[] = {m_pFormula,    m_pText,      m_pTextButton,
                               m_pCategories, m_pFunctions, m_pFunctionButton};
    for (int i = 0; i < 6; ++i)
        tipped[i]->setToolTip(pw::Resources::string(pw::str::FormulaWizardTipFirst + i));

    // The buttons beside the edits must not take Enter from the default button.
    m_pTextButton->setAutoDefault(false);
    m_pFunctionButton->setAutoDefault(false);
    m_pFormula->installEventFilter(this);

    // activated fires only on a choice by the user, so code that sets an index has to call the
    // handler itself, as FillLists and OnCategoryChosen do.
    connect(m_pCategories, &QComboBox::activated, this, [this] { OnCategoryChosen(); });
    connect(m_pFunctions, &QComboBox::activated, this, [this] { OnFunctionChosen(); });
    connect(m_pFunctionButton, &QPushButton::clicked, this, [this] { OnInsertFunction(); });
    connect(m_pTextButton, &QPushButton::clicked, this, [this] { OnInsertText(); });
    // textChanged also fires for text inserted by code, so function calls, quoted texts and field
    // references are held to the limits like typed text.
    connect(m_pFormula, &QPlainTextEdit::textChanged, this, [this] { KeepFormulaInLimits(); });
    connect(m_pText, &QLineEdit::textEdited, this, [this] { TextControls::KeepCp1250(m_pText); });
    if (auto* help = control<QPushButton>(kHelp))
        connect(help, &QPushButton::clicked, this, [] { pw::openHelpTopic(pw::help::FormulaWizard); });

    // Measuring leaves the last function's text in the label, so FillLists has to come afterwards
    // to show the chosen one's.
    FitInfoToLongestText();
    FillLists();
}

QString C_FormulaWizDlg::InfoText(const QString& name) const {
    QString category;
    QString description;
    m_catalogue.GetFuncInfo(&name, &category, &description);
    int min = -1;
    int max = -1;
    m_catalogue.GetFuncParamsNum(&name, &min, &max);
    return description + QLatin1Char('\n') + CountText(min, max);
}

void C_FormulaWizDlg::FitInfoToLongestText() {
    // The template's box holds two or three lines; the longest description with its count line
    // must show whole, so the box and what stands below it make room.
    QStringList names;
    m_catalogue.GetFuncList(&names);
    int needed = 0;
    for (const QString& name : names) {
        m_pInfo->setText(InfoText(name));
        needed = std::max(needed, m_pInfo->heightForWidth(m_pInfo->width()));
    }
    const QRect info = m_pInfo->geometry();
    // A label 40 high that needs 65 gives grow = 25. The label and a sibling that encloses it get
    // 25 taller, siblings that start at its bottom edge or lower move down by 25, and the others
    // stay where they are.
    const int grow = needed - info.height();
    if (grow <= 0)
        return;
    for (QWidget* w : page()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect r = w->geometry();
        if (w == m_pInfo || (r.contains(info.topLeft()) && r.bottom() >= info.bottom()))
            w->resize(r.width(), r.height() + grow);
        else if (r.top() >= info.bottom())
            w->move(r.left(), r.top() + grow);
    }
    page()->resize(page()->width(), page()->height() + grow);
    setFixedSize(page()->size());
}

C_FormulaWizDlg::~C_FormulaWizDlg() {
    // A window that goes with its view keeps its place too.
    if (isVisible())
        StorePlace();
    // The document must not keep a pointer to a view that no longer exists.
    Watch(nullptr);
}

void C_FormulaWizDlg::SetFormulaText(QString* text) {
    m_pFormulaText = text;
    if (text) {
        // With its signals blocked, the edit does not run KeepFormulaInLimits on text that is only
        // being loaded.
        const QSignalBlocker block(m_pFormula);
        m_pFormula->setPlainText(*text);
    }
}

void C_FormulaWizDlg::SetTargetField(C_Item* field) {
    m_pTarget = field;
    if (C_ItemColumn* column = field ? field->GetColumn() : nullptr) {
        QString formula;
        column->GetFormula(&formula);
        const QSignalBlocker block(m_pFormula);
        m_pFormula->setPlainText(formula);
        m_pFormula->moveCursor(QTextCursor::End);
    }
    C_Page* page = PageOf(field);
    // A hidden wizard watches nothing; setVisible starts the watch when the window shows. If the
    // window is already up, the watch moves to the new field's document, or ends when there is
    // none.
    Watch(isVisible() && page ? page->GetDocument() : nullptr);
    FillLists();
}

void C_FormulaWizDlg::InsertFieldRef(unsigned id) {
    if (C_ItemColumn* column = m_pTarget ? m_pTarget->GetColumn() : nullptr;
        column && column->GetFieldId() == id)
        return;
    ReplaceSelection(QStringLiteral("#%1").arg(id));
    activateWindow();
    m_pFormula->setFocus(Qt::OtherFocusReason);
}

// 0 and 0 give the text for no parameters, 2 and 2 a single number, 1 and 3 the range "1 - 3".
// Equal negative values, such as the -1 that InfoText starts from, match no case and give an empty
// text.
QString C_FormulaWizDlg::CountText(int min, int max) {
    if (min == 0 && max == 0)
        return QStringLiteral("žádné parametry");
    if (min == max && min >= 1)
        return QStringLiteral("počet parametrů: %1").arg(min);
    if (min != max)
        return QStringLiteral("počet parametrů: %1 - %2").arg(min).arg(max);
    return QString();
}

QString C_FormulaWizDlg::QuotedText(const QString& text) {
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted += QLatin1Char('"');
    for (const QChar c : text) {
        // The text a"b becomes "a\"b", and a lone backslash becomes "\\".
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return quoted;
}

void C_FormulaWizDlg::FillLists() {
    {
        const QSignalBlocker block(m_pCategories);
        m_pCategories->clear();
        QStringList categories;
        m_catalogue.GetCathegoryList(&categories);
        // The entry for all functions goes last, so index 0 is the catalogue's first category, or
        // this entry when the catalogue has none.
        categories << pw::Resources::string(pw::str::AllFunctions);
        m_pCategories->addItems(categories);
        m_pCategories->setCurrentIndex(0);
    }
    m_catalogue.GetFuncList(&m_functions);
    OnCategoryChosen();
}

// Filters m_functions, which FillLists must have filled, then selects the first name and refreshes
// the info label. Names are put in upper case here, and that form is what later goes back to the
// catalogue and into the formula.
void C_FormulaWizDlg::OnCategoryChosen() {
    const QString chosen = m_pCategories->currentText();
    const bool all = chosen == pw::Resources::string(pw::str::AllFunctions);
    QStringList names;
    for (const QString& name : m_functions) {
        // Asked afresh for each function: one without a catalogue entry belongs to no category
        // and is listed only among all functions.
        QString category;
        m_catalogue.GetFuncInfo(&name, &category, nullptr);
        if (all || (!category.isEmpty() && category == chosen))
            names << name.toUpper();
    }
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    {
        const QSignalBlocker block(m_pFunctions);
        m_pFunctions->clear();
        m_pFunctions->addItems(names);
        m_pFunctions->setCurrentIndex(names.isEmpty() ? -1 : 0);
    }
    OnFunctionChosen();
}

void C_FormulaWizDlg::OnFunctionChosen() {
    const QString name = m_pFunctions->currentText();
    if (name.isEmpty()) {
        m_pInfo->clear();
        return;
    }
    m_pInfo->setText(InfoText(name));
}

void C_FormulaWizDlg::OnInsertFunction() {
    const QString name = m_pFunctions->currentText();
    if (name.isEmpty())
        return;
    int min = -1;
    int max = -1;
    m_catalogue.GetFuncParamsNum(&name, &min, &max);
    // A function without parameters, or one whose maximum is still -1, goes in as its bare name,
    // without parentheses.
    if (max < 1) {
        ReplaceSelection(name);
    } else {
        // The former selection becomes the first argument and stays selected; without one the
        // caret stands between the parentheses.
        QTextCursor cursor = m_pFormula->textCursor();
        const QString selected = cursor.selectedText();
        ReplaceSelection(name + QLatin1Char('(') + selected + QLatin1Char(')'));
        // textCursor() returns a copy, so the caret is fetched again after the insertion. If the
        // edit holds only a selected #12, a function named ABS gives ABS(#12) with the caret at 8;
        // end is 7, the start is 7 - 3 = 4, and #12 is selected again. Without a selection both
        // ends fall just before the closing parenthesis.
        cursor = m_pFormula->textCursor();
        const int end = std::max(0, cursor.position() - 1);
        cursor.setPosition(std::max(0, end - int(selected.size())));
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        m_pFormula->setTextCursor(cursor);
        m_pFormula->ensureCursorVisible();
    }
    m_pFormula->setFocus(Qt::OtherFocusReason);
}

void C_FormulaWizDlg::OnInsertText() {
    ReplaceSelection(QuotedText(m_pText->text()));
    m_pFormula->setFocus(Qt::OtherFocusReason);
}

void C_FormulaWizDlg::ReplaceSelection(const QString& text) {
    m_pFormula->textCursor().insertText(text);
}

void C_FormulaWizDlg::KeepFormulaInLimits() {
    TextControls::KeepCp1250(m_pFormula);
    const QString text = m_pFormula->toPlainText();
    if (text.size() <= kMaxFormula)
        return;
    // What went in last is what does not fit: the characters just before the caret go.
    const int excess = int(text.size()) - kMaxFormula;
    QTextCursor cursor = m_pFormula->textCursor();
    // Of 500 characters with the caret at 300, those from 296 to 299 go. The maximum covers a
    // caret closer to the start than the excess: at 2 it is taken as 4, and the first four
    // characters go.
    const int caret = std::max(int(cursor.position()), excess);
    cursor.setPosition(caret - excess);
    cursor.setPosition(caret, QTextCursor::KeepAnchor);
    // Without the block, the removal would call this method again from inside itself.
    const QSignalBlocker block(m_pFormula);
    cursor.removeSelectedText();
    m_pFormula->setTextCursor(cursor);
    QApplication::beep();
}

void C_FormulaWizDlg::setVisible(bool visible) {
    const bool showing = visible && !isVisible();
    if (showing) {
        const QRect place = s_settings ? s_settings->toolboxRects[TB_FORMULA_WIZ] : QRect(100, 100, 0, 0);
        // The move comes before the base class shows the window, so that it does not first appear
        // elsewhere. Only the corner of the stored rectangle is used, not its size.
        move(place.topLeft());
    }
    pw::TemplateDialog::setVisible(visible);
    if (!showing || !m_pTarget)
        return;
    C_Page* page = PageOf(m_pTarget);
    Watch(page ? page->GetDocument() : nullptr);
    // m_bPicking keeps the reports paired: a second pickMode(true) is not sent until done() has
    // sent pickMode(false).
    if (!m_bPicking) {
        m_bPicking = true;
        if (m_hooks.pickMode)
            m_hooks.pickMode(true);
    }
}

// The place is stored first, because the base class hides the window and isVisible() would then be
// false. The target is forgotten at the end, so a field has to be set again before the next
// modeless showing.
void C_FormulaWizDlg::done(int result) {
    if (isVisible())
        StorePlace();
    pw::TemplateDialog::done(result);
    Watch(nullptr);
    m_pTarget = nullptr;
    if (m_bPicking) {
        m_bPicking = false;
        if (m_hooks.pickMode)
            m_hooks.pickMode(false);
    }
}

void C_FormulaWizDlg::OnOK() {
    const QString text = m_pFormula->toPlainText();
    if (C_ItemColumn* column = m_pTarget ? m_pTarget->GetColumn() : nullptr) {
        if (text != column->GetFormulaText()) {
            if (m_hooks.writeFormula)
                m_hooks.writeFormula(m_pTarget, text);
            else
                column->SetFormula(text);
        }
    }
    // The caller's text is set before accept(), so it is already in place when DoModal returns.
    if (m_pFormulaText)
        *m_pFormulaText = text;
    accept();
}

bool C_FormulaWizDlg::eventFilter(QObject* watched, QEvent* event) {
    // The formula is one line: Enter in its edit presses the default button, as in the other edits.
    if (watched == m_pFormula && event->type() == QEvent::KeyPress) {
        // key() leaves out modifiers, so Shift+Enter counts as OK too. Returning true keeps the
        // line break out of the edit.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OnOK();
            return true;
        }
    }
    return pw::TemplateDialog::eventFilter(watched, event);
}

void C_FormulaWizDlg::StorePlace() {
    if (s_settings)
        s_settings->toolboxRects[TB_FORMULA_WIZ] = QRect(pos(), size());
}

void C_FormulaWizDlg::Watch(C_FormDoc* doc) {
    // Setting the same document again must not add this view twice. Otherwise the old document is
    // left before the new one is joined, so the wizard is registered with one document at a time.
    if (doc == m_pWatched)
        return;
    if (m_pWatched)
        m_pWatched->RemoveView(this);
    m_pWatched = doc;
    if (m_pWatched)
        m_pWatched->AddView(this);
}

void C_FormulaWizDlg::OnUpdate(int hint, const C_UpdateHint& object) {
    if (!m_pTarget)
        return;
    const bool removed = hint == HINT_ITEM_REMOVED && object.removed && object.removed->item == m_pTarget;
    const bool pageLeaving = hint == HINT_PAGE_LEAVING && object.page && PageOf(m_pTarget) == object.page;
    if (removed || pageLeaving) {
        // Nothing may be written into a field that is no longer in the form.
        m_pTarget = nullptr;
        // reject() ends in done(), which leaves the document and switches pick mode off.
        reject();
    }
}
