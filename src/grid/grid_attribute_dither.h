#pragma once
// Grid_AttributeDither: turns a grid attribute with values in 0..1 into a
// selection whose local density follows the values, by Floyd-Steinberg
// error diffusion along the grid rows (row arrays with one empty column on
// each side). A cell's value is the attribute's value of its point when
// that point is valid (the mask given to setScan, or the scan's valid
// points), else 0; with its accumulated error v >= 0.5 the point is picked
// and v -= 1; the error goes 7/16 to the next cell of the row, 3/16, 5/16
// and 1/16 to the cells below left, below and below right.
//
// Registered; made by the interface name "IGrid_AttributeDither".

#include "grid/grid_modifier.h"
#include "grid/igrid_attribute_algorithms.h"

class Grid_AttributeDither : public Grid_Modifier, public virtual IGrid_AttributeDither {
public:
    static constexpr const char kClassName[] = "Grid_AttributeDither";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setScan(INaxUnknown* scan, BitVector* mask) override;
    void dither(BitVector& out, const INaxGridAttribute& attribute) override;
};
