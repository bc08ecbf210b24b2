#pragma once
// Random indices below n for the benchmarks' random-access loops: a xorshift
// generator mapped onto 0..n-1 by multiply and shift. Cheap enough not to
// hide the cost of the access it drives; the same seed gives the same run.

#include <cstdint>

struct RandomIndices {
    explicit RandomIndices(int n, uint64_t seed = 88172645463325252ull)
        : n_(uint64_t(n)), state_(seed) {}
    int next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<int>(((state_ & 0xFFFFFFFFu) * n_) >> 32);
    }
    uint64_t n_;
    uint64_t state_;
};
