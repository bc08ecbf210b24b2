#pragma once
// IterStack<T>: the module's growable 1-based stack. Items 1..count are in
// use; slot 0 exists and stays empty. Accessing a slot at or beyond the
// capacity grows the stack to lumDoubleCapacity(capacity, i + 1) slots.
//
// Numeric and pointer items (trivially copyable) live in an lumMalloc buffer
// and grow through lumRealloc, new slots zero. Class-typed items (strings,
// name entries, owning pointers) live in a new[] array; growth makes a new
// array of default items and assigns the old ones into it.

#include <algorithm>
#include <type_traits>
#include <utility>

#include "runtime/lum_alloc.h"

template <class T>
class IterStack {
    static constexpr bool kTrivial = std::is_trivially_copyable_v<T>;

public:
    // Capacity n + 1, items zero (or default), count 0.
    explicit IterStack(int n = 0) { allocate(std::max(n, 0) + 1); }
    IterStack(const IterStack&) = delete;
    IterStack& operator=(const IterStack&) = delete;
    ~IterStack() { destroy(); }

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
    int count() const { return count_; }
    void setCount(int n) {
        if (n > 0) at(n);
        count_ = std::max(n, 0);
    }
    int capacity() const { return capacity_; }
    T* data() { return items_; }
    const T* data() const { return items_; }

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
