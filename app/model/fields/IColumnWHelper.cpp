/*
 * The life of a field's editor object is managed here: it is made on first need, reused while its
 * rectangle still fits, and given a window for editing. BeginEdit takes a device context from the
 * services and EndEdit gives it back, so the two belong together. Drawing lends the editor the
 * caller's context for one call. Value output is counted, so nested Begin and End calls share one
 * editor.
 */
#include "app/model/fields/IColumnWHelper.h"

#include "app/model/document/Services.h"
#include "app/model/editors/FillHelperControl.h"
#include "app/model/objects/Item.h"

C_IColumnWHelper::C_IColumnWHelper() = default;

C_IColumnWHelper::C_IColumnWHelper(const C_IColumnWHelper& other)
    : C_ItemColumn(other), m_pServices(other.m_pServices) {}

C_IColumnWHelper& C_IColumnWHelper::operator=(const C_IColumnWHelper& other) {
    if (this != &other) {
        DestroyEditor();
        C_ItemColumn::operator=(other);
        m_pServices = other.m_pServices;
        m_nOutputCount = 0;
    }
    return *this;
}

// Defined here because the header only declares C_FillHelperControl, and unique_ptr needs the
// complete type to delete it.
C_IColumnWHelper::~C_IColumnWHelper() {
    DestroyEditor();
}

void C_IColumnWHelper::Serialize(pw::Archive& ar) {
    C_ItemColumn::Serialize(ar);
    if (ar.isStoring())
        ar.writeDword(1);
    else
        C_Item::ReadVersion(ar);
}

// From GetDC on, each failing path releases the context before it returns false. On success the
// editor keeps the context until EndEdit.
bool C_IColumnWHelper::BeginEdit(FILL_SERVICES* services, bool byMouse) {
    if (!C_ItemColumn::BeginEdit(services, byMouse) || !services)
        return false;
    m_pServices = services;
    DropStaleEditor();
    pw::Dc* dc = services->GetDC();
    if (!m_pEditor) {
        DocRect rect;
        GetEditRect(&rect);
        m_pEditor = CreateEditor(dc, &rect);
        if (!m_pEditor) {
            services->ReleaseDC(dc);
            return false;
        }
        InitEditor();
    } else {
        m_pEditor->SetOwnerDC(dc);
    }
    // A window left hidden by an earlier edit is used again; Create runs just for an editor
    // without one.
    if (!m_pEditor->WindowExists() &&
        !m_pEditor->Create(0, services->GetView(), C_FillHelperControl::kEditorId)) {
        m_pEditor->SetOwnerDC(nullptr);
        services->ReleaseDC(dc);
        DestroyEditor();
        return false;
    }
    m_pEditor->SetNotifySink(services);
    m_pEditor->ShowWindow(true);
    m_pEditor->SetFocus();
    return true;
}

bool C_IColumnWHelper::EndEdit() {
    if (m_pEditor) {
        m_pEditor->SetNotifySink(nullptr);
        // The editor holds the one record of the context taken in BeginEdit, so it is read before
        // being cleared.
        pw::Dc* dc = m_pEditor->GetOwnerDC();
        m_pEditor->SetOwnerDC(nullptr);
        if (m_pServices)
            m_pServices->ReleaseDC(dc);
        m_pEditor->ShowWindow(false);
    }
    return C_ItemColumn::EndEdit();
}

void C_IColumnWHelper::BeginValueOutput() {
    C_ItemColumn::BeginValueOutput();
    // No context is needed yet; DrawValue supplies one for each drawing.
    EnsureEditor(nullptr);
    ++m_nOutputCount;
}

// After two Begin calls the first End leaves the count at 1 and keeps the editor; the second
// brings it to 0 and destroys it. The count does not go below 0.
void C_IColumnWHelper::EndValueOutput() {
    if (m_nOutputCount > 0)
        --m_nOutputCount;
    if (m_nOutputCount == 0 && m_pEditor)
        DestroyEditor();
}

void C_IColumnWHelper::Copy() {
    if (m_pEditor)
        m_pEditor->Copy();
}

void C_IColumnWHelper::Cut() {
    if (m_pEditor)
        m_pEditor->Cut();
}

void C_IColumnWHelper::Paste() {
    if (m_pEditor)
        m_pEditor->Paste();
}

void C_IColumnWHelper::DrawValue(pw::Dc* dc) {
    if (IsEditorShown())
        return;
    if (C_FillHelperControl* editor = EnsureEditor(dc)) {
        editor->DrawValue(dc);
        // The context belongs to the caller, so the editor must not hold it after this drawing.
        editor->SetOwnerDC(nullptr);
    }
}

void C_IColumnWHelper::DestroyEditor() {
    if (!m_pEditor)
        return;
    if (m_pEditor->WindowExists())
        m_pEditor->DestroyWindow();
    m_pEditor.reset();
}

void C_IColumnWHelper::DropStaleEditor() {
    // The editor lays the value out for the rectangle it was made for: a field moved or resized
    // since then gets a new one.
    if (!m_pEditor || IsEditorShown())
        return;
    DocRect rect;
    GetEditRect(&rect);
    if (!(m_pEditor->GetFieldRect() == rect))
        DestroyEditor();
}

// Returns null when CreateEditor gives no object. A new editor is stored in m_pEditor before
// InitEditor runs, because the overrides reach it through that member.
C_FillHelperControl* C_IColumnWHelper::EnsureEditor(pw::Dc* dc) {
    DropStaleEditor();
    if (!m_pEditor) {
        DocRect rect;
        GetEditRect(&rect);
        m_pEditor = CreateEditor(dc, &rect);
        if (m_pEditor)
            InitEditor();
    } else {
        m_pEditor->SetOwnerDC(dc);
    }
    return m_pEditor.get();
}

bool C_IColumnWHelper::IsEditorShown() const {
    return m_pEditor && m_pEditor->WindowExists() && m_pEditor->IsVisible();
}
