#pragma once
// IPointGridProjector: an ordered scan prepared for registration (made by
// name, "IPointGridProjector": a new projector per look-up). The grid
// aligner takes a projector bound to the moving scan as a moving item, and
// the fixed item a projector bound to the target scan hands out.
//
// Operations in slot order.

#include "frame/nax_object.h"
#include "geometry/nax_vector.h"

class IAlignerProjector;
class INaxScan;
class IPointGridScanRef;

class IPointGridProjector : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointGridProjector";

    // slot 0: Binds the scan and prepares it. `step` is the grid step of the
    // samples (every step-th row and column; -1 chooses it so that about
    // 20000 valid points remain); `flags` must be 0; `tolerance` is the
    // pairing distance as a share of the diagonal of the scan's box (the
    // commands pass -1, 0 and 0.05). False for a null scan or one without
    // valid points.
    virtual bool setup(INaxScan* scan, int step, int flags, double tolerance) = 0;
    // slot 1: How squarely the scan's surface faces a viewer looking along
    // `direction` (in the scan's own frame): the mean over the valid
    // sampled points of max(0, -n . d) for the unit direction d and each
    // point's unit normal n (normals turned towards the scanner: the scan's
    // own, or for a scan without normals the projector's own from its
    // grid); when no sample has a normal, max(0, -v . d) for the scan's
    // central viewing direction v.
    // Never below 0; 0 for the zero direction and before setup.
    virtual double directionScore(const NaxVector& direction) = 0;
    // slot 2: The bound scan as a registration input (borrowed; null
    // before setup).
    virtual IPointGridScanRef* scanObject() = 0;
    // slot 3: The distance between samples: the scan's mean grid spacing
    // times the chosen step (0 before setup).
    virtual double samplingLength() = 0;
    // slot 4: The sampled valid points as a fixed item of a registration,
    // with their normals as above (borrowed; null before setup).
    virtual IAlignerProjector* alignerProjector() = 0;
};
