#pragma once
// IPointSweepSampler: thins a host point object so that no two kept points
// lie closer than a spacing (smaller where the surface bends or the colour
// changes), optionally keeping every boundary point, or searches the
// spacing that keeps a target number of points. Each effective run leaves
// one undo step in the object's history, replacing the previous run's.
// Made by the interface name "IPointSweepSampler".
//
// Operations in slot order; the commands know some by other names (noted
// below).

#include "frame/nax_object.h"

class IComplex0D;
class INaxPointSource;

class IPointSweepSampler : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointSweepSampler";

    // slot 0: Binds the object answering "INaxPoints" (its selected points,
    // or all live points without a selection, are sampled). Unless
    // noAxisHint is set the object is told the sweep axis. False when
    // already attached or the object is no point object.
    virtual bool attach(INaxUnknown* object, int noAxisHint) = 0;
    // slot 1: Binds a bare point set instead (no undo steps). True.
    virtual bool attachComplex(IComplex0D* set, int noAxisHint) = 0;
    // slot 2: The sampled points come back; the next run always runs.
    virtual void reset() = 0;
    // slot 3: Tells the object its display data are stale. (commit)
    virtual void invalidate() = 0;
    // slot 4: Takes the last run back, undo step included. (restore)
    virtual void cancel() = 0;
    // slot 5: Samples a point source too large for memory chunk by chunk
    // along `axis` (the source delivers its points ordered along it) and
    // hands the source the kept points through a host disk object. False,
    // nothing written, for a chunk size below 1, a spacing not finite or
    // not above 0, or a failure of the source or the disk object.
    virtual bool sampleSource(INaxPointSource* source, int axis, int chunkSize, double spacing,
                              double curvatureWeight, double colorWeight, double unused,
                              int checkCancel) = 0;
    // slot 6: Samples at the spacing with the curvature and colour weights
    // (0..1), keeping the boundary points when keepBoundary is set. The same
    // values as the last run do nothing. False for a spacing that is not
    // finite or not above 0 and when boundary detection, preparation or the
    // sampler failed or was cancelled: the object is then as before the run.
    // (sample)
    virtual bool run(double spacing, double curvatureWeight, double colorWeight, int keepBoundary,
                     int checkCancel) = 0;
    // slot 7: Runs until about `target` points remain (within 0.5 % in the
    // square root), at most 16 runs; *spacing is the start (negative: from
    // the box's area) and the last spacing run. False for a spacing that is
    // not finite or a target below 1.
    virtual bool sampleToCount(int target, double* spacing, double curvatureWeight,
                               double colorWeight, int checkCancel) = 0;
};
