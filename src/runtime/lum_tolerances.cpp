/*
 * Holds the solvers' shared tolerances in one global array, stored from index 0 while callers
 * count positions from 1. Two setters also refresh a derived entry, so later reads need no
 * recomputation.
 */
#include "runtime/lum_tolerances.h"

#include <cmath>
#include <cstring>

namespace {

double gTolerances[kLumToleranceCount] = {
    1e-6, 0.0034906585, 1e-12, 0.0034906514, 1000.0, 0.0001, 0.0087266463,
};

}  // namespace

void lumSetLinearTolerance(double t) {
    gTolerances[0] = t;
    // Setting 0.001 stores 0.000001 here.
    gTolerances[2] = t * t;
}

void lumSetAngularTolerance(double a) {
    gTolerances[1] = a;
    gTolerances[3] = std::sin(a);
}

void lumSetFifthTolerance(double v) {
    gTolerances[4] = v;
}

void lumSetSixthTolerance(double v) {
    gTolerances[5] = v;
}

void lumSetSeventhTolerance(double v) {
    gTolerances[6] = v;
}

void lumGetTolerances(double out[kLumToleranceCount]) {
    // The size comes from gTolerances because out is really a pointer, whose sizeof would not
    // cover the seven values.
    std::memcpy(out, gTolerances, sizeof(gTolerances));
}

void lumSetTolerances(const double in[kLumToleranceCount]) {
    std::memcpy(gTolerances, in, sizeof(gTolerances));
}

double lumLinearTolerance() {
    return gTolerances[0];
}

double lumAngularTolerance() {
    return gTolerances[1];
}

double lumTolerance(int position) {
    // Positions 0 and 8 both answer 0.0.
    return position >= 1 && position <= kLumToleranceCount ? gTolerances[position - 1] : 0.0;
}
