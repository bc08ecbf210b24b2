#pragma once
// IPointUniformSampler: thins a host point object to points about a given
// spacing apart through the algorithm "IComplex0D_UniformSampler"; each
// sample starts again from the state at attach. Made by the interface name
// "IPointUniformSampler". Operations in slot order; the commands know some
// of them by other names (noted below).

#include "frame/nax_object.h"

class BitVector;

class IPointUniformSampler : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointUniformSampler";

    // slot 0: The candidates (a subset the caller keeps, or null) and the
    // all-points switch, used from the next attach on. True. (Also called
    // setMode by the commands.)
    virtual bool setCandidates(BitVector* subset, bool allPoints) = 0;
    // slot 1: Binds the object answering "INaxPoints", saves its state and
    // sets the algorithm up. False when already attached or the object is
    // no point object.
    virtual bool attach(INaxUnknown* object) = 0;
    // slot 2: Samples the state at attach with the spacing (a fraction of
    // the live points' largest extent). False, the state at attach kept,
    // when there is no algorithm or the run fails or is cancelled.
    virtual bool sample(double spacing) = 0;
    // slot 3: Brings back the state at attach and drops the algorithm.
    // (Also called restore by the commands.)
    virtual void reset() = 0;
    // slot 4: Hands the undo step to the object's history and scales the
    // sample ratio. (Also called commit by the commands.)
    virtual void finish() = 0;
};
