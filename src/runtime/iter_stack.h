#pragma once
// IterStack<T>: the module's growable 1-based stack. Items 1..count are in
// use; slot 0 exists and stays empty. Accessing a slot at or beyond the
// capacity grows the stack to lumDoubleCapacity(capacity, i + 1) slots.
//
// Numeric and pointer items (trivially copyable) live in an lumMalloc buffer
// and grow through lumRealloc, new slots zero. Class-typed items (strings,
// name entries, owning pointers) live in a new[] array; growth makes a new
// array of default items and assigns the old ones into it.
//
// IterStack<int> also serves as a stack of oriented-triangle handles
// (triangle index << 3 | version 0..5) and has a binary form.

#include <algorithm>
#include <type_traits>
#include <utility>

#include "runtime/lum_alloc.h"

class BinInput;
class BinOutput;
class BitVector;

namespace NaxMM {
template <class T>
struct Splitter;
template <class T, class S>
class Array;
}  // namespace NaxMM

template <class T>
class IterStack {
    static constexpr bool kTrivial = std::is_trivially_copyable_v<T>;

public:
    // Capacity n + 1, items zero (or default), count 0.
    explicit IterStack(int n = 0) { allocate(std::max(n, 0) + 1); }
    // IterStack<int> only: capacity 11, then every member of the vector
    // pushed in increasing order.
    explicit IterStack(const BitVector& members);
    // A copy holds the items 0..capacity - 1 of the source and its count,
    // with a capacity trimmed to what the count needs: count + 1 when the
    // count is 10 or more and count + 1 is below the source capacity;
    // min(10, source capacity) when the count is below 10; the source
    // capacity otherwise.
    IterStack(const IterStack& other) {
        const int count = other.count_;
        int capacity = other.capacity_;
        if (count >= 10 && count + 1 < other.capacity_)
            capacity = count + 1;
        else if (count < 10)
            capacity = std::min(10, other.capacity_);
        allocate(std::max(capacity, 1));
        for (int i = 0; i < std::min(capacity, other.capacity_); ++i)
            items_[i] = other.items_[i];
        count_ = std::min(count, capacity_ - 1);
    }
    IterStack& operator=(const IterStack& other) {
        assign(other);
        return *this;
    }
    ~IterStack() { destroy(); }

    // Count 0 and capacity exactly other count + 1, then pushes the other's
    // items 1..count.
    void assign(const IterStack& other) {
        if (&other == this) return;
        const int capacity = other.count_ + 1;
        if constexpr (kTrivial) {
            capacity_ = lumReallocT(items_, capacity_, capacity, capacity);
        } else {
            delete[] items_;
            items_ = new T[static_cast<size_t>(capacity)]();
            capacity_ = capacity;
        }
        count_ = 0;
        for (int i = 1; i <= other.count_; ++i)
            push(other.items_[i]);
    }

    // Item i, growing the stack first when i is at or beyond the capacity.
    T& at(int i) {
        if (i >= capacity_) grow(lumDoubleCapacity(capacity_, i + 1));
        return items_[i];
    }
    // Item i without growth; the caller keeps i inside the capacity.
    T& operator[](int i) { return items_[i]; }
    const T& operator[](int i) const { return items_[i]; }
    // A copy of item i, or T{} beyond the capacity or below 0.
    T item(int i) const { return (i >= 0 && i < capacity_) ? items_[i] : T{}; }
    void set(int i, const T& value) { at(i) = value; }
    // set under its other name: grows first when i is at or beyond the capacity.
    void setGrow(int i, const T& value) { at(i) = value; }
    // Grows the stack so that item i exists.
    void ensure(int i) { at(i); }

    void push(const T& value) {
        at(count_ + 1) = value;
        ++count_;
    }
    // The top item, removed; T{} on an empty stack, whose count stays 0.
    T pop() {
        if (count_ <= 0) return T{};
        T value = items_[count_];
        --count_;
        return value;
    }
    // Removes n items from the top, not below 0.
    void drop(int n) { count_ = std::max(count_ - std::max(n, 0), 0); }
    // Address of the top item (slot 0 when empty).
    T* top() { return &items_[count_]; }
    // Removes item i; later items move down one place.
    void removeAt(int i) {
        if (i < 1 || i > count_) return;
        for (int k = i; k < count_; ++k)
            items_[k] = items_[k + 1];
        if constexpr (!kTrivial) items_[count_] = T{};
        --count_;
    }

    bool isEmpty() const { return count_ <= 0; }
    void clear() { count_ = 0; }
    // Zero (or default) in every item, count 0.
    void clearAll() {
        std::fill(items_, items_ + capacity_, T{});
        count_ = 0;
    }
    void swap(IterStack& other) noexcept {
        std::swap(capacity_, other.capacity_);
        std::swap(items_, other.items_);
        std::swap(count_, other.count_);
    }
    // Reallocates to between minimum and maximum items (maximum -1 means
    // minimum) as lumRealloc decides; at least item 0 stays. Items beyond the
    // new capacity leave the count. Answers the capacity.
    int reserve(int minimum, int maximum = -1) {
        minimum = std::max(minimum, 1);
        if (maximum >= 0) maximum = std::max(maximum, 1);
        if constexpr (kTrivial) {
            capacity_ = lumReallocT(items_, capacity_, minimum, maximum);
        } else {
            const int wanted = maximum < 0 ? minimum : maximum;
            if (minimum != capacity_ && (wanted < capacity_ || minimum > capacity_)) grow(wanted);
        }
        count_ = std::min(count_, capacity_ - 1);
        return capacity_;
    }
    int count() const { return count_; }
    void setCount(int n) {
        if (n > 0) at(n);
        count_ = std::max(n, 0);
    }
    int capacity() const { return capacity_; }
    T* data() { return items_; }
    const T* data() const { return items_; }

    // ---- IterStack<int> only ----------------------------------------------

    // Each item c inside the map (0 <= c < size) whose map entry is not 0
    // becomes map[c]; other items stay.
    void remap(const NaxMM::Array<int, NaxMM::Splitter<int>>& map);
    // Oriented-triangle handles: every version v becomes (7 - v) mod 6
    // (0<->1, 2<->5, 3<->4), the triangle index kept.
    void flipAll();
    // Oriented-triangle handles: each handle h becomes the operation coded in
    // h's version applied to map[h >> 3] (0 beyond the map).
    void remapAll(const NaxMM::Array<int, NaxMM::Splitter<int>>& map);
    // Reverses the order of items 1..count and flips bit 0 of every item;
    // false on an empty stack.
    bool reverseWithFlip();
    // Binary form: count as a 32-bit integer, then items 1..count. Answers
    // the writes' success.
    bool write(BinOutput& out) const;
    // Reads the form. A count that cannot be read, is negative or promises
    // more values than the input holds fails with the stack unchanged;
    // otherwise the old items go, count + 1 items are made (item 0 zero) and
    // the values read. A short read then leaves count 0.
    bool read(BinInput& in);

private:
    void allocate(int capacity) {
        if constexpr (kTrivial) {
            lumMallocT(items_, capacity);
            std::fill(items_, items_ + capacity, T{});
        } else {
            items_ = new T[static_cast<size_t>(capacity)]();
        }
        capacity_ = capacity;
    }

    void grow(int capacity) {
        if (!items_ || capacity_ <= 0) {
            allocate(capacity);
            return;
        }
        if constexpr (kTrivial) {
            lumReallocT(items_, capacity_, capacity, capacity);
        } else {
            T* grown = new T[static_cast<size_t>(capacity)]();
            for (int i = 0; i < std::min(capacity_, capacity); ++i)
                grown[i] = items_[i];
            delete[] items_;
            items_ = grown;
        }
        capacity_ = capacity;
    }

    void destroy() {
        if constexpr (kTrivial)
            lumFree(items_);
        else
            delete[] items_;
        items_ = nullptr;
        capacity_ = 0;
        count_ = 0;
    }

    int capacity_ = 0;
    T* items_ = nullptr;
    int count_ = 0;
};

template <>
IterStack<int>::IterStack(const BitVector& members);
template <>
void IterStack<int>::remap(const NaxMM::Array<int, NaxMM::Splitter<int>>& map);
template <>
void IterStack<int>::flipAll();
template <>
void IterStack<int>::remapAll(const NaxMM::Array<int, NaxMM::Splitter<int>>& map);
template <>
bool IterStack<int>::reverseWithFlip();
template <>
bool IterStack<int>::write(BinOutput& out) const;
template <>
bool IterStack<int>::read(BinInput& in);
