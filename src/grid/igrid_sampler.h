#pragma once
// IGrid_Sampler: thins an ordered scan to every n-th row and column and
// rebuilds its arrays, cells and sets (Grid_Sampler). Made by the interface
// name "IGrid_Sampler". Operations in slot order.

#include "frame/nax_object.h"

class BitVector;

class IGrid_Sampler : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGrid_Sampler";

    // slot 0: Binds the scan (the setScan protocol of Grid_Modifier) with
    // the selection the sampler carries through the renumbering. False for
    // a null selection.
    virtual bool setScan(INaxUnknown* scan, BitVector* selection) = 0;
    // slot 1: Keeps every step-th row and column (see Grid_Sampler).
    virtual void sample(int step) = 0;
    // slot 2: The points the last run kept, by their indices before it.
    virtual BitVector* keptPoints() = 0;
};
