// The scan-line kernel's fits and its line record.

#include <gtest/gtest.h>

#include <Eigen/Eigenvalues>
#include <algorithm>
#include <cfloat>
#include <random>

#include "grid/scan_line_fits.h"
#include "scan_line_fixture.h"

namespace {

using namespace ScanHandler;
using scan_line_test::makeLine;
using scan_line_test::P3;

// Exercises the numeric helpers under the scan-line code on inputs small enough to work out by
// hand, or against a reference: Eigen for the eigenvector, a full sort for the median. Lines come
// from makeLine, which sets the view direction before it derives plane, direction and spacing.
// Degenerate input must be reported as a failure.
TEST(ScanLineRecord, EdgeCasesOfPlaneDirectionAndSpacing) {
    // Distances 1, 2, 3, 100: squared 1, 4, 9, 10000, lower median 4.
    auto spaced = makeLine({{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {6, 0, 0}, {106, 0, 0}});
    EXPECT_FLOAT_EQ(spaced->spacing(), 2.0f);
    EXPECT_TRUE(spaced->hasValidPlane());
    EXPECT_NEAR(spaced->lineDirection()[0], 1.0f, 1e-6);

    // One point has no neighbour to measure to, so nothing can be derived and the spacing reads as
    // FLT_MAX.
    auto single = makeLine({{1, 2, 3}});
    EXPECT_FALSE(single->hasValidPlane());
    EXPECT_FALSE(single->hasLineDirection());
    EXPECT_FALSE(single->hasSpacing());
    EXPECT_EQ(single->spacing(), FLT_MAX);

    // Two points suffice here: the chord (0, 3, 4) has length 5, and together with the view
    // direction (0, 0, 1) it spans a plane.
    auto pair = makeLine({{0, 0, 0}, {0, 3, 4}});
    EXPECT_FLOAT_EQ(pair->spacing(), 5.0f);
    EXPECT_TRUE(pair->hasValidPlane());
    EXPECT_TRUE(pair->hasLineDirection());
    // A chord along the view direction has no plane.
    EXPECT_FALSE(makeLine({{0, 0, 0}, {0, 0, 2}})->hasValidPlane());

    LineBuffer line(2, false);
    const float almost[3] = {0.995f, 0, 0};
    line.setViewDirection(almost);  // stored normalised
    EXPECT_TRUE(line.hasValidViewDirection());
    // The test is on the squared length: 0.995² = 0.990025 still passes. It reads the raw array,
    // not the normalised copy in the line.
    EXPECT_TRUE(isUnitVector(almost));
    const float shorter[3] = {0.99f, 0, 0};
    EXPECT_FALSE(isUnitVector(shorter));  // 0.9801 < 0.99
}

TEST(ScanLineFits, PlaneLineAndParabolaFailures) {
    LinePlane plane;
    const float same[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_FALSE(fitPlane(same, 3, plane));
    const float two[6] = {0, 0, 0, 1, 0, 0};
    EXPECT_FALSE(fitPlane(two, 2, plane));
    // Collinear points: the two smallest eigenvalues coincide, no normal.
    const float collinear[12] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3};
    EXPECT_FALSE(fitPlane(collinear, 4, plane));
    // Corners of a unit square at z = 1, so the normal is the z axis; its sign is free, hence the
    // fabs.
    const float tilted[12] = {0, 0, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1.0f};
    ASSERT_TRUE(fitPlane(tilted, 4, plane));
    EXPECT_NEAR(std::fabs(plane.normal[2]), 1.0f, 1e-6);
    EXPECT_NEAR(plane.signedDistance(tilted), 0.0f, 1e-6);

    // The chord is (3, 4) with length 5, which gives the direction (0.6, 0.8) up to sign and the
    // mean x (1 + 4) / 2 = 2.5.
    const float xs[2] = {1, 4}, ys[2] = {1, 5};
    float m[2], t[2];
    ASSERT_TRUE(fitLine2D(xs, ys, 2, m, t));
    EXPECT_NEAR(std::fabs(t[0]), 0.6f, 1e-6);
    EXPECT_NEAR(std::fabs(t[1]), 0.8f, 1e-6);
    EXPECT_FLOAT_EQ(m[0], 2.5f);
    EXPECT_FALSE(fitLine2D(xs, ys, 1, m, t));

    // All u equal (points across the direction through the centroid).
    const float ux[3] = {0, 0, 0}, uy[3] = {-1, 0, 1}, centre[2] = {0, 0}, along[2] = {1, 0};
    float c[3];
    EXPECT_FALSE(fitQuadratic2D(ux, uy, 3, centre, along, c));
    // w = 2u² - u + 3 recovered as (e, b, a); w = -y in this frame.
    const float px[4] = {-1, 0, 1, 2};
    float py[4];
    for (int i = 0; i < 4; ++i)
        py[i] = -(2 * px[i] * px[i] - px[i] + 3);
    // With this centre and direction u is x, so the samples are w = 6, 3, 4, 9 at u = -1, 0, 1, 2.
    // The coefficients come back constant term first.
    ASSERT_TRUE(fitQuadratic2D(px, py, 4, centre, along, c));
    EXPECT_NEAR(c[0], 3, 1e-4);
    EXPECT_NEAR(c[1], -1, 1e-4);
    EXPECT_NEAR(c[2], 2, 1e-4);

    // a and b both lie on the x axis, and p is 2 away from it.
    const float p[3] = {1, 2, 0}, a[3] = {5, 0, 0}, b[3] = {0, 0, 0};
    EXPECT_FLOAT_EQ(distanceToLine(p, a, b), 2.0f);
}

TEST(ScanLineFits, SmallestEigenvectorAgreesWithEigen) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-1, 1);
    for (int trial = 0; trial < 200; ++trial) {
        Eigen::Matrix3d a;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                a(r, c) = value(random);
        Eigen::Matrix3d s = a * a.transpose();  // symmetric, positive semi-definite
        double m[9];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                m[3 * r + c] = s(r, c);
        // Scaling a matrix by a positive factor leaves its eigenvectors alone, so the result can
        // be compared with those of the unscaled s.
        ASSERT_TRUE(normalizeTrace(m));
        double v[3];
        ASSERT_TRUE(smallestEigenvector(m, v));
        // Eigen sorts the eigenvalues in increasing order, so column 0 belongs to the smallest.
        Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(s);
        const Eigen::Vector3d truth = solver.eigenvectors().col(0);
        const double gap = solver.eigenvalues()(1) - solver.eigenvalues()(0);
        if (gap < 1e-3 * solver.eigenvalues()(2)) continue;  // nearly double: not unique
        // An eigenvector's sign is arbitrary, so unit vectors agree when their dot product is 1 or
        // -1.
        EXPECT_NEAR(std::fabs(truth.dot(Eigen::Vector3d(v[0], v[1], v[2]))), 1.0, 1e-6) << trial;
    }
}

TEST(ScanLineFits, LowerMedianIsTheElementOfRankHalfBelow) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> value(0, 10);
    for (int n : {1, 2, 3, 4, 7, 64, 101}) {
        std::vector<float> values(static_cast<size_t>(n));
        for (float& v : values)
            v = std::floor(value(random));  // with repeats
        // Copied before the call, because lowerMedian gets a mutable pointer to the values.
        std::vector<float> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        // Exact equality holds because the result is an element, not an average: for n = 4 it is
        // sorted[1], for n = 7 sorted[3].
        EXPECT_EQ(lowerMedian(values.data(), n), sorted[static_cast<size_t>((n - 1) / 2)]) << n;
    }
}

}  // namespace
