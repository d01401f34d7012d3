/*
 * Shows a field's value type, id and formula, and collects the edits in two ways. Picking a type
 * raises m_bTypeChanged at once, but the type and the formula text reach m_data only in OnOK(), so
 * until then the controls hold the current state. OnFormulaWizard() likewise changes just the
 * edit.
 */
#include "app/dialogs/settings/FormulaPageWidget.h"

#include "app/dialogs/formula/FormulaWizDlg.h"
#include "app/dialogs/settings/TextControls.h"
#include "app/model/settings/FormulaSettingsDlg.h"

#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>

namespace {

constexpr int kType = 1340;
constexpr int kId = 1378;
constexpr int kFormula = 1111;
constexpr int kTipType = 61482;
constexpr int kTipId = 61483;
constexpr int kTipFormula = 61484;

} // namespace

FormulaPageWidget::FormulaPageWidget(C_FormulaSettingsDlg& page, QWidget* parent)
    : SettingsPageWidget(page, pw::dlg::FormulaPage, pw::help::ObjectFormula, parent), m_data(page) {
    m_pType = Control<QComboBox>(kType);
    m_pFormula = Control<QPlainTextEdit>(kFormula);
    Control<QLineEdit>(kId)->setText(QString::number(m_data.m_nFieldId));
    for (int i = 0; i < pw::str::ValueTypeCount; ++i)
        m_pType->addItem(pw::Resources::string(pw::str::ValueTypeFirst + i));
    // A type outside the list is shown as no selection. The explicit -1 is needed because adding
    // the first item to an empty combo box selects it.
    m_pType->setCurrentIndex(m_data.m_nType >= 0 && m_data.m_nType < m_pType->count() ? m_data.m_nType : -1);
    {
        const QSignalBlocker block(m_pFormula);
        m_pFormula->setPlainText(m_data.m_strFormula);
    }
    SetTip(kType, kTipType);
    SetTip(kId, kTipId);
    SetTip(kFormula, kTipFormula);
    // activated comes from the user's choice, not from setCurrentIndex(), so filling the page
    // leaves the flag alone.
    connect(m_pType, &QComboBox::activated, this, [this] { m_data.m_bTypeChanged = true; });
    connect(m_pFormula, &QPlainTextEdit::textChanged, this, [this] { TextControls::KeepCp1250(m_pFormula); });
}

void FormulaPageWidget::OnOK() {
    m_data.m_nType = m_pType->currentIndex();
    m_data.m_strFormula = m_pFormula->toPlainText();
}

void FormulaPageWidget::OnFormulaWizard() {
    // The wizard works on this local copy, so any result but Accepted leaves the edit untouched.
    QString text = m_pFormula->toPlainText();
    C_FormulaWizDlg dlg(this);
    dlg.SetFormulaText(&text);
    if (dlg.DoModal() == QDialog::Accepted)
        m_pFormula->setPlainText(text);
}
