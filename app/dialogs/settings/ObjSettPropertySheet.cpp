/*
 * Builds the tabbed settings dialog from a list of page data objects and runs the whole command,
 * from the selected objects to the undo action. RunObjectSettings collects the pages; the sheet
 * wraps a widget for each in a SizedPage; on OK, accept() lets the widgets finish before the
 * objects read the data back. LayOutAroundPage decides which holder reports a size, and the
 * dialog's layout follows that. The widgets refer to the list's pages, so the list has to outlive
 * the sheet. The sheet runner and the screen fonts are program-wide state kept in function
 * statics.
 */
#include "app/dialogs/settings/ObjSettPropertySheet.h"

#include "app/dialogs/controls/SheetFrame.h"
#include "app/dialogs/controls/TabRows.h"
#include "app/dialogs/settings/BarcodePageWidget.h"
#include "app/dialogs/settings/CheckPageWidget.h"
#include "app/dialogs/settings/ComboPageWidget.h"
#include "app/dialogs/settings/FColumnPageWidget.h"
#include "app/dialogs/settings/FillPageWidget.h"
#include "app/dialogs/settings/FormulaPageWidget.h"
#include "app/dialogs/settings/GeneralPageWidget.h"
#include "app/dialogs/settings/LinesPageWidget.h"
#include "app/dialogs/settings/PicturePageWidget.h"
#include "app/dialogs/settings/TextPageWidget.h"

#include "app/model/document/Page.h"
#include "app/model/objects/Item.h"
#include "app/model/settings/BarcodeSettingsDlg.h"
#include "app/model/settings/CheckSettingsDlg.h"
#include "app/model/settings/ComboSettingsDlg.h"
#include "app/model/settings/FColumnSettingsDlg.h"
#include "app/model/settings/FillSettingsDlg.h"
#include "app/model/settings/FormulaSettingsDlg.h"
#include "app/model/settings/LegendSettingsDlg.h"
#include "app/model/settings/LinesSettingsDlg.h"
#include "app/model/settings/ObjSettPageList.h"
#include "app/model/settings/ObjectsSettingsDlg.h"
#include "app/model/settings/PicturePage.h"
#include "app/model/undo/Backup.h"
#include "app/model/undo/URAction.h"

#include "platform/ui/DataFiles.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UiLoader.h"

#include <QBoxLayout>
#include <QFontDatabase>
#include <QLayout>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>

namespace {

// Pages of the sheet keep the size their data asks for (in dialog units). The tab control sizes
// itself to the largest size hint of all its pages, so a hidden page answers none: the sheet
// follows the page that is showing.
class SizedPage : public QWidget {
public:
    // Takes the content over as a child, so Qt deletes it together with the holder.
    SizedPage(SettingsPageWidget* content, QWidget* parent) : QWidget(parent), m_pContent(content) {
        content->setParent(this);
        content->move(0, 0);
    }
    // The holder has no layout, so the content is resized by hand; updateGeometry() tells the tab
    // control that the hint has changed.
    void SetPageSize(QSize size) {
        m_size = size;
        m_pContent->resize(size);
        updateGeometry();
    }
    // The policy goes with the hint: Fixed holds the showing page at exactly m_size, while Ignored
    // keeps a hidden page from having a say in the size.
    void SetShowing(bool showing) {
        m_bShowing = showing;
        setSizePolicy(showing ? QSizePolicy::Fixed : QSizePolicy::Ignored,
                      showing ? QSizePolicy::Fixed : QSizePolicy::Ignored);
        updateGeometry();
    }
    QSize sizeHint() const override { return m_bShowing ? m_size : QSize(0, 0); }
    // Without a layout QWidget gives no minimum of its own, so this keeps the showing page from
    // being squeezed below its size.
    QSize minimumSizeHint() const override { return sizeHint(); }
    SettingsPageWidget* Content() const { return m_pContent; }

private:
    SettingsPageWidget* m_pContent;
    QSize m_size;
    bool m_bShowing = false;
};

// A page that has no window of its own here (the picture page): its tab and its area.
class PlainPage : public SettingsPageWidget {
public:
    // Template id 0 makes the base class load nothing, and Caption() then falls back to the window
    // title, which is why the title is set here.
    PlainPage(C_ObjectSettingsPage& page, QWidget* parent)
        : SettingsPageWidget(page, 0, pw::help::PictureAdjust, parent) {
        setWindowTitle(pw::Resources::string(pw::str::PicturePageTitle));
    }
};

// The dialog id alone does not prove the data's type, so the cast checks it. A mismatch gives a
// PlainPage, so the result is never null and AddPage can use it unchecked.
template <class Widget, class Data>
SettingsPageWidget* make(C_ObjectSettingsPage& page, QWidget* parent) {
    if (auto* data = dynamic_cast<Data*>(&page))
        return new Widget(*data, parent);
    return new PlainPage(page, parent);
}

SettingsPageWidget* CreatePageWidget(C_ObjectSettingsPage& page, QWidget* parent) {
    switch (page.GetIDD()) {
    case IDD_FORMULA_SETTINGS:
        return make<FormulaPageWidget, C_FormulaSettingsDlg>(page, parent);
    case IDD_LINES_SETTINGS:
        return make<LinesPageWidget, C_LinesSettingsDlg>(page, parent);
    case IDD_OBJECTS_SETTINGS:
        return make<GeneralPageWidget, C_ObjectsSettingsDlg>(page, parent);
    case IDD_LEGEND_SETTINGS:
        return make<TextPageWidget, C_LegendSettingsDlg>(page, parent);
    case IDD_FILL_SETTINGS:
        return make<FillPageWidget, C_FillSettingsDlg>(page, parent);
    case IDD_FCOLUMN_SETTINGS:
        return make<FColumnPageWidget, C_FColumnSettingsDlg>(page, parent);
    case IDD_CHECK_SETTINGS:
        return make<CheckPageWidget, C_CheckSettingsDlg>(page, parent);
    case IDD_COMBO_SETTINGS:
        return make<ComboPageWidget, C_ComboSettingsDlg>(page, parent);
    case IDD_BARCODE_SETTINGS:
        return make<BarcodePageWidget, C_BarcodeSettingsDlg>(page, parent);
    case IDD_PICTURE_PAGE:
        return make<PicturePageWidget, C_PicturePage>(page, parent);
    default:
        return new PlainPage(page, parent);
    }
}

// A function static is built on first use, so the runner can be set however early. An empty runner
// means the sheet's own exec().
ObjectSettings::SheetRunner& sheetRunner() {
    static ObjectSettings::SheetRunner runner;
    return runner;
}

QStringList& screenFonts() {
    static QStringList fonts;
    return fonts;
}

// Kept apart from the list so that a list set on purpose but empty is not taken for one that was
// never set.
bool& screenFontsSet() {
    static bool set = false;
    return set;
}

} // namespace

C_ObjSettPropertySheet::C_ObjSettPropertySheet(const QString& caption, QWidget* parent, unsigned firstPage)
    : QDialog(parent), m_strHeader(pw::Resources::string(pw::str::ObjectSettingsHeader)) {
    (void)firstPage;
    setWindowTitle(caption);
    const SheetFrame frame = BuildSheetFrame(this);
    m_pTabs = frame.tabs;
    m_pOk = frame.ok;
    m_pCancel = frame.cancel;
    m_pHelp = frame.help;
    connect(m_pHelp, &QPushButton::clicked, this, [this] {
        if (SettingsPageWidget* page = CurrentPageWidget())
            pw::openHelpTopic(page->HelpContext());
    });
    // QTabWidget emits this already when the first tab is added, so OnTabChanged runs during
    // AddPage and needs m_pRows, which is created just below before any page can come.
    connect(m_pTabs, &QTabWidget::currentChanged, this, &C_ObjSettPropertySheet::OnTabChanged);
    // The tabs stand in rows over the page, as many as its width asks for: a field's five or six
    // tabs all show at once and the sheet keeps the page's width.
    m_pRows = new C_TabRows(m_pTabs, this);
    // Puts the rows and the tab control into one stack without a gap, in first place in the
    // dialog. removeWidget() only takes the tab control out of the layout; it stays a child of the
    // sheet.
    if (auto* outer = qobject_cast<QBoxLayout*>(layout())) {
        auto* stack = new QVBoxLayout;
        stack->setSpacing(0);
        outer->removeWidget(m_pTabs);
        stack->addWidget(m_pRows);
        stack->addWidget(m_pTabs);
        outer->insertLayout(0, stack);
    }
    // The sheet's keys for its tabs, wherever the focus stands in it (also on OK or in a text).
    const auto turn = [this](int step) {
        // Adding n before the remainder keeps a step back from going negative: with 5 tabs, tab 0
        // and step -1 give (0 - 1 + 5) % 5 = 4, and tab 4 with step 1 gives 10 % 5 = 0.
        if (const int n = m_pTabs->count(); n > 1)
            m_pTabs->setCurrentIndex((m_pTabs->currentIndex() + step + n) % n);
    };
    auto* next = new QShortcut(this);
    next->setKeys({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)});
    connect(next, &QShortcut::activated, this, [turn] { turn(1); });
    auto* previous = new QShortcut(this);
    // Qt may report Shift+Tab as Backtab, so both forms are listed.
    previous->setKeys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                       QKeySequence(Qt::CTRL | Qt::Key_PageUp)});
    connect(previous, &QShortcut::activated, this, [turn] { turn(-1); });
}

C_ObjSettPropertySheet::~C_ObjSettPropertySheet() = default;

// Measures on a temporary child of the sheet, deleted on return. A square 75 pixels wide and 100
// high gives 1.5 and 2.0 pixels per unit; if the template can't be loaded, fixed values stand in.
QSizeF C_ObjSettPropertySheet::DialogUnitScale() {
    // The measuring template's square is 50 x 50 dialog units in the sheet's own font.
    std::unique_ptr<QWidget> measure(pw::Resources::loadDialog(pw::dlg::Measure, this));
    if (!measure)
        return QSizeF(1.5, 1.625);
    const QWidget* square = pw::control(measure.get(), pw::dlg::MeasureSquare);
    return QSizeF(square->width() / 50.0, square->height() / 50.0);
}

// A null page is skipped. The page's right and bottom serve as its width and height, and fractions
// are cut: 200 x 100 units at 1.5 x 1.625 become 300 x 162 pixels.
void C_ObjSettPropertySheet::AddPage(C_ObjectSettingsPage* page) {
    if (!page)
        return;
    const QSizeF scale = DialogUnitScale();
    const DocRect r = page->GetPageRect();
    // The widget is made without a parent because the SizedPage constructor adopts it.
    auto* holder = new SizedPage(CreatePageWidget(*page, nullptr), m_pTabs);
    holder->SetPageSize(QSize(int(r.right * scale.width()), int(r.bottom * scale.height())));
    const int index = m_pTabs->addTab(holder, holder->Content()->Caption());
    // Bitmap 287: sixteen-pixel pictures side by side, pure green where they are transparent.
    SetTabPicture(m_pTabs, index, pw::bmp::ObjectSettingsTabs, page->GetImageIndex());
    // Adding a second or later tab does not change the current one and so sends no currentChanged;
    // this call brings the new holder and the rows up to date.
    LayOutAroundPage();
}

void C_ObjSettPropertySheet::AddPages(const C_ObjSettPageList& list) {
    for (int i = 0; i < list.GetCount(); ++i)
        AddPage(list.GetAt(i));
}

int C_ObjSettPropertySheet::PageCount() const {
    return m_pTabs->count();
}

// The cast relies on every tab being a SizedPage, as AddPage makes them. An index out of range,
// such as -1 when there are no tabs, gives null.
SettingsPageWidget* C_ObjSettPropertySheet::PageWidget(int index) const {
    auto* holder = static_cast<SizedPage*>(m_pTabs->widget(index));
    return holder ? holder->Content() : nullptr;
}

// Searches from the end, as SetActivePageByIDD does, so when two pages share an id both find the
// one added last.
SettingsPageWidget* C_ObjSettPropertySheet::FindPageWidget(unsigned idd) const {
    for (int i = PageCount() - 1; i >= 0; --i)
        if (PageWidget(i)->GetIDD() == idd)
            return PageWidget(i);
    return nullptr;
}

SettingsPageWidget* C_ObjSettPropertySheet::CurrentPageWidget() const {
    return PageWidget(m_pTabs->currentIndex());
}

void C_ObjSettPropertySheet::SetActivePageByIDD(unsigned idd) {
    for (int i = PageCount() - 1; i >= 0; --i)
        if (PageWidget(i)->GetIDD() == idd) {
            m_pTabs->setCurrentIndex(i);
            break;
        }
    // Set after the switch, because OnTabChanged writes the same field. If no page has the id, the
    // current tab stays, yet GetLastPageIDD() answers the id asked for until another tab is
    // chosen.
    m_nLastPageIDD = idd;
}

void C_ObjSettPropertySheet::OnTabChanged(int index) {
    LayOutAroundPage();
    if (SettingsPageWidget* page = PageWidget(index))
        m_nLastPageIDD = page->GetIDD();
}

// The order matters: the holders switch first, then the tab control's hint is read for the rows,
// and then the dialog's layout is recomputed.
void C_ObjSettPropertySheet::LayOutAroundPage() {
    const int current = m_pTabs->currentIndex();
    for (int i = 0; i < PageCount(); ++i) {
        static_cast<SizedPage*>(m_pTabs->widget(i))->SetShowing(i == current);
    }
    m_pTabs->updateGeometry();
    // This hint already belongs to the current page; read before the loop, it would still give the
    // width of the page shown before.
    m_pRows->LayOut(m_pTabs->sizeHint().width());
    if (layout()) {
        layout()->invalidate();
        // Activating applies the new positions now instead of waiting for a posted layout event.
        layout()->activate();
    }
    // The header is painted on the dialog itself and placed by the OK button, so it is drawn again
    // when that may have moved.
    update();
}

// Reads the current geometry, so it holds only after a layout. With the tabs at x 10 and OK at x
// 200 the strip is 190 pixels wide.
QRect C_ObjSettPropertySheet::HeaderRect() const {
    const QRect ok = m_pOk->geometry();
    const int left = m_pTabs->geometry().left();
    return QRect(left, ok.top(), ok.left() - left, ok.height());
}

void C_ObjSettPropertySheet::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (m_strHeader.isEmpty())
        return;
    m_fontHeader = QFont(QStringLiteral("Arial"));
    m_fontHeader.setPixelSize(16);
    m_fontHeader.setBold(true);
    m_fontHeader.setItalic(true);
    QPainter p(this);
    p.setFont(m_fontHeader);
    const QRect r = HeaderRect();
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    // Lit edge one pixel down and right, the shadow over it: the text looks engraved.
    p.setPen(palette().color(QPalette::Light));
    p.drawText(r.translated(1, 1), flags, m_strHeader);
    p.setPen(palette().color(QPalette::Dark));
    p.drawText(r, flags, m_strHeader);
}

void C_ObjSettPropertySheet::showEvent(QShowEvent* event) {
    LayOutAroundPage();
    QDialog::showEvent(event);
}

// Every page is told, not just the showing one, since the user may have edited several. It has to
// happen before QDialog::accept(), which closes the sheet and lets the objects read the data.
// Cancel does not come through here.
void C_ObjSettPropertySheet::accept() {
    for (int i = 0; i < PageCount(); ++i)
        PageWidget(i)->OnOK();
    QDialog::accept();
}

// Hands back the earlier runner so that a caller can restore it later.
ObjectSettings::SheetRunner ObjectSettings::SetSheetRunner(SheetRunner runner) {
    SheetRunner previous = std::move(sheetRunner());
    sheetRunner() = std::move(runner);
    return previous;
}

void ObjectSettings::SetScreenFonts(const QStringList& fonts) {
    screenFonts() = fonts;
    screenFontsSet() = true;
}

// The first call without a set list stores the database's families through SetScreenFonts, so the
// database isn't asked again. The reference is to the shared list, whose contents change if the
// fonts are set later.
const QStringList& ObjectSettings::ScreenFonts() {
    if (!screenFontsSet())
        SetScreenFonts(QFontDatabase::families());
    return screenFonts();
}

// With no page or an empty selection nothing is shown and *lastPage stays untouched.
std::unique_ptr<C_URAction> RunObjectSettings(C_Page* page, const std::vector<C_Item*>& selection,
                                              unsigned* lastPage, QWidget* parent) {
    if (!page || selection.empty())
        return nullptr;
    C_ObjSettPageList list;
    for (C_Item* item : selection)
        item->AddSettingsPages(list);

    std::unique_ptr<C_URObjChanged> action;
    bool changed = false;
    {
        // The inner block destroys the sheet before list.DeleteAll() below, because the page
        // widgets hold references to the list's pages.
        C_ObjSettPropertySheet sheet(pw::Resources::string(pw::str::ObjectSettingsTitle), parent, 0);
        sheet.AddPages(list);
        sheet.SetActivePageByIDD(lastPage ? *lastPage : 0);
        const int result = sheetRunner() ? sheetRunner()(sheet) : sheet.exec();
        // Read after Cancel too, so the next sheet opens on the tab the user left.
        if (lastPage)
            *lastPage = sheet.GetLastPageIDD();
        if (result == QDialog::Accepted) {
            action = std::make_unique<C_URObjChanged>(page);
            for (C_Item* item : selection) {
                // The first call meets the object in its old state, the second, after
                // ApplySettings, in its new one.
                page->OnItemChanged(item);
                std::unique_ptr<C_Backup> backup;
                item->ApplySettings(list, &backup);
                // Only an object that returns a backup counts as changed. Of three objects where
                // one returns a backup, the action holds one record; if none does, OK gives
                // nullptr just as Cancel does.
                if (backup) {
                    action->AddBackup(std::move(backup));
                    changed = true;
                }
                // Runs for each object on OK, even one that returned no backup.
                item->SaveAsDefault();
                page->OnItemChanged(item);
            }
        }
    }
    list.DeleteAll();
    if (!changed)
        return nullptr;
    return action;
}
