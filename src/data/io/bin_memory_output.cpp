/*
 * Keeps written bytes in one heap block that grows on demand, with one position shared by writing,
 * reading and seeking. The base class buffers first, so data and size flush before they answer,
 * and close flushes while write still accepts bytes.
 */
#include "data/io/bin_memory_output.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "runtime/lum_alloc.h"

BinMemoryOutput::~BinMemoryOutput() {
    if (bytes_) lumFree(bytes_);
}

int BinMemoryOutput::write(const void* src, int len) {
    // Comparing with INT_MAX - len avoids an overflow and keeps end within int.
    if (closed_ || len <= 0 || position_ > INT_MAX - len) return 0;
    const int end = static_cast<int>(position_) + len;
    if (end > capacity_) {
        // Bytes between the old size and the position are never written and
        // stay zero, as the allocator zero-fills what it adds.
        const int grown = lumDoubleCapacity(capacity_, end);
        capacity_ = lumReallocT(bytes_, capacity_, grown, grown);
    }
    std::memcpy(bytes_ + position_, src, static_cast<size_t>(len));
    position_ = end;
    // Overwriting earlier bytes does not shrink the data: 4 bytes written at 2 of 10 end at 6, and
    // size_ stays 10.
    size_ = std::max(size_, end);
    return len;
}

int BinMemoryOutput::read(void* dst, int len) {
    if (closed_ || len <= 0 || position_ >= size_) return 0;
    const int count = static_cast<int>(std::min<int64_t>(len, size_ - position_));
    std::memcpy(dst, bytes_ + position_, static_cast<size_t>(count));
    position_ += count;
    return count;
}

bool BinMemoryOutput::seek(int64_t pos, bool fromStart) {
    if (closed_) return false;
    const int64_t target = fromStart ? pos : size_ + pos;
    if (target < 0 || target > INT_MAX) return false;
    position_ = target;
    return true;
}

bool BinMemoryOutput::close() {
    if (closed_) return false;
    const bool handedOn = flushBuffer();
    closed_ = true;
    return handedOn;
}

// Ask again after more writes, since growth can replace bytes_; null before the first byte is
// stored.
const char* BinMemoryOutput::data() {
    flushBuffer();
    return bytes_;
}

int64_t BinMemoryOutput::size() {
    flushBuffer();
    return size_;
}
