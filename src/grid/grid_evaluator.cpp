/*
 * Builds a per-point score as a product of factors and writes it into a grid attribute. setScan
 * has to bind a scan and an attribute before evaluate will run. evaluate then starts from 1,
 * multiplies in the factors asked for and rounds last. The progress callback serves as the cancel
 * check inside both computations.
 */
#include "grid/grid_evaluator.h"

#include "data/grid/nax_grid_attribute_discretize.h"
#include "data/grid/nax_grid_boundary_distance.h"
#include "data/grid/nax_grid_normal_quality.h"
#include "frame/query_context.h"

bool Grid_Evaluator::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IGrid_Evaluator*>(this),
                              IGrid_Evaluator::kInterfaceName) ||
           Grid_Modifier::queryInterface(name, context, this, flag);
}

bool Grid_Evaluator::setScan(INaxUnknown* scan, INaxGridAttribute* attribute) {
    if (!bindScan(scan)) return false;
    target_ = attribute;
    takeScanProgress();
    return true;
}

bool Grid_Evaluator::evaluate(bool boundary, bool normalQuality, int levels) {
    if (!scan_ || !target_) return false;
    IScan* scan = target_->scan();
    beginReport();
    // The progress: the boundary distances, then the normal quality; a
    // report answered false (the user cancelled) ends the work.
    float share = 0.0f;
    // share is captured by reference, so the later change to 0.5 alters what this same callback
    // reports for the second computation.
    const auto stop = [&] { return !reportFraction(share); };
    target_->fill(1.0f);
    bool done = true;
    if (boundary) {
        NaxGridBoundaryDistance distance(scan);
        if (!distance.compute(stop)) {
            // Without the aborted flag a failure only leaves this factor out; the run goes on and
            // answers false at the end.
            if (isAborted()) return cancelled();
            done = false;
        } else {
            done = target_->multiply(distance) && done;
        }
    }
    share = 0.5f;
    if (normalQuality) {
        NaxGridNormalQuality quality(scan, 1);
        if (!quality.compute(stop)) {
            if (isAborted()) return cancelled();
            done = false;
        } else {
            done = target_->multiply(quality) && done;
        }
    }
    if (levels != 0) {
        // With levels 4 the step is 0.25; 0 means no rounding and so never reaches the division.
        NaxGridAttributeDiscretize discretize(1.0f / static_cast<float>(levels));
        discretize.apply(*target_);
    }
    endReport();
    return done;
}

bool Grid_Evaluator::cancelled() {
    endReport();
    setAborted(true);
    return false;
}
