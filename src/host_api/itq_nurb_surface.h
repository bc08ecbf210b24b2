#pragma once
// ITQNurbSurface: a surface patch the host fitted (INurbUtils::fitSurface):
// a tensor-product B-spline over the parameter square (u, v) in [0, 1]^2.
// Its control points form a net of rows: row i (0..rowCount() - 1) holds
// the control points of the i-th u index, along v. The patch is reference
// counted and goes with its last reference.
//
// Operations in slot order.

#include "frame/nax_object.h"

class NaxVector;

class ITQNurbSurface : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "ITQNurbSurface";

    // slot 0: The point of the patch at (u, v) and its unit normal (the
    // normalised cross product of the derivatives along u and along v; the
    // zero vector where the patch is degenerate). Parameters outside
    // [0, 1] are taken at the nearest edge of the square.
    virtual void evaluate(double u, double v, NaxVector& point, NaxVector& normal) const = 0;
    // slot 1: The number of rows of the control net (control points along u).
    virtual int rowCount() const = 0;
    // slot 2: The number of control points in row `row` (along v); 0 for a
    // row outside 0..rowCount() - 1.
    virtual int rowLength(int row) const = 0;
    // slot 3: Control point j of row `row`; the zero vector outside the net.
    virtual NaxVector controlPoint(int row, int j) const = 0;
};
