#pragma once
// PointGridSliverSelector: selects the points of a host scan whose grid
// quad's mean edge exceeds a threshold (Grid_SliverSelector, made by the
// name "IGrid_SliverSelector"). revert tells the scan; threshold answers
// the mean edge of the measured quads, 0.001 while unbound.
//
// Registered; made by the interface name "IPointGridSliverSelector".

#include "grid/igrid_sliver_selector.h"
#include "tools/ipoint_grid_sliver_selector.h"
#include "tools/point_grid_threshold_selector.h"

struct SliverSelectorTraits {
    static constexpr const char kClassName[] = "PointGridSliverSelector";
    static constexpr bool kRevertNotifies = true;
    static constexpr double kUnbound = 0.001;
    static double measure(IGrid_SliverSelector& selector) { return selector.meanEdge(); }
};

class PointGridSliverSelector
    : public PointGridThresholdSelector<IPointGridSliverSelector, IGrid_SliverSelector,
                                        SliverSelectorTraits> {
public:
    static constexpr const char kClassName[] = "PointGridSliverSelector";
};
