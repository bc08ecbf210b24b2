/*
 * Records the sampler's decisions in the exclusion set of a host point set and, in the curvature
 * variant, averages colours over the points each sample stands for. Reports about the current
 * point and about a given index both pass through decide, which updates the mask first and then
 * calls the keep or drop hook. The curvature variant uses these hooks to link points into rings,
 * which finish consumes after the run. finish finds the kept member through the mask, so the mask
 * must still hold the run's result by then.
 */
#include "modifiers/sweep_sampler_point_set_output.h"

#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "host_api/icomplex0d.h"
#include "modifiers/isweep_sampler_input.h"
#include "runtime/bit_vector.h"

SweepSampler_Output_Complex0D::~SweepSampler_Output_Complex0D() = default;

bool SweepSampler_Output_Complex0D::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<ISweepSampler_Output*>(this),
                              ISweepSampler_Output::kInterfaceName);
}

bool SweepSampler_Output_Complex0D::setOutput(IComplex0D* pointSet) {
    if (!pointSet || set_) return false;
    set_ = pointSet;
    mask_ = pointSet->writableExclusion();
    return true;
}

void SweepSampler_Output_Complex0D::keepCurrent(ISweepSampler_Input* input) {
    if (input) decide(input, input->currentIndex(), true, 0);
}

void SweepSampler_Output_Complex0D::dropCurrent(ISweepSampler_Input* input, int representative) {
    if (input) decide(input, input->currentIndex(), false, representative);
}

// A later decision on the same point overwrites its mask bit. Indices start at 1, so 0 and below
// are ignored.
void SweepSampler_Output_Complex0D::decide(ISweepSampler_Input*, int i, bool kept,
                                           int representative) {
    if (!mask_ || i <= 0) return;
    if (kept) {
        mask_->clear(i);
        keep(i);
    } else {
        mask_->set(i);
        drop(i, representative);
    }
}

bool SweepSampler_Output_Complex0D::isDropped(int i) {
    return mask_ && mask_->isSet(i);
}

// ---- rings -------------------------------------------------------------------------

bool SweepSampler_Output_Complex0D_Curvature::setOutput(IComplex0D* pointSet) {
    if (!SweepSampler_Output_Complex0D::setOutput(pointSet)) return false;
    const RealPArray* points = pointSet->points();
    // Without colours the links stay empty, and their size check then turns keep, drop and finish
    // into no-ops.
    if (points && points->hasColors()) links_.assign(static_cast<size_t>(points->size()) + 2, 0);
    return true;
}

void SweepSampler_Output_Complex0D_Curvature::keep(int i) {
    if (static_cast<size_t>(i) < links_.size()) links_[static_cast<size_t>(i)] = i;
}

// The representative must have been kept before, or its link is 0 and the point joins no ring.
// Keeping 3 and then dropping 5 and 7 for it gives the ring 3, 7, 5 and back to 3.
void SweepSampler_Output_Complex0D_Curvature::drop(int i, int representative) {
    const auto r = static_cast<size_t>(representative);
    if (static_cast<size_t>(i) >= links_.size() || r >= links_.size() || representative <= 0 ||
        links_[r] == 0)
        return;
    // Right after the representative in its ring.
    links_[static_cast<size_t>(i)] = links_[r];
    links_[r] = i;
}

void SweepSampler_Output_Complex0D_Curvature::finish() {
    if (!averaging_ || links_.empty() || !set_) return;
    RealPArray* points = set_->writablePoints();
    if (!points || !points->hasColors()) return;
    const int n = points->size();
    for (int i = n; i >= 1; --i) {
        const int link = links_[static_cast<size_t>(i)];
        // A link of 0 means no ring, or one already walked; a link to itself is a kept point that
        // covers no others and keeps its own colour.
        if (link == 0 || link == i) {
            links_[static_cast<size_t>(i)] = 0;
            continue;
        }
        float sum[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        int members = 0;
        int kept = 0;
        int at = i;
        do {
            const int after = links_[static_cast<size_t>(at)];
            // Clearing links along the way makes the outer loop skip the other members later, so a
            // ring is averaged once.
            links_[static_cast<size_t>(at)] = 0;
            float rgb[3] = {0.0f, 0.0f, 0.0f};
            points->getColorFloats(at, rgb);
            for (int k = 0; k < 3; ++k)
                sum[k] += rgb[k];
            ++members;
            if (!isDropped(at)) kept = at;
            at = after;
        } while (at != i && at != 0);
        // A ring whose members are all marked as dropped changes no colour.
        if (kept == 0 || members == 0) continue;
        const float mean[3] = {sum[0] / members, sum[1] / members, sum[2] / members};
        points->setColorFloats(kept, mean);
    }
}
