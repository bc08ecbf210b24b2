#pragma once
// ScratchArray: working storage of one numerical routine. Up to N elements
// live inside the object (on the caller's stack), larger counts come from the
// module's small-block pool and go back when the object goes. The small
// problems of the dense linear algebra (3 to 10 unknowns) so never touch the
// pool's lock, which matters when many worker threads solve side by side.
// The elements are not initialised.

#include "runtime/bucket_pool.h"

template <class T, int N>
class ScratchArray {
public:
    explicit ScratchArray(int count) {
        if (count > N) {
            data_ = static_cast<T*>(lumPoolAlloc(count * static_cast<int>(sizeof(T)), &token_));
        }
    }
    ~ScratchArray() {
        if (token_ != 0) {
            void* block = data_;
            lumPoolFree(token_, &block);
        }
    }
    ScratchArray(const ScratchArray&) = delete;
    ScratchArray& operator=(const ScratchArray&) = delete;

    T* data() { return data_; }
    T& operator[](int i) { return data_[i]; }

private:
    T local_[N];
    T* data_ = local_;
    int token_ = 0;
};

// The doubles of one vector or row of a small matrix.
using ScratchDoubles = ScratchArray<double, 32>;
