#pragma once
// A random generator: uniform reals and integers, permutations and Gaussian
// values from one reproducible sequence. The module's own generator is
// LumRandom; the host answers the interface name with a new generator, which
// the caller seeds.

#include "frame/nax_object.h"

class INaxRandom : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxRandom";

    // slot 0: lo + uniform(hi - lo).
    virtual double uniform(double lo, double hi) = 0;
    // slot 1: v 2^-30 x for the next 30-bit value v: in [0, x) for x > 0.
    virtual double uniform(double x) = 0;
    // slot 2: lo + nextInt(hi - lo).
    virtual int nextInt(int lo, int hi) = 0;
    // slot 3: v n 2^-30 truncated toward zero: in [0, n) for n > 0, in
    // (n, 0] for n <= 0.
    virtual int nextInt(int n) = 0;
    // slot 4: restarts the sequence from the seed.
    virtual void seed(int seed) = 0;
    // slot 5: 0 to n - 1 in random order, in a new[] array the caller
    // deletes (empty for n <= 0).
    virtual int* permutation(int n) = 0;
    // slot 6: a normally distributed value.
    virtual double gaussian(double sigma, double mean) = 0;
};
