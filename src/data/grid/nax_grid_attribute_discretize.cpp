#include "data/grid/nax_grid_attribute_discretize.h"

#include <cmath>

#include "data/grid/inax_grid_attribute.h"
#include "frame/host_hook.h"

float NaxGridAttributeDiscretize::roundToStep(float v, float step) {
    return step * std::floor((v + step / 2.0f) / step);
}

void NaxGridAttributeDiscretize::apply(INaxGridAttribute& attribute) {
    if (!(step_ > 0.0f) || !std::isfinite(step_)) {
        naxAssert("step_ > 0", "gridattribute", __LINE__);
        return;
    }
    for (int i = 1; i <= attribute.size(); ++i)
        attribute.setValue(i, roundToStep(attribute.value(i), step_));
}
