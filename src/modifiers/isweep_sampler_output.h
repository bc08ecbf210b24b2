#pragma once
// ISweepSampler_Output: where a sweep sampler's decisions go. Every visited
// point is reported kept or dropped; a dropped point names the kept point
// (its representative) that covers it.
//
// Operations in slot order.

#include "frame/nax_object.h"

class IRealPArray;
class ISweepSampler_Input;

class ISweepSampler_Output : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "ISweepSampler_Output";

    // slot 0: The input's cursor point is kept.
    virtual void keepCurrent(ISweepSampler_Input* input) = 0;
    // slot 1: The input's cursor point is dropped, covered by the
    // representative.
    virtual void dropCurrent(ISweepSampler_Input* input, int representative) = 0;
    // slot 2: Point i is kept, or dropped and covered by the representative.
    virtual void decide(ISweepSampler_Input* input, int i, bool kept, int representative) = 0;
    // slot 3: Whether point i is dropped (a masking output's mask; false
    // for an array output).
    virtual bool isDropped(int i) = 0;
    // slot 4: After the last decision (colour averaging).
    virtual void finish() = 0;
};

// The output that appends the kept points to a point array.
class ISweepSampler_Output_RealPArray : public virtual ISweepSampler_Output {
public:
    static constexpr const char kInterfaceName[] = "ISweepSampler_Output_RealPArray";

    // slot 5: Binds the target array (not owned); kept points are appended
    // to it, with their colours when withColors is set and the input has
    // colours. False for null or when a target is bound already.
    virtual bool setOutput(IRealPArray* target, bool withColors) = 0;
};
