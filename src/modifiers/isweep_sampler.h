#pragma once
// ISweepSampler: thins a point set to samples no closer to each other than
// a per-point radius, reading its points through an ISweepSampler_Input and
// reporting every decision to an ISweepSampler_Output. Made by the
// interface name.
//
// Operations in slot order.

#include "frame/nax_object.h"

class ISweepSampler_Input;
class ISweepSampler_Output;

class ISweepSampler : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "ISweepSampler";

    // slot 0: Binds input and output (the sampler holds one reference of
    // each), chooses the axes unless they were set and tells the input its
    // sweep axis. False for a null input or when bound already.
    virtual bool initialize(ISweepSampler_Input* input, ISweepSampler_Output* output) = 0;
    // slot 1: The sweep and slab axes (0 x, 1 y, 2 z). True.
    virtual bool getAxes(int* sweepAxis, int* slabAxis) = 0;
    // slot 2: Sets the two axes; initialize then keeps them. True.
    virtual bool setAxes(int sweepAxis, int slabAxis) = 0;
    // slot 3: Samples the input into the output; false when the user
    // cancelled (a masking output's mask is then as it was) or without
    // input.
    virtual bool run() = 0;
};
