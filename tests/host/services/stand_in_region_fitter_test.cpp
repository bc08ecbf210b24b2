// The host's least-squares cone: whole and partial cones, tilted and moved,
// with noise, give back their apex, axis and half angle; planes, cylinders
// and too few points are refused. The region fitter reads the points
// through a region handler: masked points are left out, the angle bounds
// hold.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "data/points/typed_p_arrays.h"
#include "host/points/stand_in_region_handler.h"
#include "host/services/least_squares_cone.h"
#include "host/services/stand_in_region_fitter.h"
#include "runtime/bit_vector.h"
#include "runtime/nax_dsr_set.h"
#include "support/paged_fixture.h"

namespace {

// Multiplying by this turns degrees into radians and dividing turns radians back into degrees; the
// cases are written in degrees while the cone fit works in radians.
constexpr double kDegree = std::numbers::pi / 180.0;

struct Frame {
    double apex[3];
    double axis[3];  // unit
};

// n points on the cone of half angle `angle` about the frame's axis, heights
// z0..z1 from the apex, azimuths 0..sweep, normal noise `noise`.
std::vector<double> conePoints(int n, const Frame& f, double angle, double z0, double z1,
                               double sweep, double noise, unsigned seed) {
    // The fixed seed makes each run draw the same points. The standard leaves the distributions'
    // algorithms to the library, so another library may give other samples; the checks therefore
    // use tolerances.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::normal_distribution<double> gauss(0.0, noise);
    const double* d = f.axis;
    // (d1, -d0, 0) is perpendicular to d, since d0 * d1 - d1 * d0 = 0. For an axis along z it
    // vanishes and could not be normalised, so the x axis takes its place.
    double e1[3] = {d[1], -d[0], 0.0};
    if (std::hypot(e1[0], e1[1]) < 1e-6) e1[0] = 1.0, e1[1] = 0.0;
    const double l = std::sqrt(e1[0] * e1[0] + e1[1] * e1[1] + e1[2] * e1[2]);
    for (double& c : e1)
        c /= l;
    // The cross product of the axis and e1. Both are unit vectors at right angles, so e2 needs no
    // normalising; this relies on the frame's axis being of unit length.
    const double e2[3] = {d[1] * e1[2] - d[2] * e1[1], d[2] * e1[0] - d[0] * e1[2],
                          d[0] * e1[1] - d[1] * e1[0]};
    std::vector<double> xyz;
    for (int i = 0; i < n; ++i) {
        // Heights are uniform, so the points lie denser per area near the apex, where the circles
        // are small.
        const double z = z0 + (z1 - z0) * unit(random);
        const double phi = sweep * unit(random);
        // The noise is added to the radius, perpendicular to the axis and not to the surface,
        // which is why the expected rms below carries a cosine.
        const double r = z * std::tan(angle) + gauss(random);
        for (int k = 0; k < 3; ++k)
            xyz.push_back(f.apex[k] + z * d[k] +
                          r * (std::cos(phi) * e1[k] + std::sin(phi) * e2[k]));
    }
    return xyz;
}

// The angle in degrees between two unit vectors. Rounding can lift the product of nearly equal
// vectors just above 1, where acos gives NaN, hence the cap. The sign counts: an axis pointing the
// wrong way comes out near 180, not 0.
double angleOf(const double* a, const double* b) {
    const double c = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    return std::acos(std::min(1.0, c)) / kDegree;
}

TEST(LeastSquaresCone, WholeAndPartialConesComeBack) {
    const double s = 1.0 / std::sqrt(3.0);
    struct Case {
        const char* name;
        Frame frame;
        double angle, z0, z1, sweep, noise;
    };
    // The moved apex, the partial sweep of 120 degrees and the axis along -z each test a different
    // part of the answer; the half angles run from 8 to 65 degrees.
    const Case cases[] = {
        {"whole upright",
         {{0, 0, 0}, {0, 0, 1}},
         30 * kDegree,
         0.4,
         1.2,
         2 * std::numbers::pi,
         0.002},
        {"tilted, moved",
         {{5, -2, 7}, {s, s, s}},
         20 * kDegree,
         1.0,
         3.0,
         2 * std::numbers::pi,
         0.005},
        {"a third of it",
         {{1, 2, 3}, {0, 1, 0}},
         35 * kDegree,
         0.5,
         1.5,
         2 * std::numbers::pi / 3,
         0.002},
        {"narrow", {{0, 0, 0}, {1, 0, 0}}, 8 * kDegree, 2.0, 6.0, 2 * std::numbers::pi, 0.002},
        {"wide", {{0, 0, 0}, {0, 0, -1}}, 65 * kDegree, 0.3, 1.0, 2 * std::numbers::pi, 0.002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> xyz =
            conePoints(3000, c.frame, c.angle, c.z0, c.z1, c.sweep, c.noise, 7);
        ConeFitResult cone;
        // A failing ASSERT leaves the whole test, so the cases after it do not run.
        ASSERT_EQ(fitLeastSquaresCone(xyz, true, cone), 0);
        EXPECT_NEAR(cone.halfAngle / kDegree, c.angle / kDegree, 0.5);
        EXPECT_LT(angleOf(cone.axis, c.frame.axis), 1.0) << "the axis turns towards the points";
        // The radius at the far end. The apex may be off by 5% of the larger of this and the far
        // height: for "wide" the radius 1.0 * tan(65) = 2.14 rules and allows 0.107, for "narrow"
        // the height 6 allows 0.3.
        const double size = c.z1 * std::tan(c.angle);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(cone.apex[k], c.frame.apex[k], 0.05 * std::max(size, c.z1));
        // The noise runs across the axis: the distances are cos(angle) of it.
        EXPECT_NEAR(cone.rms, c.noise * std::cos(c.angle), 0.3 * c.noise);
    }
}

TEST(LeastSquaresCone, PlanesCylindersAndFewPointsAreNoCone) {
    std::mt19937 random(3);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::normal_distribution<double> gauss(0.0, 0.001);
    // The factor switches the noise off or on: exact shapes first, then the same kinds with a
    // deviation of 0.001. Both must be refused.
    for (const double noise : {0.0, 1.0}) {
        SCOPED_TRACE(noise);
        std::vector<double> plane, cylinder;
        for (int i = 0; i < 2000; ++i) {
            // Braced lists are evaluated from left to right, so the order of the random draws is
            // fixed, which it would not be for function arguments.
            plane.insert(plane.end(), {unit(random), unit(random), noise * gauss(random)});
            const double phi = 2 * std::numbers::pi * unit(random);
            const double r = 0.3 + noise * gauss(random);
            cylinder.insert(cylinder.end(), {r * std::cos(phi), r * std::sin(phi), unit(random)});
        }
        ConeFitResult cone;
        // A marker value: it must still be there after both refusals, which shows that a failed
        // fit writes no half angle.
        cone.halfAngle = 0.25;
        EXPECT_EQ(fitLeastSquaresCone(plane, true, cone), -2);
        EXPECT_EQ(fitLeastSquaresCone(cylinder, true, cone), -2);
        EXPECT_EQ(cone.halfAngle, 0.25);
    }
    ConeFitResult cone;
    cone.halfAngle = 0.25;
    // Three doubles make a point: 15 are five points, too few (-1); 30 are ten, enough to try, but
    // all in one place and so no cone (-2).
    EXPECT_EQ(fitLeastSquaresCone(std::vector<double>(15, 1.0), true, cone), -1);
    EXPECT_EQ(fitLeastSquaresCone(std::vector<double>(30, 1.0), true, cone), -2) << "coincident";
    EXPECT_EQ(cone.halfAngle, 0.25) << "failures leave the result alone";
}

class StandInRegionFitterTest : public PagedTest {};

TEST_F(StandInRegionFitterTest, FitsTheSetsUnmaskedPointsThroughTheHandler) {
    const Frame frame{{0, 0, 0}, {0, 0, 1}};
    std::vector<double> xyz =
        conePoints(2000, frame, 25 * kDegree, 0.5, 1.5, 2 * std::numbers::pi, 0.001, 9);
    // 200 far-off points, masked.
    for (int i = 0; i < 200; ++i)
        xyz.insert(xyz.end(), {10.0 + i, 3.0, -4.0});
    // Point numbers start at 1: the cone's points are 1 to 2000 and the far-off ones 2001 to 2200.
    FloatPArray points;
    for (std::size_t i = 0; i < xyz.size(); i += 3)
        points.appendDoubles(&xyz[i]);
    const int n = points.size();
    // One bit more than there are points, because bit n must exist and bit 0 stands for no point.
    BitVector mask(n + 1);
    // Both ends of the range are included, so this masks exactly the 200 far-off points.
    mask.setRange(2001, n);
    StandInRegionHandler handler;
    handler.init(&points, 0, 0, nullptr, 0, &mask);
    BitVector all(n + 1);
    all.setRange(1, n);
    NaxDSRSetBV set(&all);
    ASSERT_TRUE(handler.initRegion(&set, 1));
    EXPECT_EQ(handler.regionCount(), 1);
    // The region still counts the masked points. The mask takes effect when a position is read, as
    // the next check shows.
    EXPECT_EQ(handler.regionMembers(1)->getNumSet(), n);
    double p[3];
    EXPECT_FALSE(handler.position(2001, p)) << "masked";
    EXPECT_FALSE(handler.normal(1, p)) << "no normals";

    StandInRegionFitter fitter;
    NaxVector apex, axis;
    double angle = 0.0, rms = 0.0;
    EXPECT_EQ(fitter.fitCone(&set, 1, 1, -100, -100, apex, axis, angle, rms), -1) << "unbound";
    fitter.bind(&handler);
    // The two -100 arguments leave the angle unbounded below and above. Had the masked points been
    // read, they would pull the cone far from its 25 degrees.
    ASSERT_EQ(fitter.fitCone(&set, 1, 1, -100, -100, apex, axis, angle, rms), 0);
    EXPECT_NEAR(angle / kDegree, 25.0, 0.5);
    EXPECT_NEAR(axis.z, 1.0, 1e-3);
    EXPECT_NEAR(apex.length(), 0.0, 0.02);
    // Reset so that the last check can tell whether a refused fit wrote to it.
    angle = 0.0;
    // The cone has 25 degrees: a lower bound of 30 refuses it, and so does an upper bound of 20 in
    // the next call.
    EXPECT_EQ(fitter.fitCone(&set, 1, 1, 30.0, -100, apex, axis, angle, rms), -3);
    EXPECT_EQ(fitter.fitCone(&set, 1, 1, -100, 20.0, apex, axis, angle, rms), -3);
    EXPECT_EQ(angle, 0.0);
}

}  // namespace
