// The component finder over the stand-in host: a seeded scene (three planes
// of a box corner, a cylinder, a cone, a sphere and two spherical targets,
// noise 0.2 % of each shape's size) searched the way the host's workflow
// does it; the passes and modes on small fixtures; the per-point passes
// alike on 1 and 8 threads.

#include "analysis/complex0d_component_finder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>

#include "data/points/typed_p_arrays.h"
#include "host/points/stand_in_point_groups.h"
#include "host_api/icomplex0d.h"
#include "host_api/ioctree.h"
#include "modifiers/host_object.h"
#include "runtime/bit_vector.h"
#include "runtime/thread_seam.h"
#include "support/normal_shapes.h"
#include "support/paged_fixture.h"
#include "support/temp_files.h"

namespace {

constexpr double kNoise = 0.002;
constexpr double kDegree = std::numbers::pi / 180.0;

// The scene's parts, as 1-based point ranges.
struct Part {
    int first;
    int last;
};

struct Scene {
    NormalShape shape;
    Part planes[3];
    Part cylinder, cone, sphere, targets[2];
};

Part append(Scene& scene, const NormalShape& part, double dx, double dy, double dz) {
    const int first = scene.shape.size() + 1;
    scene.shape.add(part, dx, dy, dz);
    return {first, scene.shape.size()};
}

Scene componentScene() {
    Scene s;
    const NormalShape floor = planeShape(3000, 1.0, kNoise, 11);
    s.planes[0] = append(s, floor, 0, 0, 0);                                                // z = 0
    s.planes[1] = append(s, planeShape(3000, 1.0, kNoise, 12).permuted(2, 0, 1), 0, 0, 0);  // x = 0
    s.planes[2] = append(s, planeShape(3000, 1.0, kNoise, 13).permuted(1, 2, 0), 0, 0, 0);  // y = 0
    s.cylinder = append(s, cylinderShape(3000, 0.3, 1.2, kNoise, 14), 3.0, 0.0, 0.0);
    s.cone = append(s, coneShape(3000, 30.0 * kDegree, 0.4, 1.2, kNoise, 15), 0.0, 3.0, 0.0);
    s.sphere = append(s, sphereShape(3000, 0.4, 0.0, 0.0, 0.0, kNoise, 16), 3.0, 3.0, 0.6);
    s.targets[0] = append(s, sphereShape(600, 0.08, 0.0, 0.0, 0.0, kNoise, 17), 1.6, -1.2, 0.2);
    s.targets[1] = append(s, sphereShape(600, 0.08, 0.0, 0.0, 0.0, kNoise, 18), 2.4, -1.2, 0.2);
    return s;
}

BitVector setOf(Part part, int n) {
    BitVector bits(n + 1);
    bits.setRange(part.first, part.last);
    return bits;
}

BitVector allOf(int n) {
    BitVector bits(n + 1);
    bits.setRange(1, n);
    return bits;
}

// The share of the set's members that lie in the part.
double shareIn(const BitVector& set, Part part) {
    int in = 0;
    set.forEachMember(1, [&](int i) {
        in += i >= part.first && i <= part.last;
        return true;
    });
    return set.getNumSet() ? double(in) / set.getNumSet() : 0.0;
}

double angleBetween(const NaxVector& a, const NaxVector& b) {
    const double c = std::fabs(dotProduct(a, b)) / (a.length() * b.length());
    return std::acos(std::min(c, 1.0)) / kDegree;
}

class ComponentFinderTest : public PagedTest {
protected:
    void TearDown() override {
        thread_seam::restore();
        finder_.reset();
        set_.release();
        points_.reset();
        PagedTest::TearDown();
    }

    // The finder over the shape's points; the points of `excluded` (when
    // given) are left out of the point set, as deleted points are.
    Complex0D_ComponentFinder& finderOver(const NormalShape& shape,
                                          INaxRegionHandler* handler = nullptr,
                                          const BitVector* excluded = nullptr) {
        finder_.reset();
        set_.release();
        points_.reset(pointArrayOf(shape));
        excluded_ = excluded ? *excluded : BitVector(shape.size() + 1);
        set_ = newHostObject<IComplex0D>();
        set_->init(points_.get(), &excluded_, nullptr, 0);
        finder_ = std::make_unique<Complex0D_ComponentFinder>(set_.get(), handler);
        return *finder_;
    }

    std::unique_ptr<FloatPArray> points_;
    BitVector excluded_;
    IPtr<IComplex0D> set_;
    std::unique_ptr<Complex0D_ComponentFinder> finder_;
};

TEST_F(ComponentFinderTest, SceneSearchesFindThePlanesTheCylinderAndTheSpheres) {
    const Scene scene = componentScene();
    const int n = scene.shape.size();
    StandInPointGroups groups;
    Complex0D_ComponentFinder& f = finderOver(scene.shape, &groups);
    BitVector work = allOf(n);
    EXPECT_EQ(f.init(&work, nullptr), 0);
    EXPECT_EQ(f.level(), 2) << "seven shapes never fall into 13 pieces";

    // Planes: the points of dense normals, then the plane search.
    f.beginPlaneSearch(&work);
    f.computeMeasureMax();
    BitVector dense;
    f.selectByMeasure(&dense, 0.5);
    ASSERT_EQ(f.findPlanes(0.1, 0.01), 3);
    const NaxVector axes[3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    for (int i = 1; i <= 3; ++i) {
        const BitVector& plane = *f.planes()[i];
        int part = -1;
        for (int k = 0; k < 3; ++k)
            if (shareIn(plane, scene.planes[k]) > 0.99) part = k;
        ASSERT_GE(part, 0) << "plane " << i;
        EXPECT_GT(plane.getNumSet(), 2900);
        EXPECT_LT(angleBetween(f.planeParams()[i].normal(), axes[part]), 1.0);
    }
    EXPECT_TRUE(f.addPlaneRegions());
    EXPECT_EQ(groups.regionCount(), 3);
    BitVector inPlanes(*f.planes()[1]);
    inPlanes |= *f.planes()[2];
    inPlanes |= *f.planes()[3];
    EXPECT_EQ(f.numInSetA(), n - inPlanes.getNumSet()) << "set A: the points in no plane";

    // Cylinders: directions across the remaining normals, the cylinder
    // along them.
    f.setSeedSets(f.setA(), nullptr);
    f.beginPlaneSearch(&work);
    f.findDominantDirections();
    BitVector across;
    f.markDirectionsByMeasure(0.8);
    f.selectByMeasureKeepingSeeds(&across, 0.8);
    ASSERT_GE(f.findCylinders(0.1, 0.01), 1);
    const CircleRecord& c = f.cylinderParams()[1];
    EXPECT_GT(shareIn(*f.cylinders()[1], scene.cylinder), 0.99);
    EXPECT_GT(f.cylinders()[1]->getNumSet(), 2900);
    EXPECT_NEAR(c.radius, 0.3, 0.3 * 0.02);
    EXPECT_LT(angleBetween(c.normal, {0, 0, 1}), 1.0);

    // Spheres: points curved alike both ways, then the sphere search.
    f.beginSphereSearch(&work);
    f.initCurvature();
    BitVector round;
    f.selectByRatioRange(&round, 0.5, 1.0);
    ASSERT_EQ(f.findSpheres(0.05, 0.01), 3);
    int matched = 0;
    for (int t = 1; t <= 3; ++t) {
        const SphereRecord& r = f.targets()[t];
        const BitVector& s = *f.spheres()[t];
        if (shareIn(s, scene.sphere) > 0.99) {
            EXPECT_NEAR(r.radius, 0.4, 0.4 * 0.02);
            ++matched;
        }
        for (const Part target : scene.targets) {
            if (shareIn(s, target) > 0.99) {
                EXPECT_NEAR(r.radius, 0.08, 0.08 * 0.02);
                ++matched;
            }
        }
    }
    EXPECT_EQ(matched, 3);
    double sum = 0.0;
    EXPECT_EQ(f.sumTargetRadii(sum), 3);
    EXPECT_NEAR(sum, 0.56, 0.02);
}

TEST_F(ComponentFinderTest, SceneConeSearchFindsTheCone) {
    const Scene scene = componentScene();
    const int n = scene.shape.size();
    Complex0D_ComponentFinder& f = finderOver(scene.shape);
    BitVector work = allOf(n);
    f.init(&work, nullptr);

    // The host's fit over the cone's points alone: its half angle, axis and
    // apex, and the distance field of the cone.
    const BitVector coneSet = setOf(scene.cone, n);
    const LumCone fitted = f.fitConeToSet(&coneSet);
    EXPECT_NEAR(std::atan(fitted.slope()) / kDegree, 30.0, 2.0);
    EXPECT_LT(angleBetween(fitted.axis(), {0, 0, 1}), 1.0);
    EXPECT_NEAR((fitted.apex() - NaxVector(0, 3, 0)).length(), 0.0, 0.02);
    f.setWorkingSelection(true);
    BitVector near;
    f.selectWithinDistance(&near, 0.01, nullptr);
    EXPECT_GT(shareIn(near, scene.cone), 0.99);
    EXPECT_GT(near.getNumSet(), 0.95 * 3000);

    // The search over every component: the cone is found, and no other
    // part is taken for one.
    ASSERT_GE(f.findCones(0.1, 0.01), 1);
    int cones = 0;
    for (int i = 1; i <= f.cones().count(); ++i) {
        const BitVector& c = *f.cones()[i];
        EXPECT_GT(shareIn(c, scene.cone), 0.99) << "cone " << i;
        if (shareIn(c, scene.cone) <= 0.99) continue;
        ++cones;
        EXPECT_GT(c.getNumSet(), 0.95 * 3000);
        EXPECT_NEAR(std::atan(f.coneParams()[i].slope()) / kDegree, 30.0, 2.0);
    }
    EXPECT_EQ(cones, 1);
}

TEST_F(ComponentFinderTest, BoundaryValuesAreNearOneOnTheBorderAndLowInside) {
    NormalShape shape = planeShape(3000, 1.0, 0.0, 61);
    const int m = shape.size();
    // Two lone points far off: fewer than 3 neighbours, value 0.
    for (const double x : {5.0, -5.0}) {
        shape.xyz.insert(shape.xyz.end(), {x, 5.0, 0.0});
        shape.normals.insert(shape.normals.end(), {0.0, 0.0, 1.0});
    }
    const int n = shape.size();
    Complex0D_ComponentFinder& f = finderOver(shape);
    BitVector work = allOf(n);
    f.init(&work, nullptr);
    f.detectBoundary(&work);
    const NaxMM::Array<float>& values = *f.curvatureValues();
    int inside = 0, lowInside = 0, edge = 0, highEdge = 0;
    for (int i = 1; i <= m; ++i) {
        const double* p = shape.at(i - 1);
        const double border = std::min({p[0], p[1], 1.0 - p[0], 1.0 - p[1]});
        const float v = values.get(i);
        EXPECT_TRUE(v >= 0.0f && v <= 1.0f) << i;
        if (border > 0.15) {
            ++inside;
            lowInside += v < 0.4f;
        } else if (border < 0.005) {
            ++edge;
            highEdge += v > 0.9f;
        }
    }
    EXPECT_GT(lowInside, 0.98 * inside);
    EXPECT_GT(highEdge, 0.9 * edge);
    EXPECT_EQ(values.get(n - 1), 0.0f);
    EXPECT_EQ(values.get(n), 0.0f);
    // Mode 5 selects by these values, less the detector's boundary points.
    BitVector high;
    f.selectByValue(&high, 0.3);
    int expected = 0;
    for (int i = 1; i <= n; ++i)
        expected += values.get(i) > 0.3f && !f.boundary().isSet(i);
    EXPECT_EQ(high.getNumSet(), expected);
    high.forEachMember(1, [&](int i) {
        EXPECT_FALSE(f.boundary().isSet(i)) << i;
        return true;
    });
}

TEST_F(ComponentFinderTest, TwoPerpendicularCylindersGiveThreeAxes) {
    NormalShape shape = cylinderShape(4000, 0.3, 1.5, kNoise, 21);
    shape.add(cylinderShape(4000, 0.3, 1.5, kNoise, 22).permuted(2, 0, 1), 2.0, 0.0, 0.0);
    const int n = shape.size();
    Complex0D_ComponentFinder& f = finderOver(shape);
    const TempFolder axesFolder("finder_axes");
    const std::filesystem::path folder = axesFolder.path();
    f.setDiagnosticsFolder(folder.string().c_str());
    BitVector work = allOf(n);
    f.init(&work, nullptr);
    f.initPrincipalAxes(&work);
    f.computeAxisMeasureMax();
    BitVector along;
    f.selectByAxisMeasure(&along, 0.3);
    ASSERT_EQ(f.findAxes(0.0), 3);
    EXPECT_EQ(f.axes().count(), 2);
    const NaxVector& first = f.axisParams()[1];
    const NaxVector& second = f.axisParams()[2];
    EXPECT_TRUE(angleBetween(first, {0, 0, 1}) < 2.0 || angleBetween(first, {1, 0, 0}) < 2.0);
    EXPECT_GT(angleBetween(first, second), 88.0);
    std::ifstream log(folder / "dbg.txt");
    const std::string text((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(text.find("\n********\n\n"), std::string::npos);

    // A link planted at the file's place is never followed: no axes.
    std::filesystem::remove(folder / "dbg.txt");
    std::filesystem::create_symlink(folder / "victim.txt", folder / "dbg.txt");
    EXPECT_EQ(f.findAxes(0.0), 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "victim.txt"));
}

TEST_F(ComponentFinderTest, PerPointPassesAreAlikeOnOneAndEightThreads) {
    const NormalShape shape = sphereShape(5000, 1.0, 0.0, 0.0, 0.0, kNoise, 31);
    const int n = shape.size();
    std::vector<std::vector<double>> normals, curvatures;
    for (const int threads : {1, 8}) {
        thread_seam::setProcessorCount(threads);
        Complex0D_ComponentFinder& f = finderOver(shape);
        BitVector work = allOf(n);
        f.init(&work, nullptr);
        f.initCurvature();
        std::vector<double> a, b;
        for (int i = 1; i <= n; ++i) {
            double v[3];
            f.octreeNormals()->getDoubles(i, v);
            a.insert(a.end(), v, v + 3);
            f.estimatedNormals()->getDoubles(i, v);
            b.insert(b.end(), v, v + 3);
        }
        normals.push_back(a);
        curvatures.push_back(b);
    }
    EXPECT_EQ(normals[0], normals[1]);
    EXPECT_EQ(curvatures[0], curvatures[1]);
    // A unit sphere bends by 1 both ways: (a, b, a / b) near (1, 1, 1).
    EXPECT_NEAR(curvatures[0][3 * 100 + 1], 1.0, 0.1);
}

TEST_F(ComponentFinderTest, FitsFillTheDistanceField) {
    const NormalShape shape = planeShape(400, 1.0, 0.0, 41);
    const int n = shape.size();
    Complex0D_ComponentFinder& f = finderOver(shape);
    BitVector work = allOf(n);
    f.init(&work, nullptr);
    // Two points: 0 on them, 1 elsewhere, so a threshold below 1 keeps them.
    BitVector two(n + 1);
    two.set(3);
    two.set(7);
    f.fitPlane(&two);
    f.setWorkingSelection(true);
    BitVector near;
    f.selectWithinDistance(&near, 0.5, nullptr);  // null limit: current_
    EXPECT_EQ(near.getNumSet(), 2);
    EXPECT_TRUE(near.isSet(3) && near.isSet(7));
    // An invalid cylinder leaves the field alone.
    CircleRecord bad;
    bad.radius = std::nan("");
    EXPECT_FALSE(f.cylinderDistanceField(bad));
    f.selectWithinDistance(&near, 0.5, &work);
    EXPECT_EQ(near.getNumSet(), 2);
    // A sphere over 3 points: radius 0 and the largest value everywhere.
    BitVector three(n + 1);
    three.setRange(1, 3);
    EXPECT_EQ(f.fitSphereToSet(&three).radius, 0.0);
    f.selectWithinDistance(&near, 1e10, &work);
    EXPECT_EQ(near.getNumSet(), 0);
}

// Mode 5 over a point set with deleted points: the octree counts only the
// live points, yet every live point is considered by its number (the last
// ones too) and no deleted point is selected.
TEST_F(ComponentFinderTest, SelectByValueConsidersEveryLivePointWhenSomeAreDeleted) {
    const NormalShape shape = planeShape(400, 1.0, 0.0, 43);
    const int n = shape.size();
    BitVector deleted(n + 1);
    for (const int i : {2, 50, 51, 199, n - 1})
        deleted.set(i);
    Complex0D_ComponentFinder& f = finderOver(shape, nullptr, &deleted);
    BitVector live = allOf(n);
    live.andNot(deleted);
    f.init(&live, nullptr);
    // The distance field: 0 on two points, 1 on every other point (the
    // deleted ones included).
    BitVector two(n + 1);
    two.set(3);
    two.set(n - 2);
    f.fitPlane(&two);
    BitVector high;
    f.selectByValue(&high, 0.5);
    BitVector expected(live);
    expected.andNot(two);
    EXPECT_EQ(high.getNumSet(), expected.getNumSet());
    for (int i = 1; i <= n; ++i)
        ASSERT_EQ(high.isSet(i), expected.isSet(i)) << i;
}

TEST_F(ComponentFinderTest, RegionsAreNumberedAfterTheHandlersRegions) {
    const NormalShape shape = planeShape(400, 1.0, 0.0, 51);
    const int n = shape.size();
    StandInPointGroups groups;
    for (int i = 0; i < 4; ++i)
        groups.addRegion();
    Complex0D_ComponentFinder& f = finderOver(shape, &groups);
    BitVector work = allOf(n);
    f.init(&work, nullptr);
    // No plane: set A becomes every point, no region added.
    EXPECT_TRUE(f.addPlaneRegions());
    EXPECT_EQ(f.numInSetA(), n);
    EXPECT_EQ(groups.regionCount(), 4);
    EXPECT_TRUE(f.addPlaneRegion(&work));
    EXPECT_EQ(groups.regionCount(), 5);
    EXPECT_STREQ(groups.name(5).utf8(), "Plane 5");
    EXPECT_EQ(groups.regionBits(5)->getNumSet(), n);
    // Without a handler every region operation answers false.
    Complex0D_ComponentFinder& lone = finderOver(shape);
    lone.init(&work, nullptr);
    EXPECT_FALSE(lone.addPlaneRegion(&work));
    EXPECT_FALSE(lone.addComponentRegions());
}

TEST_F(ComponentFinderTest, TargetsCloserThanTheFactorAreDroppedAndOffRadiiFiltered) {
    // Two small spheres whose centres are 0.5 apart, radius about 1.
    NormalShape shape = sphereShape(800, 1.0, 0.0, 0.0, 0.0, 0.0, 61);
    shape.add(sphereShape(800, 1.0, 0.0, 0.0, 0.0, 0.0, 62), 0.5, 0.0, 0.0);
    const int n = shape.size();
    Complex0D_ComponentFinder& f = finderOver(shape);
    BitVector work = allOf(n);
    f.init(&work, nullptr);
    f.beginSphereSearch(&work);
    f.setWorkingSelection(true);
    ASSERT_EQ(f.splitSpheres(0.0, -5), 1) << "level 2 joins the overlapping spheres";
    // Fill targets through the sphere search over the two halves.
    f.spheres().deleteAll();
    f.spheres().push(new BitVector(setOf({1, 800}, n)));
    f.spheres().push(new BitVector(setOf({801, 1600}, n)));
    f.targets().push({{0, 0, 0}, 1.0});
    f.targets().push({{0.5, 0, 0}, 1.0});
    EXPECT_EQ(f.refineTargets(0.9), 1);
    EXPECT_EQ(f.spheres()[2]->getNumSet(), 0);
    EXPECT_EQ(f.spheres()[1]->getNumSet(), 800);
    // b = 0: radii within sqrt(0.06) a (24.5 %) of a stay: 1 is within
    // 0.294 of 1.2, not within 0.343 of 1.4.
    EXPECT_EQ(f.filterTargets(1.2, 0.0), 1);
    EXPECT_EQ(f.filterTargets(1.4, 0.0), 0);
    EXPECT_EQ(f.spheres()[1]->getNumSet(), 0);
    EXPECT_DOUBLE_EQ(f.targetRadiusDeviation(1.0), 0.0);
}

TEST_F(ComponentFinderTest, SelectionModesOnTheirEdges) {
    const NormalShape shape = sphereShape(2000, 1.0, 0.0, 0.0, 0.0, 0.0, 71);
    const int n = shape.size();
    Complex0D_ComponentFinder& f = finderOver(shape);
    BitVector work = allOf(n);
    f.init(&work, nullptr);
    f.beginSphereSearch(&work);
    f.initCurvature();
    // Upper 1: no upper limit; lower 0: lo = 0. Every point of a sphere is
    // curved alike both ways.
    BitVector out;
    f.selectByRatioRange(&out, 0.0, 1.0);
    EXPECT_GT(out.getNumSet(), 0.95 * n);
    // Upper bound below the curvature 1 (f(1) = 0.5): nothing.
    f.selectByRatioRange(&out, 0.0, 0.4);
    EXPECT_EQ(out.getNumSet(), 0);
    // The curvature range of the set: f(x) = x / (x + 1) around 0.5.
    double upper = 0.0, lower = 0.0;
    f.meanAndVariance(&work, upper, lower);
    EXPECT_NEAR(upper, 0.5, 0.05);
    EXPECT_NEAR(lower, 0.5, 0.05);
    EXPECT_GE(upper, lower);
    // Nothing counted: the measure modes select nothing.
    BitVector none(n + 1);
    f.beginPlaneSearch(&none);
    f.computeMeasureMax();
    EXPECT_EQ(f.measureMax(), 0.0);
    f.selectByMeasure(&out, 0.0);
    EXPECT_EQ(out.getNumSet(), 0);
}

TEST_F(ComponentFinderTest, DirectionsCountNormalsWithinTheirBand) {
    // Three points whose normals make cosines 0, 0.03 and 0.032 with the
    // +z direction of the table: the first two count, the third does not.
    NormalShape shape = planeShape(100, 1.0, 0.0, 81);
    const int n = shape.size();
    Complex0D_ComponentFinder& f = finderOver(shape);
    BitVector work = allOf(n);
    FloatPArray normals(n);
    for (int i = 1; i <= n; ++i)
        normals.appendXYZ(1.0, 0.0, 0.0);
    const double cosines[3] = {0.0, 0.03, 0.032};
    for (int k = 0; k < 3; ++k)
        normals.setXYZ(k + 1, std::sqrt(1.0 - cosines[k] * cosines[k]), 0.0, cosines[k]);
    f.init(&work, &normals);
    BitVector seeds(n + 1);
    seeds.setRange(1, 3);
    f.setSeedSets(&seeds, nullptr);
    f.beginPlaneSearch(&work);
    f.findDominantDirections();
    // The table's +z direction is its last entry; its score is log(1 + 2).
    const int last = f.directions().size();
    NaxVector z;
    f.directions().get(last, z);
    ASSERT_NEAR(z.z, 1.0, 1e-6);
    EXPECT_FLOAT_EQ(f.directionOctree()->curvatureArray()->get(last), std::log(3.0f));
}

}  // namespace
