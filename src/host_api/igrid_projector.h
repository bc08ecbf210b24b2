#pragma once
// IGrid_Projector: the host's projection of points onto the surface of an
// ordered scan, one per user (created as the host service
// "IGrid_Projector" and released at the end). The surface is made of the
// bilinear patches of the grid quads whose four corners are valid points
// (the surface INaxGridUtil::positionAt interpolates).
//
// Operations in slot order; the slots between them are not used by these
// callers.

#include "frame/nax_object.h"
#include "geometry/nax_vector.h"

class IGrid_Projector : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGrid_Projector";
    // Projection along the scanner's view ray through the point: the place
    // where that ray crosses the surface, within the tolerance. The
    // tolerance is what the grid data selector counts as overlap: a point
    // farther than it from another scan's surface is not compared with it.
    static constexpr int kAlongViewRay = 2;
    // Projection to the nearest point of the surface within the tolerance.
    static constexpr int kNearestSurfacePoint = 4;

    // slot 0: Binds the projector to a scan: its data object ("IScan") or
    // a scan object ("INaxScan"). The two integers are 0. False for null or
    // an object that is neither, and when already bound.
    virtual bool bind(INaxUnknown* scan, int a, int b) = 0;
    // slot 1: Projects `point` in the given mode. Mode 4: `surface` := the
    // nearest point of the surface; mode 2: the point where the scanner's
    // view ray through `point` (from the scanner's centre, or along the
    // scan's one direction) crosses the surface. False when there is none
    // (outside the grid, over a quad with a missing corner), when it lies
    // farther than the tolerance from `point`, or for another mode.
    // `gridPlace` (may be null) receives the continuous grid coordinates
    // (row, column) of the surface point: the quad's anchor cell plus the
    // fractions along it.
    virtual bool project(const NaxVector& point, int mode, NaxVector& surface,
                         double* gridPlace) = 0;
    // slots 2-4: not used here.
    virtual void reserved2() = 0;
    virtual void reserved3() = 0;
    virtual void reserved4() = 0;
    // slot 5: The largest distance a projection may span (no limit at first).
    virtual void setTolerance(double tolerance) = 0;
};
