#pragma once
// Grid_CurvatureCalculator: per point, how far it lies from the plane
// fitted through its grid neighbourhood, in the scan's distance scale
// (IScan::distanceScale), clamped to 0..1, into a grid attribute.
//
// compute (r): the output is zeroed; for every valid point p (of the mask
// given to setScan, or the scan's valid points) the window neighbourhood of
// radius r (GridWindowNeighbourhood, as the grid smoother collects it) is
// taken; with more than 3 cells, the least-squares plane through the valid
// points of those cells (fitPlaneAllPoints) gives x = |n . p - offset| /
// scale, clamped to 0..1 (a value that is not a number becomes 1). Points
// with 3 cells or fewer keep 0.
//
// Registered; made by the interface name "IGrid_CurvatureCalculator".

#include "data/grid/inax_grid_attribute.h"
#include "grid/grid_modifier.h"
#include "grid/igrid_attribute_algorithms.h"

class Grid_CurvatureCalculator : public Grid_Modifier, public virtual IGrid_CurvatureCalculator {
public:
    static constexpr const char kClassName[] = "Grid_CurvatureCalculator";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setScan(INaxUnknown* scan, BitVector* mask) override;
    void setOutput(INaxGridAttribute* attribute) override;
    void compute(int radius) override;

private:
    INaxGridAttribute* output_ = nullptr;  // borrowed
};
