#pragma once
// IPointGridAligner: registers a moving scan to fixed data by repeated
// closest-point steps of the host aligner (PointGridAligner). Made by the
// interface name "IPointGridAligner". Operations in slot order.

#include "frame/nax_object.h"

class IDistanceInfo;
class Matrix4;
class NaxVector;

class IPointGridAligner : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointGridAligner";

    // slot 0: Copies the viewing direction the moving item is chosen by;
    // answers the same pointer.
    virtual const NaxVector* setDirection(const NaxVector* direction) = 0;
    // slot 1: Appends a moving item (a host "IPointGridProjector", borrowed)
    // and a copy of its placement; answers the stored copy, which stays
    // where it is while the tool lives. (Also `addSource`.)
    virtual Matrix4* addMoving(INaxUnknown* item, const Matrix4* placement) = 0;
    // slot 2: Appends a fixed item (a host "IAlignerProjector", borrowed)
    // and a copy of its placement. (Also `addTarget`.)
    virtual Matrix4* addFixed(INaxUnknown* item, const Matrix4* placement) = 0;
    // slot 3: Resets `statistics`; then, for at least one iteration,
    // registers the fixed items to the chosen moving item. False without
    // moving or fixed items or when no moving item could be chosen.
    virtual bool align(int iterations, IDistanceInfo* statistics) = 0;
    // slot 4: Copies the result into `out` and answers it: the correction,
    // in world coordinates, that moves the fixed items onto the chosen
    // moving item (new fixed placement = result x old placement).
    virtual Matrix4* transform(Matrix4* out) = 0;
    // slot 5: The 1-based index of the moving item the last align used, 0
    // when none.
    virtual int chosenMoving() = 0;
};
