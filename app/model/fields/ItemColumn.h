#pragma once

#include "app/model/undo/Backup.h"

#include "formula/Formula.h"
#include "platform/Archive.h"

#include <QString>

#include <memory>
#include <vector>

class C_DocumentSink;
class C_Item;
class C_ItemColumn;
class C_ObjSettPageList;
class FILL_SERVICES;

// The formula table fields compute against: it answers the engine's questions and names the field
// behind an id. A field a formula reads that still waits for its own computation is computed first
// by the computation that reads it, one field after another, so that a chain of formulas needs no
// call depth of its length.
class C_FieldTable : public C_ComputeFormula {
public:
    // The field with that id, or nullptr.
    virtual C_ItemColumn* LookupField(long long id) = 0;
    // Called before a computation starts, so that the table describes the fields as they are.
    virtual void UpdateFieldTable() {}
    bool ComputeFirst(uint32_t id) final;
};

// Told of every change of a field's fill-order number while the field lies on a page: the page
// counts its fields by number, so that closing up the numbers visits only the fields it changes.
class C_FillOrderIndex {
public:
    virtual void OnFillOrderChanged(int from, int to) = 0;

protected:
    ~C_FillOrderIndex() = default;
};

// The field interface of every fill field: id, fill order, value type, the optional formula and
// the recomputation state the document drives, and the hand-over of the id between forms. The
// field classes derive from their object base and from this, and give the field's value.
class C_ItemColumn {
public:
    class formula_backup;
    class objsett_backup;

    C_ItemColumn();
    // A copy keeps id, order, value type and formula text (parsed afresh) but has no observer and
    // no dependents; a page registers it anew.
    C_ItemColumn(const C_ItemColumn& other);
    C_ItemColumn& operator=(const C_ItemColumn& other);
    virtual ~C_ItemColumn();

    int GetOrder() const { return m_nOrder; }
    void SetOrder(int order);
    // The page the field lies on sets itself here, and nullptr when the field leaves it; a copy
    // has none.
    void SetFillOrderIndex(C_FillOrderIndex* index) { m_pOrderIndex = index; }
    C_FillOrderIndex* GetFillOrderIndex() const { return m_pOrderIndex; }
    // The page's own renumbering, which counts the numbers itself: not told back.
    void MoveOrder(int delta) { m_nOrder += delta; }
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
    // The engine's answer to the formula text last given (0: it parsed).
    int GetFormulaParseError() const { return m_nParseError; }
    // The text given last, whether or not it parsed; empty when the field has no formula.
    void GetFormula(QString* out) const { *out = m_pFormula ? m_strFormula : QString(); }
    // The field's value for the formula engine.
    virtual void GetValue(_1stck* out) const = 0;

    const QString& GetCaption() const { return m_strCaption; }
    virtual void SetCaption(const QString& text) { m_strCaption = text; }

    // The field level of the stored record: version 2, locked, caption, formula, id, value type,
    // order. Files whose class levels carry no version words have no order either.
    virtual void Serialize(pw::Archive& ar);

    // Printing brackets the drawing of the value with these.
    virtual void BeginValueOutput() { m_bNeedsRecompute = true; }
    virtual void EndValueOutput() {}
    // Fill mode. byMouse: a click chose the field (not Tab or a command). False keeps the field
    // from becoming the active one.
    virtual bool BeginEdit(FILL_SERVICES* services, bool byMouse);
    // The value was taken from the editor: the document recomputes what depends on it. False
    // keeps the field active.
    virtual bool EndEdit();
    // Takes what the editor holds into the value and lets the document recompute what depends
    // on it, the editing going on: the editor keeps its text, caret and selection (a backup
    // written while the user types holds what is typed).
    void CommitEditorValue();
    // A field with a formula is computed, never typed into.
    bool IsEditable() const { return !m_pFormula && !m_bLocked; }
    virtual void Copy() {}
    virtual void Cut() {}
    virtual void Paste() {}

    // The formula page (formula text, id, value type) and the lock of the general page.
    virtual void AddSettingsPages(C_ObjSettPageList& list);
    virtual void ApplySettings(C_ObjSettPageList& list, std::unique_ptr<C_Backup>* out);

    // The object this field part belongs to.
    C_Item* GetItem();

    // Releases the id in the old observer and settles it in the new one: kept when free there,
    // otherwise the lowest free id. Detached, the field remembers its id, so that a field taken off
    // a page and put back (undo of a delete) gets the same id when nobody took it meanwhile.
    C_DocumentSink* SetObserver(C_DocumentSink* sink);
    C_DocumentSink* GetObserver() const { return m_pObserver; }
    void RegisterFieldId();

    // Recomputation state, driven by the document; the form the field lies in brings the list of
    // dependents up to date before it is read.
    std::vector<C_ItemColumn*>& GetDependents();
    const std::vector<C_ItemColumn*>& GetDependents() const;
    void SetNeedsRecompute(bool on) { m_bNeedsRecompute = on; }
    bool NeedsRecompute() const { return m_bNeedsRecompute; }
    bool IsComputing() const { return m_bComputing; }
    void SetComputing(bool on) { m_bComputing = on; }

    // Computes the formula when the field is marked; a field reached again while it computes keeps
    // its previous result. table answers the formula's questions about other fields; the marked
    // fields the formula reads are computed first, each one level deeper, and report before it.
    void Compute(C_FieldTable* table, long level);
    // Compute would evaluate the formula: the field has one, is marked and is not computing.
    bool WaitsForCompute() const { return m_pFormula && m_bNeedsRecompute && !m_bComputing; }

protected:
    // Called at the end of every Compute; marked: the field had a formula and was marked (it was
    // computed, or it was asked for while it computes).
    virtual void AfterCompute(bool marked) { (void)marked; }
    // Copies the editor's value into the field's own (the value fields override it).
    virtual void TakeEditorValue() {}
    // Readers of stored records set the id the file carries; the page settles it.
    void SetFieldIdFromFile(unsigned id) { m_nFieldId = id; }

private:
    void CopyFrom(const C_ItemColumn& other);
    void Detach();
    void FinishCompute();

    bool m_bLocked = false;
    std::unique_ptr<CKV_Formula> m_pFormula;
    std::vector<C_ItemColumn*> m_dependents;
    C_DocumentSink* m_pObserver = nullptr;
    C_FillOrderIndex* m_pOrderIndex = nullptr;
    QString m_strFormula;
    unsigned m_nValueType = VT_STRING;
    unsigned m_nFieldId = 0;
    int m_nOrder = -1;
    bool m_bNeedsRecompute = false;
    bool m_bComputing = false;
    QString m_strCaption = QStringLiteral("Nadpis:");
    int m_nParseError = 0;
};

// The formula text of a field (not its value type).
class C_ItemColumn::formula_backup : public C_Backup {
public:
    formula_backup(C_ItemColumn* field, std::unique_ptr<C_Backup> next)
        : C_Backup(std::move(next)), m_pField(field), m_strFormula(field->GetFormulaText()) {}
    C_Item* GetItem() const override { return m_pField->GetItem(); }
    std::unique_ptr<C_Backup> Restore() override;

private:
    C_ItemColumn* m_pField;
    QString m_strFormula;
};

// The lock and the caption of a field.
class C_ItemColumn::objsett_backup : public C_Backup {
public:
    objsett_backup(C_ItemColumn* field, std::unique_ptr<C_Backup> next)
        : C_Backup(std::move(next)), m_pField(field), m_bLocked(field->IsLocked()),
          m_strCaption(field->GetCaption()) {}
    C_Item* GetItem() const override { return m_pField->GetItem(); }
    std::unique_ptr<C_Backup> Restore() override;

private:
    C_ItemColumn* m_pField;
    bool m_bLocked;
    QString m_strCaption;
};
