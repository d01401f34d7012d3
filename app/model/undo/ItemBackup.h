#pragma once

#include "app/model/objects/Item.h"
#include "app/model/undo/Backup.h"

// A whole copy of the object. Restoring assigns the copy back; a chained record is not restored.
template <class T>
class C_Item::Tbackup : public C_Backup {
public:
    explicit Tbackup(T* item) : m_pItem(item), m_pCopy(std::make_unique<T>(*item)) {}

    C_Item* GetItem() const override { return m_pItem; }
    std::unique_ptr<C_Backup> Restore() override {
        auto inverse = std::make_unique<Tbackup<T>>(m_pItem);
        *m_pItem = *m_pCopy;
        return inverse;
    }
    const T& GetCopy() const { return *m_pCopy; }

private:
    T* m_pItem;
    std::unique_ptr<T> m_pCopy;
};

// One attribute record (a base PARAMS of T). The chain is restored first.
template <class T, class PARAMS>
class C_Item::Sbackup : public C_Backup {
public:
    Sbackup(T* item, std::unique_ptr<C_Backup> next)
        : C_Backup(std::move(next)), m_pItem(item), m_copy(static_cast<const PARAMS&>(*item)) {}

    C_Item* GetItem() const override { return m_pItem; }
    std::unique_ptr<C_Backup> Restore() override {
        auto inverse = std::make_unique<Sbackup<T, PARAMS>>(m_pItem, RestoreNext());
        static_cast<PARAMS&>(*m_pItem) = m_copy;
        return inverse;
    }
    const PARAMS& GetCopy() const { return m_copy; }

private:
    T* m_pItem;
    PARAMS m_copy;
};

// Position and size. Restoring goes through SetPosSize, so the page's clamping applies.
class C_Item::backup : public C_Backup {
public:
    backup(C_Item* item, std::unique_ptr<C_Backup> next)
        : C_Backup(std::move(next)), m_pItem(item), m_position(item->GetPosition()), m_size(item->GetSize()) {
    }

    C_Item* GetItem() const override { return m_pItem; }
    std::unique_ptr<C_Backup> Restore() override {
        auto inverse = std::make_unique<backup>(m_pItem, RestoreNext());
        m_pItem->SetPosSize(m_position.x(), m_position.y(), m_size.width(), m_size.height());
        return inverse;
    }
    QPoint GetSavedPosition() const { return m_position; }
    QSize GetSavedSize() const { return m_size; }

private:
    C_Item* m_pItem;
    QPoint m_position;
    QSize m_size;
};

// Chains a level's own record onto its parent's: the level's record (when there is one) takes the
// parent's as its chained record; otherwise the parent's goes on alone.
inline std::unique_ptr<C_Backup> ChainBackup(std::unique_ptr<C_Backup> own,
                                             std::unique_ptr<C_Backup> parent) {
    if (!own)
        return parent;
    own->SetNext(std::move(parent));
    return own;
}
