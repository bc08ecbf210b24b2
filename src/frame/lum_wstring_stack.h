#pragma once
// LumWStringStack: a 1-based stack of wide strings {capacity, items, count}.
// Slot 0 exists and stays empty. It starts with 21 slots; a push that
// reaches the capacity grows the array (doubling from max(capacity, 1) until
// it exceeds the count), copying the items over by assignment.

#include "frame/lum_wstring.h"

class LumWStringStack {
public:
    LumWStringStack();
    LumWStringStack(const LumWStringStack&) = delete;
    LumWStringStack& operator=(const LumWStringStack&) = delete;
    ~LumWStringStack();

    void push(const LumWString& text);
    // A copy of the top string, removed; an empty string (count unchanged at
    // 0) when the stack is empty.
    LumWString pop();
    bool isEmpty() const { return count_ <= 0; }
    // Sets the count to 0; the items stay until overwritten.
    void clear() { count_ = 0; }

    int count() const { return count_; }
    int capacity() const { return capacity_; }
    // Item i (1..count); the caller keeps i inside the capacity.
    const LumWString& operator[](int i) const { return items_[i]; }

private:
    int capacity_ = 0;
    LumWString* items_ = nullptr;
    int count_ = 0;
};
