#pragma once

#include <memory>

class C_Item;

// Some saved state of one object. Restoring puts it back and answers a record of the state it
// replaced, so one record type serves undo and redo. A record may carry a chained record of the same
// object's other state; it owns that chain.
class C_Backup {
public:
    C_Backup() = default;
    explicit C_Backup(std::unique_ptr<C_Backup> next) : m_pNext(std::move(next)) {}
    virtual ~C_Backup() = default;
    C_Backup(const C_Backup&) = delete;
    C_Backup& operator=(const C_Backup&) = delete;

    // The object the record belongs to.
    virtual C_Item* GetItem() const = 0;
    // Puts the saved state back; the result holds the state that was replaced.
    virtual std::unique_ptr<C_Backup> Restore() = 0;

    // Replaces (and deletes) the chained record.
    void SetNext(std::unique_ptr<C_Backup> next) { m_pNext = std::move(next); }
    C_Backup* GetNext() const { return m_pNext.get(); }
    std::unique_ptr<C_Backup> RestoreNext() { return m_pNext ? m_pNext->Restore() : nullptr; }

private:
    std::unique_ptr<C_Backup> m_pNext;
};

// Two records joined; the second is restored before the first.
class C_BackupFork : public C_Backup {
public:
    C_BackupFork(std::unique_ptr<C_Backup> first, std::unique_ptr<C_Backup> second)
        : C_Backup(std::move(first)), m_pSecond(std::move(second)) {}

    // Must not be called on a fork of two empty records.
    C_Item* GetItem() const override { return GetNext() ? GetNext()->GetItem() : m_pSecond->GetItem(); }
    std::unique_ptr<C_Backup> Restore() override {
        std::unique_ptr<C_Backup> r2 = m_pSecond ? m_pSecond->Restore() : nullptr;
        std::unique_ptr<C_Backup> r1 = RestoreNext();
        return std::make_unique<C_BackupFork>(std::move(r1), std::move(r2));
    }
    C_Backup* GetSecond() const { return m_pSecond.get(); }

private:
    std::unique_ptr<C_Backup> m_pSecond;
};
