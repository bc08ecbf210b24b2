// The least-squares fits on known shapes: seeded noisy samples in several
// orientations against the shapes they were drawn from (and, for the
// plane, against an Eigen principal-component fit of the same points), far
// from the origin, and on the degenerate inputs of scans.

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <cmath>
#include <limits>

#include "data/arrays/value_array.h"
#include "geometry/cone_fit.h"
#include "geometry/cylinder_fit.h"
#include "geometry/indexed_point_source.h"
#include "geometry/plane_fit.h"
#include "geometry/principal_frame.h"
#include "geometry/shape_samples.h"
#include "geometry/sphere_fit.h"
#include "runtime/block_bit_vector.h"
#include "support/vector_checks.h"

using namespace shape_samples;

namespace {

// A square patch of side `size` about `centre` across `normal`, with
// Gaussian noise sigma along the normal.
Cloud planePatch(const NaxVector& centre, const NaxVector& normal, double size, int count,
                 double sigma, unsigned seed) {
    // A fixed seed gives the same sequence on each run, so the tolerances in the tests meet the
    // same points every time.
    Noise noise(seed);
    const Frame f(normal);
    Cloud c;
    for (int i = 0; i < count; ++i) {
        const double a = noise.uniform(-size / 2, size / 2);
        const double b = noise.uniform(-size / 2, size / 2);
        c.add(centre + f.at(a, b, noise.gauss(sigma)), f.w);
    }
    return c;
}

// The normal of the smallest eigenvalue of the centred covariance, by Eigen.
NaxVector eigenNormal(Cloud& c) {
    // Points in a Cloud are numbered from 1 to size() inclusive, which the loops here and in the
    // tests below follow.
    Eigen::Vector3d mean = Eigen::Vector3d::Zero();
    for (int i = 1; i <= c.size(); ++i)
        mean += Eigen::Vector3d(c.point(i).x, c.point(i).y, c.point(i).z);
    mean /= c.size();
    Eigen::Matrix3d s = Eigen::Matrix3d::Zero();
    for (int i = 1; i <= c.size(); ++i) {
        const Eigen::Vector3d d = Eigen::Vector3d(c.point(i).x, c.point(i).y, c.point(i).z) - mean;
        // The sum is not divided by the number of points, since that would scale the eigenvalues
        // but leave the eigenvectors as they are.
        s += d * d.transpose();
    }
    Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(s);
    // The solver returns eigenvalues in increasing order, so column 0 belongs to the smallest. Its
    // sign is arbitrary, which is why callers compare it by line angle and not by component.
    const Eigen::Vector3d n = solver.eigenvectors().col(0);
    return {n(0), n(1), n(2)};
}

// ---- noisy shapes in several orientations -----------------------------------------------

TEST(PointFitsTest, NoisyShapesInSeveralOrientations) {
    // Orientations come from one generator and the sample noise from others seeded with 100 + k
    // and 200 + k, so changing the samples of one shape does not shift the orientations.
    Noise directions(7);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const NaxVector axis = directions.direction();
        const NaxVector origin = directions.gaussVector(5.0);
        const Frame f(axis);

        // Plane: ground truth and the Eigen principal-component fit.
        Cloud plane = planePatch(origin, axis, 2.0, 500, 0.01, 100 + k);
        NaxVector centroid;
        const Plane fitted = fitPlane(plane.points(), nullptr, nullptr, &centroid);
        // The bound against the true axis is loose because noise tilts the best plane. The next
        // bound can be 1e-9, since both fits solve the same problem on the same points.
        EXPECT_LT(lineAngle(fitted.normal(), axis), 0.005);
        EXPECT_LT(lineAngle(fitted.normal(), eigenNormal(plane)), 1e-9);
        // The fitted plane has to pass through the centroid it reports.
        EXPECT_NEAR(dotProduct(fitted.normal(), centroid), fitted.d, 1e-9);

        // A 120 degree arc of a cylinder of radius 2.
        Noise noise(200 + k);
        Cloud arc;
        for (int i = 0; i < 400; ++i) {
            // Only a third of the circle is sampled, so the centre cannot be found by averaging
            // the points; it has to follow from the curvature.
            const double t = noise.uniform(0.0, 2.0 * kPi / 3.0);
            const double r = 2.0 + noise.gauss(0.01);
            arc.add(origin + f.at(r * std::cos(t), r * std::sin(t), noise.uniform(-1, 1)));
        }
        // Passes an explicit selection of all points; the other fits in this loop pass a null
        // selection, which also takes every point.
        const BitVector all = arc.all();
        const CircleRecord circle = fitCylinderWithAxis(arc.points(), &all, axis);
        EXPECT_NEAR(circle.radius, 2.0, 0.02);
        // The cross product with the unit axis drops any offset along it and leaves the distance
        // between the two axes. Where the centre sits along the cylinder is not checked here.
        EXPECT_LT((circle.center - origin).cross(axis).length(), 0.02);
        // Exact equality: the given axis is stored as it is, not computed again.
        EXPECT_TRUE(circle.normal == axis);

        // A hemisphere of radius 10 about (1, 2, 3).
        const NaxVector centre(1, 2, 3);
        Cloud cap;
        for (int i = 0; i < 800; ++i) {
            NaxVector d = noise.direction();
            // Mirrors directions from the far side, so all samples fall on the half facing along
            // the axis.
            if (dotProduct(d, axis) < 0) d = d.negated();
            cap.add(centre + d * (10.0 + noise.gauss(0.05)));
        }
        const SphereRecord sphere = fitSphere(cap.points(), nullptr);
        EXPECT_LT((sphere.center - centre).length(), 0.05);
        EXPECT_NEAR(sphere.radius, 10.0, 0.05);

        // A cone profile rho = 0.5 h, h in [1, 3], apex at the origin of the frame.
        Cloud cone;
        for (int i = 0; i < 600; ++i) {
            // Heights start at 1, so there are no samples near the apex and the fit has to
            // extrapolate to it.
            const double h = noise.uniform(1.0, 3.0);
            const double t = noise.uniform(0.0, 2.0 * kPi);
            cone.add(origin + f.at(0.5 * h * std::cos(t), 0.5 * h * std::sin(t), h) +
                     noise.gaussVector(0.005));
        }
        // The point passed last lies on the axis but 2 units from the apex, which shows that it
        // only places the axis and is not taken as the apex.
        const ConeParams fittedCone =
            fitConeWithAxis(cone.points(), nullptr, axis, origin + axis * 2.0);
        EXPECT_TRUE(fittedCone.isValid());
        EXPECT_LT((fittedCone.apex - origin).length(), 0.02);
        EXPECT_NEAR(fittedCone.slope, 0.5, 0.005);
        // The sign counts here: the axis has to point from the apex towards the samples, so no
        // absolute value is taken.
        EXPECT_GT(dotProduct(fittedCone.axis, axis), 0.999);
    }
}

TEST(PointFitsTest, NoisyHemisphereIsRejectedWithItsCentreKept) {
    Noise noise(11);
    Cloud cap;
    for (int i = 0; i < 800; ++i) {
        NaxVector d = noise.direction();
        if (d.z < 0) d.z = -d.z;
        // The radial noise is a fifth of the radius, against 0.05 in the accepted case of the test
        // before.
        cap.add(NaxVector(1, 2, 3) + d * (10.0 + noise.gauss(2.0)));
    }
    const SphereRecord sphere = fitSphere(cap.points(), nullptr);
    // A radius of zero marks the rejection. The centre is still an estimate, within 5 units of the
    // true one, so the radius has to be tested before the centre is used.
    EXPECT_EQ(sphere.radius, 0.0);
    EXPECT_LT((sphere.center - NaxVector(1, 2, 3)).length(), 5.0);
}

// ---- far from the origin --------------------------------------------------------------

TEST(PointFitsTest, GeoreferencedPatchesFitLikePatchesAtTheOrigin) {
    const NaxVector normal = NaxVector(0.2, -0.3, 1.0).normalized();
    // Squares of 4e6 are 1.6e13, where neighbouring doubles are about 0.002 apart, while the
    // squared noise is 1e-6. Sums of raw squares would bury the patch, so a fit has to subtract a
    // nearby point first.
    const NaxVector far(5e5, 4e6, 250);
    Cloud near = planePatch(NaxVector(), normal, 1.0, 10000, 1e-3, 3);
    Cloud moved;
    // Shifts the very same samples instead of drawing new ones, so the two fits differ only by
    // rounding.
    for (int i = 1; i <= near.size(); ++i)
        moved.add(near.point(i) + far);
    const Plane atOrigin = fitPlaneAllPoints(near.points());
    const Plane there = fitPlaneAllPoints(moved.points());
    EXPECT_LT(lineAngle(atOrigin.normal(), normal), 5e-4);
    EXPECT_LT(lineAngle(there.normal(), atOrigin.normal()), 1e-8);
    // The shift carries the origin to far, so both must lie at the same distance from their
    // planes.
    EXPECT_NEAR(there.signedDistance(far), atOrigin.signedDistance(NaxVector()), 1e-6);

    // A 2 cm patch of 60 points with 1e-7 of noise out there.
    Cloud small = planePatch(far, normal, 0.02, 60, 1e-7, 4);
    // Doubles near 4e6 are about 5e-10 apart, well below the 1e-7 noise, so the points themselves
    // still carry the plane.
    EXPECT_LT(lineAngle(fitPlaneAllPoints(small.points()).normal(), normal), 1e-4);
    // The same patch goes through the bit and block selections too, because each entry point has
    // to keep its precision far from the origin.
    BitVector every = small.all();
    EXPECT_LT(lineAngle(fitPlane(small.points(), &every).normal(), normal), 1e-4);
    const BlockBitVector block(every);
    EXPECT_LT(lineAngle(fitPlaneBlock(small.points(), block).normal(), normal), 1e-4);
}

// ---- the edge cases of the plane fit -----------------------------------------------

TEST(PointFitsTest, PlaneEdgeCases) {
    struct Case {
        const char* name;
        std::vector<NaxVector> points;
        NaxVector normal;
        double d;
    };
    // The normal keeps its positive direction on either side of the origin and d takes the sign: z
    // = -5 gives (0, 0, 1) with d = -5, not the flipped pair.
    const Case cases[] = {
        {"z = 0", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 0, 1}, 0.0},
        {"z = 5", {{0, 0, 5}, {1, 0, 5}, {0, 1, 5}}, {0, 0, 1}, 5.0},
        {"z = -5", {{0, 0, -5}, {1, 0, -5}, {0, 1, -5}}, {0, 0, 1}, -5.0},
        {"x = 2", {{2, 0, 0}, {2, 1, 0}, {2, 0, 1}, {2, 3, 3}}, {1, 0, 0}, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Cloud cloud;
        for (const NaxVector& p : c.points)
            cloud.add(p);
        const Plane plane = fitPlaneAllPoints(cloud.points());
        // Measures the difference of the vectors, so unlike a line angle it rejects a reversed
        // normal.
        EXPECT_NEAR((plane.normal() - c.normal).length(), 0.0, 1e-12);
        EXPECT_NEAR(plane.d, c.d, 1e-12);
    }

    Cloud pair;
    pair.add({0, 0, 0});
    pair.add({1, 0, 0});
    EXPECT_FALSE(fitPlaneAllPoints(pair.points()).isValid());
    Cloud three = pair;
    three.add({0, 1, 0});
    // Four bits cover the indices 0 to 3; bit 0 stays unused because points are numbered from 1.
    BitVector two(4);
    two.set(1);
    two.set(2);
    // The number of selected points decides: the three points would define a plane, but two of
    // them do not.
    EXPECT_FALSE(fitPlane(three.points(), &two).isValid());
    BitVector none(4);
    EXPECT_FALSE(fitPlane(three.points(), &none).isValid());
}

TEST(PointFitsTest, OutputsAndAGivenCentre) {
    Cloud c = planePatch(NaxVector(1, 2, 3), NaxVector(0, 0, 1), 2.0, 200, 0.05, 5);
    NaxVector centroid;
    Matrix3 frame;
    NaxVector values;
    const Plane plane = fitPlane(c.points(), nullptr, nullptr, &centroid, &frame, &values);
    // Row 0 of the frame is the normal; the eigenvalues are sums of squares.
    EXPECT_EQ(NaxVector(frame(0, 0), frame(0, 1), frame(0, 2)), plane.normal());
    // The smallest eigenvalue equals the sum of squared distances to the plane through the
    // centroid. Recomputing that sum checks both the scale of the eigenvalues and the plane.
    double along = 0.0;
    for (int i = 1; i <= c.size(); ++i) {
        const double s = plane.signedDistance(c.point(i));
        along += s * s;
    }
    EXPECT_NEAR(values.x, along, 1e-9 * along);
    // Within the patch the sum is near 200 / 3 = 67 and across it near 200 * 0.0025 = 0.5, so the
    // factor of 10 leaves ample room.
    EXPECT_GT(values.y, 10.0 * values.x);

    // About a centre off the centroid: through the centre, the normal of the
    // scatter about it (Eigen on the same uncentred sums).
    const NaxVector centre(1.5, 2.5, 3.5);
    const Plane about = fitPlane(c.points(), nullptr, &centre);
    EXPECT_NEAR(about.signedDistance(centre), 0.0, 1e-12);
    Eigen::Matrix3d s = Eigen::Matrix3d::Zero();
    for (int i = 1; i <= c.size(); ++i) {
        const NaxVector d = c.point(i) - centre;
        const Eigen::Vector3d e(d.x, d.y, d.z);
        // Taken about the given centre with no mean removed, matching what the fit has to do when
        // a centre is supplied.
        s += e * e.transpose();
    }
    const Eigen::Vector3d n =
        Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d>(s).eigenvectors().col(0);
    EXPECT_LT(lineAngle(about.normal(), NaxVector(n(0), n(1), n(2))), 1e-9);
}

TEST(PointFitsTest, CollinearPointsGiveAUnitNormalAcrossTheLine) {
    Noise noise(9);
    for (int k = 0; k < 8; ++k) {
        // The first three rounds take the x, y and z axes, as the comparisons convert to 1 or 0;
        // the other five take random directions.
        const NaxVector d = k < 3 ? NaxVector(k == 0, k == 1, k == 2) : noise.direction();
        const NaxVector start = noise.gaussVector(100.0);
        Cloud line;
        for (int i = 0; i < 20; ++i)
            line.add(start + d * (0.37 * i));
        const Plane plane = fitPlaneAllPoints(line.points());
        SCOPED_TRACE(k);
        // Any plane containing the line fits equally well, so only unit length and a right angle
        // to the line can be demanded. The three-point Plane constructor instead gives an invalid
        // plane for collinear points.
        EXPECT_NEAR(plane.normal().length(), 1.0, 1e-12);
        EXPECT_LT(std::fabs(dotProduct(plane.normal(), d)), 1e-6);
    }
}

// ---- the variants ------------------------------------------------------------------

class IndexedCloud : public IndexedPointSource {
public:
    // Keeps a reference and not a copy, so the cloud must outlive this adapter. The tests pass
    // temporaries over local clouds, which last until the fit returns.
    explicit IndexedCloud(const Cloud& c) : cloud_(c) {}
    // Hands the index on unchanged, so the numbering from 1 and the bits of a selection refer to
    // the same points as in the cloud.
    void pointAt(int i, double* xyz) const override {
        const NaxVector p = cloud_.point(i);
        xyz[0] = p.x;
        xyz[1] = p.y;
        xyz[2] = p.z;
    }

private:
    const Cloud& cloud_;
};

TEST(PointFitsTest, VariantsAgreeWithTheMainFits) {
    Cloud c = planePatch(NaxVector(3, -1, 2), NaxVector(1, 1, 1), 2.0, 100, 0.01, 6);
    const BitVector all = c.all();
    const Plane main = fitPlane(c.points(), &all);
    const Plane indexed = fitPlaneIndexed(IndexedCloud(c), all);
    std::vector<NaxVector> plain;
    ValueArray<NaxVector> values;
    // Copies points numbered from 1 into arrays starting at 0, in the same order, so the fits see
    // the same data.
    for (int i = 1; i <= c.size(); ++i) {
        plain.push_back(c.point(i));
        values.push(c.point(i));
    }
    const Plane fromPlain = fitPlaneToArray(plain.data(), c.size());
    const Plane fromValues = fitPlaneToArray(values);
    for (const Plane& p : {indexed, fromPlain, fromValues}) {
        EXPECT_LT(lineAngle(p.normal(), main.normal()), 1e-12);
        // Comparing d also catches a variant that returns the opposite normal, which the line
        // angle is not meant to show.
        EXPECT_NEAR(p.d, main.d, 1e-10);
    }
    EXPECT_FALSE(fitPlaneToArray(plain.data(), 2).isValid());

    // Through two points and the centroid.
    const NaxVector a(0, 0, 0);
    const NaxVector b(1, 0, 0);
    Cloud up;
    up.add({0, 1, 1});
    up.add({0, 1, 1});
    up.add({3, 1, 1});
    // The centroid of the three points is (1, 1, 1), and (b - a) cross (centroid - a) = (1, 0, 0)
    // cross (1, 1, 1) = (0, -1, 1). Both fixed points lie at y = z = 0, so d is 0.
    const Plane through = fitPlaneThroughPoints(up.points(), nullptr, &a, &b);
    EXPECT_NEAR((through.normal() - NaxVector(0, -1, 1).normalized()).length(), 0.0, 1e-12);
    EXPECT_NEAR(through.d, 0.0, 1e-12);
    BitVector twoOfThem(4);
    twoOfThem.set(1);
    twoOfThem.set(2);
    // Two selected points are refused even though their centroid with a and b would define a
    // plane.
    EXPECT_FALSE(fitPlaneThroughPoints(up.points(), &twoOfThem, &a, &b).isValid());

    // Circles: the plain-array form, and the sphere over an indexed source.
    Cloud ring;
    for (int i = 0; i < 12; ++i)
        ring.add({2 * std::cos(i * 0.5), 2 * std::sin(i * 0.5), 0.1 * i});
    std::vector<NaxVector> ringPoints;
    for (int i = 1; i <= ring.size(); ++i)
        ringPoints.push_back(ring.point(i));
    const CircleRecord circle =
        fitCylinderWithAxisToArray(ringPoints.data(), ring.size(), NaxVector(0, 0, 1));
    EXPECT_NEAR(circle.radius, 2.0, 1e-9);
    EXPECT_NEAR(circle.center.x, 0.0, 1e-9);
    EXPECT_NEAR(circle.center.y, 0.0, 1e-9);
    // The position along the axis is the mean of the heights: 0.1 * (0 + ... + 11) / 12 = 0.55.
    EXPECT_NEAR(circle.center.z, 0.55, 1e-9);

    Cloud ball;
    Noise noise(12);
    for (int i = 0; i < 50; ++i)
        ball.add(NaxVector(1, 2, 3) + noise.direction() * 10.0);
    // The points lie on the sphere without noise, so the bound is 1e-9 and not the 0.05 of the
    // noisy hemisphere.
    const SphereRecord sphere = fitSphereIndexed(IndexedCloud(ball), ball.all());
    EXPECT_NEAR(sphere.radius, 10.0, 1e-9);
}

// ---- circles, spheres and cones: exact cases --------------------------------------

TEST(PointFitsTest, ExactCirclesSpheresAndCones) {
    Cloud ring;
    for (int i = 0; i < 10; ++i)
        ring.add({2 * std::cos(i * 0.7), 2 * std::sin(i * 0.7), (i % 3) * 1.0});
    const CircleRecord circle = fitCylinderWithAxis(ring.points(), nullptr, NaxVector(0, 0, 1));
    EXPECT_NEAR(circle.radius, 2.0, 1e-12);
    EXPECT_NEAR(circle.center.x, 0.0, 1e-12);
    // The heights repeat 0, 1, 2 and end with another 0, so ten points add up to 9 and the mean is
    // 0.9.
    EXPECT_NEAR(circle.center.z, 0.9, 1e-12);
    EXPECT_TRUE(circle.isValid());

    // An axis along x (or within 1e-5 of it in ay^2 + az^2) takes the fixed axes.
    NaxVector u1;
    NaxVector u2;
    // Here ay^2 + az^2 is 4e-6, below the limit. The fixed axes are then only nearly perpendicular
    // to the given one: the first has a dot product of 0.002 with it.
    axesAcross(NaxVector(1, 0.002, 0), u1, u2);
    EXPECT_EQ(u1, NaxVector(0, 1, 0));
    EXPECT_EQ(u2, NaxVector(0, 0, 1));
    Cloud xRing;
    for (int i = 0; i < 10; ++i)
        xRing.add({0.3 * i, 3 + 2 * std::cos(i * 0.7), 2 * std::sin(i * 0.7)});
    const CircleRecord xCircle = fitCylinderWithAxis(xRing.points(), nullptr, NaxVector(1, 0, 0));
    EXPECT_NEAR(xCircle.radius, 2.0, 1e-12);
    // The ring is shifted by 3 along y, so mixing up the two fixed axes would put the offset in
    // the wrong coordinate.
    EXPECT_NEAR(xCircle.center.y, 3.0, 1e-12);

    Cloud ball;
    Noise noise(13);
    for (int i = 0; i < 30; ++i)
        ball.add(NaxVector(1, 2, 3) + noise.direction() * 10.0);
    const SphereRecord sphere = fitSphere(ball.points(), nullptr);
    EXPECT_NEAR(sphere.radius, 10.0, 1e-9);
    EXPECT_LT((sphere.center - NaxVector(1, 2, 3)).length(), 1e-9);

    Cloud cone;
    for (int i = 0; i < 20; ++i) {
        const double h = 1.0 + 0.1 * i;
        cone.add({0.5 * h * std::cos(i), 0.5 * h * std::sin(i), h});
    }
    // The given axis may point either way. The result has to be turned towards the points both
    // times, so the same (0, 0, 1) is expected.
    for (double sign : {1.0, -1.0}) {
        const ConeParams params =
            fitConeWithAxis(cone.points(), nullptr, NaxVector(0, 0, sign), NaxVector());
        EXPECT_LT(params.apex.length(), 1e-12);
        EXPECT_EQ(params.axis, NaxVector(0, 0, 1));
        EXPECT_NEAR(params.slope, 0.5, 1e-12);
    }
    Cloud tube;
    for (int i = 0; i < 20; ++i)
        tube.add({4 * std::cos(i), 4 * std::sin(i), 0.1 * i});
    const ConeParams cylinder = fitConeWithAxis(tube.points(), nullptr, NaxVector(0, 0, 1), {});
    EXPECT_EQ(cylinder.slope, 0.0);
    // With a constant radius there is no apex, and apex.x carries the radius of 4 instead. Test
    // the slope or isValid before reading the apex as a point.
    EXPECT_NEAR(cylinder.apex.x, 4.0, 1e-12);
    EXPECT_FALSE(cylinder.isValid());
    // A profile that is no line: apex zero, slope 0.
    Cloud blob;
    for (int i = 0; i < 20; ++i)
        blob.add({1.0 + noise.uniform(0, 2), 0, noise.uniform(0, 2)});
    const ConeParams none = fitConeWithAxis(blob.points(), nullptr, NaxVector(0, 0, 1), {});
    // Radius and height are drawn independently, so no line fits them. The zero apex tells this
    // case from the cylinder above, where the slope is zero as well.
    EXPECT_EQ(none.slope, 0.0);
    EXPECT_EQ(none.apex, NaxVector());
}

TEST(PointFitsTest, PrincipalFrame) {
    Noise noise(14);
    Cloud stick;
    for (int i = 0; i < 100; ++i)
        stick.add({noise.uniform(-10, 10), noise.gauss(0.1), noise.gauss(0.3)});
    const Matrix4 frame = principalFrame(stick.points(), nullptr);
    // Columns are ordered from least to greatest spread, so the long x direction comes last.
    // Absolute values are taken because an axis may point either way.
    EXPECT_GT(std::fabs(frame.column(2).x), 0.999);
    EXPECT_GT(std::fabs(frame.column(0).y), 0.99);  // the least spread: y
    // Requires a right-handed set of axes, not merely perpendicular ones.
    EXPECT_TRUE(frame.isRotation());
    // The frame gives directions only; it is not moved to the centroid, although the points have
    // one.
    EXPECT_EQ(frame.translationPart(), NaxVector());
}

// ---- empty, coincident and broken input ---------------------------------------------

TEST(PointFitsTest, EmptySelectionsGiveEmptyRecords) {
    Cloud c = planePatch(NaxVector(), NaxVector(0, 0, 1), 1.0, 10, 0.01, 15);
    // A selection with no bit set differs from a null one: it takes no points at all, where null
    // takes all of them.
    const BitVector none(20);
    EXPECT_FALSE(fitPlane(c.points(), &none).isValid());
    const CircleRecord circle = fitCylinderWithAxis(c.points(), &none, NaxVector(0, 0, 1));
    EXPECT_EQ(circle.radius, 0.0);
    EXPECT_EQ(circle.center, NaxVector());
    const SphereRecord sphere = fitSphere(c.points(), &none);
    EXPECT_EQ(sphere.radius, 0.0);
    EXPECT_EQ(sphere.center, NaxVector());
    const ConeParams cone = fitConeWithAxis(c.points(), &none, NaxVector(0, 0, 1), {});
    // The axis passed in is not copied to the result when there is nothing to fit; the record
    // stays zero throughout.
    EXPECT_EQ(cone.slope, 0.0);
    EXPECT_EQ(cone.axis, NaxVector());
    EXPECT_EQ(centroidOf(c.points(), &none), NaxVector());
    // With no points the frame falls back to the identity, so a caller can still apply it.
    EXPECT_TRUE(principalFrame(c.points(), &none).isIdentity());
}

TEST(PointFitsTest, CoincidentOrBrokenPointsGiveNoSphere) {
    Cloud same;
    for (int i = 0; i < 6; ++i)
        same.add({7, 8, 9});
    const SphereRecord sphere = fitSphere(same.points(), nullptr);
    EXPECT_EQ(sphere.radius, 0.0);
    // The shared position is still reported as the centre, which tells this case from an empty
    // selection, where the centre is zero.
    EXPECT_EQ(sphere.center, NaxVector(7, 8, 9));

    Cloud ball;
    Noise noise(16);
    for (int i = 0; i < 30; ++i)
        ball.add(noise.direction() * 3.0);
    // One NaN among thirty points spoils every sum it enters. The fit has to end with radius 0 and
    // not pass NaN on; the centre is left unchecked.
    ball.setPoint(4, NaxVector(std::numeric_limits<double>::quiet_NaN(), 0, 0));
    const SphereRecord broken = fitSphere(ball.points(), nullptr);
    EXPECT_EQ(broken.radius, 0.0);
}

}  // namespace
