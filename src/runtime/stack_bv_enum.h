#pragma once
// StackBVEnum: a BitVector of members plus, while the set is small, a list
// of its members in insertion order (a BlockStack<int>). Beyond a limit the
// list is abandoned ("overflow") and the set falls back to whole-vector
// operations. Neither the vector nor the list is owned.
//
// The limit is the vector's lastIndex / 32 when that index is at least 544,
// else 16. Index 0 is an ordinary member in every operation.

#include "runtime/block_stack.h"

class BitVector;

class StackBVEnum {
public:
    StackBVEnum() = default;

    // Binds the list (may be null: always overflowing) and the vector.
    void init(BlockStack<int>* list, BitVector* members);
    // Adds i; true when it is (now) a member.
    bool add(int i);
    // Empties the set: listed bits one by one while the list holds exactly
    // the members, else the whole vector; the list is emptied.
    void clear();
    // Lists every member in increasing order, or overflows when there are
    // more than the limit. False without a vector or a list.
    bool rebuild();
    // The members of v (the list rebuilt in increasing order unless too many).
    void assign(const BitVector& v);
    // Keeps only the members that are in v (the list order kept).
    void intersect(const BitVector& v);
    // Drops the members that are in v.
    void subtract(const BitVector& v);
    // Adds the members of v in increasing order (0 included); past the
    // limit the list is abandoned and the rest ORed in.
    void unite(const BitVector& v);
    // Adds the members of another set: its vector when either side
    // overflows, else its listed members one by one.
    void addAll(const StackBVEnum& other);
    // target := target OR / XOR the members.
    void orInto(BitVector& target) const;
    void xorInto(BitVector& target) const;
    // The last listed member while the list is in use, else the smallest
    // member; -1 when empty.
    int first() const;

    // The list is walked by an enumeration: in use and holding exactly the
    // vector's members.
    bool listWalkable() const;

    BitVector* members() const { return members_; }
    BlockStack<int>* list() const { return list_; }
    bool overflow() const { return overflow_; }
    int limit() const { return limit_; }

private:
    BitVector* members_ = nullptr;
    BlockStack<int>* list_ = nullptr;
    bool overflow_ = true;
    int limit_ = 0;
};

// Enumerates a StackBVEnum: its list in insertion order while that is
// walkable, otherwise its vector in increasing order. Starts on the first
// member.
class StackBVEnumIter {
public:
    explicit StackBVEnumIter(const StackBVEnum* set);
    void first();
    void next();
    bool isDone() const;
    int current() const;

private:
    const StackBVEnum* set_;
    const BitVector* vector_ = nullptr;
    const BlockStack<int>* list_ = nullptr;
    int position_ = -1;
};
