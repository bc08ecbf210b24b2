#pragma once
// Slice Point Grid: cuts the one active scan into 10 row slices and 10
// column slices, evenly spread over its grid (the rows at 5 %, 15 %, ...,
// 95 % of its extent), and asks the host's primitive fitter for the plane
// of each slice of more than 10 points: a check of how flat the scanner's
// grid lines lie. The planes are not kept; the scan does not change. No
// dialog: it does its work in execute.

#include "frame/comp_base_cmd_int.h"

class GenSlicePointGridCmd : public virtual CompBaseCmdInt {
public:
    static constexpr int kSlices = 10;
    // A slice of no more points is not fitted.
    static constexpr int kFewestPoints = 10;

    GenSlicePointGridCmd();

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenSlicePointGridCmd"; }

    // A scan active alone, no command running.
    bool isEnabled(IComponentCommandState* state) override;
    bool execute() override;

    // The grid line of slice k (0..9) over the lines from `first` to `last`.
    static int sliceLine(int first, int last, int k);
};
