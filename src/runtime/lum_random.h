#pragma once
// LumRandom: the module's random generator, an additive lagged Fibonacci
// sequence x(n) = x(n - 55) + x(n - 24) modulo 2^30 over 55 words. Every
// random choice of the module draws from one, created with an explicit
// seed, so a run on the same data and parameters gives the same result.
// Every uniform or integer draw takes exactly one value of the sequence.
//
// Not thread-safe: each algorithm uses its own generator.

#include <cstdint>

#include "host_api/inax_random.h"

class NaxVector;
template <class T>
class IterStack;

class LumRandom : public virtual INaxRandom {
public:
    static constexpr const char kClassName[] = "LumRandom";
    static constexpr int kWords = 55;
    static constexpr int kLag = 31;  // k - j, modulo 55
    static constexpr uint32_t kMask = 0x3FFFFFFF;

    explicit LumRandom(int seed);

    // Answers "LumRandom", "INaxUnknown" and "INaxRandom".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    double uniform(double lo, double hi) override;
    double uniform(double x) override;
    int nextInt(int lo, int hi) override;
    int nextInt(int n) override;
    // Only the low 30 bits of the seed count.
    void seed(int seed) override;
    // Draws m = n, n - 1, ..., 1 in turn: draw i = nextInt(m) takes the
    // i-th (from 0) of the values not yet drawn, in increasing order, and
    // puts it at position m - 1. O(n log n).
    int* permutation(int n) override;
    // Polar Box-Muller: pairs u, w = uniform(-1, 1) until 0 < r = u^2 + w^2
    // < 1, then mean + sigma u sqrt(-2 ln r / r); the second value is not kept.
    double gaussian(double sigma, double mean) override;

    // The next 30-bit value of the sequence.
    int next();
    // n points spread evenly over the unit sphere into `out` (emptied first):
    // random unit vectors, then 50 passes in which each point in turn is
    // pushed away from the others and put back on the sphere.
    void spherePoints(int n, IterStack<NaxVector>& out);

private:
    // v n 2^-30 truncated toward zero, exactly, for the next value v.
    int64_t scaledDraw(int64_t n);

    int32_t j_ = 0;
    int32_t k_ = kLag;
    uint32_t s_[kWords] = {};
};
