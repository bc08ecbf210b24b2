/*
 * Copies two corners into a box and tests points against it, one axis at a time.
 */
#include "host/points/box_point_selection.h"

#include "frame/query_context.h"

BoxPointSelection::BoxPointSelection(const double* low, const double* high, int mode)
    : mode_(mode) {
    for (int a = 0; a < 3; ++a) {
        low_[a] = low[a];
        high_[a] = high[a];
    }
}

bool BoxPointSelection::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxGeneralPointSelection*>(this),
                              INaxGeneralPointSelection::kInterfaceName);
}

// A NaN coordinate fails its comparisons and so lies outside. Equal bounds on an axis still cover
// the points exactly on that plane.
bool BoxPointSelection::contains(double x, double y, double z) const {
    return low_[0] <= x && x <= high_[0] && low_[1] <= y && y <= high_[1] && low_[2] <= z &&
           z <= high_[2];
}
