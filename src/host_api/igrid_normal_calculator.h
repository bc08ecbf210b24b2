#pragma once
// IGrid_NormalCalculator: the host's normal estimation on a scan grid.
// Created as the host service "IGrid_NormalCalculator", bound to a scan,
// given an output array, then run in one of its two modes. Every normal is
// a unit vector turned towards the scanner, or (0, 0, 0) for a point
// without enough valid grid neighbours.
//
// Operations in slot order.

#include "frame/nax_object.h"

class IRealPArray;
class IScan;

class IGrid_NormalCalculator : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGrid_NormalCalculator";

    // [0] Binds the calculator to a scan; false for null.
    virtual bool setScan(IScan* scan) = 0;
    // [1] The array that receives normal i at index i (not owned); it grows
    // to the point count when it is shorter.
    virtual bool setOutput(IRealPArray* normals) = 0;
    // [2] Normal from the differences across the point: (next column -
    // previous column) x (next row - previous row), a missing neighbour
    // replaced by the point itself. Without an output the normals go to the
    // scan's own normal array, which the scan gets when it has none. False
    // without a scan.
    virtual bool compute() = 0;
    // [3] The other mode: the mean of the normals of the grid quads around
    // the point (the cross products of each pair of neighbours that are
    // adjacent in direction order). Without an output as compute. False
    // without a scan.
    virtual bool computeFromQuads() = 0;
};
