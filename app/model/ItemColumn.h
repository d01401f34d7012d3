#pragma once

#include "formula/Formula.h"

#include <QString>

#include <memory>
#include <vector>

class C_DocumentSink;

// The field interface of every fill field: id, fill order, value type, the optional formula and
// the recomputation state the document drives, and the hand-over of the id between forms. The
// field classes derive from their object base and from this, and give the field's value.
class C_ItemColumn {
public:
    C_ItemColumn();
    // A copy keeps id, order, value type and formula text (parsed afresh) but has no observer and
    // no dependents; a page registers it anew.
    C_ItemColumn(const C_ItemColumn& other);
    C_ItemColumn& operator=(const C_ItemColumn& other);
    virtual ~C_ItemColumn();

    int GetOrder() const { return m_nOrder; }
    void SetOrder(int order) { m_nOrder = order; }
    // Orders a file may carry: -1 (none) to 65535.
    bool IsOrderValid() const { return m_nOrder >= -1 && m_nOrder <= 65535; }
    unsigned GetFieldId() const { return m_nFieldId; }
    bool IsLocked() const { return m_bLocked; }
    void SetLocked(bool locked) { m_bLocked = locked; }
    virtual unsigned GetValueType() const { return m_nValueType; }
    void SetValueType(unsigned type) { m_nValueType = type; }

    // An empty text removes the formula; any other text is parsed (0 or the engine's error code).
    virtual int SetFormula(const QString& text);
    QString GetFormulaText() const { return m_strFormula; }
    bool HasFormula() const { return m_pFormula != nullptr; }
    CKV_Formula* GetFormulaObject() const { return m_pFormula.get(); }
    bool IsFormulaReady() const { return !m_pFormula || m_pFormula->IsReady(); }
    // The field's value for the formula engine.
    virtual void GetValue(_1stck* out) const = 0;

    // Releases the id in the old observer and settles it in the new one: kept when free there,
    // otherwise the lowest free id. Detached, the field remembers its id, so that a field taken off
    // a page and put back (undo of a delete) gets the same id when nobody took it meanwhile.
    C_DocumentSink* SetObserver(C_DocumentSink* sink);
    C_DocumentSink* GetObserver() const { return m_pObserver; }
    void RegisterFieldId();

    // Recomputation state, driven by the document.
    std::vector<C_ItemColumn*>& GetDependents() { return m_dependents; }
    const std::vector<C_ItemColumn*>& GetDependents() const { return m_dependents; }
    void SetNeedsRecompute(bool on) { m_bNeedsRecompute = on; }
    bool NeedsRecompute() const { return m_bNeedsRecompute; }
    bool IsComputing() const { return m_bComputing; }
    void SetComputing(bool on) { m_bComputing = on; }

    // Computes the formula when the field is marked; a field reached again while it computes keeps
    // its previous result. table answers the formula's questions about other fields.
    void Compute(C_ComputeFormula* table, long level);

protected:
    // Readers of stored records set the id the file carries; the page settles it.
    void SetFieldIdFromFile(unsigned id) { m_nFieldId = id; }

private:
    void CopyFrom(const C_ItemColumn& other);
    void Detach();

    bool m_bLocked = false;
    std::unique_ptr<CKV_Formula> m_pFormula;
    std::vector<C_ItemColumn*> m_dependents;
    C_DocumentSink* m_pObserver = nullptr;
    QString m_strFormula;
    unsigned m_nValueType = VT_STRING;
    unsigned m_nFieldId = 0;
    int m_nOrder = -1;
    bool m_bNeedsRecompute = false;
    bool m_bComputing = false;
};
