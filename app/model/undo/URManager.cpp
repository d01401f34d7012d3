/*
 * Keeps two bounded stacks of actions, with the newest in slot 0 and the used slots packed from
 * there. Undo and Redo pop an action from one stack, execute it and push its answer onto the
 * other, while a new action empties the redo stack.
 */
#include "app/model/undo/URManager.h"

#include "app/model/undo/URAction.h"

C_URManager::C_URManager(int limit) : m_nLimit(limit >= 1 && limit <= 99 ? limit : 1) {}

C_URManager::~C_URManager() {
    Clear();
}

void C_URManager::Clear() {
    ClearRedo();
    Trim(m_undo, m_nUndo, 0);
}

void C_URManager::ClearRedo() {
    Trim(m_redo, m_nRedo, 0);
}

// A null action is ignored, so a step whose Execute answers null leaves nothing to reverse it.
void C_URManager::Push(Stack& stack, int& count, std::unique_ptr<C_URAction> action) {
    if (!action)
        return;
    // The oldest entry falls off when the stack is full.
    std::unique_ptr<C_URAction> dropped;
    // Held until the function returns, so the old action is destroyed after the stack is in order
    // again.
    if (count >= m_nLimit)
        dropped = std::move(stack[static_cast<size_t>(m_nLimit - 1)]);
    // With limit 3 and three entries, keep is 2: slot 1 moves to 2, slot 0 to 1, and the count
    // stays 3.
    const int keep = count < m_nLimit ? count : m_nLimit - 1;
    for (int i = keep; i > 0; --i)
        stack[static_cast<size_t>(i)] = std::move(stack[static_cast<size_t>(i - 1)]);
    stack[0] = std::move(action);
    count = keep + 1;
}

// Needs at least one entry; Undo and Redo check this first.
std::unique_ptr<C_URAction> C_URManager::Pop(Stack& stack, int& count) {
    std::unique_ptr<C_URAction> top = std::move(stack[0]);
    for (int i = 1; i < count; ++i)
        stack[static_cast<size_t>(i - 1)] = std::move(stack[static_cast<size_t>(i)]);
    --count;
    return top;
}

void C_URManager::Trim(Stack& stack, int& count, int limit) {
    while (count > limit)
        stack[static_cast<size_t>(--count)].reset();
}

void C_URManager::Add(std::unique_ptr<C_URAction> action) {
    ClearRedo();
    Push(m_undo, m_nUndo, std::move(action));
}

void C_URManager::Undo() {
    if (m_nUndo == 0)
        return;
    std::unique_ptr<C_URAction> a = Pop(m_undo, m_nUndo);
    Push(m_redo, m_nRedo, a->Execute());
}

void C_URManager::Redo() {
    if (m_nRedo == 0)
        return;
    std::unique_ptr<C_URAction> r = Pop(m_redo, m_nRedo);
    Push(m_undo, m_nUndo, r->Execute());
}

void C_URManager::SetLimit(int limit) {
    if (limit < 1 || limit > kMaxLimit)
        return;
    Trim(m_undo, m_nUndo, limit);
    Trim(m_redo, m_nRedo, limit);
    m_nLimit = limit;
}
