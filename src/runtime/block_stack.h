#pragma once
// BlockStack<T>: a 1-based stack on a paged array. Elements 1..count are in
// use; element 0 stays empty. Pushing grows the array by the capacity
// growth rule (lumGrowCapacity), new elements zero.

#include <algorithm>

#include "runtime/nax_mm_array.h"

template <class T>
class BlockStack : public NaxMM::Array<T, NaxMM::Splitter<T>> {
    using Base = NaxMM::Array<T, NaxMM::Splitter<T>>;

public:
    // Room for n elements after element 0.
    explicit BlockStack(int n = 0) : Base(std::max(n, 0) + 1) {}

    void push(const T& value) {
        const int i = count_ + 1;
        this->ensure(i);
        this->set(i, value);
        count_ = i;
    }
    // The top element, removed; T{} on an empty stack.
    T pop() {
        if (count_ <= 0) return T{};
        return this->get(count_--);
    }
    T top() const { return count_ > 0 ? this->get(count_) : T{}; }
    int count() const { return count_; }
    // Elements beyond the new count keep their values until overwritten.
    void setCount(int n) {
        n = std::max(n, 0);
        if (n > 0) this->ensure(n);
        count_ = n;
    }
    void clear() { count_ = 0; }
    bool isEmpty() const { return count_ <= 0; }

private:
    int count_ = 0;
};
