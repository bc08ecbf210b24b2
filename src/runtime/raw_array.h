#pragma once
// RawArray<T>: a fixed buffer of plain items from lumMalloc. Built for n it
// holds n + 1 zero items (index 0 and n more).

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "runtime/lum_alloc.h"

template <class T>
class RawArray {
    static_assert(std::is_trivially_copyable_v<T>, "RawArray holds plain items");

public:
    RawArray() = default;
    explicit RawArray(int n) { allocate(std::max(n, 0) + 1); }
    RawArray(const RawArray&) = delete;
    RawArray& operator=(const RawArray&) = delete;
    ~RawArray() { lumFree(items_); }

    // Replaces the contents with the first n items of `source`; n <= 0 or
    // n >= the source size means the whole source.
    void copy(const RawArray& source, int n) {
        if (&source == this) return;
        if (n <= 0 || n >= source.size_) n = source.size_;
        lumFree(items_);
        items_ = nullptr;
        size_ = 0;
        allocate(n);
        if (n > 0) std::memcpy(items_, source.items_, sizeof(T) * static_cast<size_t>(n));
    }

    int size() const { return size_; }
    T* data() { return items_; }
    const T* data() const { return items_; }
    T& operator[](int i) { return items_[i]; }
    const T& operator[](int i) const { return items_[i]; }

private:
    void allocate(int n) {
        if (n <= 0) return;
        lumMallocT(items_, n);
        std::memset(static_cast<void*>(items_), 0, sizeof(T) * static_cast<size_t>(n));
        size_ = n;
    }

    int size_ = 0;
    T* items_ = nullptr;
};
