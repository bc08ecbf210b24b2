#pragma once
// ICartesianPlaneFrame: a right-handed Cartesian frame placed on a plane
// (an origin on the plane, two orthonormal in-plane axes and the plane's
// normal as third axis), mapping points between world and plane coordinates
// and measuring polygons in the plane. Operations in slot order.
//
// Plane coordinates of a world point p are (x, y, z): x and y along the
// in-plane axes from the origin, z the signed distance along the normal.
// The mapping is rigid. Polygons are point arrays read as points 1 .. size
// and closed implicitly (point n is followed by point 1).

#include "frame/nax_object.h"
#include "geometry/nax_vector.h"
#include "geometry/plane.h"
#include "geometry/vector2.h"

class BitVector;
class RealPArray;

class ICartesianPlaneFrame : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "ICartesianPlaneFrame";

    // slot 0: the frame on the current plane (the plane argument is not
    // read): origin = `origin` projected onto the plane, yAxis = normalised
    // n x xDirection, xAxis = normalised yAxis x n, so only the in-plane
    // part of xDirection counts.
    virtual void setFrame(const Plane& plane, const NaxVector& xDirection,
                          const NaxVector& origin) = 0;
    // slot 1: setFrame with the world origin as the point to project.
    virtual void setFrameAtOrigin(const Plane& plane, const NaxVector& xDirection) = 0;
    // slot 2: the plane becomes `plane`; origin = projection of the world
    // origin; the axes are NaxVector::perpendicularBasis of the normal.
    virtual void setPlane(const Plane& plane) = 0;
    // slot 3
    virtual Plane plane() const = 0;
    // slot 4: plane coordinates of a world point.
    virtual NaxVector toPlane(const NaxVector& world) const = 0;
    // slot 5: every point of the array replaced by its plane coordinates.
    virtual void toPlaneAll(RealPArray& points) const = 0;
    // slot 6: the world point of plane coordinates.
    virtual NaxVector toWorld(const NaxVector& local) const = 0;
    // slot 7: every point of the array replaced by its world point.
    virtual void toWorldAll(RealPArray& points) const = 0;
    // slot 8: x and y of toPlane.
    virtual Vector2 toPlane2D(const NaxVector& world) const = 0;
    // slot 9: toWorld of (x, y, 0).
    virtual NaxVector toWorld2D(const Vector2& local) const = 0;
    // slot 10: the area centroid of a polygon, in world coordinates (the
    // frame's origin for an empty one); either orientation gives the same.
    virtual NaxVector polygonCentroid(const RealPArray& polygon) const = 0;
    // slot 11: unsigned area in the plane.
    virtual double polygonArea(const RealPArray& polygon) const = 0;
    // slot 12: length of the closed polygon (0 for an empty one).
    virtual double polygonPerimeter(const RealPArray& polygon) const = 0;
    // slot 13: the 2-D convex hull of the selected input points (all without
    // a selection), counter-clockwise seen along the normal, written to
    // `output` as world points and closed: it starts and ends with the same
    // point. Collinear points and points within 1e-7 of the input's extent
    // of their neighbour are dropped; fewer than 3 points, or points that
    // all lie on one line, give an empty output.
    virtual void convexHull(RealPArray& output, const RealPArray& input,
                            const BitVector* selection) const = 0;
    // slot 14: the sum of the arcsines of the turns of the closed polygon
    // (2 pi for a convex counter-clockwise one whose turns stay within a
    // right angle). Repeated consecutive points count once; fewer than 3
    // distinct points give 0.
    virtual double totalTurning(const RealPArray& polygon) const = 0;
    // slot 15: how many times the polygon winds about the point, signed:
    // +1 inside a counter-clockwise polygon, -1 inside a clockwise one, 0
    // outside or for fewer than 3 points. A vertex at the point's height
    // counts as above the line.
    virtual int windingNumber(const RealPArray& polygon, const NaxVector& point) const = 0;
};
