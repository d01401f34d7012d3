#include "app/shell/frame/MainFrame.h"

#include "app/shell/frame/ChildFrame.h"
#include "app/shell/frame/PageViewAdapter.h"
#include "app/shell/frame/ShellView.h"
#include "app/shell/frame/StatusText.h"
#include "app/shell/frame/Toolboxes.h"
#include "app/shell/frame/WindowMenu.h"

#include "app/model/document/FormDoc.h"
#include "app/views/def/FormDefView.h"
#include "app/views/fill/FillToolbarCombos.h"
#include "app/views/fill/FormFillView.h"

#include "platform/ui/DataFiles.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <span>

namespace {

constexpr int kRecentFiles = 5;

// The menu text without the key shown after a tab.
QString menuText(const QString& text) {
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    return (tab < 0 ? text : text.left(tab)).trimmed();
}

// A menu item names one of its command's keys after a tab ("Ctrl+Alt+Enter" where Return does
// the same); that key goes first, since the menu shows an action's first key.
QList<QKeySequence> namedKeyFirst(QList<QKeySequence> keys, const QString& text) {
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    if (tab < 0)
        return keys;
    const QKeySequence named =
        QKeySequence::fromString(text.mid(tab + 1).trimmed(), QKeySequence::PortableText);
    const qsizetype at = named.isEmpty() ? -1 : keys.indexOf(named);
    if (at > 0)
        keys.move(at, 0);
    return keys;
}

} // namespace

C_CommandToolBar::C_CommandToolBar(int commandId, const QString& title, QWidget* parent)
    : QToolBar(title, parent), m_commandId(commandId) {
    setObjectName(QStringLiteral("toolbar%1").arg(commandId));
}

C_ZoomSizeComboBox::C_ZoomSizeComboBox(QWidget* parent) : QComboBox(parent) {
    setObjectName(QStringLiteral("c%1").arg(pw::cmd::ZoomBox));
    for (const char* entry : {"250%", "200%", "150%", "100%", "75%", "40%"})
        addItem(QString::fromLatin1(entry));
    addItem(pw::Resources::string(pw::str::PageWidth));
    addItem(pw::Resources::string(pw::str::PageHeight));
    addItem(pw::Resources::string(pw::str::PageOther));
    setCurrentIndex(3);
    setFixedWidth(74);
    setEnabled(false);
}

int C_ZoomSizeComboBox::PercentOfEntry(int index) {
    static const int percents[] = {250, 200, 150, 100, 75, 40};
    return index >= 0 && index < 6 ? percents[index] : 0;
}

C_MainFrame::C_MainFrame(C_CommandRouter* router, QWidget* parent)
    : QMainWindow(parent), m_router(router), m_mdi(new QMdiArea(this)) {
    setObjectName(QStringLiteral("mainFrame"));
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(m_mdi);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this] { OnChildActivated(); });
    m_windowMenu = new C_WindowMenu(m_mdi, this);
    m_sinceIdleUpdate.start();
}

C_MainFrame::~C_MainFrame() {
    // The form windows go first: their views still reach the frame's status text and zoom box.
    // Windows that were closed but not deleted yet have left the area's list; they go too.
    for (QMdiSubWindow* w : m_mdi->findChildren<QMdiSubWindow*>())
        delete w;
    // The fill toolbar's lists call back into m_fillCombos: their toolbar goes before it does.
    qDeleteAll(m_toolbars);
    m_toolbars.clear();
    m_toolboxes.reset();
}

QAction* C_MainFrame::MakeAction(int id, const QString& text) {
    if (QAction* existing = m_actions.value(id)) {
        if (existing->text().isEmpty() && !text.isEmpty()) {
            existing->setText(menuText(text));
            existing->setShortcuts(namedKeyFirst(existing->shortcuts(), text));
        }
        return existing;
    }
    auto* action = new QAction(menuText(text), this);
    action->setData(id);
    action->setStatusTip(pw::Resources::prompt(id));
    action->setToolTip(pw::Resources::tooltip(id));
    QImage image = pw::Resources::buttonImage(pw::toolbar::MenuImages, id);
    if (image.isNull())
        image = pw::Resources::buttonImage(pw::toolbar::Objects, id);
    for (int tb : {pw::toolbar::Main, pw::toolbar::Fill, pw::toolbar::Database})
        if (image.isNull())
            image = pw::Resources::buttonImage(tb, id);
    if (!image.isNull())
        action->setIcon(QIcon(QPixmap::fromImage(image)));
    const QList<QKeySequence> keys = namedKeyFirst(pw::Resources::shortcuts(pw::accel::MainFrame, id), text);
    if (!keys.isEmpty()) {
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    connect(action, &QAction::triggered, this, [this, id] { m_router->Execute(id); });
    addAction(action); // shortcuts of commands without a menu item work too
    m_actions.insert(id, action);
    return action;
}

bool C_MainFrame::LoadFrame() {
    const QList<pw::MenuItem> menu = pw::Resources::menu(pw::menu::MainFrame);
    if (menu.isEmpty())
        return false;
    m_baseTitle = pw::Resources::string(pw::str::MainFrameTitle);
    setWindowTitle(m_baseTitle);
    setWindowIcon(pw::Resources::icon(pw::icon::MainFrame));

    pw::Resources::fillMenuBar(menuBar(), menu,
                               [this](int id, const QString& text) { return MakeAction(id, text); });
    // The recent-file list takes the place of its one menu item.
    if (QAction* first = m_actions.value(pw::cmd::RecentFileFirst)) {
        for (QMenu* m : menuBar()->findChildren<QMenu*>()) {
            if (!m->actions().contains(first))
                continue;
            const qsizetype at = m->actions().indexOf(first);
            QAction* before = at + 1 < m->actions().size() ? m->actions().at(at + 1) : nullptr;
            for (int i = 1; i < kRecentFiles; ++i)
                m->insertAction(before, MakeAction(pw::cmd::RecentFileFirst + i, QString()));
        }
    }
    for (QMenu* m : menuBar()->findChildren<QMenu*>()) {
        connect(m, &QMenu::aboutToShow, this, [this, m] { UpdateMenu(m); });
        if (m->actions().contains(m_actions.value(pw::cmd::WindowCascade)))
            m_windowMenu->SetMenu(m);
    }
    // Keys of the accelerator table whose command has no menu item.
    for (const pw::Accelerator& a : pw::Resources::accelerators(pw::accel::MainFrame))
        MakeAction(a.command, QString());

    BuildToolbars();
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    SetStatusBarMode(0);

    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            [this] { OnIdle(); });
    return true;
}

void C_MainFrame::BuildToolbars() {
    struct Bar {
        int id;
        int titleId;
        Qt::ToolBarArea area;
    };
    const Bar bars[] = {{pw::toolbar::Main, pw::str::ToolbarTitleFirst, Qt::TopToolBarArea},
                        {pw::toolbar::Objects, pw::str::ToolbarTitleFirst + 2, Qt::LeftToolBarArea},
                        {pw::toolbar::Fill, pw::str::ToolbarTitleFirst + 1, Qt::TopToolBarArea},
                        {pw::toolbar::Database, pw::str::ToolbarTitleFirst + 3, Qt::TopToolBarArea}};
    for (const Bar& b : bars) {
        const std::optional<pw::Toolbar> resource = pw::Resources::toolbar(b.id);
        if (!resource)
            continue; // a toolbar that cannot be made is left out
        auto* bar = new C_CommandToolBar(b.id, pw::Resources::string(b.titleId), this);
        bar->setIconSize(resource->buttonSize);
        for (int id : resource->buttons) {
            if (id == 0) {
                bar->addSeparator();
            } else if (id == pw::cmd::ZoomBox && b.id == pw::toolbar::Main) {
                m_zoom = new C_ZoomSizeComboBox(bar);
                connect(m_zoom, &QComboBox::activated, this, [this](int index) { OnZoomPicked(index); });
                bar->addWidget(m_zoom);
            } else if (id == pw::cmd::FillFont && b.id == pw::toolbar::Fill) {
                if (!m_fillCombos)
                    m_fillCombos = std::make_unique<C_FillToolbarCombos>(
                        QStringList(), [this] { return ActiveFillView(); }, bar);
                m_fillCombos->FontCombo()->setEnabled(false);
                bar->addWidget(m_fillCombos->FontCombo());
            } else if (id == pw::cmd::FillFontSize && b.id == pw::toolbar::Fill) {
                if (!m_fillCombos)
                    m_fillCombos = std::make_unique<C_FillToolbarCombos>(
                        QStringList(), [this] { return ActiveFillView(); }, bar);
                m_fillCombos->SizeCombo()->setEnabled(false);
                bar->addWidget(m_fillCombos->SizeCombo());
            } else {
                bar->addAction(MakeAction(id, QString()));
            }
        }
        addToolBar(b.area, bar);
        bar->setVisible(b.id == pw::toolbar::Main);
        m_toolbars << bar;
    }
}

void C_MainFrame::SetFontList(const QStringList& families) {
    if (!m_fillCombos)
        return;
    m_fillCombos->SetFonts(families);
}

QComboBox* C_MainFrame::FillFontCombo() const {
    return m_fillCombos ? m_fillCombos->FontCombo() : nullptr;
}

QComboBox* C_MainFrame::FillSizeCombo() const {
    return m_fillCombos ? m_fillCombos->SizeCombo() : nullptr;
}

C_FormFillView* C_MainFrame::ActiveFillView() const {
    C_ChildFrame* child = ActiveChild();
    auto* adapter = child ? dynamic_cast<C_PageViewAdapter*>(child->View()) : nullptr;
    return adapter ? dynamic_cast<C_FormFillView*>(adapter->View()) : nullptr;
}

void C_MainFrame::SetFlatStyle(bool flat) {
    m_flat = flat;
    for (C_CommandToolBar* bar : m_toolbars) {
        bool changed = false;
        for (QToolButton* button : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
            // The bar's own extension button keeps Qt's look.
            if (button->objectName() == QLatin1String("qt_toolbar_ext_button"))
                continue;
            if (button->autoRaise() != flat) {
                button->setAutoRaise(flat);
                changed = true;
            }
        }
        if (changed)
            bar->update();
    }
}

C_CommandToolBar* C_MainFrame::Toolbar(int id) const {
    for (C_CommandToolBar* bar : m_toolbars)
        if (bar->CommandId() == id)
            return bar;
    return nullptr;
}

C_ChildFrame* C_MainFrame::ActiveChild() const {
    auto* child = dynamic_cast<C_ChildFrame*>(m_mdi->currentSubWindow());
    return child && !child->IsClosing() ? child : nullptr;
}

void C_MainFrame::UpdateAction(QAction* action) {
    const int id = action->data().toInt();
    if (id <= 0)
        return;
    const C_CmdUI ui = m_router->Update(id);
    action->setEnabled(ui.enabled);
    if (ui.checked) {
        action->setCheckable(true);
        action->setChecked(*ui.checked);
    } else if (action->isCheckable()) {
        action->setChecked(false);
    }
    if (ui.text)
        action->setText(*ui.text);
    if (ui.visible)
        action->setVisible(*ui.visible);
}

void C_MainFrame::UpdateMenu(QMenu* menu) {
    for (QAction* action : menu->actions())
        if (!action->menu() && !action->isSeparator())
            UpdateAction(action);
}

void C_MainFrame::UpdateToolbars() {
    // While a mouse button is held the bars stay as they are: a press that activates a form window
    // of the other mode would move the window from under the pointer, and the release would miss
    // the caption button that was pressed. The pass after the release shows them.
    const bool buttonHeld = QGuiApplication::mouseButtons() != Qt::NoButton;
    for (C_CommandToolBar* bar : m_toolbars) {
        const bool show = m_router->Update(bar->CommandId()).enabled;
        if (bar->isVisibleTo(this) != show && !buttonHeld)
            bar->setVisible(show);
        if (!show)
            continue;
        for (QAction* action : bar->actions())
            UpdateAction(action);
    }
    if (m_zoom)
        m_zoom->setEnabled(m_router->Update(pw::cmd::ZoomBox).enabled);
    if (m_toolboxes)
        m_toolboxes->RefreshIfViewChanged();
    if (m_fillCombos)
        m_fillCombos->Enable(m_router->Update(pw::cmd::FillFont).enabled);
}

void C_MainFrame::OnIdle() {
    // The event loop goes idle many times a second; a pass every 100 ms is enough for the eye,
    // but the last change before a quiet spell must show too.
    if (!isVisible() || m_idlePending)
        return;
    const qint64 elapsed = m_sinceIdleUpdate.elapsed();
    if (elapsed >= 100) {
        m_sinceIdleUpdate.restart();
        UpdateToolbars();
        return;
    }
    m_idlePending = true;
    QTimer::singleShot(int(100 - elapsed), this, [this] {
        m_idlePending = false;
        m_sinceIdleUpdate.restart();
        UpdateToolbars();
    });
}

void C_MainFrame::UpdateTitle() {
    // A maximised form window adds " - [title]" to the frame's title by itself; the others show
    // their title on their own caption.
    if (C_ChildFrame* child = ActiveChild())
        child->UpdateTitle();
}

void C_MainFrame::RemoveKindPanes() {
    for (const QPointer<QLabel>& pane : m_kindPanes)
        delete pane.data();
    m_kindPanes.clear();
}

void C_MainFrame::SetStatusBarMode(int kind) {
    struct Pane {
        int id;
        bool stretch;
    };
    static const Pane projectPanes[] = {{1060, true}, {1061, false}, {1062, false}};
    static const Pane fivePanes[] = {
        {1030, false}, {1031, false}, {1034, true}, {1032, false}, {1033, false}};
    const unsigned k = unsigned(kind) & 0xFFFF;
    RemoveKindPanes();
    QStatusBar* bar = statusBar();
    std::span<const Pane> panes;
    if (k == 130)
        panes = projectPanes;
    else if (k == 129 || k == 131)
        panes = fivePanes;
    // The status text's panes give way to the kind's; kind 129 keeps the object itself, which
    // then writes nowhere until the next kind is set.
    if (k == 129 && m_statusText)
        m_statusText->RemovePanes();
    else
        m_statusText.reset();
    bool first = true;
    for (const Pane& p : panes) {
        // Each pane starts with its pattern text and takes its width from it.
        auto* label = new QLabel(bar);
        label->setObjectName(QStringLiteral("pane%1").arg(p.id));
        if (k == 130)
            label->setFrameStyle(QFrame::Panel | QFrame::Raised); // the project's panes pop out
        const QString pattern = pw::Resources::string(p.id);
        label->setMinimumWidth(QFontMetrics(label->font()).horizontalAdvance(pattern) +
                               2 * label->frameWidth());
        label->setText(pattern);
        // The first pane is the one the menu prompts take over, as the message pane does.
        if (first)
            bar->addWidget(label, p.stretch ? 1 : 0);
        else
            bar->addPermanentWidget(label, p.stretch ? 1 : 0);
        label->show();
        m_kindPanes.emplace_back(label);
        first = false;
    }
    // The idle text belongs to the single message pane; over the kind's first pane it would hide
    // the pane's own text (a menu's prompt still shows there while the menu is open).
    if (panes.empty())
        bar->showMessage(pw::Resources::string(pw::str::Ready));
    else
        bar->clearMessage();
    m_statusKind = k;
}

bool C_MainFrame::SetPaneText(int index, const QString& text) {
    if (index < 0 || index >= int(m_kindPanes.size()) || !m_kindPanes[size_t(index)])
        return false;
    m_kindPanes[size_t(index)]->setText(text);
    return true;
}

QString C_MainFrame::PaneText(int index) const {
    if (index < 0 || index >= int(m_kindPanes.size()) || !m_kindPanes[size_t(index)])
        return {};
    return m_kindPanes[size_t(index)]->text();
}

void C_MainFrame::ShowPageInfo(const QString& mode, int page, int count) {
    m_pageInfo = {mode, page, count};
    GetStatusText()->ShowPageInfo(mode, page, count);
}

void C_MainFrame::ShowPosition(QPoint position) {
    GetStatusText()->ShowPosition(position);
}

void C_MainFrame::ShowPositionAndSize(QPoint position, QSize size) {
    GetStatusText()->ShowPositionAndSize(position, size);
}

void C_MainFrame::ClearPosition() {
    GetStatusText()->ClearPosition();
}

bool C_MainFrame::RunViewDialog(int commandId, C_FormBaseView& view) {
    return viewDialog && viewDialog(commandId, view);
}

C_Toolboxes& C_MainFrame::Toolboxes() {
    if (!m_toolboxes)
        m_toolboxes = std::make_unique<C_Toolboxes>(this);
    return *m_toolboxes;
}

bool C_MainFrame::IsViewDialogShown(int commandId) const {
    return m_toolboxes && m_toolboxes->IsShown(commandId);
}

void C_MainFrame::SelectionChanged(C_FormBaseView& view) {
    // Only the active form window's view is what the toolboxes show.
    if (m_toolboxes && m_toolboxes->ActiveDefView() == &view)
        m_toolboxes->Refresh();
}

void C_MainFrame::OnChildActivated() {
    C_ChildFrame* now = ActiveChild();
    if (static_cast<QObject*>(now) != m_activeChild.data()) {
        auto* before = dynamic_cast<C_ChildFrame*>(m_activeChild.data());
        m_activeChild = now;
        if (before && before->View())
            before->View()->OnActivate(false);
        if (now && now->View())
            now->View()->OnActivate(true);
        // The last form window went: a single message pane again.
        if (!now && !before)
            SetStatusBarMode(0);
        // Another window, or none: the toolboxes show its selection (or nothing to change).
        if (m_toolboxes)
            m_toolboxes->Refresh();
    }
    UpdateTitle();
    UpdateToolbars();
}

C_StatusText* C_MainFrame::GetStatusText() {
    if (!m_statusText) {
        // The views' panes take the place of whatever the kind gave the bar.
        RemoveKindPanes();
        m_statusText = std::make_unique<C_StatusText>(statusBar());
        // The message pane is back, with the idle text, and the page pane with the active view's
        // page, which the view does not tell again until its page changes.
        if (statusBar()->currentMessage().isEmpty())
            statusBar()->showMessage(pw::Resources::string(pw::str::Ready));
        if (m_pageInfo && ActiveChild())
            m_statusText->ShowPageInfo(m_pageInfo->mode, m_pageInfo->page, m_pageInfo->count);
    }
    return m_statusText.get();
}

void C_MainFrame::SelectZoom(int percent) {
    if (!m_zoom)
        return;
    int index = 8;
    for (int i = 0; i < 6; ++i)
        if (C_ZoomSizeComboBox::PercentOfEntry(i) == percent)
            index = i;
    const QSignalBlocker block(m_zoom);
    m_zoom->setCurrentIndex(index);
}

void C_MainFrame::EnableZoomCombo(bool on) {
    if (m_zoom)
        m_zoom->setEnabled(on);
}

int C_MainFrame::FitZoom(bool byHeight) const {
    C_ChildFrame* child = ActiveChild();
    C_ShellView* view = child ? child->View() : nullptr;
    if (!view)
        return 0;
    const QSize client = child->widget() ? child->widget()->size() : child->size();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int target = (byHeight ? client.height() : client.width()) - scrollBar;
    const C_FormDoc* doc = child->Document();
    const int extent = byHeight ? doc->GetPageHeight() : doc->GetPageWidth();
    int best = 10000;
    int winner = 0;
    for (int z = 40; z <= 250; ++z) {
        // The height is converted as an x coordinate as well.
        const int x = view->DocToClientPoint({extent, 0}, z).x();
        const int value = std::abs(target - x - 50);
        if (value < best) {
            best = value;
            winner = z;
        }
    }
    return winner;
}

void C_MainFrame::OnZoomPicked(int index) {
    C_ChildFrame* child = ActiveChild();
    C_ShellView* view = child ? child->View() : nullptr;
    if (!view || !m_zoom)
        return;
    int percent = C_ZoomSizeComboBox::PercentOfEntry(index);
    if (index == 6 || index == 7)
        percent = FitZoom(index == 7);
    if (index == 8) {
        view->DoZoomDialog();
        return;
    }
    if (percent == 0)
        return; // no zoom passed the fit test: the zoom stays
    m_zoom->SetPercent(percent);
    view->SetZoom(percent);
}

bool C_MainFrame::OnCommand(int id) {
    switch (id) {
    case pw::cmd::WindowTile:
        m_mdi->tileSubWindows();
        return true;
    case pw::cmd::WindowCascade:
        m_windowMenu->Cascade();
        return true;
    case pw::cmd::WindowArrange:
        m_windowMenu->ArrangeIcons();
        return true;
    case pw::cmd::HelpContents:
        pw::openHelpPage(QStringLiteral("index.html"));
        return true;
    case kFocusToFrameCommand:
        FocusToFrame();
        return true;
    default:
        return false;
    }
}

void C_MainFrame::FocusToFrame() {
    // The keyboard leaves a window outside the form (a toolbar's box, the project pane) for the
    // frame, whose keys then reach the form's view through the command route.
    C_ChildFrame* child = ActiveChild();
    if (!child || !child->View())
        return;
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == child || child->isAncestorOf(focus)))
        return;
    setFocus(Qt::OtherFocusReason);
}

bool C_MainFrame::OnUpdateCommand(C_CmdUI& ui) {
    switch (ui.id) {
    case pw::toolbar::Main:
    case pw::cmd::HelpContents:
    case kFocusToFrameCommand:
        ui.Enable(true);
        return true;
    case pw::cmd::WindowTile:
    case pw::cmd::WindowCascade:
    case pw::cmd::WindowArrange:
        ui.Enable(!m_mdi->subWindowList().isEmpty());
        return true;
    default:
        return false;
    }
}

bool C_MainFrame::event(QEvent* event) {
    // A key no widget claims is matched against the commands' keys next. Its commands are first
    // enabled as their handlers say now, not as the last idle pass left them: a key pressed just
    // after the state changed (Shift+Del right after entering a field) finds its command.
    if (event->type() == QEvent::ShortcutOverride) {
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        for (QAction* action : std::as_const(m_actions))
            if (action->shortcuts().contains(pressed))
                UpdateAction(action);
    }
    return QMainWindow::event(event);
}

void C_MainFrame::closeEvent(QCloseEvent* event) {
    if (canClose && !canClose()) {
        event->ignore();
        return;
    }
    event->accept();
}
