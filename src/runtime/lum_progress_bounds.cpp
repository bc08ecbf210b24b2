/*
 * Runs one sub-range of the current progress range for an object's lifetime: setRange() attaches
 * the top frame and begins one part on it, and the destructor finishes that frame.
 */
#include "runtime/lum_progress_bounds.h"

#include <algorithm>

#include "frame/query_context.h"
#include "runtime/lum_progress_frame.h"

LumProgressBounds::LumProgressBounds(double lo, double hi) {
    setRange(lo, hi);
}

LumProgressBounds::LumProgressBounds(int i, int j, int n) {
    setRange(i, j, n);
}

LumProgressBounds::~LumProgressBounds() {
    if (LumProgressFrame* frame = hold_.frame()) frame->finish();
}

bool LumProgressBounds::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<INaxProgressBounds*>(this),
                              INaxProgressBounds::kInterfaceName);
}

bool LumProgressBounds::setRange(int i, int j, int n) {
    // A double divisor keeps the fractions: (1, 3, 4) becomes 0.25 to 0.75.
    const double m = std::max(n, 1);
    return setRange(i / m, j / m);
}

bool LumProgressBounds::setRange(double lo, double hi) {
    // Tested before attachTop(), so a refused range takes hold of no frame.
    if (hold_.isHeld() || !(lo <= hi)) return false;
    if (hold_.attachTop()) hold_.frame()->setBounds(lo, hi);
    return true;
}
