/*
 * Connects plain point arrays to the sweep sampler at both ends. The input side is bound to one
 * array, sets up a visit order over its indices, and then answers point and colour queries by
 * index straight from that array. The output side is bound to one target, and both ways of
 * reporting a kept point end in the same append, which copies the position and, if wanted, the
 * colour. Neither side owns its array, so both arrays must outlive the run. Binding has to come
 * first: without it the input has zero points and the output ignores what it is told.
 */
#include "modifiers/sweep_sampler_arrays.h"

#include "data/points/real_p_array.h"
#include "frame/query_context.h"

namespace {}  // namespace

// ---- input ------------------------------------------------------------------------

SweepSampler_Input_RealPArray::~SweepSampler_Input_RealPArray() = default;

bool SweepSampler_Input_RealPArray::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<ISweepSampler_Input_RealPArray*>(this),
                              ISweepSampler_Input_RealPArray::kInterfaceName) ||
           matchInterfaceName(name, context, static_cast<ISweepSampler_Input*>(this),
                              ISweepSampler_Input::kInterfaceName);
}

// Binding works once; a second call answers false and leaves the first array and spacing in place.
// The visit order gets the array's size at this moment, while indexLimit follows the live size, so
// the array should not grow between binding and the run.
bool SweepSampler_Input_RealPArray::setInput(IRealPArray* points, double spacing) {
    if (!points || points_) return false;
    auto* array = dynamic_cast<RealPArray*>(points);
    if (!array) return false;
    points_ = array;
    spacing_ = spacing;
    order_.assignRange(array->size());
    return true;
}

bool SweepSampler_Input_RealPArray::hasColors() {
    return points_ && points_->hasColors();
}

void SweepSampler_Input_RealPArray::point(double* out, int i) {
    out[0] = out[1] = out[2] = 0.0;
    if (points_) points_->getDoubles(i, out);
}

void SweepSampler_Input_RealPArray::color(float* out, int i) {
    for (int k = 0; k < 4; ++k)
        out[k] = kNoColour[k];
    if (points_ && points_->hasColors()) points_->getColorFloats(i, out);
}

int SweepSampler_Input_RealPArray::indexLimit() {
    return points_ ? points_->size() : 0;
}

// ---- output -----------------------------------------------------------------------

SweepSampler_Output_RealPArray::~SweepSampler_Output_RealPArray() = default;

bool SweepSampler_Output_RealPArray::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<ISweepSampler_Output_RealPArray*>(this),
                              ISweepSampler_Output_RealPArray::kInterfaceName) ||
           matchInterfaceName(name, context, static_cast<ISweepSampler_Output*>(this),
                              ISweepSampler_Output::kInterfaceName);
}

bool SweepSampler_Output_RealPArray::setOutput(IRealPArray* target, bool withColors) {
    if (!target || target_) return false;
    auto* array = dynamic_cast<RealPArray*>(target);
    if (!array) return false;
    target_ = array;
    withColors_ = withColors;
    return true;
}

void SweepSampler_Output_RealPArray::append(ISweepSampler_Input* input, const double* p,
                                            const float* rgba) {
    if (!target_) return;
    const int at = target_->appendDoubles(p);
    if (withColors_ && input->hasColors()) {
        // The target gains colours with the first coloured point, so a target that receives no
        // points is left as it was.
        if (!target_->hasColors()) target_->enableColors(true);
        target_->setColorFloats(at, rgba);
    }
}

void SweepSampler_Output_RealPArray::keepCurrent(ISweepSampler_Input* input) {
    if (input) append(input, input->currentPoint(), input->currentColor());
}

// Reads the point by its index instead of the input's current position, so the decision need not
// concern the point being visited.
void SweepSampler_Output_RealPArray::decide(ISweepSampler_Input* input, int i, bool kept, int) {
    if (!kept || !input) return;
    double p[3];
    float rgba[4];
    input->point(p, i);
    input->color(rgba, i);
    append(input, p, rgba);
}
