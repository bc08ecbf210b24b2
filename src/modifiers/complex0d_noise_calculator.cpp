/*
 * Walks randomly over the live points, has a plane fitted around each and averages the distances.
 * compute makes the selection, octree, radii, neighbourhood and fitter anew on each call, so a
 * bound input is all it needs beforehand. A result of 0 can also mean that nothing could be
 * measured.
 */
#include "modifiers/complex0d_noise_calculator.h"

#include <algorithm>

#include "data/points/real_p_array.h"
#include "frame/iptr.h"
#include "frame/query_context.h"
#include "host_api/icomplex0d.h"
#include "host_api/inbhd.h"
#include "host_api/ioctree.h"
#include "host_api/ipt_nbhd.h"
#include "modifiers/host_object.h"
#include "runtime/bit_vector.h"
#include "runtime/lum_random.h"

Complex0D_NoiseCalculator::~Complex0D_NoiseCalculator() = default;

bool Complex0D_NoiseCalculator::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IComplex0D_NoiseCalculator*>(this),
                              IComplex0D_NoiseCalculator::kInterfaceName) ||
           Complex0D_Modifier::queryInterface(name, context, static_cast<Complex0D_Modifier*>(this),
                                              flag);
}

bool Complex0D_NoiseCalculator::setInput(INaxUnknown* object) {
    return bindInputObject(object);
}

bool Complex0D_NoiseCalculator::setInput(IComplex0D* input) {
    return setInput(static_cast<INaxUnknown*>(input));
}

double Complex0D_NoiseCalculator::compute(int k) {
    if (!input_) return 0.0;
    // This drops the octree as well, so it must precede buildOctree; any earlier narrowing by a
    // user selection is lost here.
    updateWorkingSelection();
    const BitVector* live = workingSelection_.get();
    if (!live) return 0.0;
    k = std::min(k, live->getNumSet());
    if (k <= 0) return 0.0;
    buildOctree();
    if (!octree_) return 0.0;
    setRadiiFromCounts(5, 30, 60, 120);
    IPtr<IPtNbhd> list(octree_->newPointNeighbourhood(radius(2)));
    IPtr<INbhd> fitter = newHostObject<INbhd>();
    if (!list || !fitter) return 0.0;
    fitter->bind(list.get());

    const int n = inPoints_->size();
    LumRandom random(n);
    int count = 0;
    double sum = 0.0;
    int q = 0;
    const int first = live->nextSet(0);
    // 4LL keeps the bound from overflowing an int. One subtraction is enough to wrap: with n = 10,
    // q = 8 and a step of 5 give 13, then 3, and the walk goes on to the next live point.
    for (long long draw = 0; draw < 4LL * k && count < k; ++draw) {
        q += random.nextInt(n);
        if (q > n) q -= n;
        q = live->nextSet(q);
        if (q < 0) q = first;
        list->centre(q);
        fitter->evaluate();
        const double value = fitter->valueAt(q, nullptr, 0, 0, 0);
        if (value == 0.0) continue;
        sum += value;
        ++count;
    }
    return count > 0 ? sum / count : 0.0;
}
