/*
 * Carries what form fields have in common: id, fill order, lock, caption and formula, and the
 * computing of that formula. The id belongs to a form: RegisterFieldId reserves it with the
 * observer, and it is released when the observer changes or the field detaches. SetFormula marks
 * the field for recomputation; Compute evaluates it along with the fields it has to wait for and
 * ends in AfterCompute, where a derived class can show the result. Typed values are reported to
 * the observer by EndEdit and CommitEditorValue.
 */
#include "app/model/fields/ItemColumn.h"

#include "app/model/document/DocumentSink.h"
#include "app/model/objects/Item.h"
#include "app/model/settings/FormulaSettingsDlg.h"
#include "app/model/settings/ObjSettPageList.h"
#include "app/model/settings/ObjectsSettingsDlg.h"

C_ItemColumn::C_ItemColumn() = default;

C_ItemColumn::C_ItemColumn(const C_ItemColumn& other) {
    CopyFrom(other);
}

C_ItemColumn& C_ItemColumn::operator=(const C_ItemColumn& other) {
    // Assigning a field to itself must stop here, as CopyFrom would clear the formula text it is
    // about to read.
    if (this != &other) {
        // The target keeps its place in a form: its observer stays and its id is settled again.
        C_DocumentSink* observer = m_pObserver;
        C_FillOrderIndex* index = m_pOrderIndex;
        const int order = m_nOrder;
        // Has to run while m_pObserver is still set, to release the old id. CopyFrom then takes
        // the other field's id, which RegisterFieldId replaces if it is already taken in this
        // form.
        Detach();
        CopyFrom(other);
        if (observer) {
            m_pObserver = observer;
            RegisterFieldId();
        }
        m_pOrderIndex = index;
        if (m_pOrderIndex && m_nOrder != order)
            m_pOrderIndex->OnFillOrderChanged(order, m_nOrder);
    }
    return *this;
}

C_ItemColumn::~C_ItemColumn() {
    Detach();
}

// The copy belongs to no form until an observer is set, and its formula is parsed anew from the
// text instead of being shared.
void C_ItemColumn::CopyFrom(const C_ItemColumn& other) {
    m_bLocked = other.m_bLocked;
    m_nValueType = other.m_nValueType;
    m_nFieldId = other.m_nFieldId;
    m_nOrder = other.m_nOrder;
    m_strCaption = other.m_strCaption;
    // Dependents describe the form at its last rebuild and are never copied into a clone.
    m_dependents.clear();
    m_pObserver = nullptr;
    m_pOrderIndex = nullptr;
    m_pFormula.reset();
    m_strFormula.clear();
    m_nParseError = 0;
    m_bComputing = false;
    if (!other.m_strFormula.isEmpty()) {
        m_strFormula = other.m_strFormula;
        m_pFormula = std::make_unique<CKV_Formula>();
        m_nParseError = m_pFormula->Set(m_strFormula);
    }
    m_bNeedsRecompute = false;
}

// An id of 0 means none. Only the parsed formula goes; its text stays.
void C_ItemColumn::Detach() {
    if (m_pObserver && m_nFieldId != 0)
        m_pObserver->ReleaseFieldId(m_nFieldId);
    m_pObserver = nullptr;
    m_pFormula.reset();
}

void C_ItemColumn::SetOrder(int order) {
    const int from = m_nOrder;
    m_nOrder = order;
    if (m_pOrderIndex && from != order)
        m_pOrderIndex->OnFillOrderChanged(from, order);
}

// The text is kept even when it does not parse: the error code is stored and returned, and the
// field is marked either way. An empty text removes the formula and returns 0.
int C_ItemColumn::SetFormula(const QString& text) {
    m_strFormula = text;
    m_bNeedsRecompute = true;
    int result = 0;
    if (text.isEmpty()) {
        m_pFormula.reset();
    } else {
        if (!m_pFormula)
            m_pFormula = std::make_unique<CKV_Formula>();
        result = m_pFormula->Set(m_strFormula);
    }
    m_nParseError = result;
    if (auto* item = dynamic_cast<C_Item*>(this); item && item->GetContext())
        item->GetContext()->OnItemChanged(item);
    return result;
}

C_DocumentSink* C_ItemColumn::SetObserver(C_DocumentSink* sink) {
    C_DocumentSink* old = m_pObserver;
    // The same sink again keeps the id; going on would release it and might end with another.
    if (old == sink)
        return old;
    if (m_pObserver && m_nFieldId != 0)
        m_pObserver->ReleaseFieldId(m_nFieldId);
    m_pObserver = sink;
    RegisterFieldId();
    return old;
}

void C_ItemColumn::RegisterFieldId() {
    if (!m_pObserver)
        return;
    // An id in range is kept if the observer can reserve it. A copy with id 7 put into a form
    // where 7 is taken gets a new one.
    if (m_nFieldId == 0 || m_nFieldId > kMaxFieldId || !m_pObserver->ReserveFieldId(m_nFieldId))
        m_nFieldId = m_pObserver->AllocateFieldId();
}

// An unknown id counts as not waiting, so no formula is held up for it.
bool C_FieldTable::ComputeFirst(uint32_t id) {
    const C_ItemColumn* field = LookupField(id);
    return field && field->WaitsForCompute();
}

// The list describes the form at the table's last rebuild, so the table is brought up to date
// first. Without an observer the list is returned as it stands.
std::vector<C_ItemColumn*>& C_ItemColumn::GetDependents() {
    if (m_pObserver)
        m_pObserver->UpdateFieldTable();
    return m_dependents;
}

const std::vector<C_ItemColumn*>& C_ItemColumn::GetDependents() const {
    if (m_pObserver)
        m_pObserver->UpdateFieldTable();
    return m_dependents;
}

void C_ItemColumn::Compute(C_FieldTable* table, long level) {
    // An out-of-date table marks every field for recomputation when it is rebuilt.
    if (table)
        table->UpdateFieldTable();
    if (!WaitsForCompute()) {
        // Read before the flag is cleared: AfterCompute needs it to tell a field with an outdated
        // formula from one to leave alone.
        const bool marked = m_pFormula && m_bNeedsRecompute;
        m_bNeedsRecompute = false;
        AfterCompute(marked);
        return;
    }
    // The fields whose computation is under way, each waiting for the one above it. The formula
    // on top is evaluated again from the start once the field it waited for is computed: it then
    // reads that field's new value and goes on to the next field it has to wait for, so the
    // fields are computed and report in the order a computation nested in the reading would have.
    struct Pending {
        C_ItemColumn* field;
        long level;
    };
    // If A reads B and C and both wait, A defers, B is computed at level + 1, A runs again and
    // defers for C, and A's third run completes.
    std::vector<Pending> stack{{this, level}};
    m_bComputing = true;
    while (!stack.empty()) {
        // A copy, because the entry is gone after pop_back while its field is still needed.
        const Pending top = stack.back();
        if (CKV_Formula* formula = top.field->m_pFormula.get()) {
            formula->SetObjectTable(table);
            const int rc = formula->Compute(top.level);
            // The table is lent for this one evaluation, so the formula keeps no pointer to it.
            formula->SetObjectTable(nullptr);
            if (rc == CKV_Formula::kDeferred) {
                // ComputeFirst answered from the same table, so the field is there and waits.
                C_ItemColumn* first = table ? table->LookupField(formula->GetDeferredField()) : nullptr;
                if (first && first->WaitsForCompute()) {
                    first->m_bComputing = true;
                    stack.push_back({first, top.level + 1});
                    continue;
                }
            }
        }
        // Also reached when the deferred field is missing or no longer waits: the field is then
        // finished instead of being tried forever.
        stack.pop_back();
        top.field->FinishCompute();
    }
}

// The observer is told while the field still counts as computing and before AfterCompute runs, so
// it can't rely on the shown text yet.
void C_ItemColumn::FinishCompute() {
    if (m_pObserver)
        m_pObserver->OnFieldChanged(this);
    m_bComputing = false;
    m_bNeedsRecompute = false;
    AfterCompute(true);
}

C_Item* C_ItemColumn::GetItem() {
    return dynamic_cast<C_Item*>(this);
}

void C_ItemColumn::Serialize(pw::Archive& ar) {
    if (ar.isStoring()) {
        ar.writeDword(2);
        ar.writeDword(m_bLocked ? 1 : 0);
        ar.writeString(m_strCaption);
        ar.writeString(m_strFormula);
        ar.writeDword(m_nFieldId);
        ar.writeDword(m_nValueType);
        ar.writeLong(m_nOrder);
    } else {
        const std::uint32_t version = C_Item::ReadVersion(ar);
        m_bLocked = ar.readDword() != 0;
        m_strCaption = ar.readString();
        const QString formula = ar.readString();
        m_nFieldId = ar.readDword();
        m_nValueType = ar.readDword();
        // The field class's own SetFormula: a text field must not empty a text it has just read.
        SetFormula(formula);
        // Only a version 2 record holds the order; otherwise the field keeps the one it has.
        if (version == 2)
            SetOrder(ar.readLong());
    }
}

bool C_ItemColumn::BeginEdit(FILL_SERVICES* services, bool byMouse) {
    (void)services;
    (void)byMouse;
    return IsEditable();
}

bool C_ItemColumn::EndEdit() {
    if (m_pObserver)
        m_pObserver->OnFieldValueChanged(this);
    return true;
}

// Reports the typed value without ending the edit.
void C_ItemColumn::CommitEditorValue() {
    TakeEditorValue();
    if (m_pObserver)
        m_pObserver->OnFieldValueChanged(this);
}

void C_ItemColumn::AddSettingsPages(C_ObjSettPageList& list) {
    auto formula = std::make_unique<C_FormulaSettingsDlg>();
    formula->m_strFormula = m_pFormula ? m_strFormula : QString();
    formula->m_nFieldId = m_nFieldId;
    formula->m_nType = C_FormulaSettingsDlg::TypeToChoice(m_nValueType);
    list.AddPage(std::move(formula));

    auto general = std::make_unique<C_ObjectsSettingsDlg>();
    general->m_bLockEnabled = true;
    general->m_bLocked = m_bLocked;
    list.AddPage(std::move(general));
}

void C_ItemColumn::ApplySettings(C_ObjSettPageList& list, std::unique_ptr<C_Backup>* out) {
    std::unique_ptr<C_Backup> formulaRecord;
    std::unique_ptr<C_Backup> lockRecord;
    if (auto* page = list.Find<C_FormulaSettingsDlg>(IDD_FORMULA_SETTINGS)) {
        // A page shared by several fields never carries one formula for all of them.
        if (!page->m_bShared && page->m_strFormula != m_strFormula) {
            if (out)
                formulaRecord = std::make_unique<formula_backup>(this, nullptr);
            SetFormula(page->m_strFormula);
        }
        if (page->m_bTypeChanged) {
            if (out && !formulaRecord)
                formulaRecord = std::make_unique<formula_backup>(this, nullptr);
            m_nValueType = C_FormulaSettingsDlg::ChoiceToType(page->m_nType);
        }
    }
    if (auto* page = list.Find<C_ObjectsSettingsDlg>(IDD_OBJECTS_SETTINGS);
        page && page->m_bLockEnabled && page->m_bLockChanged) {
        if (out)
            lockRecord = std::make_unique<objsett_backup>(this, nullptr);
        m_bLocked = page->m_bLocked;
    }
    if (!out)
        return;
    // Two records must leave as one: the lock record is hung behind the formula record and a fork
    // wraps the pair. A single record is returned directly, and without any change *out becomes
    // null.
    if (formulaRecord && lockRecord) {
        formulaRecord->SetNext(std::move(lockRecord));
        *out = std::make_unique<C_BackupFork>(nullptr, std::move(formulaRecord));
    } else {
        *out = formulaRecord ? std::move(formulaRecord) : std::move(lockRecord);
    }
}

std::unique_ptr<C_Backup> C_ItemColumn::formula_backup::Restore() {
    std::unique_ptr<C_Backup> next = RestoreNext();
    // Built before SetFormula, so that it takes the formula still in the field and restoring it
    // brings that formula back.
    auto inverse = std::make_unique<formula_backup>(m_pField, std::move(next));
    m_pField->SetFormula(m_strFormula);
    return inverse;
}

std::unique_ptr<C_Backup> C_ItemColumn::objsett_backup::Restore() {
    std::unique_ptr<C_Backup> next = RestoreNext();
    // Has to precede the setters, which overwrite the lock and caption it records.
    auto inverse = std::make_unique<objsett_backup>(m_pField, std::move(next));
    m_pField->SetLocked(m_bLocked);
    m_pField->SetCaption(m_strCaption);
    return inverse;
}
