/*
 * Lets the user pick a paper format and a paper colour for a form, on a C_FormInfo owned by the
 * caller. The page builds a C_PageFormatEditor on its template and selects a format by the
 * record's size. OK and a double click both reach the sheet's accept, which closes the sheet only
 * after the page's OnOK has stored the choice and tried to write the format list.
 */
#include "app/dialogs/form/FormPageSizePage.h"

#include "app/dialogs/controls/ColourPicker.h"
#include "app/dialogs/controls/DialogWidgets.h"
#include "app/dialogs/form/FormDialogs.h"
#include "app/dialogs/form/FormInfoDlg.h"

#include "imaging/Button.h"
#include "platform/ui/DataFiles.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TemplateDialog.h"
#include "platform/ui/UiLoader.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int kTemplate = 333;
constexpr int kSwatch = 1429;
constexpr int kPicker = 1430;
constexpr int kPaperTip = 61375;

} // namespace

C_FormPageSizePage::C_FormPageSizePage(C_FormInfo* info, QWidget* parent) : QWidget(parent), m_pInfo(info) {
    // Comes before loadDialog, since the template brings its own CColourPicker, fetched by id
    // below.
    RegisterDialogWidgets();
    m_pTemplate = pw::Resources::loadDialog(kTemplate, this);
    if (!m_pTemplate)
        throw pw::MissingTemplate(kTemplate);
    m_pTemplate->move(0, 0);
    setMinimumSize(m_pTemplate->size());
    m_pEditor = new C_PageFormatEditor(m_pTemplate);

    // The last format of the form's size is selected; the built-in one is selected without
    // showing it, and a size that no format has selects nothing.
    const auto& formats = m_pEditor->List().formats;
    // The loop has no break: with 210 x 297 at rows 1 and 4, match ends as 4. The sides are
    // compared in order, so 297 x 210 is a different size.
    int match = -1;
    for (int i = 0; i < int(formats.size()); ++i)
        if (formats[size_t(i)].width == info->width && formats[size_t(i)].height == info->height)
            match = i;
    if (m_pEditor->List().builtIn)
        m_pEditor->Select(0, false);
    else if (match >= 0)
        m_pEditor->Select(match, true);
    else
        m_pEditor->UpdateState();
    connect(m_pEditor, &C_PageFormatEditor::doubleClicked, this, &C_FormPageSizePage::accepted);

    m_pPicker = pw::control<CColourPicker>(m_pTemplate, kPicker);
    const QIcon arrow = pw::Resources::icon(pw::icon::ColorDropDown);
    if (!arrow.isNull())
        m_pPicker->setIcon(arrow);
    m_pPicker->SetColour(info->paperColour);
    m_pPicker->setToolTip(pw::Resources::string(kPaperTip));
    m_pSwatch = new CKV_Button(m_pTemplate);
    m_pSwatch->Replace(kSwatch, m_pTemplate);
    m_pSwatch->SetColor(info->paperColour);
    // The record takes a picked colour at once, not on OK, so its colour counts only when the
    // sheet was accepted.
    connect(m_pPicker, &CColourPicker::colourChosen, this, [this](ColourRef colour) {
        m_pInfo->paperColour = colour;
        m_pSwatch->SetColor(colour);
    });
}

// Goes by the selected row, not by the edits: a size typed without Add is not used. A refusal
// returns before the record's size or the list file is written.
bool C_FormPageSizePage::OnOK() {
    const int row = m_pEditor->FormatList()->currentRow();
    const auto& formats = m_pEditor->List().formats;
    if (row >= 0 && row < int(formats.size())) {
        // A damaged list may hold a size no form can have (negative sizes read as huge ones); the
        // page refuses it as the dialog does.
        const PAGE_FORMAT& f = formats[size_t(row)];
        // A stored width of -5 becomes 4294967291 as unsigned and fails the upper limit.
        if (!C_PageFormatEditor::CheckSize(unsigned(f.width), unsigned(f.height)))
            return false;
        m_pInfo->width = f.width;
        m_pInfo->height = f.height;
    } else {
        // Only the width carries the mark; the height keeps its old value.
        m_pInfo->width = -1;
    }
    m_pInfo->paperColour = m_pPicker->GetColour();
    // WriteList tells the user of a failed write itself; the sheet still closes and the form gets
    // the chosen size.
    m_pEditor->WriteList();
    return true;
}

C_FormPageSizeSheet::C_FormPageSizeSheet(const QString& caption, QWidget* parent, C_FormInfo* info)
    : QDialog(parent) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    m_pPage = new C_FormPageSizePage(info, tabs);
    tabs->addTab(m_pPage, m_pPage->Template()->windowTitle());
    layout->addWidget(tabs);
    auto* buttons = new QDialogButtonBox(this);
    m_pOk = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(pw::Resources::string(pw::str::ButtonCancel), QDialogButtonBox::RejectRole);
    buttons->addButton(pw::Resources::string(pw::str::ButtonHelp), QDialogButtonBox::HelpRole);
    m_pOk->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [] { pw::openHelpTopic(pw::help::FormPropertiesFirst + 3); });
    // QDialog::accept is virtual, so this and the OK button both run the override below.
    connect(m_pPage, &C_FormPageSizePage::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

void C_FormPageSizeSheet::accept() {
    if (m_pPage->OnOK())
        QDialog::accept();
}

bool RunPageSizeSheet(C_FormInfo& info, QWidget* parent) {
    C_FormPageSizeSheet sheet(pw::Resources::string(14), parent, &info); // "Nastavení"
    return FormDialogs::Run(sheet) == QDialog::Accepted;
}
