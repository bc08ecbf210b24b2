#pragma once
// IPointReloadSampler: samples a host point object on a grid of cells and
// remembers the occupied cells (Complex0D_ReloadSampler), so that a
// full-resolution copy of the data can later be cut down to them. It
// records no undo step: its callers do. Made by the interface name
// "IPointReloadSampler". Operations in slot order; the commands know some
// of them by other names (noted below).

#include "frame/nax_object.h"
#include "modifiers/complex0d_reload_sampler.h"

class BitVector;
class INaxPoints;
class NaxVector;

class IPointReloadSampler : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointReloadSampler";

    // slot 0: Binds the point object and builds the sampler over its point
    // set. False when null or already attached.
    virtual bool attach(INaxPoints* points) = 0;
    // slots 1-5: Passed to the sampler's operation of the same name;
    // nothing (0) when not attached.
    virtual void fitBox() = 0;
    virtual int setResolution(int r) = 0;
    virtual int markOccupiedCells() = 0;
    virtual void sample(int count, BitVector* out) = 0;
    virtual int isCellOccupied(const NaxVector& point) = 0;
    // slot 6: Keeps about `count` points (at least 1) and marks the others
    // deleted, choosing the resolution for the count. Nothing when no point
    // is live. (Also called reload by the commands.)
    virtual void sampleCount(int count) = 0;
    // slot 7: Passes on to the point object's invalidate.
    virtual void invalidate() = 0;
    // slots 8, 9: The sampler's box record; passed on.
    virtual void getBoxAndResolution(ReloadBox& out) = 0;
    virtual void setBoxAndResolution(const ReloadBox& box) = 0;
};
