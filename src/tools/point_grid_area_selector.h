#pragma once
// PointGridAreaSelector: selects the points of a host scan's small
// grid-connected regions (Grid_AreaSelector, made by the name
// "IGrid_AreaSelector"). revert does not tell the scan; threshold answers
// the total area of the regions, 0.0001 (kept as a float) while unbound.
//
// Registered; made by the interface name "IPointGridAreaSelector".

#include "grid/igrid_area_selector.h"
#include "tools/ipoint_grid_area_selector.h"
#include "tools/point_grid_threshold_selector.h"

struct AreaSelectorTraits {
    static constexpr const char kClassName[] = "PointGridAreaSelector";
    static constexpr bool kRevertNotifies = false;
    static constexpr double kUnbound = static_cast<double>(0.0001f);
    static double measure(IGrid_AreaSelector& selector) { return selector.totalArea(); }
};

class PointGridAreaSelector
    : public PointGridThresholdSelector<IPointGridAreaSelector, IGrid_AreaSelector,
                                        AreaSelectorTraits> {
public:
    static constexpr const char kClassName[] = "PointGridAreaSelector";
};
