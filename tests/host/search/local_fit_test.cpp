/*
 * Tests LocalFit, which fits a centroid, three principal axes, a normal and a curvature score to a
 * small set of 3D points. The inputs are flat arrays of xyz triples whose fit is known from
 * geometry: planes, spheres, caps, lines and flattened clouds. Successful shape fits go through
 * expectEigenFrame, which rebuilds the covariance from the input and tests the axes against it;
 * degenerate and failing inputs go through expectAllFinite instead. The last test ties
 * ofNeighbours to ofPoints by giving both the same points. Random clouds use fixed seeds, so a
 * failure repeats.
 */
#include "host/search/local_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using Status = LocalFit::Status;

int count(const std::vector<double>& xyz) {
    return static_cast<int>(xyz.size() / 3);
}

double dot(const double* a, const double* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Holds for failed fits too: a caller that ignores the status must still read finite numbers from
// each of these fields. The score is bounded because it is 32767 * 3 * curvature, rounded, and
// curvature is at most 1/3.
void expectAllFinite(const LocalFit& f) {
    std::vector<double> values(f.centroid, f.centroid + 3);
    values.insert(values.end(), f.eigenvalues, f.eigenvalues + 3);
    for (const auto& axis : f.axes)
        values.insert(values.end(), axis, axis + 3);
    values.insert(values.end(), f.normal, f.normal + 3);
    values.push_back(f.curvature);
    for (double v : values)
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_GE(f.score, 0);
    EXPECT_LE(f.score, 32767);
}

// Ascending non-negative eigenvalues of the covariance, orthonormal
// right-handed axes with the documented signs.
void expectEigenFrame(const LocalFit& f, const std::vector<double>& xyz) {
    const int n = count(xyz);
    // The covariance divides by n, not n - 1. The fit has to use the same divisor: for 40 points
    // the other one would make its eigenvalues 2.5 % larger and the products below would not
    // match.
    double c[3][3] = {};
    for (int j = 0; j < n; ++j) {
        for (int a = 0; a < 3; ++a) {
            for (int b = 0; b < 3; ++b) {
                c[a][b] += (xyz[3 * j + a] - f.centroid[a]) * (xyz[3 * j + b] - f.centroid[b]) / n;
            }
        }
    }
    // The bound is exactly zero, with no tolerance, so a tiny negative eigenvalue left by rounding
    // on a flat cloud fails here.
    EXPECT_LE(0.0, f.eigenvalues[0]);
    EXPECT_LE(f.eigenvalues[0], f.eigenvalues[1]);
    EXPECT_LE(f.eigenvalues[1], f.eigenvalues[2]);
    // Rounding in the matrix grows with its largest eigenvalue, so tolerances are taken relative
    // to that one. On an exact plane the smallest eigenvalue is about 0 and would leave no
    // tolerance at all.
    const double scale = f.eigenvalues[2];
    for (int i = 0; i < 3; ++i) {
        for (int a = 0; a < 3; ++a) {
            // One row of C v = lambda v, the defining property of an eigenvector.
            const double cv =
                c[a][0] * f.axes[i][0] + c[a][1] * f.axes[i][1] + c[a][2] * f.axes[i][2];
            EXPECT_NEAR(cv, f.eigenvalues[i] * f.axes[i][a], 1e-12 * scale) << "axis " << i;
        }
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(dot(f.axes[i], f.axes[j]), i == j ? 1.0 : 0.0, 1e-12);
    }
    // Orthonormal axes could still form a mirrored frame; axis 0 x axis 1 = axis 2 rules that out.
    const double cross[3] = {f.axes[0][1] * f.axes[1][2] - f.axes[0][2] * f.axes[1][1],
                             f.axes[0][2] * f.axes[1][0] - f.axes[0][0] * f.axes[1][2],
                             f.axes[0][0] * f.axes[1][1] - f.axes[0][1] * f.axes[1][0]};
    for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(cross[a], f.axes[2][a], 1e-12);
    // An eigenvector's sign is arbitrary, so it is fixed by making the component of largest
    // magnitude positive. Axis 1 is left out because its sign already follows from the other two
    // through the cross product.
    for (int i : {0, 2}) {
        int largest = 0;
        for (int a = 1; a < 3; ++a) {
            if (std::fabs(f.axes[i][a]) > std::fabs(f.axes[i][largest])) largest = a;
        }
        EXPECT_GT(f.axes[i][largest], 0.0) << "axis " << i;
    }
}

TEST(LocalFit, ExactPlaneFarFromTheOrigin) {
    // z = 0.5 x + 0.25 y + 1000 on a dyadic grid: every coordinate exact.
    std::vector<double> xyz;
    // 8 x 5 points, so the mean index is 3.5 in x and 2 in y: the centroid is 4000 + 0.125 * 3.5 =
    // 4000.4375 and -2000 + 0.25 * 2 = -1999.5.
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 5; ++j) {
            const double x = 4000.0 + 0.125 * i;
            const double y = -2000.0 + 0.25 * j;
            xyz.insert(xyz.end(), {x, y, 0.5 * x + 0.25 * y + 1000.0});
        }
    }
    const LocalFit f = LocalFit::ofPoints(xyz.data(), count(xyz));
    ASSERT_EQ(f.status, Status::Ok);
    EXPECT_EQ(f.count, 40);
    EXPECT_NEAR(f.centroid[0], 4000.4375, 1e-9);
    EXPECT_NEAR(f.centroid[1], -1999.5, 1e-9);
    // The plane's normal is (-0.5, -0.25, 1) over its length. The z component is the largest, so
    // the sign rule makes it the positive one.
    const double norm = std::sqrt(0.25 + 0.0625 + 1.0);
    EXPECT_NEAR(f.normal[0], -0.5 / norm, 1e-12);
    EXPECT_NEAR(f.normal[1], -0.25 / norm, 1e-12);
    EXPECT_NEAR(f.normal[2], 1.0 / norm, 1e-12);
    EXPECT_LT(f.eigenvalues[0], 1e-12 * f.eigenvalues[2]);
    EXPECT_LT(f.curvature, 1e-12);
    EXPECT_EQ(f.score, 0);
    expectEigenFrame(f, xyz);
}

std::vector<double> spherePoints(const double centre[3], double radius, double capAngle, int n,
                                 unsigned seed) {
    // Uniform on the cap of the sphere around +z within capAngle of the pole.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Equal heights on a sphere cover equal areas, so a z drawn uniformly between cos(capAngle)
    // and 1 spreads the points evenly. A capAngle of pi gives -1, the whole sphere.
    const double lowest = std::cos(capAngle);
    std::vector<double> xyz;
    for (int i = 0; i < n; ++i) {
        const double z = lowest + (1.0 - lowest) * unit(random);
        const double phi = 2.0 * M_PI * unit(random);
        // Rounding could push z * z just above 1; without the max the root would be NaN.
        const double s = std::sqrt(std::max(0.0, 1.0 - z * z));
        xyz.insert(xyz.end(), {centre[0] + radius * s * std::cos(phi),
                               centre[1] + radius * s * std::sin(phi), centre[2] + radius * z});
    }
    return xyz;
}

TEST(LocalFit, WholeSphereIsSpreadAlikeEveryWay) {
    const double centre[3] = {5, -3, 100};
    const std::vector<double> xyz = spherePoints(centre, 2.0, M_PI, 20000, 1);
    const LocalFit f = LocalFit::ofPoints(xyz.data(), count(xyz));
    ASSERT_EQ(f.status, Status::Ok);
    for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(f.centroid[a], centre[a], 0.05);
    // Each axis of a full sphere has variance R^2 / 3, here 4 / 3.
    for (double lambda : f.eigenvalues)
        EXPECT_NEAR(lambda, 4.0 / 3.0, 0.05);
    EXPECT_NEAR(f.curvature, 1.0 / 3.0, 0.02);
    // Curvature is the smallest eigenvalue's share of the sum of all three, which cannot exceed a
    // third. Uneven sampling only pulls it below that.
    EXPECT_LE(f.curvature, 1.0 / 3.0);
    EXPECT_GT(f.score, 30000);
    EXPECT_EQ(f.score, static_cast<int>(std::lround(32767 * 3 * f.curvature)));
    expectEigenFrame(f, xyz);
}

TEST(LocalFit, SmallSphereCapCurvatureGrowsWithTheSquareOfItsSize) {
    // A cap of patch radius r on a sphere of radius R: curvature about
    // r^2 / (24 R^2), normal along the cap's axis.
    const double centre[3] = {0, 0, 0};
    // The height over the patch is about d^2 / (2R) at distance d from the axis, with variance r^4
    // / (48 R^2), and the two in-plane variances add up to r^2 / 2; their ratio gives the formula.
    // For angle 0.1, r is 0.2995 and the curvature about 0.000415, a score of about 41. The 10 %
    // tolerance covers sampling noise and the higher terms.
    for (double angle : {0.05, 0.1, 0.2}) {
        const std::vector<double> xyz = spherePoints(centre, 3.0, angle, 5000, 2);
        const LocalFit f = LocalFit::ofPoints(xyz.data(), count(xyz));
        ASSERT_EQ(f.status, Status::Ok);
        const double r = 3.0 * std::sin(angle);
        EXPECT_NEAR(f.curvature, r * r / (24.0 * 9.0), 0.1 * r * r / (24.0 * 9.0)) << angle;
        EXPECT_NEAR(f.normal[2], 1.0, 1e-3);
        EXPECT_EQ(f.score, static_cast<int>(std::lround(32767 * 3 * f.curvature)));
        expectEigenFrame(f, xyz);
    }
}

// A line has no unique normal, so normal, curvature and score are zero, while the centroid and the
// direction in axes[2] remain usable.
TEST(LocalFit, LineIsCollinear) {
    std::vector<double> xyz;
    for (int i = 0; i < 10; ++i)
        xyz.insert(xyz.end(), {100.0 + i, 200.0 + 2 * i, -50.0 + 3 * i});
    const LocalFit f = LocalFit::ofPoints(xyz.data(), count(xyz));
    EXPECT_EQ(f.status, Status::Collinear);
    EXPECT_FALSE(f.ok());
    EXPECT_DOUBLE_EQ(f.centroid[0], 104.5);
    EXPECT_DOUBLE_EQ(f.centroid[2], -36.5);
    const double norm = std::sqrt(14.0);
    EXPECT_NEAR(f.axes[2][0], 1.0 / norm, 1e-12);
    EXPECT_NEAR(f.axes[2][1], 2.0 / norm, 1e-12);
    EXPECT_NEAR(f.axes[2][2], 3.0 / norm, 1e-12);
    // The indices 0 to 9 have variance 8.25, and each step (1, 2, 3) has squared length 14, giving
    // 115.5.
    EXPECT_NEAR(f.eigenvalues[2], 14.0 * 8.25, 1e-9);
    EXPECT_EQ(f.normal[0], 0.0);
    EXPECT_EQ(f.normal[1], 0.0);
    EXPECT_EQ(f.normal[2], 0.0);
    EXPECT_EQ(f.curvature, 0.0);
    EXPECT_EQ(f.score, 0);
    expectAllFinite(f);
}

TEST(LocalFit, FailuresGiveTheirDocumentedValues) {
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::string name;
        std::vector<double> xyz;
        Status status;
    };
    // The overflowing case has only finite coordinates, but the square of 1e300 exceeds the range
    // of a double. Checking the input alone for NaN and infinity would therefore miss it.
    const Case cases[] = {
        {"no points", {}, Status::TooFewPoints},
        {"one point", {1, 2, 3}, Status::TooFewPoints},
        {"two points", {1, 2, 3, 4, 5, 6}, Status::TooFewPoints},
        {"coincident", {7, 8, 9, 7, 8, 9, 7, 8, 9, 7, 8, 9}, Status::Coincident},
        {"NaN", {0, 0, 0, 1, 0, 0, 0, nan, 0, 0, 0, 1}, Status::NotFinite},
        {"infinite", {0, 0, 0, 1, 0, 0, 0, 1, 0, inf, 0, 1}, Status::NotFinite},
        {"overflowing", {0, 0, 0, 1e300, 0, 0, 0, 1e300, 0, 0, 0, -1e300}, Status::NotFinite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LocalFit f = LocalFit::ofPoints(c.xyz.data(), count(c.xyz));
        EXPECT_EQ(f.status, c.status);
        EXPECT_EQ(f.count, count(c.xyz));
        expectAllFinite(f);
        EXPECT_EQ(f.curvature, 0.0);
        EXPECT_EQ(f.score, 0);
        for (double v : f.normal)
            EXPECT_EQ(v, 0.0);
        for (double v : f.eigenvalues)
            EXPECT_EQ(v, 0.0);
        // Coincident points still have a meaningful centroid, and the axes fall back to the
        // identity. The other failures report a zero centroid.
        if (c.status == Status::Coincident) {
            EXPECT_EQ(f.centroid[0], 7.0);
            EXPECT_EQ(f.centroid[2], 9.0);
            for (int i = 0; i < 3; ++i) {
                for (int a = 0; a < 3; ++a)
                    EXPECT_EQ(f.axes[i][a], i == a ? 1.0 : 0.0);
            }
        } else {
            for (double v : f.centroid)
                EXPECT_EQ(v, 0.0);
        }
    }
    // A null pointer counts as no points whatever count is passed, so count comes back as 0 and
    // not 5.
    EXPECT_EQ(LocalFit::ofPoints(nullptr, 5).status, Status::TooFewPoints);
    EXPECT_EQ(LocalFit::ofPoints(nullptr, 5).count, 0);
}

TEST(LocalFit, FrameOfRandomFlattenedClouds) {
    std::mt19937 random(6);
    std::normal_distribution<double> normal(0.0, 1.0);
    for (int trial = 0; trial < 50; ++trial) {
        // Spread 3 : 1 : 0.05 along a random rotation, far from the origin.
        const double q[4] = {normal(random), normal(random), normal(random), normal(random)};
        // Four normal draws scaled to unit length give a quaternion spread evenly over all
        // rotations.
        const double qn = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
        const double w = q[0] / qn, x = q[1] / qn, y = q[2] / qn, z = q[3] / qn;
        const double rot[3][3] = {
            {1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
            {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
            {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}};
        std::vector<double> xyz;
        for (int j = 0; j < 40; ++j) {
            // The variances are about 9, 1 and 0.0025, far enough apart that each axis is well
            // determined and the thinnest one is local z.
            const double local[3] = {3 * normal(random), normal(random), 0.05 * normal(random)};
            for (int a = 0; a < 3; ++a) {
                xyz.push_back(1e4 + rot[a][0] * local[0] + rot[a][1] * local[1] +
                              rot[a][2] * local[2]);
            }
        }
        const LocalFit f = LocalFit::ofPoints(xyz.data(), count(xyz));
        ASSERT_EQ(f.status, Status::Ok);
        expectEigenFrame(f, xyz);
        // Compared exactly: the normal is axis 0 itself, not a separately computed vector.
        for (int a = 0; a < 3; ++a)
            EXPECT_EQ(f.normal[a], f.axes[0][a]);
        // The normal is the rotated z axis, up to sign.
        EXPECT_NEAR(
            std::fabs(f.normal[0] * rot[0][2] + f.normal[1] * rot[1][2] + f.normal[2] * rot[2][2]),
            1.0, 1e-3);
        EXPECT_NEAR(f.curvature,
                    f.eigenvalues[0] / (f.eigenvalues[0] + f.eigenvalues[1] + f.eigenvalues[2]),
                    1e-15);
    }
}

TEST(LocalFit, OfNeighboursFitsTheListedPoints) {
    std::mt19937 random(8);
    std::uniform_real_distribution<double> coordinate(-1.0, 1.0);
    std::vector<double> xyz;
    for (int i = 0; i < 300; ++i) {
        const double x = coordinate(random), y = coordinate(random);
        xyz.insert(xyz.end(), {x, y, 0.3 * x * x - 0.2 * y * y + 0.01 * coordinate(random)});
    }
    PointIndex index;
    index.build(xyz.data(), 300);
    NeighbourList list;
    ASSERT_TRUE(index.findNearest(17, 30, list));
    // A negative limit means the whole list, 50 exceeds its 30 entries and is cut to 30, 12 takes
    // the first entries, and 2 is too few for a fit, so the failure status has to agree as well.
    for (int limit : {-1, 30, 50, 12, 2}) {
        const int used = limit < 0 ? 30 : std::min(limit, 30);
        std::vector<double> listed;
        for (int j = 0; j < used; ++j) {
            // Ids in the list start at 1, while the coordinate array starts at 0.
            const double* p = &xyz[3 * (list[j].id - 1)];
            listed.insert(listed.end(), p, p + 3);
        }
        const LocalFit expected = LocalFit::ofPoints(listed.data(), used);
        const LocalFit got = LocalFit::ofNeighbours(index, list, limit);
        EXPECT_EQ(got.status, expected.status) << limit;
        EXPECT_EQ(got.count, used);
        // Exact equality holds only if both calls process the same points in the same order, since
        // another order of summing can change the last bits.
        EXPECT_EQ(got.curvature, expected.curvature);
        EXPECT_EQ(got.score, expected.score);
        for (int a = 0; a < 3; ++a) {
            EXPECT_EQ(got.centroid[a], expected.centroid[a]);
            EXPECT_EQ(got.normal[a], expected.normal[a]);
        }
    }
}

}  // namespace
