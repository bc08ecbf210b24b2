#pragma once
// IAligner: one rigid registration step of given points against a bound
// input (IAligner_Input_Points or IAligner_Input_Scan), made by name
// ("IAligner": a new aligner per look-up).
//
// A step pairs every given point with the closest point of the input
// within the input's tolerance and solves, by least squares, the rigid
// motion D that moves the given points towards their partners:
// point-to-plane where the input has normals, point-to-point otherwise.
// The answer is that one linearised step, not a converged registration:
// callers apply D and call again.
//
// Operations in slot order.

#include "frame/nax_object.h"
#include "geometry/nax_vector.h"
#include "runtime/nax_mm_array.h"

class IDistanceInfo;
class Matrix4;

class IAligner : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IAligner";

    // slot 0: Binds the input the given points are paired with (an object
    // answering "IAligner_Input_Points" or "IAligner_Input_Scan", already
    // given its data). False, nothing bound, for any other object.
    virtual bool setInput(INaxUnknown* input) = 0;
    // slot 1: One step for `count` points, point k at positions[k] (0-based),
    // with its normal at normals[k] or no normals (null). The step is
    // written into `step` (the identity when it cannot be solved). Answers
    // whether a step was solved.
    //
    // The further arguments, as the tools pass them (1, 1, 0, 0, 0.01, 1, 0):
    // - rounds: pair-and-solve rounds inside the call (at least 1; each
    //   round pairs the points as moved by the rounds before, and `step`
    //   receives their product);
    // - usePlanes: 1 solves point-to-plane where the input has normals, 0
    //   always point-to-point;
    // - allowScale, fixedAxes: must be 0 (the stand-in solves rigid steps
    //   only; other values are refused with the identity);
    // - minShare: a step needs at least max(3, minShare x count) pairs
    //   (6 for point-to-plane), else the identity is answered;
    // - matchNormals: 1 drops a pair whose given normal and input normal
    //   point into opposite half-spaces (when both are known);
    // - reserved: not used.
    virtual bool computeStep(int count, const NaxMM::Array<NaxVector>* positions,
                             const NaxMM::Array<NaxVector>* normals, Matrix4& step, int rounds,
                             int usePlanes, int allowScale, int fixedAxes, double minShare,
                             int matchNormals, double reserved) = 0;
    // slot 2: Adds to `info` the distance of every pair the last step used,
    // measured before the step (nothing before a step, or for null).
    virtual void statistics(IDistanceInfo* info) = 0;
    // slot 3: Keeps `receiver` (a reference of its own; null drops it). The
    // stand-in keeps it only for the caller's sake and sends it nothing.
    virtual void setReceiver(INaxUnknown* receiver) = 0;
};
