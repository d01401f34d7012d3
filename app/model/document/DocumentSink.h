#pragma once

class C_ItemColumn;

// Field ids a formula can name: "#1" to "#999999999". An id outside is never given out or kept.
inline constexpr unsigned kMaxFieldId = 999'999'999u;

// How a field reports to the form it lies in.
class C_DocumentSink {
public:
    virtual void OnFieldChanged(C_ItemColumn* field) = 0;
    // The user changed the value: dependents are recomputed, then the field reports itself.
    virtual void OnFieldValueChanged(C_ItemColumn* field) = 0;
    // The lowest free id from 1 upward, now taken.
    virtual unsigned AllocateFieldId() = 0;
    virtual bool IsFieldIdUsed(unsigned id) const = 0;
    // False when the id is taken or outside 1..kMaxFieldId.
    virtual bool ReserveFieldId(unsigned id) = 0;
    virtual bool ReleaseFieldId(unsigned id) = 0;
    // Asked before a field's list of dependents is read: the form brings it up to date.
    virtual void UpdateFieldTable() = 0;

protected:
    ~C_DocumentSink() = default;
};
