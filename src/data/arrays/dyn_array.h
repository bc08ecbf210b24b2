#pragma once
// DynArray<T>: a growable 1-based list of plain items (the algorithms keep
// lists of owned BitVector pointers in it). Items 1..count are in use; item
// 0 stays default. Asking for an item at or beyond the capacity grows the
// list. The list does not own what its pointers point to: deleteAll (for
// pointer items) deletes them and empties the list.
#include <algorithm>
#include <vector>
template <class T>
class DynArray {
public:
    // Room for `capacity` items (item 0 included), count 0.
    explicit DynArray(int capacity = 21) : items_(static_cast<size_t>(std::max(capacity, 1))) {}
    int count() const { return count_; }
    int capacity() const { return static_cast<int>(items_.size()); }
    // Item i (1-based), growing the list when i is at or beyond the capacity.
    T& at(int i) {
        if (i >= capacity()) items_.resize(static_cast<size_t>(std::max(i + 1, 2 * capacity())));
        return items_[static_cast<size_t>(std::max(i, 0))];
    }
    T& operator[](int i) { return items_[static_cast<size_t>(i)]; }
    const T& operator[](int i) const { return items_[static_cast<size_t>(i)]; }
    void push(const T& item) { at(++count_) = item; }
    // Sets the count (growing the list; items past it keep their values).
    void setCount(int n) {
        if (n > 0) at(n);
        count_ = std::max(n, 0);
    }
    // Pointer lists: deletes items 1..count and empties the list.
    void deleteAll() {
        for (int i = 1; i <= count_; ++i) {
            delete items_[static_cast<size_t>(i)];
            items_[static_cast<size_t>(i)] = nullptr;
        }
        count_ = 0;
    }

private:
    std::vector<T> items_;
    int count_ = 0;
};
