#pragma once
// IGrid_SliverSelector: selects the points of long, stretched grid quads
// by the mean length of their edges (Grid_SliverSelector). Made by the
// interface name "IGrid_SliverSelector". Operations in slot order.

#include "frame/nax_object.h"

class BitVector;

class IGrid_SliverSelector : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGrid_SliverSelector";

    // slot 0: Binds the scan (the setScan protocol of Grid_Modifier) with
    // the caller's selection, then measures the selected points' quads.
    // False for a null selection.
    virtual bool setScan(INaxUnknown* scan, BitVector* selection) = 0;
    // slot 1: Every valid point is selected when its quad's mean edge is
    // longer than the threshold, else not.
    virtual void select(double threshold) = 0;
    // slot 2: Nothing.
    virtual void reserved() = 0;
    // slot 3: The selection goes back to what it was at setScan.
    virtual void restore() = 0;
    // slot 4: The mean of all measured quads (0 while unbound).
    virtual double meanEdge() = 0;
};
