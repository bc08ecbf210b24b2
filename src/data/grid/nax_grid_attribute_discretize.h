#pragma once
// NaxGridAttributeDiscretize: rounds every value of a grid attribute to the
// nearest multiple of a step (halves upwards), in single precision:
// v becomes s * floor((v + s / 2) / s).

#include "data/grid/nax_grid_attribute_filter.h"

class NaxGridAttributeDiscretize : public NaxGridAttributeFilter {
public:
    explicit NaxGridAttributeDiscretize(float step) : step_(step) {}

    // Reports "step_ > 0" and changes nothing for a step that is not a
    // positive number.
    void apply(INaxGridAttribute& attribute) override;

    // The rounding of one value.
    static float roundToStep(float v, float step);

private:
    float step_;
};
