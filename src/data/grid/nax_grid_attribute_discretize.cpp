#include "data/grid/nax_grid_attribute_discretize.h"

#include <cmath>

#include "data/grid/inax_grid_attribute.h"
#include "frame/host_hook.h"

namespace {

// The line number a step that is not positive is reported with: a fixed
// number, not its place in this file.
constexpr int kLineStep = 14;

}  // namespace

float NaxGridAttributeDiscretize::roundToStep(float v, float step) {
    return step * std::floor((v + step / 2.0f) / step);
}

void NaxGridAttributeDiscretize::apply(INaxGridAttribute& attribute) {
    if (!(step_ > 0.0f) || !std::isfinite(step_)) {
        naxAssert("step_ > 0", "gridattribute", kLineStep);
        return;
    }
    for (int i = 1; i <= attribute.size(); ++i)
        attribute.setValue(i, roundToStep(attribute.value(i), step_));
}
