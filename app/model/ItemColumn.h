#pragma once

#include <QString>

#include <vector>

class C_DocumentSink;
class C_FormDoc;

// The field interface of every fill field: id, fill order, the recomputation state the document
// drives, and the hand-over of the id between forms. The field classes derive from their object
// base and from this; the formula itself is theirs, reached through the dependency hooks and
// EvaluateFormula.
class C_ItemColumn {
public:
    // The value types the formula engine knows (1 empty, 2 integer, 3 real, 4 date, 5 text, 9 logical).
    enum : unsigned { VT_EMPTY = 1, VT_TEXT = 5 };

    C_ItemColumn() = default;
    // A copy keeps id, order and value type but has no observer; a page registers it anew.
    C_ItemColumn(const C_ItemColumn& other) { CopyFrom(other); }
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

    // Computes the field's formula when it is marked; a field reached again while it computes keeps
    // its previous result. doc answers the formula's questions about other fields.
    void Compute(C_FormDoc* doc, long level);

    // The formula's references to other fields, in formula order (0 without a formula).
    virtual bool HasFormula() const { return false; }
    virtual int GetDependencyCount() const { return 0; }
    virtual int GetDependency(int k) const {
        (void)k;
        return 0;
    }
    virtual bool IsFormulaReady() const { return true; }

protected:
    // Runs the formula; called by Compute only when the field has one.
    virtual void EvaluateFormula(C_FormDoc* doc, long level) {
        (void)doc;
        (void)level;
    }
    // Readers of stored records set the id the file carries; the page settles it.
    void SetFieldIdFromFile(unsigned id) { m_nFieldId = id; }

private:
    void CopyFrom(const C_ItemColumn& other);
    void Detach();

    bool m_bLocked = false;
    std::vector<C_ItemColumn*> m_dependents;
    C_DocumentSink* m_pObserver = nullptr;
    unsigned m_nValueType = VT_TEXT;
    unsigned m_nFieldId = 0;
    int m_nOrder = -1;
    bool m_bNeedsRecompute = false;
    bool m_bComputing = false;
};
