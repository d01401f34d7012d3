/*
 * Runs the find and the replace dialog over a form view. Each dialog is built from a resource
 * template, copies its controls into an info record when a command button is pressed, and passes
 * those values to a sink that does the searching; a false answer brings up the no-more-text
 * message. The dialogs stay open between searches and close through button 2 or the window itself.
 * The record lasts for one run, while the histories belong to the view class and carry over to the
 * next.
 */
#include "app/views/find/FindDlg.h"

#include "app/views/page/FindSink.h"
#include "app/views/page/FormBaseView.h"
#include "platform/ui/DataFiles.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UiLoader.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Control ids within the two templates. Text, scope and help ids serve both dialogs; the
// replacement, find-next and replace-all ids are looked up in the replace template alone. The find
// dialog's own search button has id 1.
constexpr int kText = 1213;
constexpr int kReplacement = 1221;
constexpr int kCurrentPage = 1360;
constexpr int kAllPages = 1361;
constexpr int kFindNext = 1389;
constexpr int kReplaceAll = 1223;
constexpr int kHelp = 1434;

// Empty until a runner is set, which makes the commands fall back to a modal exec().
FindDialogRunner& dialogRunner() {
    static FindDialogRunner runner;
    return runner;
}

void reportNothingFound() {
    pw::MessageBoxFromIds(pw::str::MessageTitle, pw::str::NoMoreText, {},
                          pw::mb::Ok | pw::mb::IconInformation);
}

// Newest first, the newest shown in the edit field.
void fillFromHistory(QComboBox* box, const QStringList* history) {
    box->clear();
    if (history)
        for (const QString& text : *history)
            box->insertItem(0, text);
    // Qt selects the first item put into an empty box and keeps it selected as others are inserted
    // above it, so without this the oldest text would be shown.
    if (box->count() > 0)
        box->setCurrentIndex(0);
}

QWidget* loadTemplate(QDialog* dialog, int id) {
    QWidget* t = pw::Resources::loadDialog(id, dialog);
    // Thrown out of the dialog's constructor, so no dialog exists without its controls.
    if (!t)
        throw pw::MissingControl(QString::number(id), 0);
    dialog->setWindowTitle(t->windowTitle());
    dialog->setFixedSize(t->size());
    return t;
}

// Sets both buttons, so one is checked and the other not even if the template does not group them.
void setScopeRadios(QRadioButton* current, QRadioButton* all, bool currentPage) {
    current->setChecked(currentPage);
    all->setChecked(!currentPage);
}

} // namespace

// Appends at the end, so the oldest text is first and is the one dropped. A text already present
// keeps its place. The list stays shorter than limit: with limit 3 and "a", "b" stored, adding "c"
// makes three and drops "a", leaving "b", "c".
void AddToFindHistory(QStringList* history, const QString& text, int limit) {
    if (!history)
        return;
    if (!history->contains(text))
        history->append(text);
    if (history->size() >= limit && !history->isEmpty())
        history->removeFirst();
}

// --- find

C_FindDlg::C_FindDlg(C_FindInfo* info, C_FindSink* sink, QWidget* parent)
    : QDialog(parent), m_pInfo(info), m_pSink(sink) {
    m_pTemplate = loadTemplate(this, 197);
    m_pText = pw::control<QComboBox>(m_pTemplate, kText);
    m_pCurrent = pw::control<QRadioButton>(m_pTemplate, kCurrentPage);
    m_pAll = pw::control<QRadioButton>(m_pTemplate, kAllPages);
    setScopeRadios(m_pCurrent, m_pAll, m_pInfo->currentPageOnly);
    fillFromHistory(m_pText, m_pInfo->history);
    m_pText->setToolTip(pw::Resources::string(61352));
    m_pCurrent->setToolTip(pw::Resources::string(61353));
    m_pAll->setToolTip(pw::Resources::string(61354));

    // clicked is emitted for the user's clicks but not by setChecked(), so OnScope can set the
    // buttons without calling itself.
    connect(m_pCurrent, &QAbstractButton::clicked, this, [this] { OnScope(true); });
    connect(m_pAll, &QAbstractButton::clicked, this, [this] { OnScope(false); });
    auto* find = pw::control<QPushButton>(m_pTemplate, 1);
    find->setDefault(true);
    connect(find, &QAbstractButton::clicked, this, &C_FindDlg::OnFind);
    connect(pw::control<QPushButton>(m_pTemplate, 2), &QAbstractButton::clicked, this, &QDialog::reject);
    connect(pw::control<QPushButton>(m_pTemplate, kHelp), &QAbstractButton::clicked, this,
            [] { pw::openHelpTopic(pw::help::Find); });
    // Opening the dialog counts as a change of scope, so the sink is told before the first search.
    if (m_pSink)
        m_pSink->ScopeChanged();
}

C_FindDlg::~C_FindDlg() = default;

// The info record keeps its former scope until ReadDialog runs at the next search.
void C_FindDlg::OnScope(bool currentPage) {
    setScopeRadios(m_pCurrent, m_pAll, currentPage);
    if (m_pSink)
        m_pSink->ScopeChanged();
}

// Has to run before the sink is called, which is given the record's values. The drop-down is not
// refilled here; new history shows when a dialog is next built.
void C_FindDlg::ReadDialog() {
    m_pInfo->text = m_pText->currentText();
    m_pInfo->currentPageOnly = m_pCurrent->isChecked();
    AddToFindHistory(m_pInfo->history, m_pInfo->text, m_pInfo->historyLimit);
}

// Without a sink the text still enters the history, but no message appears.
void C_FindDlg::OnFind() {
    ReadDialog();
    if (m_pSink && !m_pSink->FindNext(m_pInfo->text, m_pInfo->currentPageOnly))
        reportNothingFound();
}

// --- replace

C_ReplaceDlg::C_ReplaceDlg(C_ReplaceInfo* info, C_FindSink* sink, QWidget* parent)
    : QDialog(parent), m_pInfo(info), m_pSink(sink) {
    m_pTemplate = loadTemplate(this, 198);
    m_pText = pw::control<QComboBox>(m_pTemplate, kText);
    m_pReplacement = pw::control<QComboBox>(m_pTemplate, kReplacement);
    m_pCurrent = pw::control<QRadioButton>(m_pTemplate, kCurrentPage);
    m_pAll = pw::control<QRadioButton>(m_pTemplate, kAllPages);
    setScopeRadios(m_pCurrent, m_pAll, m_pInfo->currentPageOnly);
    fillFromHistory(m_pText, m_pInfo->history);
    fillFromHistory(m_pReplacement, m_pInfo->replaceHistory);
    m_pText->setToolTip(pw::Resources::string(61352));
    m_pCurrent->setToolTip(pw::Resources::string(61353));
    m_pAll->setToolTip(pw::Resources::string(61354));
    m_pReplacement->setToolTip(pw::Resources::string(61356));
    pw::control<QPushButton>(m_pTemplate, kFindNext)->setToolTip(pw::Resources::string(61357));
    pw::control<QPushButton>(m_pTemplate, kReplaceAll)->setToolTip(pw::Resources::string(61358));

    connect(m_pCurrent, &QAbstractButton::clicked, this, [this] { OnScope(true); });
    connect(m_pAll, &QAbstractButton::clicked, this, [this] { OnScope(false); });
    connect(pw::control<QPushButton>(m_pTemplate, kFindNext), &QAbstractButton::clicked, this,
            &C_ReplaceDlg::OnFindNext);
    // As the default button, this makes Enter replace rather than find next.
    auto* replace = pw::control<QPushButton>(m_pTemplate, 1);
    replace->setDefault(true);
    connect(replace, &QAbstractButton::clicked, this, &C_ReplaceDlg::OnReplace);
    connect(pw::control<QPushButton>(m_pTemplate, kReplaceAll), &QAbstractButton::clicked, this,
            &C_ReplaceDlg::OnReplaceAll);
    connect(pw::control<QPushButton>(m_pTemplate, 2), &QAbstractButton::clicked, this, &QDialog::reject);
    connect(pw::control<QPushButton>(m_pTemplate, kHelp), &QAbstractButton::clicked, this,
            [] { pw::openHelpTopic(pw::help::Replace); });
    if (m_pSink)
        m_pSink->ScopeChanged();
}

C_ReplaceDlg::~C_ReplaceDlg() = default;

void C_ReplaceDlg::OnScope(bool currentPage) {
    setScopeRadios(m_pCurrent, m_pAll, currentPage);
    if (m_pSink)
        m_pSink->ScopeChanged();
}

// Search text and replacement go to separate histories under the same limit.
void C_ReplaceDlg::ReadDialog() {
    m_pInfo->text = m_pText->currentText();
    m_pInfo->currentPageOnly = m_pCurrent->isChecked();
    AddToFindHistory(m_pInfo->history, m_pInfo->text, m_pInfo->historyLimit);
    m_pInfo->replacement = m_pReplacement->currentText();
    AddToFindHistory(m_pInfo->replaceHistory, m_pInfo->replacement, m_pInfo->historyLimit);
}

void C_ReplaceDlg::OnFindNext() {
    ReadDialog();
    if (m_pSink && !m_pSink->FindNext(m_pInfo->text, m_pInfo->currentPageOnly))
        reportNothingFound();
}

void C_ReplaceDlg::OnReplace() {
    ReadDialog();
    if (m_pSink && !m_pSink->Replace(m_pInfo->text, m_pInfo->replacement, m_pInfo->currentPageOnly))
        reportNothingFound();
}

void C_ReplaceDlg::OnReplaceAll() {
    ReadDialog();
    // Set before the sink is called, so it records that the command was used even when nothing was
    // replaced.
    m_pInfo->replaceAllUsed = true;
    if (m_pSink && !m_pSink->ReplaceAll(m_pInfo->text, m_pInfo->replacement, m_pInfo->currentPageOnly))
        reportNothingFound();
}

// --- the commands

void SetFindDialogRunner(FindDialogRunner runner) {
    // Passing an empty runner brings back the modal exec().
    dialogRunner() = std::move(runner);
}

void RunFindDialog(C_FormBaseView& view) {
    // Declared before the dialog, which keeps a pointer to it, so that it is destroyed after the
    // dialog.
    C_FindInfo info;
    info.history = &C_FormBaseView::FindHistory();
    // The view is both the sink that searches and the parent window.
    C_FindDlg dialog(&info, &view, &view);
    if (dialogRunner())
        dialogRunner()(dialog);
    else
        dialog.exec();
}

void RunReplaceDialog(C_FormBaseView& view) {
    C_ReplaceInfo info;
    // The same search history as the find dialog's, so a text sought in one is offered in the
    // other.
    info.history = &C_FormBaseView::FindHistory();
    info.replaceHistory = &C_FormBaseView::ReplaceHistory();
    C_ReplaceDlg dialog(&info, &view, &view);
    if (dialogRunner())
        dialogRunner()(dialog);
    else
        dialog.exec();
}
