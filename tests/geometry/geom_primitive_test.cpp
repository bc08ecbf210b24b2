// The geometric primitives: distances, inside and band tests on the
// primitives' own edge cases, normal screening at 12 and 20 degrees for
// every kind, outlier removal, the generalised sphere (through four points,
// orthogonal to four spheres, pair products, classes), datums and printouts.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>

#include "data/arrays/value_array.h"
#include "geometry/linalg_oracle.h"
#include "geometry/lum_cone.h"
#include "geometry/lum_cylinder.h"
#include "geometry/lum_datum_axis.h"
#include "geometry/lum_datum_point.h"
#include "geometry/lum_sphere.h"
#include "geometry/plane.h"
#include "geometry/shape_samples.h"
#include "geometry/triangle_utils.h"

using namespace shape_samples;
using linalg_test::captured;

namespace {

// Radians in one degree, for tilt angles passed to the sampling helpers.
constexpr double kDegree = kPi / 180.0;

TEST(GeomPrimitiveTest, EdgeCases) {
    // The plane is given as 2z = 4 and must be stored with a unit normal, as z = 2; the checks
    // after the loop read back (0, 0, 1) and 2. Without that scaling the squared distances in the
    // table would be wrong.
    const LumPlane plane(Plane(NaxVector(0, 0, 2), 4.0), 0.1);
    const LumSphere sphere(NaxVector(), 2.0, 0.5);
    const LumCylinder cylinder(NaxVector(), NaxVector(0, 0, 10), 1.0, 0.0);
    const LumCylinder far(NaxVector(100, 0, 0), NaxVector(100, 0, 10), 1.0, 0.0);
    const LumCone cone(NaxVector(), NaxVector(0, 0, 10), 5.0, 0.0);
    // Radius 60 at height 1, so a slope of 60. For the point (7, 0, 3) the general cone formula
    // would give (7 - 180)^2 / 3601, about 8.31, but the table expects 9, the squared height above
    // the apex: here the cone measures like a flat plane across its axis.
    const LumCone steep(NaxVector(), NaxVector(0, 0, 1), 60.0, 0.0);
    const LumUnknown unknown;
    struct Case {
        const char* name;
        // A reference to the base class, so the calls dispatch to the real kind without slicing.
        // The primitives above must outlive the table.
        const LumGeomPrimitive& primitive;
        NaxVector p;
        double distance;
        bool inside;
        bool within;
    };
    // Distances are squared and ignore the end caps: the cylinder point at z = 11 still gives (0.5
    // - 1)^2 = 0.25, and only the inside test rejects it. For the plane, inside means the side its
    // normal points to. On the cone axis at height 5 the surface radius is 2.5, so the result is
    // 2.5^2 times k, which is 0.8 for slope 0.5. A primitive made with tolerance 0 has no band, so
    // even a point exactly on the cone surface is not within tolerance.
    const Case cases[] = {
        {"plane above", plane, {0, 0, 3}, 1.0, true, false},
        {"plane in band", plane, {0, 0, 2.05}, 0.0025, true, true},
        {"plane below", plane, {0, 0, 1}, 1.0, false, false},
        {"sphere in band", sphere, {0, 0, 2.4}, 0.16, false, true},
        {"sphere beyond band", sphere, {0, 0, 2.6}, 0.36, false, false},
        {"sphere inside", sphere, {0, 1, 0}, 1.0, true, false},
        {"cylinder side", cylinder, {3, 0, 5}, 4.0, false, false},
        {"cylinder inside", cylinder, {0.5, 0, 5}, 0.25, true, false},
        {"cylinder past the end", cylinder, {0.5, 0, 11}, 0.25, false, false},
        {"far cylinder inside", far, {100.5, 0, 5}, 0.25, true, false},
        {"far cylinder past the end", far, {100.5, 0, 11}, 0.25, false, false},
        {"cone surface", cone, {2.5, 0, 5}, 0.0, true, false},
        {"cone axis", cone, {0, 0, 5}, 6.25 * 0.8, true, false},
        {"steep cone", steep, {7, 0, 3}, 9.0, false, false},
        {"unknown", unknown, {0, 0, 0}, 1e100, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The allowance grows with the expected value, because an absolute 1e-12 would mean
        // nothing beside the 1e100 of the unknown kind.
        EXPECT_NEAR(c.primitive.squaredDistance(c.p), c.distance, 1e-12 * (1 + c.distance));
        EXPECT_EQ(c.primitive.isInside(c.p), c.inside);
        EXPECT_EQ(c.primitive.isWithinTolerance(c.p, true), c.within);
    }
    EXPECT_EQ(plane.normal(), NaxVector(0, 0, 1));
    EXPECT_EQ(plane.d(), 2.0);
    EXPECT_TRUE(plane.hasTolerance());
    // The band limits are kept squared: (2 - 0.5)^2 = 2.25 and (2 + 0.5)^2 = 6.25.
    EXPECT_EQ(sphere.innerSquared(), 2.25);
    EXPECT_EQ(sphere.outerSquared(), 6.25);
    // A band wider than the radius must clamp the inner limit to 0; squaring 2 - 3 would give 1
    // and wrongly cut a hole round the centre.
    LumSphere wide(NaxVector(), 2.0, 3.0);
    EXPECT_EQ(wide.innerSquared(), 0.0);
    EXPECT_EQ(cone.slope(), 0.5);
    // k is 1 / (1 + slope^2) = 1 / 1.25, the squared cosine of the half angle. It turns a squared
    // radial gap into a squared distance from the slanted surface.
    EXPECT_DOUBLE_EQ(cone.k(), 0.8);
    // The ids are fixed numbers and not consecutive: the unknown kind is 8, not 4.
    for (const LumGeomPrimitive* p : std::initializer_list<const LumGeomPrimitive*>{
             &plane, &sphere, &cylinder, &cone, &unknown})
        EXPECT_EQ(p->typeId(), p == &plane      ? 0
                               : p == &sphere   ? 1
                               : p == &cylinder ? 2
                               : p == &cone     ? 3
                                                : 8);
    EXPECT_FALSE(unknown.hasTolerance());
}

TEST(GeomPrimitiveTest, BandsOfCylindersAndCones) {
    const LumCylinder cylinder(NaxVector(), NaxVector(0, 0, 10), 1.0, 0.2);
    // The band runs from radius 0.8 to 1.2. The second argument decides whether the ends count: at
    // z = 12 the same radius fails with true and passes with false.
    EXPECT_TRUE(cylinder.isWithinTolerance(NaxVector(1.1, 0, 5), true));
    EXPECT_FALSE(cylinder.isWithinTolerance(NaxVector(1.3, 0, 5), true));
    EXPECT_FALSE(cylinder.isWithinTolerance(NaxVector(1.1, 0, 12), true));
    EXPECT_TRUE(cylinder.isWithinTolerance(NaxVector(1.1, 0, 12), false));

    // A cone of slope 0.5 with a band of 0.1 about its surface.
    LumCone cone(NaxVector(), NaxVector(0, 0, 10), 5.0, 0.1);
    // At right angles to the cone line (0.5, 0, 1), so a step along it changes the distance to the
    // surface by exactly its own length. A step along x would count for only 0.894 of its length.
    const NaxVector out = NaxVector(1, 0, -0.5).normalized();  // the surface normal at +x
    const NaxVector onSurface(2.5, 0, 5);
    EXPECT_TRUE(cone.isWithinTolerance(onSurface + out * 0.09, true));
    EXPECT_TRUE(cone.isWithinTolerance(onSurface - out * 0.09, true));
    EXPECT_FALSE(cone.isWithinTolerance(onSurface + out * 0.11, true));
    EXPECT_FALSE(cone.isWithinTolerance(onSurface - out * 0.11, true));
    EXPECT_FALSE(cone.isWithinTolerance(NaxVector(6, 0, 11), true));
    // At height 11 the surface radius is 5.5, so this point lies on the cone extended past its
    // base and passes once the ends are ignored.
    EXPECT_TRUE(cone.isWithinTolerance(NaxVector(5.5, 0, 11), false));
    // Moving a slanted surface out by the band shifts it along the axis by band / sin(half angle).
    // With k = 0.8 the sine is sqrt(0.2), so the length grows by about 0.2236.
    EXPECT_NEAR(cone.bandedLength() - cone.length(), 0.1 / std::sqrt(1 - 0.8), 1e-12);

    // A fitted cone of slope 0 is a cylinder-like record: no band (the
    // apexes would move by band / 0).
    ConeParams flat;
    flat.axis.set(0, 0, 1);
    LumCone noSlope(flat);
    noSlope.setTolerance(0.1);
    EXPECT_FALSE(noSlope.hasTolerance());
    EXPECT_FALSE(noSlope.isWithinTolerance(NaxVector(), false));
    // A negative tolerance means no band, just as 0 does.
    LumCone noBand(NaxVector(), NaxVector(0, 0, 10), 5.0, -1.0);
    EXPECT_FALSE(noBand.hasTolerance());

    // Cones are values: copied in value arrays.
    ValueArray<LumCone> cones;
    cones.push(cone);
    cones.push(LumCone());
    // Value arrays count from 1, so the first cone pushed is element 1. The copy must carry the
    // band as well as the shape.
    EXPECT_EQ(cones[1].slope(), 0.5);
    EXPECT_TRUE(cones[1].hasTolerance());
    EXPECT_EQ(cones[2].slope(), 0.0);
}

// Points on a primitive with normals tilted by `angle` from the surface
// normal; returns how many bits removeMisalignedNormals kept.
int keptAfterTilt(const LumGeomPrimitive& primitive,
                  const std::function<void(Noise&, NaxVector&, NaxVector&)>& sample, double angle) {
    // The fixed seed makes every call draw the same sequence, so the exact counts expected by the
    // callers are repeatable.
    Noise noise(31);
    Cloud c;
    for (int i = 0; i < 100; ++i) {
        NaxVector p;
        NaxVector n;
        sample(noise, p, n);
        NaxVector tilted = noise.tilted(n, angle);
        // Every second normal points the other way, so the screening has to compare directions
        // without regard to sign; a signed test would drop half of the untilted cloud.
        if (i % 2) tilted = tilted.negated();
        c.add(p, tilted);
    }
    BitVector selection = c.all();
    // Clears bits in the selection and leaves the cloud alone, so the number still set is the
    // number of normals accepted.
    primitive.removeMisalignedNormals(selection, c.points(), c.normals());
    return selection.getNumSet();
}

TEST(GeomPrimitiveTest, MisalignedNormalsAt12And20Degrees) {
    // Sizes and positions here are repeated in the samplers below, so the two must change
    // together; otherwise the untilted normals no longer match the surface.
    const LumPlane plane(NaxVector(0, 0, 1), 1.0, 0.0);
    const LumSphere sphere(NaxVector(1, 2, 3), 4.0, 0.0);
    const LumCylinder cylinder(NaxVector(), NaxVector(0, 0, 10), 2.0, 0.0);
    const LumCone cone(NaxVector(), NaxVector(0, 0, 10), 5.0, 0.0);
    struct Kind {
        const char* name;
        const LumGeomPrimitive& primitive;
        std::function<void(Noise&, NaxVector&, NaxVector&)> sample;
    };
    const Kind kinds[] = {
        {"plane", plane,
         [](Noise& r, NaxVector& p, NaxVector& n) {
             p.set(r.uniform(-5, 5), r.uniform(-5, 5), 1.0);
             n.set(0, 0, 1);
         }},
        {"sphere", sphere,
         [](Noise& r, NaxVector& p, NaxVector& n) {
             n = r.direction();
             p = NaxVector(1, 2, 3) + n * 4.0;
         }},
        {"cylinder", cylinder,
         [](Noise& r, NaxVector& p, NaxVector& n) {
             const double t = r.uniform(0, 2 * kPi);
             n.set(std::cos(t), std::sin(t), 0);
             p = n * 2.0 + NaxVector(0, 0, r.uniform(0, 10));
         }},
        {"cone", cone,
         [](Noise& r, NaxVector& p, NaxVector& n) {
             const double t = r.uniform(0, 2 * kPi);
             // Starts at 1 to stay away from the apex, where a cone has no single normal. The
             // radius 0.5 * h follows from the slope 5 / 10.
             const double h = r.uniform(1, 10);
             p.set(0.5 * h * std::cos(t), 0.5 * h * std::sin(t), h);
             n = NaxVector(std::cos(t), std::sin(t), -0.5).normalized();
         }},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(keptAfterTilt(k.primitive, k.sample, 0.0), 100);
        // The cutoff must lie between 12 and 20 degrees for every kind. The results are all or
        // nothing because each normal is tilted by the same angle.
        EXPECT_EQ(keptAfterTilt(k.primitive, k.sample, 12 * kDegree), 100);
        EXPECT_EQ(keptAfterTilt(k.primitive, k.sample, 20 * kDegree), 0);
    }
    // The unknown kind has no surface normal to compare with, so it keeps the full selection even
    // at 45 degrees. The plane sampler only supplies points.
    EXPECT_EQ(keptAfterTilt(LumUnknown(), kinds[0].sample, 45 * kDegree), 100);
}

TEST(GeomPrimitiveTest, RemoveOutliersDropsTheFarPointsOnly) {
    const double sigma = 0.01;
    const LumSphere sphere(NaxVector(1, 2, 3), 5.0, 0.0);
    Noise noise(32);
    Cloud c;
    for (int i = 0; i < 2000; ++i) {
        const NaxVector d = noise.direction();
        // One point in twenty, 100 in all, sits 10 sigma = 0.1 outside the sphere; the rest
        // scatter with sigma 0.01. The outliers raise the overall RMS to about 2.4 sigma, so a
        // cutoff drawn from that spread is wider than the clean noise suggests.
        const bool outlier = i % 20 == 7;
        c.add(NaxVector(1, 2, 3) + d * (5.0 + (outlier ? 10 * sigma : noise.gauss(sigma))));
    }
    BitVector selection = c.all();
    sphere.removeOutliers(selection, c.points());
    // Exact, so a pass needs every gaussian sample of this seed to be kept. Another seed or count
    // may draw a larger deviation.
    EXPECT_EQ(selection.getNumSet(), 1900);
    // Bit i + 1 belongs to sample i, since cloud points are numbered from 1.
    for (int i = 0; i < 2000; ++i)
        EXPECT_EQ(selection.isSet(i + 1), i % 20 != 7) << i;
}

TEST(GeomPrimitiveTest, GeneralisedSpheres) {
    Noise noise(33);
    for (int k = 0; k < 5; ++k) {
        // Four points spread round a sphere (near a tetrahedron's corners).
        const NaxVector corners[4] = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
        const NaxVector middle = noise.gaussVector(3.0);
        const double r = noise.uniform(0.5, 5);
        NaxVector p[4];
        // The jittered corner is normalised again before scaling, so the point stays exactly on
        // the sphere while its direction varies. Starting from tetrahedron corners keeps the four
        // points well away from a common plane, where no finite sphere exists.
        for (int i = 0; i < 4; ++i)
            p[i] = middle + (corners[i].normalized() + noise.gaussVector(0.2)).normalized() * r;
        const LumSphere through(p, 0.0);
        NaxVector centre;
        // A second route to the same centre. The assertion stops the test on failure, because the
        // comparison below would then read a centre that was not computed.
        ASSERT_TRUE(sphereCenter(p[0], p[1], p[2], p[3], centre));
        EXPECT_LT((through.center() - centre).length(), 1e-9);
        EXPECT_LT((through.center() - middle).length(), 1e-9);
        EXPECT_NEAR(through.radius(), r, 1e-9);
        // Weight 1 marks a true sphere; the plane form further down has weight 0.
        EXPECT_EQ(through.weight(), 1.0);
        for (const NaxVector& q : p)
            EXPECT_NEAR(through.squaredDistance(q), 0.0, 1e-18 + 1e-12 * through.radius());

        // The sphere orthogonal to four spheres.
        const LumSphere a(noise.gaussVector(3), 1.0, 0.0);
        const LumSphere b(noise.gaussVector(3), 0.5, 0.0);
        const LumSphere c(noise.gaussVector(3), 2.0, 0.0);
        const LumSphere d(noise.gaussVector(3), 0.7, 0.0);
        const LumSphere* four[4] = {&a, &b, &c, &d};
        const LumSphere orthogonal(four);
        // Two spheres are orthogonal when their pair product is 0. The allowance scales with f,
        // because rounding grows with the size of the terms that cancel.
        for (const LumSphere* s : four)
            EXPECT_NEAR(orthogonal.pairProduct(*s), 0.0, 1e-9 * (1 + std::fabs(orthogonal.f())));
    }
    // Coplanar points give the plane form with a unit q; its datum sits at
    // the origin.
    const NaxVector flat[4] = {{0, 0, 2}, {1, 0, 2}, {0, 1, 2}, {3, 5, 2}};
    const LumSphere plane(flat, 0.0);
    EXPECT_EQ(plane.weight(), 0.0);
    EXPECT_NEAR(plane.q().length(), 1.0, 1e-12);
    // Only the size is checked, as q may point either way. With q = (0, 0, 1), f must be 4 to
    // vanish at z = 2, so the point at z = 5 below gives (4 - 10)^2 = 36.
    EXPECT_NEAR(std::fabs(plane.q().z), 1.0, 1e-12);
    // (f - 2 q . p)^2 is four times the squared distance to the plane.
    EXPECT_NEAR(plane.squaredDistance(NaxVector(7, 7, 5)), 4 * 9.0, 1e-9);
    // The caller owns the returned datum, hence the unique_ptr.
    std::unique_ptr<LumDatumPoint> datum(plane.toDatum());
    EXPECT_EQ(datum->position(), NaxVector());
    // The temporary sphere is gone after this statement, so the datum must hold its own position
    // for the next check to work.
    std::unique_ptr<LumDatumPoint> centre(LumSphere(NaxVector(1, 2, 3), 4, 0).toDatum());
    EXPECT_EQ(centre->position(), NaxVector(1, 2, 3));
}

TEST(GeomPrimitiveTest, Classify) {
    const LumSphere sphere(NaxVector(), 2.0, 0.0);
    struct Case {
        NaxVector p;
        // The code works as two bits: 1 for inside and 2 for within the tolerance, so 3 is both.
        // The tolerance applies to the pair product and not to the distance, so the band is uneven
        // about radius 2: it reaches from sqrt(3), about 1.73, to sqrt(5), about 2.24.
        int expected;
    };
    // The pair product with the point is |p|^2 - 4; tolerance 1.
    const Case cases[] = {
        {{0, 0, 3}, 0},    // 5: outside beyond the tolerance
        {{0, 0, 2.2}, 2},  // 0.84: outside within
        {{0, 0, 2}, 2},    // 0: on the surface counts as outside within
        {{0, 0, 1.9}, 3},  // -0.39: inside within
        {{0, 0, 1}, 1},    // -3: inside beyond
    };
    for (const Case& c : cases)
        EXPECT_EQ(sphere.classify(c.p, 1.0), c.expected) << c.p;
}

TEST(GeomPrimitiveTest, DatumsAndPrintouts) {
    const LumCylinder cylinder(NaxVector(1, 0, 0), NaxVector(1, 0, 4), 2.0, 0.0);
    std::unique_ptr<LumDatumAxis> axis(cylinder.toDatum());
    EXPECT_EQ(axis->end(0), NaxVector(1, 0, 0));
    EXPECT_EQ(axis->end(1), NaxVector(1, 0, 4));
    CircleRecord record;
    record.center.set(0, 0, 5);
    record.normal.set(0, 0, 1);
    record.radius = 3;
    // A circle has no length, so the cylinder gets length 1 along the normal, half on each side of
    // the centre: 5 - 0.5 and 5 + 0.5.
    const LumCylinder fromRecord(record);
    EXPECT_EQ(fromRecord.start(), NaxVector(0, 0, 4.5));
    EXPECT_EQ(fromRecord.end(), NaxVector(0, 0, 5.5));
    EXPECT_EQ(fromRecord.length(), 1.0);
    // Radius 1 at distance 2 from the apex gives slope 0.5, which the printout below shows as the
    // aspect.
    const LumCone cone(NaxVector(0, 0, 1), NaxVector(0, 0, 3), 1.0, 0.0);
    std::unique_ptr<LumDatumAxis> coneAxis(cone.toDatum());
    EXPECT_EQ(coneAxis->end(0), NaxVector(0, 0, 1));
    EXPECT_EQ(coneAxis->end(1), NaxVector(0, 0, 3));

    EXPECT_EQ(captured([] { LumPlane(NaxVector(0, 0, 1), 2, 0).print(); }),
              "\n\tPlane\n\t\t\t0.000000X + 0.000000Y + 1.000000Z = 2.000000\n\n");
    EXPECT_EQ(captured([] { LumSphere(NaxVector(1, 2, 3), 4, 0).print(); }),
              "\n\tSphere\n\t\t\tcenter = [1.000000, 2.000000, 3.000000]\n"
              "\t\t\tradius = 4.000000\n\n");
    // The printed axis is the unit direction, not the difference of the end points, which would be
    // (0, 0, 4).
    EXPECT_EQ(captured([&] { cylinder.print(); }),
              "\n\tCylinder\n\t\t\taxis = [0.000000, 0.000000, 1.000000]\n"
              "\t\t\tradius = 2.000000\n\n");
    EXPECT_EQ(captured([&] { cone.print(); }),
              "\n\tCone\n\t\t\tapex = [0.000000, 0.000000, 1.000000]\n"
              "\t\t\taxis = [0.000000, 0.000000, 1.000000]\n\t\t\taspect = 0.500000\n\n");
    EXPECT_EQ(captured([] { LumUnknown().print(); }), "\n\tUnknown\n\n");

    // The same text on another stream, through the base class.
    const LumPlane plane(NaxVector(0, 0, 1), 2, 0);
    const LumSphere sphere(NaxVector(1, 2, 3), 4, 0);
    const LumUnknown unknown;
    for (const LumGeomPrimitive* p : std::initializer_list<const LumGeomPrimitive*>{
             &plane, &sphere, &cylinder, &cone, &unknown}) {
        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        p->print(file);
        // After printing, the file position equals the number of bytes written, which sizes the
        // buffer; it has to be read before the rewind.
        std::string text(static_cast<size_t>(std::ftell(file)), '\0');
        // A stream open for update needs a repositioning call between writing and reading, and the
        // read must start at the beginning.
        std::rewind(file);
        EXPECT_EQ(std::fread(text.data(), 1, text.size(), file), text.size());
        // Closing also deletes the temporary file, so each pass of the loop starts with an empty
        // one.
        std::fclose(file);
        EXPECT_EQ(text, captured([p] { p->print(); })) << p->typeId();
    }
}

}  // namespace
