#pragma once
// Fixed buffers of 48-byte records whose layout belongs to their user (the
// rotation-axis fitter reads them as its own record type). IterStack48 has a
// count beside the records; IterArray48 is the same buffer without one.

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "runtime/lum_alloc.h"

struct Record48 {
    alignas(8) unsigned char bytes[48];
};
static_assert(sizeof(Record48) == 48, "48-byte records");

class IterArray48 {
public:
    // n + 1 zero records.
    explicit IterArray48(int n = 0) : capacity_(std::max(n, 0) + 1) {
        lumMallocT(records_, capacity_);
        std::memset(static_cast<void*>(records_), 0, sizeof(Record48) * size_t(capacity_));
    }
    IterArray48(const IterArray48&) = delete;
    IterArray48& operator=(const IterArray48&) = delete;
    ~IterArray48() { lumFree(records_); }

    int capacity() const { return capacity_; }
    Record48& operator[](int i) { return records_[i]; }
    const Record48& operator[](int i) const { return records_[i]; }
    // Record i seen as the user's own 48-byte plain type.
    template <class R>
    R& as(int i) {
        static_assert(sizeof(R) == 48 && std::is_trivially_copyable_v<R>, "a 48-byte plain record");
        return *reinterpret_cast<R*>(&records_[i]);
    }

private:
    int capacity_;
    Record48* records_ = nullptr;
};

class IterStack48 {
public:
    // n + 1 zero records, count 0.
    explicit IterStack48(int n = 0) : records_(n) {}

    int capacity() const { return records_.capacity(); }
    int count() const { return count_; }
    void setCount(int n) { count_ = std::clamp(n, 0, capacity() - 1); }
    Record48& operator[](int i) { return records_[i]; }
    const Record48& operator[](int i) const { return records_[i]; }
    template <class R>
    R& as(int i) {
        return records_.as<R>(i);
    }

private:
    IterArray48 records_;
    int count_ = 0;
};
