#pragma once
// StackBV: a set that remembers its members in insertion order, so that
// emptying it costs time proportional to its members rather than to its
// range. Membership is a BlockBitVector; the stack holds the indices in the
// order they were added (1-based).
//
// Every member is on the stack. The stack may also hold stale entries
// (indices whose bit was cleared one at a time) and, after a clear and a
// re-add, the same index twice; compact removes both. The stack never has
// fewer entries than the set has members.

#include "runtime/iter_stack.h"
#include "runtime/nax_mm_int_array.h"

class BlockBitVector;

class StackBV {
public:
    // One block of bits, a stack with room for 16 entries.
    StackBV();
    StackBV(const StackBV& other);
    StackBV& operator=(const StackBV& other);
    virtual ~StackBV();

    bool isSet(int i) const;
    // Adds i (pushed when it was not yet a member). False only for a
    // negative i, which is never a member.
    bool set(int i);
    // Clears bit i only (its stack entry becomes stale); true when it was a
    // member.
    bool clear(int i);
    // Empties the set: member by member when there are few, whole blocks
    // otherwise.
    void clearAll();
    // Removes and answers the most recently added member; -1 when none.
    int pop();
    // The most recently added member, left in the set (stale entries above
    // it are dropped); -1 when none.
    int top();
    // clearAll, then the members of other in other's stack order.
    void assign(const StackBV& other);
    // Compacts, then adds every member of other (in other's stack order)
    // that is not yet a member.
    void unite(const StackBV& other);
    // Drops stale and repeated stack entries.
    void compact();
    // Compacts, then replaces every stacked index i by map[i] (0 beyond the
    // map) and sets the new bits.
    void remap(const NaxMM::IntArray& map);

    int size() const;
    BlockBitVector* bits() { return bits_; }
    const BlockBitVector* bits() const { return bits_; }
    IterStack<int>& stack() { return stack_; }
    const IterStack<int>& stack() const { return stack_; }

protected:
    BlockBitVector* bits_;
    IterStack<int> stack_;
};

// The same set under a second type.
class StackBVTag : public StackBV {
public:
    StackBVTag() = default;
    StackBVTag(const StackBVTag&) = default;
    StackBVTag& operator=(const StackBVTag&) = default;
    ~StackBVTag() override;
};

// Enumerates a StackBV in insertion order, skipping stale entries.
class StackBVIter {
public:
    explicit StackBVIter(const StackBV* set);
    void first();
    void next();
    bool isDone() const;
    int current() const;

private:
    // Moves up from position_ to the first entry that is a member.
    void skipStale();

    const StackBV* set_;
    int position_;
};
