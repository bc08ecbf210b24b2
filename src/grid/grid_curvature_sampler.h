#pragma once
// Grid_CurvatureSampler: picks about n points at random, favouring points
// where the grid surface bends.
//
// sample (n), n > 0 (n <= 0 picks nothing): with V valid points of N,
// T = max(0, 2V - N) and S = min(64 n, T), the inner valid points whose
// four grid neighbours are valid are thinned evenly to about S / T of them
// (an accumulator from T / 2 grows by S per point; a point is taken each
// time it reaches T). A taken point's weight is sqrt(|angle deficit|) x f^2,
// the deficit 2 pi minus the angles between the unit vectors to its four
// neighbours in turn (cosines clamped to [-1, 1]), f uniform in [0.1, 1);
// a point with a neighbour at its own position is left out. Of the K
// candidates the M = min(8m, K) heaviest (m = min(n, K)) are gathered with
// the keyed heap, and each is picked with probability m / M. The random
// numbers come from a LumRandom seeded with N, so a scan always gives the
// same picks. Picks add to the result; nothing clears it.
//
// Registered; made by the interface name "IGrid_CurvatureSampler".

#include "grid/grid_modifier.h"
#include "grid/igrid_attribute_algorithms.h"
#include "runtime/bit_vector.h"

class Grid_CurvatureSampler : public Grid_Modifier, public virtual IGrid_CurvatureSampler {
public:
    static constexpr const char kClassName[] = "Grid_CurvatureSampler";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setScan(INaxUnknown* scan) override;
    void sample(int count) override;
    BitVector* result() override;

private:
    BitVector selection_{10};
};
