#pragma once
// Grid_Evaluator: scores every point of a scan into a grid attribute: 1,
// times the point's boundary-distance value (NaxGridBoundaryDistance: 0.1
// per grid step from the border of the valid region, 1 from ten steps on),
// times its normal quality (NaxGridNormalQuality over the host normal
// calculator's quad normals, mode 1: |n . d|^3), optionally rounded to
// multiples of 1 / levels (NaxGridAttributeDiscretize). It works on the scan
// the attribute belongs to. Progress is reported as the boundary distances
// and the normal quality are computed; a report answered false (the user
// cancelled) ends the work with false, the attribute partly filled and the
// aborted flag set (isAborted) for the caller.
//
// Registered; made by the interface name "IGrid_Evaluator".

#include "data/grid/inax_grid_attribute.h"
#include "grid/grid_modifier.h"
#include "grid/igrid_attribute_algorithms.h"

class Grid_Evaluator : public Grid_Modifier, public virtual IGrid_Evaluator {
public:
    static constexpr const char kClassName[] = "Grid_Evaluator";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setScan(INaxUnknown* scan, INaxGridAttribute* attribute) override;
    bool evaluate(bool boundary, bool normalQuality, int levels) override;

private:
    // Ends the report of a cancelled run, the aborted flag set; false.
    bool cancelled();

    INaxGridAttribute* target_ = nullptr;  // borrowed
};
