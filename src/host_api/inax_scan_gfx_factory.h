#pragma once
// INaxScanGfxFactory: the host's maker of display objects for scans, looked
// up by name. The grid hole-filling tool shows the outlines of a scan's
// holes through it. Operations in slot order.

#include "frame/nax_object.h"

class IGrid_EdgeSet;
class INaxItr;
class INaxScan;

class INaxScanGfxFactory : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxScanGfxFactory";

    // slot 0: A display object drawing the grid edges of the set on the
    // scan as line segments (between the end points of each edge's cell
    // side). It keeps its own copy of the set, so later changes of the set
    // do not change it. Count 0: whoever keeps it (a scene node) adds the
    // reference; null for a null scan or set.
    virtual INaxItr* edgeDisplay(INaxScan* scan, IGrid_EdgeSet* edges) = 0;
};
