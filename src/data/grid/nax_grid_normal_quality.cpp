/*
 * Rates each scan point by the angle between its normal and its viewing direction. compute() binds
 * the grid utility, takes the supplied normals or has the calculator produce them, then stores the
 * cubed cosine per point through setValue(), which quantises it.
 */
#include "data/grid/nax_grid_normal_quality.h"

#include <cmath>

#include "data/points/typed_p_arrays.h"
#include "frame/iptr.h"
#include "host_api/igrid_normal_calculator.h"
#include "host_api/inax_grid_util.h"
#include "host_api/iscan.h"

namespace {

// Points between two questions to the stop test.
constexpr int kQualityStopEvery = 1 << 16;

}  // namespace

NaxGridNormalQuality::NaxGridNormalQuality(IScan* scan, int mode)
    : NaxGridAttribute(scan, 0.0f, 1.0f), mode_(static_cast<uint8_t>(mode)) {}

// mode_ keeps its default 0, so null normals lead compute() to the calculator's compute().
NaxGridNormalQuality::NaxGridNormalQuality(IScan* scan, IRealPArray* normals)
    : NaxGridAttribute(scan, 0.0f, 1.0f), normals_(normals) {}

bool NaxGridNormalQuality::compute(const std::function<bool()>& stop) {
    IScan* target = scan();
    if (!target) return false;
    SPtr<INaxGridUtil> util;
    if (!util || !util->bind(target, nullptr)) return false;

    // Owns the calculated normals until the loop ends; normals is only a plain pointer to them.
    IPtr<IRealPArray> computed;
    IRealPArray* normals = normals_;
    if (!normals) {
        SPtr<IGrid_NormalCalculator> calculator;
        if (!calculator) return false;
        computed = new FloatPArray(size());
        computed->setSize(size());
        if (!calculator->setScan(target) || !calculator->setOutput(computed.get())) return false;
        if (!(mode_ ? calculator->computeFromQuads() : calculator->compute())) return false;
        normals = computed.get();
    }
    for (int i = 1; i <= size(); ++i) {
        // Remainder 1 puts the first question at point 1, before any value is written.
        if (stop && i % kQualityStopEvery == 1 && stop()) return false;
        double d[3] = {0.0, 0.0, 0.0};
        double n[3] = {0.0, 0.0, 0.0};
        util->viewDirection(i, d);
        normals->getDoubles(i, n);
        // The absolute value makes the normal's sign irrelevant. A cosine of 0.5 gives 0.125,
        // stored as code 32.
        const double c = std::fabs(n[0] * d[0] + n[1] * d[1] + n[2] * d[2]);
        setValue(i, static_cast<float>(c * c * c));
    }
    return true;
}
