// The component modifier over the stand-in host's point set, octree and
// fitter: a noisy plane patch flattened onto its plane, a noisy half
// cylinder projected onto its cylinder (centre, axis and radius against the
// truth, unit normals turned like the old ones, a point on the axis left
// alone; the same at any thread count), a flat patch refused as a
// cylinder, points that span no plane refused by both fits, and a cancel
// that ends the cylinder fit with nothing moved.

#include "modifiers/complex0d_component_modifier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "data/points/typed_p_arrays.h"
#include "geometry/plane.h"
#include "host/services/stand_in_progress.h"
#include "host_api/inax_progress.h"
#include "modifier_fakes.h"
#include "runtime/bit_vector.h"
#include "runtime/fit_records.h"
#include "runtime/thread_seam.h"

namespace {

// Points and normals in double arrays, and the selection of all of them.
struct Patch {
    std::unique_ptr<DoublePArray> points = std::make_unique<DoublePArray>(16);
    std::unique_ptr<DoublePArray> normals = std::make_unique<DoublePArray>(16);
    BitVector selection{10};

    void add(const NaxVector& p, const NaxVector& n) {
        points->appendXYZ(p.x, p.y, p.z);
        normals->appendXYZ(n.x, n.y, n.z);
        selection.set(points->size());
    }
    int size() const { return points->size(); }
    NaxVector point(int i) const {
        double p[3];
        points->getDoubles(i, p);
        return {p[0], p[1], p[2]};
    }
    NaxVector normal(int i) const {
        double p[3];
        normals->getDoubles(i, p);
        return {p[0], p[1], p[2]};
    }
    std::vector<double> all() const {
        std::vector<double> out;
        for (int i = 1; i <= size(); ++i) {
            const NaxVector p = point(i), n = normal(i);
            out.insert(out.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
        }
        return out;
    }
};

// A unit direction near `n`, tilted by noise (radians).
NaxVector jittered(const NaxVector& n, std::mt19937& random, double noise) {
    std::normal_distribution<double> g(0.0, noise);
    return (n + NaxVector(g(random), g(random), g(random))).normalized();
}

// A frame: the unit axis and two unit directions across it.
struct Frame {
    NaxVector axis, u, v;
};
Frame frameAbout(const NaxVector& axis) {
    Frame f;
    f.axis = axis.normalized();
    f.u = f.axis.anyPerpendicular().normalized();
    f.v = f.axis.cross(f.u).normalized();
    return f;
}

// A noisy square patch of a plane through `origin` with normal `n`, normals
// noisy too.
Patch planePatch(const NaxVector& origin, const NaxVector& n, double side, int perSide,
                 double noise, unsigned seed) {
    Patch patch;
    std::mt19937 random(seed);
    std::normal_distribution<double> g(0.0, noise);
    const Frame f = frameAbout(n);
    for (int a = 0; a < perSide; ++a)
        for (int b = 0; b < perSide; ++b) {
            const double s = side * a / (perSide - 1), t = side * b / (perSide - 1);
            patch.add(origin + f.u * s + f.v * t + f.axis * g(random),
                      jittered(f.axis, random, 0.1));
        }
    return patch;
}

// A noisy half cylinder of radius r about the axis through `base`, height h,
// with noisy outward normals.
Patch halfCylinder(const NaxVector& base, const NaxVector& axis, double r, double h, int around,
                   int along, double noise, unsigned seed) {
    Patch patch;
    std::mt19937 random(seed);
    std::normal_distribution<double> g(0.0, noise);
    const Frame f = frameAbout(axis);
    for (int k = 0; k < along; ++k)
        for (int j = 0; j < around; ++j) {
            const double phi = std::numbers::pi * (j + 0.5 * (k % 2)) / around;
            const NaxVector out = f.u * std::cos(phi) + f.v * std::sin(phi);
            patch.add(base + f.axis * (h * k / (along - 1)) + out * (r + g(random)),
                      jittered(out, random, 0.1));
        }
    return patch;
}

double angleDegrees(const NaxVector& a, const NaxVector& b) {
    const double c = std::fabs(dotProduct(a.normalized(), b.normalized()));
    return std::acos(std::min(c, 1.0)) * 180.0 / std::numbers::pi;
}

class ComponentModifierTest : public ModifierTest {};

TEST_F(ComponentModifierTest, APlanePatchEndsOnItsPlaneWithNormalsTurnedLikeTheOldOnes) {
    const NaxVector n = NaxVector(0.3, -0.2, 1.0).normalized();
    Patch patch = planePatch(NaxVector(10.0, -4.0, 2.5), n, 2.0, 25, 0.01, 7);
    Complex0D_ComponentModifier modifier;

    // Reporting only.
    const std::vector<double> before = patch.all();
    Plane reported;
    ASSERT_TRUE(modifier.projectToPlane(patch.points.get(), patch.normals.get(), &patch.selection,
                                        &reported, false));
    EXPECT_EQ(patch.all(), before);
    EXPECT_LT(angleDegrees(reported.normal(), n), 0.5);

    // An old normal across the plane (dot product exactly 0) gets -n.
    const NaxVector r = reported.normal();
    const NaxVector across(r.y, -r.x, 0.0);
    patch.normals->setXYZ(5, across.x, across.y, across.z);
    const std::vector<double> old = patch.all();

    Plane plane;
    ASSERT_TRUE(modifier.projectToPlane(patch.points.get(), patch.normals.get(), &patch.selection,
                                        &plane, true));
    EXPECT_EQ(plane, reported);
    const NaxVector m = plane.normal();
    for (int i = 1; i <= patch.size(); ++i) {
        ASSERT_NEAR(plane.signedDistance(patch.point(i)), 0.0, 1e-12) << i;
        const NaxVector was(old[6 * (i - 1) + 3], old[6 * (i - 1) + 4], old[6 * (i - 1) + 5]);
        const NaxVector expected = dotProduct(was, m) > 0.0 ? m : m.negated();
        ASSERT_EQ(patch.normal(i), expected) << i;
    }
    EXPECT_EQ(patch.normal(5), m.negated());
}

TEST_F(ComponentModifierTest, AHalfCylinderEndsOnItsCylinderWithUnitRadialNormals) {
    const NaxVector axis = NaxVector(0.2, 1.0, 0.3).normalized();
    const NaxVector base(1.0, 2.0, -3.0);
    Patch patch = halfCylinder(base, axis, 0.5, 2.0, 40, 30, 0.005, 11);
    Complex0D_ComponentModifier modifier;

    // A point placed exactly on the fitted axis: moved onto the centre the
    // fit finds with it, until that centre is the point itself.
    patch.add(base + axis, axis);
    const int onAxis = patch.size();
    CircleRecord fitted;
    bool fixed = false;
    for (int round = 0; round < 30 && !fixed; ++round) {
        ASSERT_TRUE(modifier.projectToCylinder(patch.points.get(), patch.normals.get(),
                                               &patch.selection, &fitted, false));
        fixed = patch.point(onAxis) == fitted.center;
        patch.points->setXYZ(onAxis, fitted.center.x, fitted.center.y, fitted.center.z);
    }
    ASSERT_TRUE(fixed);
    const std::vector<double> old = patch.all();

    CircleRecord cylinder;
    ASSERT_TRUE(modifier.projectToCylinder(patch.points.get(), patch.normals.get(),
                                           &patch.selection, &cylinder, true));
    EXPECT_LT(angleDegrees(cylinder.normal, axis), 0.5);
    EXPECT_NEAR(cylinder.radius, 0.5, 0.005);
    // The axis passes near the true one.
    const NaxVector offAxis = (cylinder.center - base).perpendicularPart(axis);
    EXPECT_LT(offAxis.length(), 0.01);

    const NaxVector a = cylinder.normal.normalized();
    double lo = 1e300, hi = -1e300;
    for (int i = 1; i <= patch.size(); ++i) {
        const NaxVector was(old[6 * (i - 1) + 3], old[6 * (i - 1) + 4], old[6 * (i - 1) + 5]);
        if (i == onAxis) {
            EXPECT_EQ(patch.point(i), cylinder.center);
            EXPECT_EQ(patch.normal(i), was);
            continue;
        }
        const NaxVector w = patch.point(i) - cylinder.center;
        const NaxVector radial = w - a * dotProduct(w, a);
        const double d = radial.length();
        lo = std::min(lo, d);
        hi = std::max(hi, d);
        const NaxVector normal = patch.normal(i);
        ASSERT_NEAR(normal.length(), 1.0, 1e-12) << i;
        ASSERT_LT(normal.cross(radial / d).length(), 1e-12) << i;
        ASSERT_GT(dotProduct(normal, was), 0.0) << i;
    }
    EXPECT_LT(hi - lo, 1e-9);
    EXPECT_NEAR(lo, cylinder.radius, 1e-9);
}

// The Gauss map's normals come from the thread pool: the same cylinder and
// the same projected points on one thread and on eight.
TEST_F(ComponentModifierTest, TheSameCylinderOnOneAndEightThreads) {
    std::vector<double> results[2];
    CircleRecord cylinders[2];
    for (const int threads : {1, 8}) {
        Patch patch =
            halfCylinder(NaxVector(0, 0, 0), NaxVector(1, 0, 0.2), 0.5, 2.0, 60, 40, 0.02, 5);
        thread_seam::setProcessorCount(threads);
        const int k = threads == 1 ? 0 : 1;
        EXPECT_TRUE(Complex0D_ComponentModifier().projectToCylinder(
            patch.points.get(), patch.normals.get(), &patch.selection, &cylinders[k], true));
        thread_seam::restore();
        results[k] = patch.all();
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(cylinders[0].center, cylinders[1].center);
    EXPECT_EQ(cylinders[0].normal, cylinders[1].normal);
    EXPECT_EQ(cylinders[0].radius, cylinders[1].radius);
}

// The Gauss map reports to the host's progress service with cancel
// checking: a cancel answered at its first report (one thread: the reports
// come in order) ends the cylinder fit there, and one that came while the
// octree was built (which reports nothing) ends it before the Gauss map;
// either way the fit answers false with nothing moved and no cylinder.
TEST_F(ComponentModifierTest, ACancelEndsTheCylinderFitWithNothingMoved) {
    struct Case {
        const char* name;
        bool beforeTheMap;
        int updates;  // the reports the run made
    };
    for (const Case& c : {Case{"at the first report", false, 1}, Case{"before the map", true, 0}}) {
        SCOPED_TRACE(c.name);
        // 2400 points: reports after 1024 and 2048 of them.
        Patch patch =
            halfCylinder(NaxVector(0, 0, 0), NaxVector(1, 0, 0.2), 0.5, 2.0, 60, 40, 0.02, 5);
        const std::vector<double> before = patch.all();
        auto* progress = new StandInProgress;
        ASSERT_TRUE(host().addService(INaxProgress::kInterfaceName, progress));
        if (c.beforeTheMap)
            progress->cancel();
        else
            progress->cancelAtUpdate(1);
        thread_seam::setProcessorCount(1);
        CircleRecord cylinder;
        cylinder.radius = -7.0;
        EXPECT_FALSE(Complex0D_ComponentModifier().projectToCylinder(
            patch.points.get(), patch.normals.get(), &patch.selection, &cylinder, true));
        thread_seam::restore();
        EXPECT_EQ(patch.all(), before);
        EXPECT_EQ(cylinder.radius, -7.0);
        EXPECT_EQ(progress->updateCount(), c.updates);
    }
}

TEST_F(ComponentModifierTest, AFlatPatchIsNoCylinder) {
    Patch patch = planePatch(NaxVector(0.0, 0.0, 0.0), NaxVector(0.0, 0.0, 1.0), 1.0, 30, 0.002, 3);
    const std::vector<double> before = patch.all();
    CircleRecord cylinder;
    cylinder.radius = -7.0;
    Complex0D_ComponentModifier modifier;
    EXPECT_FALSE(modifier.projectToCylinder(patch.points.get(), patch.normals.get(),
                                            &patch.selection, &cylinder, true));
    EXPECT_EQ(patch.all(), before);
    EXPECT_EQ(cylinder.radius, -7.0);
}

// Two points, points on one line (along a tilted line far from the
// origin, as 500 scanned points of an edge) and points all at one place
// span no plane: both fits refuse and nothing moves.
TEST_F(ComponentModifierTest, PointsThatSpanNoPlaneFitNoPlane) {
    const NaxVector start(1000.1, -2000.2, 300.3);
    const NaxVector along = NaxVector(0.3, -0.2, 0.7).normalized();
    Patch two, line, one;
    two.add(NaxVector(0, 0, 0), NaxVector(0, 0, 1));
    two.add(NaxVector(1, 0, 0), NaxVector(0, 0, 1));
    for (int i = 0; i < 500; ++i)
        line.add(start + along * (0.002 * i), NaxVector(0, 0, 1));
    for (int i = 0; i < 20; ++i)
        one.add(start, NaxVector(0, 0, 1));
    struct Case {
        const char* name;
        Patch* patch;
    };
    for (const Case& c :
         {Case{"two points", &two}, Case{"a line", &line}, Case{"one place", &one}}) {
        const std::vector<double> before = c.patch->all();
        Complex0D_ComponentModifier modifier;
        Plane plane(NaxVector(0, 0, 1), 7.0);
        EXPECT_FALSE(modifier.projectToPlane(c.patch->points.get(), c.patch->normals.get(),
                                             &c.patch->selection, &plane, true))
            << c.name;
        EXPECT_EQ(plane, Plane(NaxVector(0, 0, 1), 7.0)) << c.name;
        EXPECT_FALSE(modifier.projectToCylinder(c.patch->points.get(), c.patch->normals.get(),
                                                &c.patch->selection, nullptr, true))
            << c.name;
        EXPECT_EQ(c.patch->all(), before) << c.name;
    }
}

// A narrow strip (1 by 0.001) is still a plane: flattened onto it.
TEST_F(ComponentModifierTest, ANarrowStripIsStillAPlane) {
    Patch strip;
    std::mt19937 random(5);
    std::normal_distribution<double> g(0.0, 1e-5);
    for (int i = 0; i < 200; ++i)
        strip.add(NaxVector(0.005 * i, 0.001 * (i % 2), g(random)), NaxVector(0, 0, 1));
    Plane plane;
    ASSERT_TRUE(Complex0D_ComponentModifier().projectToPlane(
        strip.points.get(), strip.normals.get(), &strip.selection, &plane, true));
    for (int i = 1; i <= strip.size(); ++i)
        ASSERT_NEAR(plane.signedDistance(strip.point(i)), 0.0, 1e-12) << i;
}

}  // namespace
