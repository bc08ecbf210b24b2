#pragma once
// INaxProcessingRecord: the host's record of how a scan was processed, the
// object INaxScan::processingRecord answers. The sampler, the reloader, the
// smoother and the hole filler read and write it; the reloader replays it on
// the scan's full-resolution data.
//
// A scan read from a file starts with scan parameter 0, step factor 1, hole
// size 0 and smoothing size and type 0 (never resampled, filled or
// smoothed). The record is part of the scan's undo snapshot.
//
// Operations in slot order.

#include "frame/nax_object.h"

class INaxProcessingRecord : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxProcessingRecord";

    // slot 0: The value the reloader hands to its scan parameter.
    virtual int scanParameter() = 0;
    // slot 1: How many full-resolution grid steps one step of the present
    // grid spans (1: never resampled).
    virtual int stepFactor() = 0;
    // slot 2: Stores the step factor.
    virtual void setStepFactor(int factor) = 0;
    // slot 3: The largest hole size filled so far (0: none).
    virtual int holeSize() = 0;
    // slot 4: The widest smoothing applied, in full-resolution grid steps
    // (0: none).
    virtual int smoothingSize() = 0;
    // slot 5: The scheme of that smoothing (1 linear, 2 quadric; 0 with no
    // smoothing).
    virtual int smoothingType() = 0;
    // slot 6: Stores the smoothing's size and scheme.
    virtual void setSmoothing(int size, int type) = 0;
    // slot 7: Stores the largest hole size filled so far, in boundary edges
    // of the full-resolution grid.
    virtual void setHoleSize(int size) = 0;
};
