#pragma once
// ISweepSampler_Input: the points a sweep sampler visits, in which order and
// with which sampling radius. Point indices are 1-based; 0 means none.
//
// Visit order: every input visits its points in ascending coordinate along
// the sweep axis, ties by point number, once the sampler has told it that
// axis (setSweepAxis); before that, in ascending point number. `next` and
// `advance` follow that order. The sampler's slab queues retire a sample
// once the sweep has passed it, which is only sound when the points arrive
// in sweep order; the host object itself is never renumbered.
//
// Operations in slot order; setSweepAxis (slot 17) is this module's
// addition.

#include "frame/nax_object.h"

class Box3;
class IRealPArray;

class ISweepSampler_Input : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "ISweepSampler_Input";

    // slot 0: Whether the points carry colours.
    virtual bool hasColors() = 0;
    // slot 1: The box of the visited points (an empty box: minimum the
    // largest float, maximum its negative, when there are none).
    virtual void bounds(Box3& box) = 0;
    // slot 2: The number of visited points.
    virtual int count() = 0;
    // slot 3: The cursor goes back before the first point.
    virtual void reset() = 0;
    // slot 4: *i becomes the visited point after *i (0: the first); false
    // when there is none.
    virtual bool next(int* i) = 0;
    // slot 5: The cursor moves to the next visited point and caches its
    // position and colour; false when there is none.
    virtual bool advance() = 0;
    // slot 6: Point i's position (three doubles).
    virtual void point(double* out, int i) = 0;
    // slot 7: The cached position.
    virtual const double* currentPoint() = 0;
    // slot 8: Point i's colour (four floats, 0..1), or (0.5, 0.5, 0.5, 1)
    // without colours.
    virtual void color(float* out, int i) = 0;
    // slot 9: The cached colour.
    virtual const float* currentColor() = 0;
    // slot 10: The cursor's point.
    virtual int currentIndex() = 0;
    // slot 11: The sampling radius of point i: no kept point lies closer to
    // another kept point than the other's radius.
    virtual double radius(int i) = 0;
    // slot 12: The radius of the cursor's point.
    virtual double currentRadius() = 0;
    // slot 13: The largest radius any point may have.
    virtual double maxRadius() = 0;
    // slot 14: The Euclidean distance of two positions.
    virtual double distance(const double* p, const double* q) = 0;
    // slot 15: One past the largest point index that may be visited, less
    // one (the size of the point array; 0 without points).
    virtual int indexLimit() = 0;
    // slot 16: The size of the point array.
    virtual int pointCount() = 0;
    // slot 17: The sweep axis (0 x, 1 y, 2 z): from now on the visit order
    // ascends along it, ties by point number. Other values keep the order.
    virtual void setSweepAxis(int axis) = 0;
};

// The input over a point array with one spacing for every point.
class ISweepSampler_Input_RealPArray : public virtual ISweepSampler_Input {
public:
    static constexpr const char kInterfaceName[] = "ISweepSampler_Input_RealPArray";

    // slot 18: Binds the points 1..size of the array (not owned: it must
    // outlive the input) with the spacing. False for null or when an array
    // is bound already.
    virtual bool setInput(IRealPArray* points, double spacing) = 0;
};
