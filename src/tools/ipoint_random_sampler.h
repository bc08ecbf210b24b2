#pragma once
// IPointRandomSampler: keeps a chosen fraction of a host point object's
// candidate points, picked by a seeded shuffle, and marks the others
// deleted; re-applicable with another fraction until finish or reset.
// Made by the interface name "IPointRandomSampler". Operations in slot
// order; the commands know some of them by other names (noted below).

#include "frame/nax_object.h"

class BitVector;

class IPointRandomSampler : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointRandomSampler";

    // slot 0: The candidates (a subset the caller keeps, or null) and the
    // all-points switch, used from the next attach on. True. (Also called
    // setMode by the commands.)
    virtual bool setCandidates(BitVector* subset, bool allPoints) = 0;
    // slot 1: Binds the object answering "INaxPoints", records the undo
    // step (bit vectors and scan lines) in its history and shuffles the
    // candidates. False when already attached or the object is no point
    // object.
    virtual bool attach(INaxUnknown* object) = 0;
    // slot 2: Restricts the candidates to the points a host selection
    // region covers among those live at attach. False when not attached or
    // the object is no selection region. (Also called setRegion by the
    // commands.)
    virtual bool setSelectionObject(INaxUnknown* object) = 0;
    // slot 3: Makes the candidates all (on) or none (off) of the points live
    // at attach. False when not attached. (Also called setRegionAll by the
    // commands.)
    virtual bool selectCandidates(bool on) = 0;
    // slot 4: Keeps the first int(count x fraction + 0.5) candidates of the
    // shuffled order, deletes the others. (Also called sample by the
    // commands.)
    virtual bool apply(double fraction) = 0;
    // slot 5: Undoes the step recorded at attach. (Also called restore by
    // the commands.)
    virtual void reset() = 0;
    // slot 6: Ends the run and scales the sample ratio. (Also called commit
    // by the commands.)
    virtual void finish() = 0;
    // slot 7: The share of the sampled candidates that are not deleted.
    virtual double keptFraction() = 0;
};
