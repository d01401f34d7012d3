/*
 * Edits a print request through the controls of template 308 and supplies the printer for the job.
 * The constructor fills the controls and connects them; later clicks and row changes go through
 * SetRange, SetPartsMode and ShowReference, which keep the working members and the controls in
 * step. Typed coordinates go straight into the request and so stay there after Cancel, while the
 * other values wait for OnOK. The QPrinter is one static object, made on first need and shared by
 * successive dialogs, so the caller prints with exactly what OnPrinterSetup left in it.
 */
#include "app/shell/printing/PrintDialog.h"

#include "app/shell/printing/PrintDialogRules.h"
#include "platform/ui/DataFiles.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UiLoader.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

namespace {

// While the function held here is empty, OnPrinterSetup opens QPrintDialog.
C_PrintDialog::SetupRunner& setupRunner() {
    static C_PrintDialog::SetupRunner runner;
    return runner;
}

// The printer and its set-up outlive each dialog: the next print goes where the last one went,
// also to the PDF file chosen then.
std::unique_ptr<QPrinter>& runPrinter() {
    static std::unique_ptr<QPrinter> printer;
    return printer;
}

QPrinter* printerOfTheRun() {
    std::unique_ptr<QPrinter>& printer = runPrinter();
    // Null on the first call and again after ForgetPrinter; both cases build the printer here.
    if (!printer) {
        // The default printer; without one the job goes to a PDF file the set-up names.
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // With full page off, the painter's origin is the corner of the printable area, not of the
        // paper.
        printer->setFullPage(false);
        if (QPrinterInfo::defaultPrinter().isNull())
            printer->setOutputFormat(QPrinter::PdfFormat);
        // Released with the application, while the print system's plugin is still loaded.
        [[maybe_unused]] static const bool released = [] {
            // The static's initializer runs once, so a printer built again after ForgetPrinter
            // adds no second routine. The routine resets whatever printer the slot holds at exit.
            qAddPostRoutine([] { runPrinter().reset(); });
            return true;
        }();
    }
    return printer.get();
}

// Draws a list line's tab-separated parts at tab stops given in pixels.
class TabStopDelegate : public QStyledItemDelegate {
public:
    // Stops are distances from the left edge of the text area: the first one places the second
    // part, since the first part starts at 0.
    TabStopDelegate(QList<int> stops, QObject* parent)
        : QStyledItemDelegate(parent), m_stops(std::move(stops)) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        // The style draws the item with no text, which leaves the background, selection and focus
        // to it; the parts are painted on top afterwards.
        opt.text.clear();
        opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        const QStringList parts = text.split(QLatin1Char('\t'));
        painter->save();
        painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                             : QPalette::Text));
        const QRect r = opt.rect.adjusted(2, 0, 0, 0);
        for (int i = 0; i < parts.size(); ++i) {
            // Part i takes stop i - 1. With stops 120 and 200, parts 0, 1 and 2 start at 0, 120
            // and 200, and a fourth part falls back to the last stop, 200.
            const int x = i == 0 ? 0 : m_stops.value(i - 1, m_stops.isEmpty() ? 0 : m_stops.last());
            painter->drawText(r.adjusted(x, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, parts[i]);
        }
        painter->restore();
    }

private:
    QList<int> m_stops;
};

} // namespace

void C_PrintDialog::SetSetupRunner(SetupRunner runner) {
    setupRunner() = std::move(runner);
}

// Call this only while no dialog exists: a dialog keeps a plain pointer to the printer that is
// destroyed here.
void C_PrintDialog::ForgetPrinter() {
    runPrinter().reset();
}

// The request is not copied, so it must outlive the dialog. The range and parts mode get working
// copies, which reach the request only in OnOK.
C_PrintDialog::C_PrintDialog(QWidget* parent, C_PrintDlgInfo* request)
    : pw::TemplateDialog(308, parent), m_pRequest(request), m_printer(printerOfTheRun()),
      m_nRange(request->nRange), m_nPartsMode(request->nPartsMode) {
    m_all = control<QRadioButton>(1183);
    m_current = control<QRadioButton>(1184);
    m_fromTo = control<QRadioButton>(1341);
    m_byMode = control<QRadioButton>(1343);
    m_byChoice = control<QRadioButton>(1097);
    m_from = control<QLineEdit>(1111);
    m_to = control<QLineEdit>(1342);
    m_copies = control<QLineEdit>(1026);
    m_spinFrom = control<QScrollBar>(1363);
    m_spinTo = control<QScrollBar>(1364);
    m_spinCopies = control<QScrollBar>(1362);
    m_form = control<QCheckBox>(1025);
    m_text = control<QCheckBox>(1344);
    m_background = control<QCheckBox>(1345);
    m_x = control<QLineEdit>(1346);
    m_y = control<QLineEdit>(1347);
    m_field = control<QLabel>(1355);
    m_list = control<QListWidget>(1000);

    // Tab stops at 60 and 100 dialog units.
    const QSize base = pw::UiLoader::dialogBaseUnits(m_list->font());
    // A horizontal dialog unit is a quarter of the base width: with a base width of 8 pixels the
    // stops are 120 and 200. The list is the delegate's parent and deletes it.
    m_list->setItemDelegate(new TabStopDelegate({60 * base.width() / 4, 100 * base.width() / 4}, m_list));

    // At least 1, because std::clamp in BindSpin needs a maximum that is not below its minimum of
    // 1, even for a form without pages.
    const int pages = std::max(1, request->nPageCount);
    BindSpin(m_spinFrom, m_from, 1, pages);
    BindSpin(m_spinTo, m_to, 1, pages);
    BindSpin(m_spinCopies, m_copies, 1, printrules::kMaxCopies);

    if (request->nPageCount < 2)
        m_fromTo->setEnabled(false);
    SetRange(m_nRange);
    SetPartsMode(m_nPartsMode);
    m_form->setChecked(request->bForm);
    m_text->setChecked(request->bFilledText);
    m_background->setChecked(request->bBackground);
    m_from->setText(QString::number(request->nFrom));
    m_to->setText(QString::number(request->nTo));
    m_copies->setText(QString::number(request->nCopies));

    for (const myPageRef& ref : request->listPageRefs)
        m_list->addItem(printrules::ReferenceLine(ref));
    if (m_list->count() > 0) {
        QSignalBlocker block(m_list);
        m_list->setCurrentRow(0);
    }
    // With an empty list the row is -1, which makes OnCoordinateEdited ignore what is typed into X
    // and Y.
    ShowReference(m_list->count() > 0 ? 0 : -1);

    // The radio buttons report clicked, which setChecked does not emit, so SetRange and
    // SetPartsMode can set the checks without calling themselves again.
    connect(m_all, &QRadioButton::clicked, this, [this] { SetRange(C_PrintDlgInfo::AllPages); });
    connect(m_current, &QRadioButton::clicked, this, [this] { SetRange(C_PrintDlgInfo::CurrentPage); });
    connect(m_fromTo, &QRadioButton::clicked, this, [this] { SetRange(C_PrintDlgInfo::FromTo); });
    connect(m_byMode, &QRadioButton::clicked, this, [this] { SetPartsMode(0); });
    connect(m_byChoice, &QRadioButton::clicked, this, [this] { SetPartsMode(1); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) { ShowReference(row); });
    // textEdited fires for typing only. The setText calls in ShowReference therefore do not write
    // the shown coordinates back into the request.
    connect(m_x, &QLineEdit::textEdited, this, [this] { OnCoordinateEdited(true); });
    connect(m_y, &QLineEdit::textEdited, this, [this] { OnCoordinateEdited(false); });
    connect(control<QPushButton>(1354), &QPushButton::clicked, this, [this] { OnPrinterSetup(); });
    connect(control<QPushButton>(1434), &QPushButton::clicked, this,
            [] { pw::openHelpTopic(pw::help::Print); });

    const std::pair<QWidget*, int> tips[] = {
        {m_all, 61322},        {m_current, 61323}, {m_fromTo, 61324},   {m_from, 61325}, {m_to, 61326},
        {m_copies, 61328},     {m_byMode, 61329},  {m_byChoice, 61330}, {m_form, 61331}, {m_text, 61332},
        {m_background, 61333}, {m_x, 61334},       {m_y, 61335},        {m_list, 61336},
    };
    for (const auto& [widget, id] : tips)
        widget->setToolTip(pw::Resources::string(id));
}

C_PrintDialog::~C_PrintDialog() = default;

// The lambda keeps the limits by value, so they stay as they were when the dialog was built. They
// bound the arrows only; typed text is not limited here.
void C_PrintDialog::BindSpin(QScrollBar* spin, QLineEdit* edit, int minimum, int maximum) {
    // The up-down steps the number in its edit: up is larger. The bar itself stays in the middle.
    spin->setRange(0, 2);
    spin->setValue(1);
    connect(spin, &QScrollBar::actionTriggered, this, [spin, edit, minimum, maximum](int action) {
        int step = 0;
        if (action == QAbstractSlider::SliderSingleStepSub || action == QAbstractSlider::SliderPageStepSub)
            step = 1;
        else if (action == QAbstractSlider::SliderSingleStepAdd ||
                 action == QAbstractSlider::SliderPageStepAdd)
            step = -1;
        spin->setSliderPosition(1);
        if (step == 0)
            return;
        // Text without a number counts as 0, so the up arrow on an empty edit gives 1. With 5
        // pages, "9" and one step up make 10, which is cut to 5.
        const int n = std::clamp(printrules::ParseNumber(edit->text()) + step, minimum, maximum);
        edit->setText(QString::number(n));
    });
}

// Enables the page number edits and their arrows only for a from-to range. They keep their text
// while disabled, so going back to that range shows the same numbers.
void C_PrintDialog::SetRange(int range) {
    m_nRange = range;
    const bool edits = range == C_PrintDlgInfo::FromTo;
    for (QWidget* w : {static_cast<QWidget*>(m_from), static_cast<QWidget*>(m_to),
                       static_cast<QWidget*>(m_spinFrom), static_cast<QWidget*>(m_spinTo)})
        w->setEnabled(edits);
    m_all->setChecked(range == C_PrintDlgInfo::AllPages);
    m_current->setChecked(range == C_PrintDlgInfo::CurrentPage);
    m_fromTo->setChecked(range == C_PrintDlgInfo::FromTo);
}

// Mode 1 lets the user tick the parts. In mode 0 the boxes are disabled but keep their ticks, and
// OnOK still stores them beside the mode.
void C_PrintDialog::SetPartsMode(int mode) {
    m_nPartsMode = mode;
    for (QCheckBox* c : {m_form, m_text, m_background})
        c->setEnabled(mode == 1);
    m_byMode->setChecked(mode == 0);
    m_byChoice->setChecked(mode == 1);
}

// The row is recorded before it is checked, so that a lost selection also stops further edits from
// reaching the reference shown before.
void C_PrintDialog::ShowReference(int row) {
    m_nSelected = row;
    if (row < 0 || row >= static_cast<int>(m_pRequest->listPageRefs.size()))
        return;
    const myPageRef& ref = m_pRequest->listPageRefs[static_cast<size_t>(row)];
    m_field->setText(ref.strFieldName);
    m_x->setText(printrules::CoordinateText(ref.nX));
    m_y->setText(printrules::CoordinateText(ref.nY));
}

void C_PrintDialog::OnCoordinateEdited(bool x) {
    if (m_nSelected < 0 || m_nSelected >= static_cast<int>(m_pRequest->listPageRefs.size()))
        return;
    myPageRef& ref = m_pRequest->listPageRefs[static_cast<size_t>(m_nSelected)];
    (x ? ref.nX : ref.nY) = printrules::ParseCoordinate((x ? m_x : m_y)->text());
    // The list line is built anew from the stored tenths, so it shows the truncated value while
    // the edit keeps the text as typed.
    if (QListWidgetItem* item = m_list->item(m_nSelected))
        item->setText(printrules::ReferenceLine(ref));
}

void C_PrintDialog::OnPrinterSetup() {
    // The set-up proposes a PDF file named after the print job, in the home folder; a print names
    // the job by the form's whole path, which would make the proposal a folder that is not there.
    // The proposal takes the form's file name alone, and the job keeps its name.
    const QString job = m_printer->docName();
    m_printer->setDocName(QFileInfo(job).fileName());
    // Runs when the function returns, after the dialog has closed, so the short name lasts only as
    // long as the set-up.
    const auto restoreJob = qScopeGuard([this, job] { m_printer->setDocName(job); });
    bool accepted = false;
    if (setupRunner()) {
        accepted = setupRunner()(*m_printer, this);
    } else {
        QPrintDialog dialog(m_printer, this);
        // These three choices are switched off because the page range comes from this dialog's own
        // controls.
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    (void)accepted; // the dialog keeps the printer's previous choice on cancel
    // The print routine makes the copies; the print system must not multiply them.
    m_printer->setCopyCount(1);
    m_printer->setFullPage(false);
}

// Everything is stored before accept(), since the caller reads the request as soon as exec()
// returns. Page numbers go over as parsed, 0 for no number, while copies are brought into range:
// "0" becomes 1 and "5000" becomes 1000.
void C_PrintDialog::OnOK() {
    m_pRequest->nRange = m_nRange;
    m_pRequest->nFrom = printrules::ParseNumber(m_from->text());
    m_pRequest->nTo = printrules::ParseNumber(m_to->text());
    m_pRequest->nCopies = printrules::ClampCopies(printrules::ParseNumber(m_copies->text()));
    m_pRequest->nPartsMode = m_nPartsMode;
    m_pRequest->bForm = m_form->isChecked();
    m_pRequest->bFilledText = m_text->isChecked();
    m_pRequest->bBackground = m_background->isChecked();
    accept();
}
