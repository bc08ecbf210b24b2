/*
 * Serves reads by copying from the borrowed block at a position that stays within 0..size_.
 */
#include "data/io/bin_memory_input.h"

#include <algorithm>
#include <cstring>

BinMemoryInput::BinMemoryInput(const void* data, int64_t size)
    : data_(static_cast<const unsigned char*>(data)), size_(data && size > 0 ? size : 0) {
    setSourceSize(size_);
}

int BinMemoryInput::read(void* dst, int len) {
    if (closed_ || len <= 0 || position_ >= size_) return 0;
    // Near the end only the rest is given: 8 bytes asked for at 6 of 10 yield 4.
    const int count = static_cast<int>(std::min<int64_t>(len, size_ - position_));
    std::memcpy(dst, data_ + position_, static_cast<size_t>(count));
    position_ += count;
    return count;
}

bool BinMemoryInput::seek(int64_t pos, bool fromStart) {
    if (closed_) return false;
    // From the end, pos is added to the size: -4 in a 10-byte block gives 6.
    const int64_t target = fromStart ? pos : size_ + pos;
    if (target < 0 || target > size_) return false;
    position_ = target;
    return true;
}

void BinMemoryInput::close() {
    closed_ = true;
    data_ = nullptr;
    size_ = 0;
    position_ = 0;
}
