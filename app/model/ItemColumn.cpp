/*
 * Keeps a fill field's id, observer and formula consistent while the field is copied, assigned,
 * moved between forms and recomputed. Assignment, SetObserver and the destructor hand the id back
 * to the old observer before the link goes; RegisterFieldId then settles an id with the new one.
 * SetFormula parses the text and marks the field, and Compute evaluates a marked formula and
 * clears the mark.
 */
#include "app/model/ItemColumn.h"

#include "app/model/DocumentSink.h"
#include "app/model/Item.h"

C_ItemColumn::C_ItemColumn() = default;

C_ItemColumn::C_ItemColumn(const C_ItemColumn& other) {
    CopyFrom(other);
}

C_ItemColumn& C_ItemColumn::operator=(const C_ItemColumn& other) {
    if (this != &other) {
        // The target keeps its place in a form: its observer stays and its id is settled again.
        C_DocumentSink* observer = m_pObserver;
        // Must come before CopyFrom, which overwrites the id and drops the observer; the old id
        // would otherwise stay reserved.
        Detach();
        CopyFrom(other);
        if (observer) {
            m_pObserver = observer;
            RegisterFieldId();
        }
    }
    return *this;
}

C_ItemColumn::~C_ItemColumn() {
    Detach();
}

void C_ItemColumn::CopyFrom(const C_ItemColumn& other) {
    m_bLocked = other.m_bLocked;
    m_nValueType = other.m_nValueType;
    m_nFieldId = other.m_nFieldId;
    m_nOrder = other.m_nOrder;
    // Dependents describe the form at its last rebuild and are never copied into a clone.
    m_dependents.clear();
    m_pObserver = nullptr;
    m_pFormula.reset();
    m_strFormula.clear();
    m_bComputing = false;
    if (!other.m_strFormula.isEmpty()) {
        m_strFormula = other.m_strFormula;
        m_pFormula = std::make_unique<CKV_Formula>();
        m_pFormula->Set(m_strFormula);
    }
    m_bNeedsRecompute = false;
}

void C_ItemColumn::Detach() {
    if (m_pObserver && m_nFieldId != 0)
        m_pObserver->ReleaseFieldId(m_nFieldId);
    m_pObserver = nullptr;
    m_pFormula.reset();
}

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
    if (auto* item = dynamic_cast<C_Item*>(this); item && item->GetContext())
        item->GetContext()->OnItemChanged(item);
    return result;
}

C_DocumentSink* C_ItemColumn::SetObserver(C_DocumentSink* sink) {
    C_DocumentSink* old = m_pObserver;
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
    // The range tests come first, so 0 or an id above kMaxFieldId is never offered for
    // reservation; a taken id also leads to a new one.
    if (m_nFieldId == 0 || m_nFieldId > kMaxFieldId || !m_pObserver->ReserveFieldId(m_nFieldId))
        m_nFieldId = m_pObserver->AllocateFieldId();
}

void C_ItemColumn::Compute(C_ComputeFormula* table, long level) {
    // A nested call during a running computation ends here, which breaks formula cycles.
    if (!m_pFormula || !m_bNeedsRecompute || m_bComputing) {
        m_bNeedsRecompute = false;
        return;
    }
    m_bComputing = true;
    m_pFormula->SetObjectTable(table);
    m_pFormula->Compute(level);
    m_pFormula->SetObjectTable(nullptr);
    // Sent while m_bComputing is still set, so a Compute of this field from inside the
    // notification returns at once.
    if (m_pObserver)
        m_pObserver->OnFieldChanged(this);
    m_bComputing = false;
    m_bNeedsRecompute = false;
}
