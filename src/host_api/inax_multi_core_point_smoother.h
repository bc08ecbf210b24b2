#pragma once
// INaxMultiCorePointSmoother: a host service that smooths points on an
// accelerator device. The point smoother hands it its source and target
// positions and the points to smooth, either all at once or in batches of
// positions of a sorted index array, each with a core of points it is
// responsible for and a margin that only supplies neighbours. What the three
// service arguments mean is the service's business.
//
// Operations in slot order.

#include "frame/nax_object.h"
#include "runtime/nax_mm_array.h"

class BitVector;
class RealPArray;

class INaxMultiCorePointSmoother : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxMultiCorePointSmoother";

    // slot 0: Prepares the service; false when it cannot work.
    virtual bool initialize() = 0;
    // slot 1: The number of points the service accepts at once.
    virtual int capacity() = 0;
    // slot 2: The whole data: source and target positions, the value 1 and
    // the target's point count.
    virtual void setData(RealPArray* source, RealPArray* target, int flag, int count) = 0;
    // slot 3: One batch: positions first..last (inclusive) of the sorted
    // index array, of which coreFirst..coreLast are the batch's own points;
    // the others supply neighbours only.
    virtual void setBatch(RealPArray* source, int first, int last, RealPArray* target,
                          int coreFirst, int coreLast, NaxMM::Array<int>* sorted) = 0;
    // slot 4: The points to smooth and the value 1.
    virtual void setSelection(BitVector* points, int flag) = 0;
    // slots 5..9: The run's neighbourhood kind, type and service arguments.
    virtual void setKind(int kind) = 0;
    virtual void setType(int type) = 0;
    virtual void setArg1(int value) = 0;
    virtual void setArg2(int value) = 0;
    virtual void setArg3(int value) = 0;
    // slot 10: Smooths what it was given into the target; false on failure.
    virtual bool run() = 0;
};
