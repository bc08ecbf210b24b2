#pragma once
// GridLine: one line of a scan grid being recovered: every point that has
// the same index along one grid direction. The line keeps its members, the
// sum of their coordinates and a plane through them whose normal points
// along the index direction; the grid detector measures how many grid steps
// a point lies from the line by its signed distance from that plane.
//
// The plane is fitted through the members and judged by its support: the
// mean deviation of the members from the chord of the line inside the
// plane, in hundredths of a spacing. A line of up to two points, a fit that
// fails and a support below 1 (the members lie on a straight chord, so the
// fitted plane's tilt about it means nothing) fall back to the plane normal
// to the index direction through the centroid, with support 1.
//
// Adding a point with refit requested refits the line when its support is
// below 5 or the point lies more than 0.02 spacings on the positive side of
// its plane, so new and weakly supported lines always carry a plane.
//
// Neither the point array nor anything else is owned except the member list.

#include "geometry/nax_vector.h"
#include "geometry/plane.h"
#include "runtime/iter_stack.h"

class IRealPArray;

class GridLine {
public:
    GridLine(const IRealPArray* points, const NaxVector& indexDirection,
             const NaxVector& otherDirection, double spacing);

    // Pushes the point, adds its coordinates to the sum, and refits as told
    // above.
    void add(int point, bool refit);
    // Refits the plane when members were added since the last fit.
    void refit();
    // The sum of the members' coordinates over their count (zero for none).
    NaxVector centroid() const;
    // The plane normal to the index direction through the centroid;
    // support 1.
    void resetPlane();
    // The signed distance of a point from the plane, in spacings.
    double offset(int point) const;

    const Plane& plane() const { return plane_; }
    bool hasValidPlane() const { return plane_.isValid(); }
    double support() const { return support_; }
    int count() const { return members_.count(); }
    const IterStack<int>& members() const { return members_; }

private:
    NaxVector position(int point) const;

    const IRealPArray* points_;
    NaxVector indexDirection_;
    NaxVector otherDirection_;
    NaxVector sum_;
    double spacing_;
    IterStack<int> members_{11};
    Plane plane_;
    double support_ = 0.0;
    bool dirty_ = true;
};
