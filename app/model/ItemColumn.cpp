#include "app/model/ItemColumn.h"

#include "app/model/DocumentSink.h"

C_ItemColumn& C_ItemColumn::operator=(const C_ItemColumn& other) {
    if (this != &other) {
        // The target keeps its own place in a form: its observer stays and its id is settled again.
        C_DocumentSink* observer = m_pObserver;
        Detach();
        CopyFrom(other);
        if (observer) {
            m_pObserver = observer;
            RegisterFieldId();
        }
    }
    return *this;
}

C_ItemColumn::~C_ItemColumn() { Detach(); }

void C_ItemColumn::CopyFrom(const C_ItemColumn& other) {
    m_bLocked = other.m_bLocked;
    m_nValueType = other.m_nValueType;
    m_nFieldId = other.m_nFieldId;
    m_nOrder = other.m_nOrder;
    // Dependents describe the form at its last rebuild and are never copied into a clone.
    m_dependents.clear();
    m_pObserver = nullptr;
    m_bNeedsRecompute = false;
    m_bComputing = false;
}

void C_ItemColumn::Detach() {
    if (m_pObserver && m_nFieldId != 0)
        m_pObserver->ReleaseFieldId(m_nFieldId);
    m_pObserver = nullptr;
}

C_DocumentSink* C_ItemColumn::SetObserver(C_DocumentSink* sink) {
    C_DocumentSink* old = m_pObserver;
    if (old == sink)
        return old;
    Detach();
    m_pObserver = sink;
    RegisterFieldId();
    return old;
}

void C_ItemColumn::RegisterFieldId() {
    if (!m_pObserver)
        return;
    if (m_nFieldId == 0 || m_nFieldId > kMaxFieldId || !m_pObserver->ReserveFieldId(m_nFieldId))
        m_nFieldId = m_pObserver->AllocateFieldId();
}

void C_ItemColumn::Compute(C_FormDoc* doc, long level) {
    if (!HasFormula() || !m_bNeedsRecompute) {
        m_bNeedsRecompute = false;
        return;
    }
    if (m_bComputing) {
        m_bNeedsRecompute = false;
        return;
    }
    m_bComputing = true;
    EvaluateFormula(doc, level);
    if (m_pObserver)
        m_pObserver->OnFieldChanged(this);
    m_bComputing = false;
    m_bNeedsRecompute = false;
}
