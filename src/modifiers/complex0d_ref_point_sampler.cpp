/*
 * Picks well-fitted points at random from the working selection as reference points. sample walks
 * the selection, scores an evenly spaced part of it through one neighbourhood list with a fitter
 * bound to it, and marks the heaviest candidates in result_. An input has to be bound first; until
 * then result answers a shared empty vector.
 */
#include "modifiers/complex0d_ref_point_sampler.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/points/real_p_array.h"
#include "frame/iptr.h"
#include "frame/query_context.h"
#include "host_api/icomplex0d.h"
#include "host_api/inbhd.h"
#include "host_api/ioctree.h"
#include "host_api/ipt_nbhd.h"
#include "modifiers/host_object.h"
#include "modifiers/weight_heaps.h"
#include "runtime/lum_random.h"

namespace {

constexpr int kRefPointScoreScale = 2;
// A point needs more neighbours than this to be scored.
constexpr int kRefPointFewestPoints = 4;
constexpr double kRefPointScoreRange = 32767.0;
// Points looked at per point wanted.
constexpr int kLookFactor = 8;

}  // namespace

Complex0D_RefPointSampler::~Complex0D_RefPointSampler() = default;

bool Complex0D_RefPointSampler::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IComplex0D_RefPointSampler*>(this),
                              IComplex0D_RefPointSampler::kInterfaceName) ||
           Complex0D_Modifier::queryInterface(name, context, static_cast<Complex0D_Modifier*>(this),
                                              flag);
}

bool Complex0D_RefPointSampler::setInput(INaxUnknown* object) {
    return bindInputObject(object);
}

bool Complex0D_RefPointSampler::setInput(IComplex0D* input) {
    return setInput(static_cast<INaxUnknown*>(input));
}

BitVector* Complex0D_RefPointSampler::result() {
    return input_ ? &result_ : lumEmptyBitVector();
}

void Complex0D_RefPointSampler::sample(int n) {
    if (!input_ || n <= 0) return;
    if (!buildOctree() || !octree_ || !inPoints_) return;
    // Has to precede the reading of radii_ below, which sizes the neighbourhood list.
    setUsualRadii();
    const long long total = inPoints_->size();
    // Computed in 64 bits, because eight times a large n would overflow an int.
    const long long looked = std::min(static_cast<long long>(kLookFactor) * n, total);
    long long accumulator = total / 2;

    IPtr<IPtNbhd> list(octree_->newPointNeighbourhood(radii_[kRefPointScoreScale]));
    IPtr<INbhd> fitter = newHostObject<INbhd>();
    if (!list || !fitter || !fitter->bind(list.get())) return;
    LumRandom random(static_cast<int>(total));

    // Evenly spread: a point is looked at each time the accumulator passes
    // the point count.
    std::vector<WeightedIndex> candidates;
    const BitVector* working = workingSelection_.get();
    if (!working) return;
    working->forEachMember(0, [&](int o) {
        // With 100 points and n = 5, looked is 40 and the accumulator starts at 50: it reaches 90,
        // then 130, so the second point is taken and 30 stays. The fourth, seventh and ninth
        // follow. When looked equals total, no member is passed over.
        accumulator += looked;
        if (accumulator < total) return true;
        accumulator -= total;
        // Centring fills the list that the fitter evaluates next, so it cannot be moved below
        // evaluate.
        if (list->centre(o) <= kRefPointFewestPoints) return true;
        fitter->evaluate();
        const double s = fitter->score() / kRefPointScoreRange;
        // Squaring u spreads the factor over 0.01..1, so a lower score can still win. Points
        // rejected above use up no random number.
        const double u = random.uniform(0.1, 1.0);
        candidates.push_back({o, std::pow(u, 2.0) * s});
        return true;
    });
    const int k = static_cast<int>(candidates.size());
    // Too few candidates simply give a smaller choice.
    n = std::min(n, k);
    if (n == 0) return;
    selectTopWeights(candidates.data(), n, k);
    for (int i = 0; i < n; ++i) {
        random.nextInt(n);  // keeps the generator's sequence; every point is taken
        // Relies on selectTopWeights having put the chosen n at the front.
        result_.set(candidates[static_cast<size_t>(i)].index);
    }
}
