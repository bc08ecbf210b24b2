/*
 * Walks a bit vector's members while reporting the share covered, about once per hundredth of the
 * index range, and marks the walk cancelled when the host's update returns false.
 */
#include <algorithm>
#include <climits>

#include "frame/iptr.h"
#include "host_api/inax_progress.h"
#include "runtime/bit_vector.h"

ProgBitVectorIter::ProgBitVectorIter(const BitVector* vector, Step step)
    : BitVectorIter(vector, step), progress_(fetchWithReference<INaxProgress>()) {
    stride_ = std::max(vector ? vector->lastIndex() / 100 : 0, 1);
}

ProgBitVectorIter::~ProgBitVectorIter() {
    if (progress_) {
        progress_->update(1.0f);
        static_cast<INaxUnknown*>(progress_)->release();
    }
}

int ProgBitVectorIter::first() {
    nextReport_ = 0;
    BitVectorIter::first();
    report();
    return current_;
}

int ProgBitVectorIter::next() {
    BitVectorIter::next();
    report();
    return current_;
}

void ProgBitVectorIter::report() {
    if (!progress_ || current_ < nextReport_) return;
    const int last = std::max(vector_->lastIndex(), 1);
    if (!progress_->update(float(double(current_) / double(last)))) cancelled_ = true;
    // With stride 10, a report at 37 sets the next one to 40; 64-bit arithmetic and the cap keep
    // it within int.
    nextReport_ = int(std::min<long long>((long long)(current_ / stride_ + 1) * stride_, INT_MAX));
}
