#pragma once

#include <array>
#include <memory>

class C_URAction;

// A page's undo history: at most the limit of actions in each direction, newest first. Executing an
// action answers its inverse, which goes onto the other stack.
class C_URManager {
public:
    static constexpr int kMaxLimit = 100;

    // A limit outside 1..99 gives 1.
    explicit C_URManager(int limit);
    ~C_URManager();
    C_URManager(const C_URManager&) = delete;
    C_URManager& operator=(const C_URManager&) = delete;

    // Records a new action; the redo stack is emptied.
    void Add(std::unique_ptr<C_URAction> action);
    void Undo();
    void Redo();
    bool CanUndo() const { return m_nUndo != 0; }
    bool CanRedo() const { return m_nRedo != 0; }
    int GetUndoCount() const { return m_nUndo; }
    int GetRedoCount() const { return m_nRedo; }
    C_URAction* GetUndoAt(int i) const { return m_undo[static_cast<size_t>(i)].get(); }
    C_URAction* GetRedoAt(int i) const { return m_redo[static_cast<size_t>(i)].get(); }
    int GetLimit() const { return m_nLimit; }
    // A value outside 1..100 is ignored; actions beyond the new limit are dropped, oldest first.
    void SetLimit(int limit);
    void ClearRedo();
    void Clear();

private:
    using Stack = std::array<std::unique_ptr<C_URAction>, kMaxLimit>;
    void Push(Stack& stack, int& count, std::unique_ptr<C_URAction> action);
    std::unique_ptr<C_URAction> Pop(Stack& stack, int& count);
    void Trim(Stack& stack, int& count, int limit);

    int m_nLimit;
    int m_nUndo = 0;
    int m_nRedo = 0;
    Stack m_undo;
    Stack m_redo;
};
