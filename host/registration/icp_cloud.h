#pragma once
// IcpCloud: the fixed side of a closest-point registration step: positions
// with optional normals, indexed by the host's k-d tree (PointIndex), and
// the two things a step does with them: pair given points with their
// closest cloud points, and solve the rigid motion that brings the pairs
// together (Eigen, closed form or one Gauss-Newton step).
//
// Pairing. A given point is paired with its closest cloud point within the
// tolerance (any distance for a non-positive one). With matchNormals a pair
// is dropped when both normals are known and point into opposite
// half-spaces. A pair whose partner has a normal is dropped when the given
// point lies farther from the partner along the partner's tangent plane
// than the cloud's spacing (the median distance between neighbouring
// cloud points): inside the cloud the closest point is never that far to
// the side, so such a point lies beyond the cloud's border, outside the
// overlap of the two surfaces. Of the pairs left, those farther apart than
// three times the median pair distance are dropped too. Pairs
// are found on up to lumThreadCount() threads, each point on its own, so
// any thread count gives the same pairs in the same order.
//
// Solving. Point-to-plane (pairs whose cloud point has a normal): the
// linearised rotation and the translation minimising the squared distances
// along the normals (6 x 6 normal equations about the pairs' centroid, a
// tiny ridge keeping directions the pairs do not constrain at rest), made
// an exact rotation by Rodrigues' formula. Point-to-point: Kabsch (SVD of
// the cross-covariance, reflections excluded).

#include <functional>
#include <memory>
#include <vector>

#include "geometry/matrix4.h"
#include "geometry/nax_vector.h"
#include "host/search/point_index.h"

struct IcpPair {
    NaxVector given;    // the given point
    NaxVector partner;  // its closest cloud point
    NaxVector normal;   // the partner's normal; zero when unknown
    double distance;    // |partner - given|
};

struct IcpPairing {
    double tolerance = 0.0;  // <= 0: any distance
    bool matchNormals = true;
    bool trimFar = true;  // the three-medians rule
};

class IcpCloud {
public:
    IcpCloud() = default;
    IcpCloud(const IcpCloud&) = delete;
    IcpCloud& operator=(const IcpCloud&) = delete;

    // Takes the points (3 doubles each) and their normals (empty, or 3 per
    // point; zero for unknown) and indexes them. The index's build stops
    // between its stages once the program is interrupted
    // (host/services/user_stop.h): the cloud then holds no point and the
    // answer is false.
    bool build(std::vector<double> xyz, std::vector<double> normals);

    int size() const { return static_cast<int>(xyz_.size() / 3); }
    bool hasNormals() const { return !normals_.empty(); }
    const std::vector<double>& xyz() const { return xyz_; }
    const PointIndex& index() const { return index_; }
    // Point i (1-based) and its normal (zero without normals).
    NaxVector point(int i) const;
    NaxVector normal(int i) const;
    // The diagonal of the box of the points (0 when empty).
    double diagonal() const { return diagonal_; }
    // The median distance between neighbouring points (0 for fewer than 2).
    double spacing() const { return spacing_; }
    // Whether a given point paired with cloud point `id` lies beyond the
    // cloud's border (the tangent rule above).
    bool beyondBorder(const NaxVector& given, int id) const;

    // Pairs the given points (their normals: null or one per point) and
    // answers the pairs in the order of the given points.
    std::vector<IcpPair> pair(const std::vector<NaxVector>& points,
                              const std::vector<NaxVector>* normals, const IcpPairing& rules) const;

    // Bytes held (positions, normals, index).
    std::size_t memoryBytes() const;

private:
    std::vector<double> xyz_;
    std::vector<double> normals_;
    PointIndex index_;
    double diagonal_ = 0.0;
    double spacing_ = 0.0;
};

// Drops the pairs farther apart than three times the median pair distance
// (nothing with fewer than 8 pairs or a median of 0).
void trimFarPairs(std::vector<IcpPair>& pairs);

// The rigid step that moves the pairs' given points onto their partners:
// point-to-plane when usePlanes and at least six pairs have a known normal,
// else point-to-point (at least three pairs). False, `step` the identity,
// with too few pairs or a singular system.
bool solveRigidStep(const std::vector<IcpPair>& pairs, bool usePlanes, Matrix4& step);

// Runs work(lo, hi) over 0..count-1 cut into ranges on the module's thread
// pool (runRangesOnPool), up to lumThreadCount() of them; short work stays
// on the calling thread.
void forEachRange(int count, const std::function<void(int, int)>& work);

// A content fingerprint of doubles (FNV-1a over their bytes), for telling
// whether a cloud may be reused.
unsigned long long fingerprintDoubles(const std::vector<double>& values,
                                      unsigned long long seed = 1469598103934665603ull);

// The host's clouds kept for reuse, by fingerprint: the last few built.
// Safe to use from several threads.
class IcpCloudCache {
public:
    // The cloud built from these values, built now unless kept (a build
    // the user stopped gives an empty cloud, not kept).
    std::shared_ptr<const IcpCloud> cloudFor(std::vector<double> xyz, std::vector<double> normals);
    // How many clouds were built (tests see the reuse).
    int builds() const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_ = makeImpl();
    static std::shared_ptr<Impl> makeImpl();
};
