/*
 * Edits an ordered list of choices, with the list widget as the working copy. After each
 * successful edit RebuildList copies the widget into m_data.m_listItems and the test box.
 * Selections made by code go through Select, which blocks signals, so OnListSelection answers the
 * user's selections and the editing methods have to adjust the m_bCan flags themselves before
 * UpdateButtons shows them. A double click turns the add button into a rename button until the
 * next rename or ordinary selection.
 */
#include "app/dialogs/settings/ComboPageWidget.h"

#include "app/dialogs/settings/TextControls.h"
#include "app/model/settings/ComboSettingsDlg.h"

#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

constexpr int kEdit = 1111;
constexpr int kAdd = 1079;
constexpr int kList = 1000;
constexpr int kRemove = 1280;
constexpr int kUp = 1287;
constexpr int kDown = 1288;
constexpr int kTest = 1278;

constexpr int kTipEdit = 61472;
constexpr int kTipAdd = 61473;
constexpr int kTipList = 61474;
constexpr int kTipRemove = 61475;
constexpr int kTipUp = 61476;
constexpr int kTipDown = 61477;
constexpr int kTipTest = 61478;

} // namespace

ComboPageWidget::ComboPageWidget(C_ComboSettingsDlg& page, QWidget* parent)
    : SettingsPageWidget(page, pw::dlg::ChoiceListPage, pw::help::ObjectChoices, parent), m_data(page) {
    m_pEdit = Control<QLineEdit>(kEdit);
    m_pList = Control<QListWidget>(kList);
    m_pTest = Control<QComboBox>(kTest);
    m_pAdd = Control<QPushButton>(kAdd);
    m_pRemove = Control<QPushButton>(kRemove);
    m_pUp = Control<QPushButton>(kUp);
    m_pDown = Control<QPushButton>(kDown);
    // The stored items must be in the widget before RebuildList runs, because it empties
    // m_listItems and refills it from the widget; the other order would lose them.
    m_pList->addItems(m_data.m_listItems);
    RebuildList();
    m_data.m_nCount = m_pList->count();
    if (m_data.m_nCount > 0) {
        // The first row is selected without OnListSelection running, so the edit stays empty and
        // the flags are set by hand here.
        Select(0);
        m_bCanMoveUp = false;
        m_bCanRemove = true;
        m_bCanMoveDown = m_data.m_nCount > 1;
    }
    UpdateButtons();
    SetTip(kEdit, kTipEdit);
    SetTip(kAdd, kTipAdd);
    SetTip(kList, kTipList);
    SetTip(kRemove, kTipRemove);
    SetTip(kUp, kTipUp);
    SetTip(kDown, kTipDown);
    SetTip(kTest, kTipTest);

    connect(m_pEdit, &QLineEdit::textEdited, this, [this] { TextControls::KeepCp1250(m_pEdit); });
    connect(m_pList, &QListWidget::currentRowChanged, this, [this] { OnListSelection(false); });
    // A double click on another row first changes the current row, which switches rename mode off,
    // and then arrives here and switches it on.
    connect(m_pList, &QListWidget::itemDoubleClicked, this, [this] { OnListSelection(true); });
    // Every button marks the list changed, also when it did nothing.
    connect(m_pAdd, &QPushButton::clicked, this, [this] {
        // One button serves both actions, and the mode at the time of the click decides which one
        // runs.
        if (m_bRenameMode)
            RenameItem();
        else
            AddItem();
        m_data.m_bChanged = true;
    });
    connect(m_pRemove, &QPushButton::clicked, this, [this] {
        RemoveItem();
        m_data.m_bChanged = true;
    });
    connect(m_pUp, &QPushButton::clicked, this, [this] {
        MoveItemUp();
        m_data.m_bChanged = true;
    });
    connect(m_pDown, &QPushButton::clicked, this, [this] {
        MoveItemDown();
        m_data.m_bChanged = true;
    });
}

// Selects a row without notifying OnListSelection, so neither the edit text nor rename mode
// changes; -1 clears the selection.
void ComboPageWidget::Select(int row) {
    const QSignalBlocker block(m_pList);
    m_pList->setCurrentRow(row);
}

void ComboPageWidget::UpdateButtons() {
    m_pDown->setEnabled(m_bCanMoveDown);
    m_pUp->setEnabled(m_bCanMoveUp);
    m_pRemove->setEnabled(m_bCanRemove);
    m_pAdd->setText(pw::Resources::string(m_bRenameMode ? pw::str::ChoiceRename : pw::str::ChoiceAdd));
}

void ComboPageWidget::RebuildList() {
    const QSignalBlocker block(m_pTest);
    m_pTest->clear();
    m_data.m_listItems.clear();
    for (int i = 0; i < m_pList->count(); ++i) {
        const QString text = m_pList->item(i)->text();
        m_pTest->addItem(text);
        m_data.m_listItems.append(text);
    }
    // The test box shows the first choice, or nothing when the list is empty.
    m_pTest->setCurrentIndex(m_pTest->count() ? 0 : -1);
}

void ComboPageWidget::OnListSelection(bool doubleClick) {
    const int row = m_pList->currentRow();
    // The row is -1 when nothing is current, and then there is no item to read.
    if (row < 0)
        return;
    m_pEdit->setText(m_pList->item(row)->text());
    m_bCanRemove = true;
    // The first row cannot go up and the last cannot go down; in a list of one, both flags are
    // false.
    m_bCanMoveUp = row != 0;
    m_bCanMoveDown = row != m_pList->count() - 1;
    m_bRenameMode = doubleClick;
    UpdateButtons();
}

void ComboPageWidget::AddItem() {
    const QString text = m_pEdit->text();
    // Empty text is not added; a text that is already in the list is accepted again.
    if (text.isEmpty())
        return;
    m_pList->addItem(text);
    Select(m_pList->count() - 1);
    m_data.m_nCount = m_pList->count();
    if (m_data.m_nCount == 1)
        m_bCanRemove = true;
    // The new item is selected at the end of the list, so it has nowhere further down to go.
    m_bCanMoveDown = false;
    if (m_data.m_nCount > 1)
        m_bCanMoveUp = true;
    UpdateButtons();
    RebuildList();
}

void ComboPageWidget::RenameItem() {
    // Rename mode ends before the checks, so confirming an empty text abandons the renaming and
    // leaves the item as it was.
    m_bRenameMode = false;
    UpdateButtons();
    const int row = m_pList->currentRow();
    const QString text = m_pEdit->text();
    if (text.isEmpty() || row < 0)
        return;
    m_pList->item(row)->setText(text);
    Select(row);
    RebuildList();
}

void ComboPageWidget::RemoveItem() {
    const int i = m_pList->currentRow();
    if (i < 0)
        return;
    {
        // Taking an item out shifts the current row; unblocked, OnListSelection would overwrite
        // the edit with a neighbour's text.
        const QSignalBlocker block(m_pList);
        // takeItem gives up ownership of the item, so it has to be deleted here.
        delete m_pList->takeItem(i);
    }
    m_data.m_nCount = m_pList->count();
    const int n = m_data.m_nCount;
    if (n > 0) {
        // The selection moves to the item before the removed one: removing row 2 of four selects
        // row 1 of the remaining three. Removing row 0 selects the new row 0. These moves can only
        // take a direction away, so the flags below are cleared and never set.
        const int sel = i == 0 ? 0 : i - 1;
        Select(sel);
        if (sel == 0)
            m_bCanMoveUp = false;
        if (sel == n - 1)
            m_bCanMoveDown = false;
    } else {
        Select(-1);
        m_bCanRemove = false;
        m_bCanMoveUp = m_bCanMoveDown = false;
    }
    if (n == 1)
        m_bCanMoveUp = m_bCanMoveDown = false;
    UpdateButtons();
    RebuildList();
}

void ComboPageWidget::MoveItemUp() {
    const int i = m_pList->currentRow();
    // This covers both no selection and the first row.
    if (i <= 0)
        return;
    {
        const QSignalBlocker block(m_pList);
        // The taken item is not deleted but goes back into the list one place higher, so the same
        // object is kept.
        QListWidgetItem* item = m_pList->takeItem(i);
        m_pList->insertItem(i - 1, item);
    }
    Select(i - 1);
    RebuildList();
    if (i - 1 == 0)
        m_bCanMoveUp = false;
    if (i - 1 < m_pList->count() - 1)
        m_bCanMoveDown = true;
    UpdateButtons();
}

void ComboPageWidget::MoveItemDown() {
    const int i = m_pList->currentRow();
    // Nothing moves without a selection or from the last row.
    if (i < 0 || i + 1 >= m_pList->count())
        return;
    {
        const QSignalBlocker block(m_pList);
        QListWidgetItem* item = m_pList->takeItem(i);
        // The target row counts in the list without the item: moving A in A, B, C leaves B, C, and
        // inserting at 1 gives B, A, C.
        m_pList->insertItem(i + 1, item);
    }
    Select(i + 1);
    RebuildList();
    if (i + 1 == m_pList->count() - 1)
        m_bCanMoveDown = false;
    // After a move down the row is at least 1, so there is an item above it.
    m_bCanMoveUp = true;
    UpdateButtons();
}
