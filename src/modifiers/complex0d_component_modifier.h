#pragma once
// Complex0D_ComponentModifier: the plane and cylinder fits of a selected
// component, with the projection onto the fitted surface
// (IComplex0D_ComponentModifier). Registered as
// "Complex0D_ComponentModifier". It keeps no state: every call works only on
// its arguments. The neighbourhood normals of the cylinder's Gauss map are
// computed on the thread pool (the same normals at any thread count); the
// rest runs on the calling thread. They report to the host's progress
// service ("INaxProgress") in its whole range, with cancel checking: a
// cancel answered there, or seen once the octree is built, ends the
// cylinder fit with false before anything is moved.
//
// The plane: the least-squares plane of the selected points (fitPlane).
// Points on one line (or all at one place) span no plane: every plane
// through the line fits them alike, so the call answers false and changes
// nothing.
// Projected, a point p moves to p + (d - n.p) n and its normal becomes n, or
// -n when the old normal's dot product with n is not positive.
//
// The cylinder: its axis direction is the normal of the plane fitted
// through the Gauss map (fitPlaneAllPoints over the normals fitted to each
// selected point's neighbourhood of about 30 points among the selected
// points): a cylinder's normals lie on a great circle across its axis. Its
// centre and radius come from the circle fit about that axis
// (fitCylinderWithAxis). A patch that is no cylinder has no such circle: on
// a flat patch every normal is alike, the plane through them is arbitrary
// and the "cylinder" about it a bogus pipe. So the cylinder is accepted only
// when the RMS distance of the points to it is below their RMS distance to
// their least-squares plane; otherwise the call answers false and changes
// nothing. Projected, a point x with radial vector v (from the axis, across
// it) of length L > 0 moves to x + (r / L - 1) v, radially onto the
// cylinder, and its normal becomes v / L, or -v / L when the old normal's
// dot product with v is not positive; a point on the axis (L = 0) keeps its
// position and normal.

#include "frame/nax_object.h"
#include "modifiers/icomplex0d_component_modifier.h"

class Complex0D_ComponentModifier : public virtual IComplex0D_ComponentModifier {
public:
    static constexpr const char kClassName[] = "Complex0D_ComponentModifier";
    // The neighbour counts of the temporary modifier's radii; the Gauss map
    // uses the second (about 30 points).
    static constexpr int kRadiusCounts[4] = {5, 30, 60, 120};

    Complex0D_ComponentModifier() = default;

    // Answers "Complex0D_ComponentModifier", "INaxUnknown",
    // "IComplex0D_ComponentModifier".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool projectToCylinder(RealPArray* points, RealPArray* normals, const BitVector* selection,
                           CircleRecord* cylinder, bool project) override;
    bool projectToPlane(RealPArray* points, RealPArray* normals, const BitVector* selection,
                        Plane* plane, bool project) override;
};
