/*
 * Pushes and pops copies of wide strings in a heap array whose top item sits at index count_, so
 * that index must stay below capacity_.
 */
#include "frame/lum_wstring_stack.h"

#include <algorithm>
#include <cstddef>

namespace {
constexpr int kInitialSlots = 21;
}

LumWStringStack::LumWStringStack()
    : capacity_(kInitialSlots), items_(new LumWString[kInitialSlots]) {}

LumWStringStack::~LumWStringStack() {
    delete[] items_;
}

void LumWStringStack::push(const LumWString& text) {
    const LumWString item(text);  // `text` may be one of the items moved below
    ++count_;
    // Slot 0 holds no item, so 21 slots take 20 strings; the 21st push finds count_ at 21 and
    // doubles the array to 42.
    if (count_ >= capacity_) {
        long long grown = std::max(capacity_, 1);
        while (grown <= count_)
            grown *= 2;
        const int capacity = static_cast<int>(std::min<long long>(grown, 0x7fffffff));
        LumWString* items = new LumWString[static_cast<size_t>(capacity)];
        for (int i = 0; i < capacity_; ++i)
            items[i] = items_[i];
        delete[] items_;
        items_ = items;
        capacity_ = capacity;
    }
    items_[count_] = item;
}

LumWString LumWStringStack::pop() {
    if (count_ <= 0) return LumWString();
    LumWString top = items_[count_];
    --count_;
    return top;
}
