#include "app/views/editors/EditorHostWindow.h"

#include "app/model/editors/ComboEdit.h"
#include "app/model/editors/FillHelperControl.h"
#include "app/model/editors/WysiwygEdit.h"
#include "platform/Dc.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>

namespace {

// Whether the key is a command's (a shortcut of an action of the window or of a widget the editor
// lies in). Such a key reaches the editor only while its command is disabled, as undo is in fill
// mode; it then does nothing, as a disabled command's key always has: the editor would take
// Alt+Backspace for Backspace, Alt+Enter for a line break.
bool boundToCommand(const QWidget* widget, const QKeyEvent* key) {
    const QKeySequence pressed(key->keyCombination());
    for (const QWidget* w = widget; w; w = w->parentWidget())
        for (const QAction* action : w->actions())
            if (action->shortcuts().contains(pressed))
                return true;
    return false;
}

// Keys the editor takes before any command: what it claims itself, and select-all, since the form's
// must not run while text is being typed. Undo and redo are the commands': they end the edit first,
// as they do from the menu.
bool editorTakesFirst(const C_FillHelperControl* editor, const QKeyEvent* key) {
    if (editor->ClaimsShortcut(key->key(), key->modifiers()))
        return true;
    return dynamic_cast<const C_WysiwygEdit*>(editor) && (key->modifiers() & Qt::ControlModifier) &&
           key->key() == Qt::Key_A;
}

// Keys that stay with the editor although a menu shortcut may use them: those it takes first,
// and everything typed without Ctrl or Alt (letters, Delete, Backspace, the arrows) that is not a
// command's key. A command's key is the command's, as the accelerator table has always had it
// first: Shift+Del cuts and Shift+Ins pastes, also in an editor.
bool editorClaims(const QWidget* host, const C_FillHelperControl* editor, const QKeyEvent* key) {
    if (editorTakesFirst(editor, key))
        return true;
    if (boundToCommand(host, key))
        return false;
    const Qt::KeyboardModifiers mods =
        key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (mods != Qt::NoModifier)
        return false;
    const int k = key->key();
    if (k >= Qt::Key_F1 && k <= Qt::Key_F35)
        return false;
    return k != Qt::Key_Escape && k != Qt::Key_Tab && k != Qt::Key_Backtab;
}

} // namespace

// --- the editor's window

C_EditorHostWidget::C_EditorHostWidget(C_FillHelperControl* editor, QWidget* parent, QWidget* keyTarget)
    : QWidget(parent), m_pEditor(editor), m_keyTarget(keyTarget), m_blink(this) {
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::ArrowCursor);
    setObjectName(QStringLiteral("editorWindow"));
    m_blink.setObjectName(QStringLiteral("caretBlink"));
    connect(&m_blink, &QTimer::timeout, this, [this] {
        m_bCaretOn = !m_bCaretOn;
        update(CaretRect());
    });
}

C_EditorHostWidget::~C_EditorHostWidget() = default;

void C_EditorHostWidget::Detach() {
    m_pEditor = nullptr;
    m_blink.stop();
    m_bCaretOn = false;
}

void C_EditorHostWidget::PassKeyToTarget(int key, Qt::KeyboardModifiers modifiers) {
    if (!m_keyTarget)
        return;
    QKeyEvent forwarded(QEvent::KeyPress, key, modifiers, QString(), m_bKeyAutoRepeat);
    QCoreApplication::sendEvent(m_keyTarget, &forwarded);
}

QRect C_EditorHostWidget::CaretRect() const {
    QRect r;
    if (m_pEditor && m_pEditor->GetCaretRect(&r))
        return r.normalized();
    return {};
}

void C_EditorHostWidget::RestartBlink() {
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (m_pEditor && hasFocus() && !CaretRect().isEmpty()) {
        m_bCaretOn = true;
        // A flash time of 0 or less means a caret that does not blink.
        if (flash > 0)
            m_blink.start(flash / 2);
        else
            m_blink.stop();
    } else {
        m_blink.stop();
        m_bCaretOn = false;
    }
}

void C_EditorHostWidget::CaretChanged() {
    // The caret shows at once where it went, then blinks on.
    RestartBlink();
    update();
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

QVariant C_EditorHostWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
    case Qt::ImEnabled:
        return m_pEditor != nullptr;
    case Qt::ImCursorRectangle: {
        QRect r = CaretRect();
        if (r.isEmpty())
            r = QRect(0, 0, 1, height());
        return QRectF(r);
    }
    case Qt::ImHints:
        return int(Qt::ImhNoPredictiveText);
    default:
        return QWidget::inputMethodQuery(query);
    }
}

bool C_EditorHostWidget::event(QEvent* e) {
    if (e->type() == QEvent::ShortcutOverride && m_pEditor) {
        if (editorClaims(this, m_pEditor, static_cast<QKeyEvent*>(e))) {
            e->accept();
            return true;
        }
    }
    return QWidget::event(e);
}

bool C_EditorHostWidget::focusNextPrevChild(bool next) {
    (void)next;
    // Tab and Shift+Tab are the view's field navigation: they reach keyPressEvent.
    return false;
}

void C_EditorHostWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (!m_pEditor) {
        painter.fillRect(event->rect(), QColor(255, 255, 192));
        return;
    }
    // Drawn off-screen first: the background box and the text appear together.
    QImage image(size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        pw::Dc dc(&image);
        m_pEditor->OnPaint(&dc);
    }
    if (m_bCaretOn && hasFocus()) {
        const QRect caret = CaretRect();
        if (!caret.isEmpty()) {
            QPainter inv(&image);
            inv.setCompositionMode(QPainter::RasterOp_NotDestination);
            inv.fillRect(caret, Qt::black);
        }
    }
    for (const QRect& r : event->region())
        painter.drawImage(r.topLeft(), image, r);
}

void C_EditorHostWidget::keyPressEvent(QKeyEvent* event) {
    if (!m_pEditor) {
        event->ignore();
        return;
    }
    if (!editorTakesFirst(m_pEditor, event) && boundToCommand(this, event)) {
        event->accept();
        return;
    }
    QPointer<C_EditorHostWidget> self(this);
    C_FillHelperControl* editor = m_pEditor;
    m_bKeyAutoRepeat = event->isAutoRepeat();
    editor->OnKeyDown(event->key(), event->modifiers());
    // The key may have moved to another field or ended the editing: the characters belong to this
    // editor only while it still edits.
    if (!self || m_pEditor != editor || !isVisible() || !hasFocus())
        return;
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The line break of a multi-line field; the editors without lines drop it. Ctrl+Enter
        // only moves on.
        if (!ctrl)
            editor->OnText(QString(C_WysiwygEdit::CR));
    } else if (!ctrl || (mods & Qt::AltModifier)) {
        // Only typed characters: the text of Delete, Backspace, Escape or Tab is a control
        // character, which the editor never takes, and a line break comes from Enter alone.
        QString text = event->text();
        text.remove(C_WysiwygEdit::CR);
        editor->OnText(text);
    }
    event->accept();
}

void C_EditorHostWidget::inputMethodEvent(QInputMethodEvent* event) {
    // Composed characters (accents typed through an input method) arrive as a commit.
    if (m_pEditor && !event->commitString().isEmpty())
        m_pEditor->OnText(event->commitString());
    event->accept();
}

void C_EditorHostWidget::mousePressEvent(QMouseEvent* event) {
    if (!m_pEditor || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pEditor->OnLButtonDown(event->position().toPoint(), event->modifiers());
    event->accept();
}

void C_EditorHostWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    // A second click is a click again, as the editors have always taken it.
    mousePressEvent(event);
}

void C_EditorHostWidget::mouseMoveEvent(QMouseEvent* event) {
    if (m_pEditor && (event->buttons() & Qt::LeftButton))
        m_pEditor->OnMouseMove(event->position().toPoint());
    event->accept();
}

void C_EditorHostWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (m_pEditor && event->button() == Qt::LeftButton)
        m_pEditor->OnLButtonUp(event->position().toPoint());
    event->accept();
}

void C_EditorHostWidget::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (!m_pEditor)
        return;
    // Focus given back by a window of the program (a dialog, the choice list, the program's own
    // window regaining activation) keeps the selection; focus coming from elsewhere selects all.
    const Qt::FocusReason reason = event->reason();
    const bool fromOther = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    m_pEditor->OnSetFocus(fromOther, QGuiApplication::keyboardModifiers());
    CaretChanged();
}

void C_EditorHostWidget::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    m_blink.stop();
    m_bCaretOn = false;
    if (m_pEditor)
        m_pEditor->OnKillFocus();
    update();
}

// --- the choice list

C_ChoiceListWidget::C_ChoiceListWidget(C_ComboEdit* editor, QWidget* parent)
    : QListWidget(parent), m_pEditor(editor) {
    setObjectName(QStringLiteral("choiceList"));
    setFrameShape(QFrame::Box);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFocusPolicy(Qt::StrongFocus);
}

void C_ChoiceListWidget::Refresh() {
    if (!m_pEditor)
        return;
    const C_ComboEdit::CListBox2& list = m_pEditor->GetList();
    if (count() != list.GetEntries().size()) {
        clear();
        addItems(list.GetEntries());
    }
    const int sel = list.GetCurSel();
    if (sel >= 0 && sel < count())
        setCurrentRow(sel);
    else
        clearSelection();
}

void C_ChoiceListWidget::mousePressEvent(QMouseEvent* event) {
    if (!m_pEditor || event->button() != Qt::LeftButton) {
        QListWidget::mousePressEvent(event);
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    // Picking may close the list, which deletes this widget later: nothing of it is used after.
    m_pEditor->GetList().OnLButtonDown(index.isValid() ? index.row() : -1);
    event->accept();
}

void C_ChoiceListWidget::keyPressEvent(QKeyEvent* event) {
    if (!m_pEditor) {
        event->ignore();
        return;
    }
    const int key = event->key();
    C_ComboEdit* editor = m_pEditor;
    editor->GetList().OnKeyDown(key);
    if (m_pEditor == editor && (key == Qt::Key_Up || key == Qt::Key_Down))
        Refresh();
    event->accept();
}

void C_ChoiceListWidget::focusOutEvent(QFocusEvent* event) {
    QListWidget::focusOutEvent(event);
    if (!m_pEditor)
        return;
    // The widget that takes the focus is known by now.
    QWidget* now = QApplication::focusWidget();
    auto* host = qobject_cast<C_EditorHostWidget*>(now);
    const bool toEditor = host && host->GetEditor() == m_pEditor;
    C_ComboEdit* editor = m_pEditor;
    Detach();
    editor->GetList().OnKillFocus(toEditor);
}

bool C_ChoiceListWidget::focusNextPrevChild(bool next) {
    (void)next;
    return false;
}

// --- the handle the editor owns

C_EditorWindowHandle::C_EditorWindowHandle(C_EditorHostWidget* widget, SnapshotFunction snapshot)
    : m_widget(widget), m_snapshot(std::move(snapshot)) {}

C_EditorWindowHandle::~C_EditorWindowHandle() {
    if (!m_widget)
        return;
    // The editor may be ending itself from inside one of the widget's handlers: the widget goes
    // after the handler has returned.
    if (m_bGrabbed)
        m_widget->releaseMouse();
    m_widget->Detach();
    m_widget->hide();
    m_widget->deleteLater();
}

void C_EditorWindowHandle::Show(bool show) {
    if (!m_widget)
        return;
    if (!show && m_bGrabbed) {
        m_widget->releaseMouse();
        m_bGrabbed = false;
    }
    m_widget->setVisible(show);
}

bool C_EditorWindowHandle::IsVisible() const {
    return m_widget && !m_widget->isHidden();
}

void C_EditorWindowHandle::SetFocus() {
    if (m_widget)
        m_widget->setFocus(Qt::OtherFocusReason);
}

void C_EditorWindowHandle::Invalidate() {
    if (m_widget)
        m_widget->update();
}

void C_EditorWindowHandle::Beep() {
    QApplication::beep();
}

void C_EditorWindowHandle::CaptureMouse(bool capture) {
    if (!m_widget)
        return;
    // Between a press and its release Qt holds the mouse for the widget by itself; only editors
    // that hold it for their whole life need a grab of their own.
    C_FillHelperControl* editor = m_widget->GetEditor();
    if (!editor || !(editor->GetFlags() & C_FillHelperControl::FLAG_CAPTURE))
        return;
    if (capture && !m_bGrabbed && m_widget->isVisible()) {
        m_widget->grabMouse();
        m_bGrabbed = true;
    } else if (!capture && m_bGrabbed) {
        m_widget->releaseMouse();
        m_bGrabbed = false;
    }
}

void C_EditorWindowHandle::PassKeyToParent(int key, Qt::KeyboardModifiers modifiers) {
    if (m_widget)
        m_widget->PassKeyToTarget(key, modifiers);
}

void C_EditorWindowHandle::CaretChanged() {
    if (m_widget)
        m_widget->CaretChanged();
}

QImage C_EditorWindowHandle::TakeSnapshot() {
    if (!m_widget || !m_snapshot)
        return {};
    return m_snapshot(m_widget->geometry());
}

// --- the factory

C_EditorWindowFactory::C_EditorWindowFactory(QWidget* viewport, QWidget* view)
    : m_viewport(viewport), m_view(view) {}

C_EditorWindowFactory::~C_EditorWindowFactory() {
    ReleaseList();
}

std::unique_ptr<EditorWindow>
C_EditorWindowFactory::CreateEditorWindow(C_FillHelperControl* editor, const QRect& deviceRect, unsigned id) {
    if (!m_viewport || !editor || deviceRect.isEmpty())
        return nullptr;
    auto* widget = new C_EditorHostWidget(editor, m_viewport, m_view);
    widget->setProperty("controlId", id);
    widget->setGeometry(deviceRect);
    widget->SetCreatedAt(deviceRect.topLeft());
    widget->hide();
    return std::make_unique<C_EditorWindowHandle>(widget,
                                                  [this](const QRect& r) { return SnapshotOfClient(r); });
}

QRect C_EditorWindowFactory::GetClientRect() const {
    return m_viewport ? m_viewport->rect() : QRect();
}

int C_EditorWindowFactory::GetListItemHeight() const {
    if (!m_viewport)
        return 16;
    // One row of a list in the program's font.
    return m_viewport->fontMetrics().height() + 2;
}

void C_EditorWindowFactory::ReleaseList() {
    if (!m_list)
        return;
    m_list->Detach();
    m_list->hide();
    m_list->deleteLater();
    m_list = nullptr;
}

void C_EditorWindowFactory::ListChanged(C_FillHelperControl* editor) {
    auto* combo = dynamic_cast<C_ComboEdit*>(editor);
    if (!combo || !m_viewport)
        return;
    C_ComboEdit::CListBox2& list = combo->GetList();
    if (!list.IsOpen()) {
        ReleaseList();
        return;
    }
    if (!m_list) {
        m_list = new C_ChoiceListWidget(combo, m_viewport);
    }
    m_list->Refresh();
    // The editor computed the list's place from where its window was made; the view may have
    // scrolled since.
    QPoint scrolled;
    if (auto* handle = dynamic_cast<C_EditorWindowHandle*>(combo->GetWindow()))
        if (C_EditorHostWidget* w = handle->Widget())
            scrolled = w->ScrolledBy();
    m_list->setGeometry(list.GetRect().translated(scrolled));
    m_list->show();
    m_list->raise();
    m_list->setFocus(Qt::PopupFocusReason);
    // The field's value is in sight, also far down a long list.
    if (QListWidgetItem* current = m_list->currentItem())
        m_list->scrollToItem(current);
}

void C_EditorWindowFactory::ScrollEditorWindows(int dx, int dy) {
    if (!m_viewport)
        return;
    for (QObject* child : m_viewport->children()) {
        if (auto* w = qobject_cast<C_EditorHostWidget*>(child))
            w->move(w->pos() + QPoint(dx, dy));
        else if (auto* l = qobject_cast<C_ChoiceListWidget*>(child))
            l->move(l->pos() + QPoint(dx, dy));
    }
}
