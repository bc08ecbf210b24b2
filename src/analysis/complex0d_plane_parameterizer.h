#pragma once
// Complex0D_PlaneParameterizer: gives the points around a hole in a point
// cloud two parameters (u, v) in [0, 1] and fits a surface patch over them.
//
// initialize(set) projects the points of the set (thinned to about 49152)
// onto their least-squares plane, turns the plane coordinates by the one of
// 21 angles (0, pi / 20, ..., pi) that makes their box tightest (the
// smallest sum of the two side lengths; of equal sums the smaller angle)
// and scales them into [0, 1] (a side of length 0 counting as 1).
// fitSurface asks the host's surface-patch service ("INurbUtils") for a
// patch through the points over those parameters, checkFit judges it, and
// parametersOf maps any 3-D point to the same (u, v).
//
// The plane coordinates of p = (x, y, z), taken relative to the local
// origin of the parameterised points (the centre of their box, zero for
// points near zero: data/points/local_origin.h, so that the turn and the
// parameters far from zero are those near it), with the plane normal n =
// (nx, ny, nz) rounded to single precision: d = sqrt(nz^2 + nx^2), U = (nx z - nz x)
// / d, V = (d y - ny (nx x + nz z) / d) / |n|. A normal without x and z
// components (d = 0) exchanges x and y (and nx and ny) before the
// projection and U and V after it.
//
// The hole filler (Complex0D_HoleFiller) makes one parameterizer per hole
// and gives it the position array of its input; the point hole filler tool
// calls fitSurface and checkFit on it. Progress: initialize reports 0 after
// the plane fit and 1 after the projection through its own progress part,
// and stops (false) when a report answers false.

#include <vector>

#include "frame/iptr.h"
#include "frame/progress_callback_object.h"
#include "geometry/nax_vector.h"
#include "geometry/plane.h"
#include "runtime/bit_vector.h"
#include "runtime/int_hash_map.h"

class ITQNurbSurface;
class RealPArray;

class Complex0D_PlaneParameterizer : public ProgressCallbackObject {
public:
    // The source name of the parameterizer's assertion.
    static constexpr const char kSource[] = "holefiller";
    // Sets of more points are thinned to about this many.
    static constexpr int kMaxPoints = 49152;

    Complex0D_PlaneParameterizer();
    Complex0D_PlaneParameterizer(const Complex0D_PlaneParameterizer&) = delete;
    Complex0D_PlaneParameterizer& operator=(const Complex0D_PlaneParameterizer&) = delete;
    // Releases the surface.
    ~Complex0D_PlaneParameterizer() override;

    // The point array the set's point numbers refer to (not owned; it must
    // outlive the parameterizer's use of it).
    void setPositions(const RealPArray* positions) { positions_ = positions; }
    const RealPArray* positions() const { return positions_; }

    // Parameterises the points of the set (see above). False when the set is
    // null or empty, there is no position array, the plane fit fails or a
    // progress report answers false; the parameterizer then holds no
    // points. Points on one line get one parameter 0 throughout (a range of
    // 0 scales by 1).
    bool initialize(const BitVector* set);

    // Replaces the surface by a new fit through the parameterised points:
    // uCount x vCount control points of degrees uDegree, vDegree, the
    // tolerance, the weight record {0, 0.4, 1.0} and the orders by u and by
    // v handed to the host's service. No surface when the host has no such
    // service, there are no points or the service fits none.
    void fitSurface(int uCount, int vCount, int uDegree, int vDegree, double tolerance);
    // Whether the fit is acceptable on the set: with d the distance from a
    // parameterised point to the surface at its (u, v), true when the mean
    // of d over all parameterised points plus half its sample standard
    // deviation is above the mean over those of the set. False without a
    // surface or when no parameterised point is in the set. The deviation
    // of fewer than 2 points is 0, a variance that rounding makes negative
    // counts as 0, and a patch through every point of the set exactly
    // passes.
    bool checkFit(const BitVector* set) const;

    // The (u, v) of any point: its plane coordinates, turned and scaled as
    // the parameterised points were. True.
    bool parametersOf(const NaxVector& p, double& u, double& v) const;
    // The (u, v) of point `point` of the positions: the stored parameters
    // when it is parameterised, else parametersOf its position. False for a
    // point outside the array.
    bool parametersOfPoint(int point, double& u, double& v) const;
    // The point of the surface at (u, v) (expected in [0, 1]). Without a
    // surface the assertion "curSurf_" is reported and the answer is the
    // zero point.
    NaxVector evaluate(double u, double v) const;

    // The surface (null before a fit, or when the fit failed); no reference
    // is added for the caller.
    ITQNurbSurface* surface() const { return surface_.get(); }
    // The ranges of the turned plane coordinates before scaling, and the
    // scale used for each (the range, or 1 for a range of 0).
    double uMin() const { return uMin_; }
    double uMax() const { return uMax_; }
    double vMin() const { return vMin_; }
    double vMax() const { return vMax_; }
    double uScale() const;
    double vScale() const;

    int count() const { return count_; }
    const BitVector& pointSet() const { return pointSet_; }
    double angle() const { return angle_; }
    bool swapped() const { return swapped_; }
    const Plane& plane() const { return plane_; }
    const std::vector<double>& u() const { return u_; }
    const std::vector<double>& v() const { return v_; }
    const std::vector<int>& uOrder() const { return uOrder_; }
    const std::vector<int>& vOrder() const { return vOrder_; }
    // Seconds the last fitSurface took.
    double fitSeconds() const { return fitSeconds_; }

private:
    // The plane coordinates (U, V) of a point before the turn, relative to
    // the local origin of the parameterised points.
    void planeCoordinates(const NaxVector& p, double& U, double& V) const;
    // Drops the points and the parameters.
    void reset();
    int compareU(int a, int b);
    int compareV(int a, int b);

    const RealPArray* positions_ = nullptr;  // not owned
    int count_ = 0;
    std::vector<double> u_;
    std::vector<double> v_;
    std::vector<int> uOrder_;
    std::vector<int> vOrder_;
    std::vector<NaxVector> xyz_;
    // The local origin of the parameterised points (data/points/local_origin.h).
    NaxVector origin_;
    BitVector pointSet_;
    IntHashMap indexOf_;
    double angle_ = 0.0;
    double cos_ = 1.0;
    double sin_ = 0.0;
    IPtr<ITQNurbSurface> surface_;
    double uMin_ = 0.0;
    double uMax_ = 0.0;
    double vMin_ = 0.0;
    double vMax_ = 0.0;
    Plane plane_;
    bool swapped_ = false;
    // The rounded normal the projection uses, and d and |n| of the basis.
    double nx_ = 0.0;
    double ny_ = 0.0;
    double nz_ = 0.0;
    double d_ = 1.0;
    double length_ = 1.0;
    double fitSeconds_ = 0.0;
};
