#pragma once
// IPointResampler: evens out the density of a point object made of scan
// lines: each line thinned to a spacing, the gaps between neighbouring
// lines of one scan filled with interpolated points, then one sweep-sampling
// pass. Every run starts again from the snapshot of the object taken at
// attach. Made by the interface name "IPointResampler". Operations in slot
// order; the commands know some by other names (noted below).

#include "frame/nax_object.h"

class IPointResampler : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointResampler";

    // slot 0: Binds the object answering "INaxPoints" (its selected points
    // take part, all live points without a selection) and takes the
    // snapshot of every part. False when one is bound or the object is no
    // point object.
    virtual bool attach(INaxUnknown* object) = 0;
    // slot 1 (spacingEstimates): The mean point spacing along the lines
    // and the mean distance between neighbouring lines, each 0 when there
    // is none. True when both are positive.
    virtual bool measureLines(double& spacing, double& lineDistance) = 0;
    // slot 2: Puts the snapshot back, then resamples at the spacing. False,
    // the object as at attach, for a spacing that is not finite or not
    // above 0, one so fine that a gap between two lines would take more
    // points than a line may hold, and when the user cancels.
    virtual bool resample(double spacing) = 0;
    // slot 3: Hands the snapshot to the object's history.
    virtual void commit() = 0;
    // slot 4: Puts the snapshot back; it stays, so this can be repeated.
    virtual void restore() = 0;
    // slot 5 (reset): The same as restore.
    virtual void restoreAgain() = 0;
};
