// The stand-in host's surface-patch service: a plane is reproduced exactly,
// far from the origin too; a smooth bicubic patch is followed from dense
// samples; across a hole the patch bends as the surface around it does
// (where a membrane flattens it); the control net and the refusals.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "frame/iptr.h"
#include "geometry/nax_vector.h"
#include "host/services/stand_in_nurb_utils.h"
#include "host_api/itq_nurb_surface.h"

namespace {

constexpr double kHoleFillerWeights[3] = {0.0, 0.4, 1.0};

struct Samples {
    std::vector<NaxVector> points;
    std::vector<double> u, v;
    void add(double a, double b, const NaxVector& p) {
        u.push_back(a);
        v.push_back(b);
        points.push_back(p);
    }
    int size() const { return static_cast<int>(points.size()); }
};

// Samples of f over [0, 1]^2 at n x n jittered positions, leaving out those
// for which `skip` holds.
template <class F, class Skip>
Samples sampled(F f, int n, Skip skip) {
    Samples s;
    std::mt19937 random(3);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double a = std::clamp((i + 0.5 + jitter(random)) / n, 0.0, 1.0);
            const double b = std::clamp((j + 0.5 + jitter(random)) / n, 0.0, 1.0);
            if (!skip(a, b)) s.add(a, b, f(a, b));
        }
    return s;
}

IPtr<ITQNurbSurface> fit(const Samples& s, int controls, double tolerance,
                         const double* weights = kHoleFillerWeights) {
    IPtr<StandInNurbUtils> service(new StandInNurbUtils);
    return service->fitSurface(s.points.data(), s.size(), s.u.data(), s.v.data(), controls, 3,
                               controls, 3, tolerance, weights, nullptr, nullptr);
}

// The largest distance between the patch and f over a grid of [0, 1]^2
// (only where `where` holds).
template <class F, class Where>
double worstDistance(const ITQNurbSurface& patch, F f, Where where) {
    double worst = 0.0;
    for (int i = 0; i <= 50; ++i)
        for (int j = 0; j <= 50; ++j) {
            const double a = i / 50.0, b = j / 50.0;
            if (!where(a, b)) continue;
            NaxVector p, n;
            patch.evaluate(a, b, p, n);
            worst = std::max(worst, (p - f(a, b)).length());
        }
    return worst;
}

const auto everywhere = [](double, double) { return true; };
const auto nowhere = [](double, double) { return false; };

TEST(StandInNurbUtils, PlanesAreReproducedExactlyEvenFarFromTheOrigin) {
    const NaxVector e1 = NaxVector(0.6, 0.8, 0.0), e2 = NaxVector(0.48, -0.36, 0.8);
    const NaxVector normal(0.64, -0.48, -0.6);  // e1 x e2
    for (const NaxVector origin : {NaxVector(0, 0, 0), NaxVector(4.0e5, -2.5e5, 1.2e3)}) {
        const auto plane = [&](double a, double b) {
            return NaxVector(origin.x + 3 * a * e1.x + 2 * b * e2.x,
                             origin.y + 3 * a * e1.y + 2 * b * e2.y,
                             origin.z + 3 * a * e1.z + 2 * b * e2.z);
        };
        // With a hole in the middle, so that the bending term decides there.
        const Samples s = sampled(
            plane, 30, [](double a, double b) { return std::hypot(a - 0.5, b - 0.5) < 0.25; });
        for (int controls : {10, 20}) {
            IPtr<ITQNurbSurface> patch = fit(s, controls, controls == 10 ? 1e-5 : 1e-6);
            ASSERT_TRUE(patch);
            double worst = 0.0, worstNormal = 0.0;
            for (int i = 0; i <= 40; ++i)
                for (int j = 0; j <= 40; ++j) {
                    NaxVector p, n;
                    patch->evaluate(i / 40.0, j / 40.0, p, n);
                    const NaxVector d = p - origin;
                    worst =
                        std::max(worst, std::abs(d.x * normal.x + d.y * normal.y + d.z * normal.z));
                    worstNormal =
                        std::max(worstNormal,
                                 1.0 - std::abs(n.x * normal.x + n.y * normal.y + n.z * normal.z));
                }
            const double scale = 1.0 + origin.length();
            EXPECT_LT(worst, 1e-12 * scale) << controls;
            EXPECT_LT(worstNormal, 1e-12) << controls;
            const NaxVector corner = patch->controlPoint(patch->rowCount() - 1, 0) - origin;
            EXPECT_LT(std::abs(corner.x * normal.x + corner.y * normal.y + corner.z * normal.z),
                      1e-12 * scale);
        }
    }
}

TEST(StandInNurbUtils, DenseSamplesOfASmoothBicubicAreFollowedClosely) {
    // A patch of size 2 whose height is a bicubic in u and v (terms up to
    // u^3 v^3, beyond the cubics the fit bends towards).
    const auto bicubic = [](double a, double b) {
        const double h = 0.3 * a * a * a - 0.4 * a * b * b + 0.25 * a * a * b + 0.2 * b * b * b -
                         0.3 * a * b + 0.1 * b + 0.5 * a * a * b * b - 0.6 * a * a * a * b * b * b +
                         0.3 * a * a * a * b;
        return NaxVector(2 * a, 2 * b, 2 * h);
    };
    const Samples s = sampled(bicubic, 100, nowhere);
    // Inside the square (where a hole filler's hole lies: its points ring
    // the hole) the patch follows the surface within 1e-3 of its size; the
    // bending shows only in a strip along the square's edges.
    const auto inside = [](double a, double b) { return a > 0.1 && a < 0.9 && b > 0.1 && b < 0.9; };
    for (int controls : {10, 20}) {
        IPtr<ITQNurbSurface> patch = fit(s, controls, controls == 10 ? 1e-5 : 1e-6);
        ASSERT_TRUE(patch);
        EXPECT_LT(worstDistance(*patch, bicubic, inside), 1e-3 * 2) << controls;
        EXPECT_LT(worstDistance(*patch, bicubic, everywhere), 2e-2 * 2) << controls;
    }
    // A cubic is the bending's own prior: followed exactly.
    const auto cubic = [](double a, double b) {
        return NaxVector(2 * a, 2 * b,
                         0.6 * a * a * a - 0.8 * a * b * b + 0.5 * a * a * b - 0.6 * a * b);
    };
    IPtr<ITQNurbSurface> patch = fit(sampled(cubic, 40, nowhere), 10, 1e-5);
    ASSERT_TRUE(patch);
    EXPECT_LT(worstDistance(*patch, cubic, everywhere), 1e-9);
}

TEST(StandInNurbUtils, AcrossAHoleThePatchBendsAsTheSurfaceAroundIt) {
    // A sphere cap of radius 1 seen from above, 0.6 across, with a hole of
    // 0.3 in the middle.
    const auto cap = [](double a, double b) {
        const double x = 0.6 * (a - 0.5), y = 0.6 * (b - 0.5);
        return NaxVector(x, y, std::sqrt(1.0 - x * x - y * y));
    };
    const auto inHole = [](double a, double b) { return std::hypot(a - 0.5, b - 0.5) < 0.25; };
    const Samples s = sampled(cap, 60, inHole);
    IPtr<ITQNurbSurface> bending = fit(s, 10, 1e-5);
    ASSERT_TRUE(bending);
    const double overHole = worstDistance(*bending, cap, inHole);
    EXPECT_LT(overHole, 2e-4) << "0.02 % of the radius";
    // A membrane instead pulls the patch flat over the hole: the cap's
    // sagitta there is about 0.011.
    const double membraneWeights[3] = {1.0, 0.0, 1.0};
    IPtr<ITQNurbSurface> membrane = fit(s, 10, 1e-5, membraneWeights);
    ASSERT_TRUE(membrane);
    EXPECT_GT(worstDistance(*membrane, cap, inHole), 10 * overHole);
}

TEST(StandInNurbUtils, TheControlNetAndWhatIsRefused) {
    const auto flat = [](double a, double b) { return NaxVector(a, b, 0.0); };
    Samples s = sampled(flat, 10, nowhere);
    IPtr<StandInNurbUtils> service(new StandInNurbUtils);
    IPtr<ITQNurbSurface> patch = service->fitSurface(
        s.points.data(), s.size(), s.u.data(), s.v.data(), 6, 3, 4, 5, 1e-5, nullptr, nullptr,
        nullptr);  // degree 5 with 4 control points is taken as 3
    ASSERT_TRUE(patch);
    EXPECT_EQ(patch->rowCount(), 6);
    EXPECT_EQ(patch->rowLength(0), 4);
    EXPECT_EQ(patch->rowLength(6), 0);
    EXPECT_EQ(patch->controlPoint(0, 4), NaxVector());
    EXPECT_NEAR(patch->controlPoint(5, 3).x, 1.0, 1e-9);
    EXPECT_NEAR(patch->controlPoint(5, 3).y, 1.0, 1e-9);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        int count, uCount, uDegree;
        double tolerance;
        double weights[3];
        double brokenU;
        double brokenX;
    };
    const Case cases[] = {
        {"no points", 0, 10, 3, 1e-5, {0, 0.4, 1}, 0.5, 0.0},
        {"one control point", 100, 1, 3, 1e-5, {0, 0.4, 1}, 0.5, 0.0},
        {"degree 0", 100, 10, 0, 1e-5, {0, 0.4, 1}, 0.5, 0.0},
        {"negative tolerance", 100, 10, 3, -1e-5, {0, 0.4, 1}, 0.5, 0.0},
        {"no weight on the points", 100, 10, 3, 1e-5, {0, 0.4, 0}, 0.5, 0.0},
        {"negative weight", 100, 10, 3, 1e-5, {-1, 0.4, 1}, 0.5, 0.0},
        {"a parameter not a number", 100, 10, 3, 1e-5, {0, 0.4, 1}, nan, 0.0},
        {"a coordinate not a number", 100, 10, 3, 1e-5, {0, 0.4, 1}, 0.5, nan},
        {"an infinite coordinate",
         100,
         10,
         3,
         1e-5,
         {0, 0.4, 1},
         0.5,
         std::numeric_limits<double>::infinity()},
    };
    for (const Case& c : cases) {
        Samples broken = s;
        broken.u[7] = c.brokenU;
        broken.points[9].x += c.brokenX;
        EXPECT_EQ(service->fitSurface(broken.points.data(), c.count, broken.u.data(),
                                      broken.v.data(), c.uCount, c.uDegree, 10, 3, c.tolerance,
                                      c.weights, nullptr, nullptr),
                  nullptr)
            << c.what;
    }
    EXPECT_EQ(service->fitSurface(nullptr, 10, s.u.data(), s.v.data(), 10, 3, 10, 3, 1e-5, nullptr,
                                  nullptr, nullptr),
              nullptr);
}

}  // namespace
