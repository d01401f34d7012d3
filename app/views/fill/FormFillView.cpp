/*
 * Runs form filling on one page: it lays the page's fields out in tab order, lets at most one of
 * them edit at a time, and routes keys, mouse, text commands and find/replace to it. ActivateField
 * is the centre: clicks, Tab, searches and page or zoom changes go through it, and it ends the old
 * edit before beginning a new one. The array m_fields and the index m_nActiveField are the shared
 * state. Before the array is rebuilt, the edit must be ended and the old array freed, because the
 * index means nothing without its array.
 */
#include "app/views/fill/FormFillView.h"

#include "app/model/document/FormDoc.h"
#include "app/model/document/Page.h"
#include "app/model/editors/FillHelperControl.h"
#include "app/model/fields/IColumnWHelper.h"
#include "app/model/fields/ITextColumn.h"
#include "app/model/objects/FontParams.h"
#include "app/model/objects/Item.h"
#include "app/views/def/FormDefView.h"
#include "app/views/fill/ChangeAllDlg.h"
#include "app/views/find/FindDlg.h"
#include "app/views/page/FormPageView.h"
#include "platform/Dc.h"
#include "platform/TextPlacement.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"

#include <QColorDialog>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// One chooser serves all the fill views. While it is empty, OnCommand opens the standard colour
// dialog instead.
C_FormFillView::ColorChooser& colorChooser() {
    static C_FormFillView::ColorChooser chooser;
    return chooser;
}
C_FormFillView::ChangeAllRunner& changeAllRunner() {
    static C_FormFillView::ChangeAllRunner runner;
    return runner;
}

bool isNavigationKey(int key) {
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// --- the services every field activation borrows

void C_FormFillView::FILL_SERVICES_IMPL::EndEditing() {
    m_pView->ActivateField(-1, 0);
}

// True tells the caller that the key was used here. Tab, Backtab and plain Enter are replayed
// through the view's own key handler, so moving between fields works the same with or without an
// editor. Ctrl+Enter returns false and stays with the caller.
bool C_FormFillView::FILL_SERVICES_IMPL::FilterMessage(int key, Qt::KeyboardModifiers modifiers) {
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || (enter && !(modifiers & Qt::ControlModifier))) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        m_pView->keyPressEvent(&event);
        return true;
    }
    return false;
}

// --- life cycle

C_FormFillView::C_FormFillView(C_FormDoc* doc, C_ViewShell* shell, QWidget* parent)
    : C_FormBaseView(doc, shell, parent), C_EditorWindowFactory(viewport(), this),
      m_pServices(std::make_unique<FILL_SERVICES_IMPL>(this)) {
    SetSurroundColor(kSurround);
    setObjectName(QStringLiteral("fillView"));
}

C_FormFillView::~C_FormFillView() {
    // The toolbar's lists may be gone already (the program ends); the next view sets them anew.
    m_fillToolbarUpdater = nullptr;
    // The editors' windows go before the view they lie on.
    EndFieldEditing();
    // The services go last: BeginEdit hands fields a raw pointer to them, so no field may still be
    // editing when they are destroyed.
    m_pServices.reset();
}

void C_FormFillView::OnInitialUpdate() {
    C_FormBaseView::OnInitialUpdate();
    BuildFieldArray();
    if (C_FormDoc* doc = GetDocument()) {
        doc->RebuildFieldTable();
        doc->RecomputeAll();
    }
    InvalidateAll();
}

void C_FormFillView::OnActivateView(bool activate) {
    C_FormBaseView::OnActivateView(activate);
    // The keyboard goes back to the field being typed into.
    if (activate)
        if (C_EditorHostWidget* editor = GetActiveEditorWidget())
            editor->setFocus(Qt::ActiveWindowFocusReason);
}

void C_FormFillView::OnUpdate(int hint, const C_UpdateHint& object) {
    C_FormBaseView::OnUpdate(hint, object);
    // Objects left the page or came back (undo, duplicates removed, the paper made smaller): the
    // field array is laid out anew, so that it never holds a field that is no longer there.
    const bool here =
        (hint == HINT_REDRAW_ALL && (!object.page || object.page == GetCurrentPage())) ||
        (hint == HINT_ITEM_REMOVED && object.removed && object.removed->page == GetCurrentPage());
    // Before the first BuildFieldArray there is nothing to lay out anew, so early updates pass
    // without building an array.
    if (here && m_bHasFieldArray) {
        ActivateField(-1, 0);
        FreeFieldArray();
        BuildFieldArray();
    }
}

// The old page's fields are closed while that page is still current; only then does the base class
// switch, and the new array is built from the new page.
C_Page* C_FormFillView::SetCurrentPage(C_Page* page) {
    ActivateField(-1, 0);
    FreeFieldArray();
    C_Page* previous = C_FormBaseView::SetCurrentPage(page);
    BuildFieldArray();
    return previous;
}

void C_FormFillView::EndFieldEditing() {
    ActivateField(-1, 0);
    FreeFieldArray();
}

std::unique_ptr<C_FormBaseView> C_FormFillView::CreatePartnerView() {
    return std::make_unique<C_FormDefView>(GetDocument(), GetShell(), parentWidget());
}

int C_FormFillView::SetZoom(int percent) {
    // The index is saved because both ActivateField(-1) and FreeFieldArray reset it. It still
    // names the same field afterwards, since the page and the order of its fields do not change
    // with the zoom.
    const int active = m_nActiveField;
    ActivateField(-1, 0);
    FreeFieldArray();
    const int previous = C_FormBaseView::SetZoom(percent);
    BuildFieldArray();
    // The same field edits again, its editor laid out for the new zoom.
    if (active >= 0)
        ActivateField(active, 0);
    return previous;
}

bool C_FormFillView::PrepareToPrint() {
    return ActivateField(-1, 0);
}

// False means the active field refused to end its edit, and the caller should not go on. With
// nothing active it returns at once, without the toolbar and focus work that ActivateField does.
bool C_FormFillView::CommitEdit() {
    if (m_nActiveField < 0)
        return true;
    return ActivateField(-1, 0);
}

// Unlike CommitEdit, this leaves m_nActiveField alone, so the field remains the active one.
void C_FormFillView::CommitActiveValue() {
    if (C_ItemColumn* field = GetActiveField())
        field->CommitEditorValue();
}

// The base class draws the object first, so the filled-in value lies on top of it.
void C_FormFillView::DrawItem(C_Item* item, pw::Dc* dc) {
    C_FormBaseView::DrawItem(item, dc);
    item->DrawValue(dc);
}

// Each pointer may be null when the caller does not want that answer. This mode asks for the
// filled text alone, without background or form.
void C_FormFillView::GetPrintParts(bool* background, bool* form, bool* filledText) {
    if (background)
        *background = false;
    if (form)
        *form = false;
    if (filledText)
        *filledText = true;
}

void C_FormFillView::UpdateStatusBar() {
    C_FormBaseView::UpdateStatusBar();
    ShowMousePosition(viewport()->mapFromGlobal(QCursor::pos()));
}

QString C_FormFillView::GetModeName() const {
    return pw::Resources::string(pw::str::ModeFill);
}

// --- the field array

void C_FormFillView::BuildFieldArray() {
    // A second call does nothing, so input handlers can call this freely to make sure the array
    // exists. Fields added to the page later are picked up only after FreeFieldArray.
    if (m_bHasFieldArray)
        return;
    C_Page* page = GetCurrentPage();
    if (!page)
        return;
    // The page keeps its field count; a damaged form may disagree with its objects, so the array
    // is as long as the fields that are really there.
    std::vector<C_ItemColumn*> fields;
    for (const auto& item : page->GetItemList())
        if (C_ItemColumn* f = item->GetColumn())
            fields.push_back(f);
    m_fields.assign(fields.size(), nullptr);
    const int count = int(m_fields.size());
    // A field goes to the slot its order names, counted from 1; if that is out of range or taken,
    // it goes to the first free slot. With orders 1, 3, 3 the fields land in slots 0, 2 and 1.
    // There are as many slots as fields, so each one finds a place.
    for (C_ItemColumn* f : fields) {
        // Paired with EndValueOutput in FreeFieldArray; the array's lifetime is the time the
        // fields are in value output.
        f->BeginValueOutput();
        const int n = f->GetOrder();
        if (n >= 1 && n <= count && !m_fields[size_t(n - 1)]) {
            m_fields[size_t(n - 1)] = f;
            continue;
        }
        for (auto& slot : m_fields)
            if (!slot) {
                slot = f;
                break;
            }
    }
    m_bHasFieldArray = true;
}

// This only forgets the active index and does not end an edit, so callers run ActivateField(-1, 0)
// first, while the index still leads to the field.
void C_FormFillView::FreeFieldArray() {
    if (!m_bHasFieldArray)
        return;
    for (C_ItemColumn* f : m_fields)
        if (f)
            f->EndValueOutput();
    m_fields.clear();
    m_bHasFieldArray = false;
    m_nActiveField = -1;
}

C_ItemColumn* C_FormFillView::GetActiveField() const {
    if (m_nActiveField < 0 || m_nActiveField >= int(m_fields.size()))
        return nullptr;
    return m_fields[size_t(m_nActiveField)];
}

// Null if any link is absent: no active field, a field without the helper interface, no editor, a
// window of another class, or a widget already destroyed.
C_EditorHostWidget* C_FormFillView::GetActiveEditorWidget() const {
    auto* helper = dynamic_cast<C_IColumnWHelper*>(GetActiveField());
    C_FillHelperControl* editor = helper ? helper->GetEditor() : nullptr;
    auto* handle = editor ? dynamic_cast<C_EditorWindowHandle*>(editor->GetWindow()) : nullptr;
    return handle ? handle->Widget() : nullptr;
}

C_ITextColumn* C_FormFillView::GetActiveTextField() const {
    return dynamic_cast<C_ITextColumn*>(GetActiveField());
}

// --- activation

bool C_FormFillView::ActivateField(int index, int how) {
    // The old field must agree to end before anything else changes. If EndEdit fails, the call
    // returns false with that field still active and the toolbar untouched.
    C_ItemColumn* previous = GetActiveField();
    if (C_ItemColumn* active = previous) {
        if (!active->EndEdit())
            return false;
    }
    bool result = false;
    // A negative index is a plain deactivation and succeeds. An index past the end or an empty
    // slot fails, but the previous edit has already ended by then.
    if (index < 0 || index >= int(m_fields.size()) || !m_fields[size_t(index)]) {
        m_nActiveField = -1;
        result = index < 0;
    } else {
        C_ItemColumn* field = m_fields[size_t(index)];
        C_Item* item = field->GetItem();
        const QRect r = pw::normalizedRect(DocToClientRect(item->GetRect()));
        // A field that is not wholly visible is centred before its editor opens. One larger than
        // the viewport can never pass this test, so it is centred at every activation. The
        // immediate repaint shows the scrolled contents before the editor is placed.
        if (r.intersected(viewport()->rect()) != r) {
            CenterOnClientPoint(QPoint((r.left() + pw::rectRight(r)) / 2, (r.top() + pw::rectBottom(r)) / 2));
            viewport()->repaint();
        }
        // No field counts as active while BeginEdit runs; the index is set only once it succeeds,
        // so a failed start leaves the view with nothing active.
        m_nActiveField = -1;
        if (field->BeginEdit(m_pServices.get(), how == 1)) {
            InvalidateItem(item);
            m_nActiveField = index;
            viewport()->update();
            result = true;
        }
    }
    UpdateFillToolbar();
    // Every activation and deactivation marks the form; with nothing active before or after (a
    // page turned, the zoom changed) nothing was edited and the form stays as it was.
    if (result && (previous || m_nActiveField >= 0) && GetDocument())
        GetDocument()->SetModifiedFlag(true);
    // The view takes the keyboard back when no editor holds it, so that Tab and Enter still reach
    // keyPressEvent. An open choice list keeps the focus, because losing it is an event the list
    // reports to its editor.
    if (m_nActiveField < 0 && !hasFocus() && isVisible() && !GetChoiceList())
        setFocus(Qt::OtherFocusReason);
    return result;
}

// A null field means deactivate, which is how a click on empty paper ends an edit. A field that is
// not in the array returns false and leaves the current edit alone.
bool C_FormFillView::ActivateColumn(C_ItemColumn* field, int how) {
    if (!field)
        return ActivateField(-1, how);
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i] == field)
            return ActivateField(int(i), how);
    return false;
}

C_ItemColumn* C_FormFillView::ActivateNextField() {
    BuildFieldArray();
    const int count = int(m_fields.size());
    if (count == 0)
        return nullptr;
    // With nothing active the search starts from the last slot, so the first one tried is slot 0.
    // Of five fields, active index 4 also wraps to (4 + 1) % 5 = 0.
    const int start = m_nActiveField >= 0 ? m_nActiveField : count - 1;
    // Empty slots and fields that will not activate are passed over. The loop ends at the latest
    // when i comes back to start; with a single field that happens on the first round.
    for (int i = (start + 1) % count;; i = (i + 1) % count) {
        if (i == start) {
            // Back where it began: the start field ends its editing and begins it again.
            ActivateField(start, 0);
            return GetActiveField();
        }
        if (!m_fields[size_t(i)])
            continue;
        if (ActivateField(i, 0))
            return GetActiveField();
    }
}

C_ItemColumn* C_FormFillView::ActivatePrevField() {
    BuildFieldArray();
    const int count = int(m_fields.size());
    if (count == 0)
        return nullptr;
    // With nothing active the search starts from slot 0, so the last field is tried first: of
    // five, (0 + 5 - 1) % 5 = 4. Adding count before the remainder keeps the index from going
    // negative.
    const int start = m_nActiveField >= 0 ? m_nActiveField : 0;
    for (int i = (start + count - 1) % count;; i = (i + count - 1) % count) {
        if (i == start) {
            ActivateField(start, 0);
            return GetActiveField();
        }
        if (!m_fields[size_t(i)])
            continue;
        if (ActivateField(i, 0))
            return GetActiveField();
    }
}

void C_FormFillView::UpdateFillToolbar() {
    if (!m_fillToolbarUpdater)
        return;
    // Null when no text field is active: the lists then show nothing.
    m_fillToolbarUpdater(GetActiveFontParams());
}

const FONT_PARAMS* C_FormFillView::GetActiveFontParams() const {
    C_ITextColumn* text = GetActiveTextField();
    return text ? text->GetTextParams() : nullptr;
}

// --- input

bool C_FormFillView::focusNextPrevChild(bool next) {
    (void)next;
    // Refusing keeps Qt from moving the focus to another widget on Tab, so the key arrives in
    // keyPressEvent and moves between fields instead.
    return false;
}

void C_FormFillView::keyPressEvent(QKeyEvent* event) {
    if (!isNavigationKey(event->key())) {
        C_FormBaseView::keyPressEvent(event);
        return;
    }
    event->accept();
    // A held key repeats nothing.
    if (event->isAutoRepeat())
        return;
    // Shift reverses Enter as well as Tab; Backtab is the key Qt reports for Shift+Tab.
    if (event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier))
        ActivatePrevField();
    else
        ActivateNextField();
}

void C_FormFillView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        C_FormBaseView::mousePressEvent(event);
        return;
    }
    BuildFieldArray();
    C_ItemColumn* field = HitTestField(ClientToDocPoint(event->position().toPoint()));
    C_ItemColumn* active = GetActiveField();
    // A click on the field already being edited must not restart its edit. If both are null, the
    // click hit no field and nothing is active, so the view just takes the keyboard.
    if (field == active) {
        if (!active)
            setFocus(Qt::MouseFocusReason);
        return;
    }
    // The 1 marks a mouse activation; ActivateField passes it to BeginEdit as true. Keyboard moves
    // and searches pass 0.
    ActivateColumn(field, 1);
}

void C_FormFillView::mouseReleaseEvent(QMouseEvent* event) {
    // The press was the view's (activation); its release belongs to it too.
    event->accept();
}

void C_FormFillView::scrollContentsBy(int dx, int dy) {
    // Editor windows are moved by the same distance as the contents, so an open editor stays over
    // its field.
    C_FormBaseView::scrollContentsBy(dx, dy);
    ScrollEditorWindows(dx, dy);
}

QImage C_FormFillView::SnapshotOfClient(const QRect& rect) {
    return RenderClient().copy(rect);
}

// --- text commands

void C_FormFillView::ChangeActiveParams(const std::function<void(FONT_PARAMS&)>& change) {
    C_ITextColumn* field = GetActiveTextField();
    if (!field)
        return;
    // The change is made on a copy, and the field learns of it through SetTextParams. Without an
    // active text field the command does nothing.
    FONT_PARAMS params = *field->GetTextParams();
    change(params);
    field->SetTextParams(params);
    InvalidateItem(field->GetItem());
}

void C_FormFillView::SetFieldFontFace(const QString& face) {
    ChangeActiveParams([&](FONT_PARAMS& p) { p.SetFaceAndSize(face, p.GetSize()); });
}

void C_FormFillView::SetFieldFontSize(int size) {
    // Sizes are tenths of a point and are stored in 16 bits. The upper limit keeps the cast below
    // from wrapping a large value into a small one.
    if (size <= 0 || size > 0xFFFF)
        return;
    ChangeActiveParams([&](FONT_PARAMS& p) { p.SetFaceAndSize(p.GetFace(), std::uint16_t(size)); });
}

void C_FormFillView::SetColorChooser(ColorChooser chooser) {
    colorChooser() = std::move(chooser);
}

void C_FormFillView::SetChangeAllRunner(ChangeAllRunner runner) {
    changeAllRunner() = std::move(runner);
}

bool C_FormFillView::OnCommand(int id) {
    C_ITextColumn* text = GetActiveTextField();
    switch (id) {
    case pw::cmd::FillBold:
        ChangeActiveParams([](FONT_PARAMS& p) { p.SetBold(!p.IsBold()); });
        return true;
    case pw::cmd::FillItalic:
        ChangeActiveParams([](FONT_PARAMS& p) { p.SetItalic(!p.IsItalic()); });
        return true;
    case pw::cmd::FillUnderline:
        ChangeActiveParams([](FONT_PARAMS& p) { p.SetUnderline(!p.IsUnderline()); });
        return true;
    // The alignment values 0, 6 and 2 for left, centre and right must stay the same as those
    // OnUpdateCommand compares, or the wrong button shows as pressed.
    case pw::cmd::FillAlignLeft:
        ChangeActiveParams([](FONT_PARAMS& p) { p.SetAlignment(0); });
        return true;
    case pw::cmd::FillAlignCenter:
        ChangeActiveParams([](FONT_PARAMS& p) { p.SetAlignment(6); });
        return true;
    case pw::cmd::FillAlignRight:
        ChangeActiveParams([](FONT_PARAMS& p) { p.SetAlignment(2); });
        return true;
    case pw::cmd::FillTextColor: {
        if (!text)
            return true;
        QColor color = pw::toQColor(text->GetTextParams()->GetColor());
        // A chooser that has been set replaces the dialog and reports acceptance by its result. In
        // the standard dialog Cancel yields an invalid colour, which counts as not accepted and
        // leaves color unchanged.
        const bool ok = colorChooser() ? colorChooser()(&color, this) : [&] {
            const QColor chosen = QColorDialog::getColor(color, this);
            if (chosen.isValid())
                color = chosen;
            return chosen.isValid();
        }();
        // A modal dialog runs its own event loop, so the active field may have changed meanwhile.
        // The colour is applied only if the same text field is still active.
        if (ok && GetActiveTextField() == text)
            ChangeActiveParams([&](FONT_PARAMS& p) { p.SetColor(pw::fromQColor(color)); });
        return true;
    }
    case pw::cmd::EditCopy:
    case pw::cmd::EditCut:
    case pw::cmd::EditPaste:
        // These go to whichever field is active, text or not; with none active the command counts
        // as handled and does nothing.
        if (C_ItemColumn* active = GetActiveField()) {
            if (id == pw::cmd::EditCopy)
                active->Copy();
            else if (id == pw::cmd::EditCut)
                active->Cut();
            else
                active->Paste();
        }
        return true;
    case pw::cmd::FillFontToAllFields: {
        if (!text)
            return true;
        C_ChangeAll_Sett settings;
        const bool ok = changeAllRunner() ? changeAllRunner()(&settings, this) : [&] {
            C_ChangeAll_Dlg dialog(this, &settings);
            return dialog.exec() == QDialog::Accepted;
        }();
        if (ok && GetActiveTextField() == text)
            ChangeAll(settings);
        return true;
    }
    case pw::cmd::EditFind:
        RunFindDialog(*this);
        return true;
    case pw::cmd::EditReplace:
        RunReplaceDialog(*this);
        return true;
    case pw::cmd::FilePrint:
    case pw::cmd::FormProperties:
        // What is printed or edited in the dialog includes the value being typed.
        if (!CommitEdit())
            return true;
        return C_FormBaseView::OnCommand(id);
    default:
        return C_FormBaseView::OnCommand(id);
    }
}

bool C_FormFillView::OnUpdateCommand(C_CmdUI& ui) {
    C_ITextColumn* text = GetActiveTextField();
    // A null p stands for "no text field active" throughout this method: it disables the text
    // commands and leaves their check marks unset.
    const FONT_PARAMS* p = text ? text->GetTextParams() : nullptr;
    switch (ui.id) {
    case pw::cmd::FillBold:
    case pw::cmd::FillItalic:
    case pw::cmd::FillUnderline:
        ui.Enable(p != nullptr);
        if (p)
            ui.SetCheck(ui.id == pw::cmd::FillBold     ? p->IsBold()
                        : ui.id == pw::cmd::FillItalic ? p->IsItalic()
                                                       : p->IsUnderline());
        return true;
    case pw::cmd::FillAlignLeft:
    case pw::cmd::FillAlignCenter:
    case pw::cmd::FillAlignRight: {
        ui.Enable(p != nullptr);
        const int wanted = ui.id == pw::cmd::FillAlignLeft ? 0 : ui.id == pw::cmd::FillAlignCenter ? 6 : 2;
        if (p)
            ui.SetCheck(p->GetAlignment() == wanted);
        return true;
    }
    case pw::cmd::FillFont:
    case pw::cmd::FillFontSize:
    case pw::cmd::FillTextColor:
    case pw::cmd::EditCopy:
    case pw::cmd::EditCut:
    case pw::cmd::EditPaste:
    case pw::cmd::FillFontToAllFields:
        ui.Enable(p != nullptr);
        return true;
    case pw::cmd::ViewFillMode:
    case pw::cmd::ViewDefinitionMode:
        ui.Enable();
        ui.SetCheck(ui.id == pw::cmd::ViewFillMode);
        return true;
    case pw::toolbar::Objects:
    case pw::toolbar::Fill:
    case pw::toolbar::Database:
        // Of the three toolbars only the fill toolbar is available in this mode.
        ui.Enable(ui.id == pw::toolbar::Fill);
        return true;
    case pw::cmd::ZoomBox:
    case pw::cmd::EditFind:
    case pw::cmd::EditReplace:
        ui.Enable();
        return true;
    default:
        return C_FormBaseView::OnUpdateCommand(ui);
    }
}

// --- change all

void C_FormFillView::ChangeAll(const C_ChangeAll_Sett& s) {
    C_ITextColumn* source = GetActiveTextField();
    C_Page* page = GetCurrentPage();
    if (!source || !page)
        return;
    m_pFindStartPage = page;
    // Copied by value because the loop also visits the source field and writes its parameters
    // back.
    const FONT_PARAMS from = *source->GetTextParams();
    for (const auto& item : page->GetItemList()) {
        const int kind = item->GetKind();
        if (kind != KIND_TEXT && (kind < 20 || kind > 24))
            continue;
        auto* field = dynamic_cast<C_ITextColumn*>(item->GetColumn());
        if (!field)
            continue;
        FONT_PARAMS p = *field->GetTextParams();
        // Face and size share one setter, so each step passes the other value through unchanged.
        // With only the face ticked, a 9-point field takes the source's face and stays at 9
        // points.
        if (s.m_bFace)
            p.SetFaceAndSize(from.GetFace(), p.GetSize());
        if (s.m_bSize)
            p.SetFaceAndSize(p.GetFace(), from.GetSize());
        if (s.m_bBold)
            p.SetBold(from.IsBold());
        if (s.m_bItalic)
            p.SetItalic(from.IsItalic());
        if (s.m_bUnderline)
            p.SetUnderline(from.IsUnderline());
        if (s.m_bColor)
            p.SetColor(from.GetColor());
        if (s.m_bAlignment)
            p.SetAlignment(from.GetAlignment());
        field->SetTextParams(p);
        if (GetDocument())
            GetDocument()->OnItemChanged(item.get());
    }
    // What is saved changed.
    if (GetDocument())
        GetDocument()->SetModifiedFlag(true);
}

// --- find and replace

void C_FormFillView::ScopeChanged() {
    // With no field active, the next FindField begins at the last object of the page, so a changed
    // scope starts a fresh search.
    ActivateField(-1, 0);
    m_pFindStartPage = GetCurrentPage();
}

C_Item* C_FormFillView::FindField(const QString& text, bool currentPageOnly) {
    C_Page* page = GetCurrentPage();
    if (!GetDocument() || !page)
        return nullptr;
    // Backwards from the object before the active one, or from the last object.
    C_ItemColumn* active = GetActiveField();
    // Of ten objects, an active field at position 4 makes the search start at 3, and no active
    // field makes it start at 9. Leaving out the active object is what lets repeated searches move
    // on.
    const int at = active ? page->FindItem(active->GetItem()) : -1;
    const int from = at >= 0 ? at - 1 : page->GetItemCount() - 1;
    return FindOnPages(from, currentPageOnly, [&](C_Item* item) {
        auto* field = dynamic_cast<C_ITextColumn*>(item->GetColumn());
        // Only editable text fields match, and case counts. An empty search text is contained in
        // every string, so it matches any such field.
        return field && field->IsEditable() && field->GetTextPtr()->contains(text, Qt::CaseSensitive);
    });
}

bool C_FormFillView::FindNext(const QString& text, bool currentPageOnly) {
    C_Item* found = FindField(text, currentPageOnly);
    // Activating the match also sets the starting point for the next call. The result is false
    // when nothing was found or when the field could not be activated.
    const bool result = found && ActivateColumn(found->GetColumn(), 0);
    viewport()->repaint();
    return result;
}

bool C_FormFillView::ReplaceInField(C_ItemColumn* field, const QString& text, const QString& replacement) {
    auto* t = dynamic_cast<C_ITextColumn*>(field);
    // An empty search text would match between every two characters: nothing to replace.
    if (!t || t->IsLocked() || text.isEmpty())
        return false;
    // The active field's value is what its editor holds, typed but not yet taken.
    auto* helper = dynamic_cast<C_IColumnWHelper*>(field);
    QString copy = helper && helper->IsEditorShown() ? helper->GetEditor()->GetText() : *t->GetTextPtr();
    // The pw:: prefix is needed because the view's own ReplaceAll would otherwise be chosen. It
    // edits copy in place and returns the number of replacements; with none, the field and the
    // form's modified flag stay untouched.
    if (pw::ReplaceAll(copy, text, replacement) <= 0)
        return false;
    t->SetText(copy);
    InvalidateItem(t->GetItem());
    if (GetDocument())
        GetDocument()->SetModifiedFlag(true);
    return true;
}

bool C_FormFillView::Replace(const QString& text, const QString& replacement, bool currentPageOnly) {
    // The replacement is made in the active field, then the search moves on whether or not
    // anything was replaced. With no field active, the first call therefore only finds. The result
    // tells about the next match, not about the replacement.
    if (C_ItemColumn* active = GetActiveField())
        ReplaceInField(active, text, replacement);
    C_Item* found = FindField(text, currentPageOnly);
    const bool result = found && ActivateColumn(found->GetColumn(), 0);
    viewport()->repaint();
    return result;
}

bool C_FormFillView::ReplaceAllOnPage(const QString& text, const QString& replacement) {
    C_Page* page = GetCurrentPage();
    if (!page)
        return false;
    // Set by any unlocked text field on the page, even if its text had no match, so true does not
    // mean that something was replaced.
    bool seen = false;
    for (const auto& item : page->GetItemList()) {
        auto* field = dynamic_cast<C_ITextColumn*>(item->GetColumn());
        if (!field || field->IsLocked())
            continue;
        seen = true;
        ReplaceInField(field, text, replacement);
    }
    return seen;
}

bool C_FormFillView::ReplaceAll(const QString& text, const QString& replacement, bool currentPageOnly) {
    if (!GetDocument())
        return false;
    // The callback receives no page; ReplaceAllOnPage works on whatever GetCurrentPage answers at
    // the time it is called.
    const bool result = OnEachPage(currentPageOnly, [&] { return ReplaceAllOnPage(text, replacement); });
    InvalidateAll();
    viewport()->repaint();
    return result;
}
