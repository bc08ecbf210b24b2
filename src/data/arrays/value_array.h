#pragma once
// ValueArray<T>: a growable 1-based array of class-typed items (strings,
// records). Item 0 exists and stays empty; items 1..count are in use. The
// items are made with T's default constructor and destroyed with the array.
// Asking for an item at or beyond the capacity grows the array to
// lumDoubleCapacity(capacity, i + 1) items: a new array of default items
// receives the old ones by assignment, in order, and the old one goes.

#include <algorithm>
#include <cstddef>
#include <utility>

#include "runtime/lum_alloc.h"

template <class T>
class ValueArray {
public:
    // Capacity n + 1 (item 0 and n more), count 0.
    explicit ValueArray(int n = 0) : capacity_(std::max(n, 0) + 1) {
        items_ = new T[static_cast<size_t>(capacity_)]();
    }
    ValueArray(const ValueArray& other) : capacity_(other.capacity_), count_(other.count_) {
        items_ = new T[static_cast<size_t>(capacity_)]();
        for (int i = 0; i < capacity_; ++i)
            items_[i] = other.items_[i];
    }
    ValueArray(ValueArray&& other) noexcept
        : capacity_(other.capacity_), items_(other.items_), count_(other.count_) {
        other.capacity_ = 0;
        other.items_ = nullptr;
        other.count_ = 0;
    }
    ValueArray& operator=(const ValueArray& other) {
        if (this != &other) {
            ValueArray copy(other);
            swap(copy);
        }
        return *this;
    }
    ValueArray& operator=(ValueArray&& other) noexcept {
        if (this != &other) {
            ValueArray taken(std::move(other));
            swap(taken);
        }
        return *this;
    }
    ~ValueArray() { delete[] items_; }

    // Item i, growing the array first when i is at or beyond the capacity.
    // A negative index answers item 0.
    T& at(int i) {
        if (i < 0) i = 0;
        if (i >= capacity_) grow(lumDoubleCapacity(capacity_, i + 1));
        return items_[i];
    }
    // Item i without growth; the caller keeps i inside the capacity.
    T& operator[](int i) { return items_[i]; }
    const T& operator[](int i) const { return items_[i]; }

    // Increments the count and assigns the item to the new last place.
    void push(const T& item) {
        at(count_ + 1) = item;
        ++count_;
    }

    int count() const { return count_; }
    int capacity() const { return capacity_; }
    bool isEmpty() const { return count_ <= 0; }
    // Forgets the items in use (they stay constructed until overwritten).
    void clear() { count_ = 0; }

    void swap(ValueArray& other) noexcept {
        std::swap(capacity_, other.capacity_);
        std::swap(items_, other.items_);
        std::swap(count_, other.count_);
    }

private:
    void grow(int capacity) {
        T* grown = new T[static_cast<size_t>(capacity)]();
        const int keep = std::min(capacity_, capacity);
        for (int i = 0; i < keep; ++i)
            grown[i] = items_[i];
        delete[] items_;
        items_ = grown;
        capacity_ = capacity;
    }

    int capacity_ = 0;
    T* items_ = nullptr;
    int count_ = 0;
};
