#pragma once
// Complex0D_PrimitiveSelector: recognises which kind of surface a selected
// patch of a point cloud belongs to, fits that primitive and answers it with
// the set of points that lie on it. The kind is read from the normals alone,
// by line geometry: every sample with its normal gives a line (the normal
// line), written in six line coordinates (p x n, n) about the patch centre;
// the small eigenvalues of the 6 x 6 moment matrix of these coordinates show
// whether the lines share a rotation axis (spheres, cylinders, cones), a
// translation direction (planes, cylinders, extrusions) or both. The same
// analysis in two dimensions, on the patch's profile, tells lines from
// circles.
//
// The sample normals come from one triangulation of the patch by the host
// (IComplex2D_FastEnveler with IFaceToEdgeConverter). The analysis tables
// and the primitives' prints are diagnostics and go to the standard error.
//
// A rotation profile's lines count as meeting (an arc of a circle, so a
// sphere, rather than a line) by how near they pass to the point where they
// meet best, not by where the damped re-centring steps stop (which on a
// small cap of a sphere is far short of the centre); profile circles are
// fitted in the profile's own frame.
//
// Made by the operation class PointPrimitiveSelector when it begins; the
// returned primitive belongs to the caller. Used by one thread.
#include <vector>

#include "geometry/lum_geom_primitive.h"
#include "geometry/nax_vector.h"
#include "modifiers/complex0d_modifier.h"

class INaxRegionHandler;

class Complex0D_PrimitiveSelector : public Complex0D_Modifier {
public:
    // The type codes of the classification.
    enum Type {
        kUndetermined = 0,
        kSphere = 1,
        kPlane = 2,
        kCylinder = 3,
        kCone = 4,
        kRevolution = 5,
        kExtrusion = 6,
        kSphereOrCylinder = 7,
        kConeOrSphere = 8,
        kConeOrCylinder = 9,
        kConeOrPlane = 10,
    };

    // The base over the writable input; the handler is kept, not owned.
    Complex0D_PrimitiveSelector(IComplex0D* input, INaxRegionHandler* regionHandler);

    // The octree, the radii for 5, 30, 60, 120 neighbours and the component
    // level (one above the finest of levels 7..2 that splits the working
    // points into 10 components; 2 when none does). A cancel (asked of the
    // progress settings) stops the search with level 2; false then.
    bool chooseComponentLevel();
    // A new primitive for the set (owned by the caller). With `refine`, up
    // to 5 passes, the set becoming the near set of each pass's primitive
    // until it grows by no more than about 5 per cent; without, one pass
    // and the set unchanged. 9 or fewer points, coincident points or samples
    // without normals: LumUnknown, the set unchanged. A cancel (asked of the
    // progress settings, or answered to a report of the triangulation)
    // gives LumUnknown with the set as it was given, the aborted flag set.
    LumGeomPrimitive* fitPrimitive(BitVector* set, bool refine);
    // Does nothing (called before the selector is released).
    void detach(int) {}

    // ---- the steps, open for tests ----
    // One primitive for the set; `out` receives its near points (unchanged
    // for LumUnknown).
    LumGeomPrimitive* buildPrimitive(const BitVector& set, BitVector& out);
    // The samples: the set's positions and their triangulated normals. The
    // host's triangulation takes this selector's progress settings (its
    // point set's "INaxProgressObject"); false, the aborted flag set, when
    // it was cancelled.
    bool computeSampleNormals(const BitVector& set);
    // One eigen analysis of the sample lines; true when it moved centre_.
    bool analyzeLineComplex();
    void classifyEigenvectors();
    int rotationProfileType();
    int translationProfileType();
    // The type code from the profiles (0 without small eigenvalues).
    int typeCode();
    // The profile analysis of the 2-D points and normals (x, y per entry):
    // 0 neither, 1 line, 2 circle. With `measureAtMeeting` (the rotation
    // profile), when the steps end without meeting (k^2 at most 0.9), k^2
    // is taken again about profileMeetingPoint.
    int analyzeProfile(std::vector<double> points, std::vector<double> normals,
                       bool measureAtMeeting);
    bool isProfileCircle(const std::vector<double>& points) const;
    // One profile step about profileCentre_ (moved with `move`); answers
    // the squared moment share k^2 of the smallest singular vector.
    double profileStep(const std::vector<double>& points, const std::vector<double>& normals,
                       bool move);
    // The point nearest (least squares) to all the profile's normal lines;
    // false when they are (nearly) parallel.
    static bool profileMeetingPoint(const std::vector<double>& points,
                                    const std::vector<double>& normals, double* point);
    // out := the largest near component (level componentLevel_ + 1) that
    // meets the set; unchanged when none does.
    void selectNearPrimitive(const LumGeomPrimitive& primitive, double tol, const BitVector& set,
                             BitVector& out);

    int componentLevel() const { return componentLevel_; }
    int smallCount() const { return smallCount_; }
    const NaxVector& axis() const { return axis_; }
    const NaxVector& translation() const { return translation_; }
    const NaxVector& centre() const { return centre_; }
    int sampleCount() const { return static_cast<int>(samplePoints_.size()); }

private:
    // Separates the vectors of the near-zero eigenvalues of the moment
    // matrix m (whose values sum to `sum`) into pure translation-like and
    // rotation-like ones (see the source).
    void separateSmallVectors(const double* m, double sum);
    // The candidate of a type (1, 2, 3, 4), with its near set.
    LumGeomPrimitive* candidate(int type, const BitVector& set, BitVector& near);

    const RealPArray* points_ = nullptr;
    const RealPArray* normals_ = nullptr;
    INaxRegionHandler* regionHandler_ = nullptr;
    int componentLevel_ = 2;
    double scale_ = 0.0;
    NaxVector centre_;
    double eigen_[42] = {};
    int order_[6] = {0, 1, 2, 3, 4, 5};
    int smallCount_ = 0;
    double directionNorms_[6] = {};
    int rotationIndex_ = -1;
    int translationIndex_ = -1;
    NaxVector translation_;
    NaxVector axis_;
    double profileCentre_[2] = {};
    double profileValues_[3] = {};
    double profileVector_[3] = {};
    bool hasLinearComplex_ = false;
    std::vector<NaxVector> samplePoints_;
    std::vector<NaxVector> sampleNormals_;
};
