/*
 * Computes two measures of an attached host point object, each a single number from a calculator
 * that lives for one call. The attached pointer is the only state kept between calls, so a result
 * comes from the object's view as it is at the time of the call. Before an attach both measures
 * answer 0.
 */
#include "tools/point_measures.h"

#include "frame/query_context.h"
#include "host_api/inax_points.h"
#include "modifiers/complex0d_crease_calculator.h"
#include "modifiers/complex0d_noise_calculator.h"
#include "runtime/bit_vector.h"

bool PointCreaseCalculator::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointCreaseCalculator*>(this),
                              IPointCreaseCalculator::kInterfaceName);
}

bool PointCreaseCalculator::attach(INaxPoints* points) {
    // A second attach is refused here, whereas PointNoiseCalculator accepts one and switches to
    // the new object.
    if (!points || points_) return false;
    points_ = points;
    return true;
}

double PointCreaseCalculator::creaseAngle(int sampleCount, BitVector* subset) {
    if (!points_) return 0.0;
    Complex0D_CreaseCalculator crease;
    crease.setInput(static_cast<const IComplex0D*>(points_->complexView()));
    // An empty subset counts as no subset: the calculator is then given no selection.
    if (subset && subset->getNumSet() > 0)
        crease.setSelection(static_cast<const BitVector*>(subset));
    return crease.compute(sampleCount);
}

bool PointNoiseCalculator::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointNoiseCalculator*>(this),
                              IPointNoiseCalculator::kInterfaceName);
}

bool PointNoiseCalculator::attach(INaxPoints* points) {
    if (!points) return false;
    points_ = points;
    return true;
}

double PointNoiseCalculator::noiseLevel(int sampleCount) {
    if (!points_) return 0.0;
    Complex0D_NoiseCalculator noise;
    noise.setInput(points_->complexView());
    return noise.compute(sampleCount);
}
