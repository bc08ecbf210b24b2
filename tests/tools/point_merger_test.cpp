// PointMerger: filling a target point object from scans, mesh surfaces and
// other point objects, with positions and normals aligned index by index
// whatever the target held before.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "data/grid/inax_scan_line_array.h"
#include "data/points/lum_normal4_array.h"
#include "geometry/matrix4.h"
#include "host/grid/stand_in_grid_services.h"
#include "host/grid/stand_in_scan_object.h"
#include "host/mesh/mesh_services.h"
#include "host/mesh/stand_in_mesh.h"
#include "host_api/inax_point_groups.h"
#include "host_api/nax_points_info.h"
#include "runtime/lum_random.h"
#include "support/synthetic_scanner.h"
#include "tools/ipoint_merger.h"
#include "tools_fixture.h"

namespace {

// Builds small scans, meshes and point targets whose counts and coordinates can be worked out by
// hand, and gives each target its own merger. The tests fill a target through the add calls, which
// append, or the load calls, which replace what it held, then read points, normals, colours,
// groups and selection back by index. Points count from 1 while mesh vertices count from 0, so the
// first vertex loaded is point 1. A merger has to be attached before it loads.
class PointMergerTest : public ToolTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, as the services are added to its host. A failed ASSERT
        // here keeps the test body from running.
        ToolTest::SetUp();
        ASSERT_TRUE(addGridServices(host()));
        ASSERT_TRUE(addMeshServices(host()));
    }

    // A 4 x 5 lattice scan along +z, with or without normals.
    static IPtr<StandInScanObject> scan(bool normals) {
        SyntheticScan s;
        // 4 rows by 5 columns give the 20 points that the tests below count on.
        s.rows = 4;
        s.columns = 5;
        s.fromCentre = false;
        s.step = 1;
        s.normals = normals;
        IPtr<StandInScan> data = makeStandInScan(generateScan(s));
        return IPtr<StandInScanObject>(new StandInScanObject(data.get()));
    }

    // A target holding `n` points, with normals or without.
    static IPtr<StandInPoints> target(int n, bool normals) {
        IPtr<StandInPoints> points(new StandInPoints());
        // The normals array goes in while the target is still empty, so that positions and normals
        // grow together from the first addPoint. With n = 0 no array is set, whatever `normals`
        // says.
        if (normals && n > 0) points->setNormals(new LumNormal4Array(0), true);
        for (int i = 1; i <= n; ++i)
            points->addPoint(NaxVector(i, 0, 0), NaxVector(0, 0, 1), 1);
        return points;
    }

    // Two triangles over the unit square in z = 0.
    static IPtr<StandInMesh> square() {
        MeshData data;
        data.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
        // Both triangles use the diagonal 0-2, so their six corners name only four vertices. Both
        // run counter-clockwise seen from +z.
        data.faces = {0, 1, 2, 0, 2, 3};
        IPtr<StandInMesh> mesh(new StandInMesh());
        mesh->setData(data);
        return mesh;
    }

    // A mesh of the given vertices (x, y, z each, in z = 0 unless given)
    // and faces, vertex v coloured (v / 10, 0.5, 1 - v / 10).
    static IPtr<StandInMesh> mesh(std::vector<double> positions, std::vector<std::int32_t> faces) {
        MeshData data;
        data.positions = std::move(positions);
        data.faces = std::move(faces);
        // The positions must be in place before this loop, which takes its count from them. Up to
        // v = 10 the colours stay within 0 to 1.
        for (std::size_t v = 0; v < data.vertexCount(); ++v)
            data.colours.insert(data.colours.end(), {static_cast<float>(v) / 10.0f, 0.5f,
                                                     1.0f - static_cast<float>(v) / 10.0f});
        IPtr<StandInMesh> made(new StandInMesh());
        made->setData(data);
        return made;
    }

    // A large right triangle (legs 10, face 1) and, apart, a strip of three
    // small ones (legs 1, faces 2-4) sharing vertices: mean edge length
    // 3.70, so the large one (doubled area 100) is above the limit 3 L^2 =
    // 41.0 and gets (int)(100 / 41.0 + 0.5) = 2 random points.
    static IPtr<StandInMesh> fan() {
        // The mean counts an edge once for each triangle that uses it: (34.14 + 3 * 3.41) / 12 =
        // 3.70. Changing any triangle moves the limit for all of them, and with it the number of
        // random points.
        return mesh({0,  0, 0, 10, 0, 0, 0,  10, 0,                       // A B C
                     20, 0, 0, 21, 0, 0, 20, 1,  0, 21, 1, 0, 22, 0, 0},  // D E F G H
                    {0, 1, 2, 3, 4, 5, 4, 6, 5, 4, 7, 6});
    }

    IPtr<IPointMerger> merger(StandInPoints& points) {
        IPtr<IPointMerger> made = make<IPointMerger>();
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. The test on `made` keeps a failed make from being dereferenced here.
        EXPECT_TRUE(made && made->attach(&points));
        return made;
    }
};

// Held points have x = 1 to 3, so x of 10 or more marks a point as appended and moved.
const Matrix4 kShift = Matrix4::translation(NaxVector(10, 0, 0));

TEST_F(PointMergerTest, NormalsStayAlignedWithPositionsForEveryTargetAndSource) {
    struct Case {
        const char* what;
        int held;            // the target's points before
        bool targetNormals;  // ... with normals
        bool sourceNormals;  // the scan's, or the mesh cover's (always) normals
        bool mesh;           // addMeshSamples rather than addScanPoints
        bool normalsAfter;
    };
    // Normals survive only if every point has one: the source must bring them, and the target must
    // be empty or already have them. Three held points without normals therefore cost the scan's
    // normals, and a scan without them costs the target's.
    const Case cases[] = {
        {"scan into an empty target", 0, false, true, false, true},
        {"scan without normals into an empty target", 0, false, false, false, false},
        {"scan into points without normals", 3, false, true, false, false},
        {"scan into points with normals", 3, true, true, false, true},
        {"scan without normals into points with normals", 3, true, false, false, false},
        {"mesh into an empty target", 0, false, true, true, true},
        {"mesh into points without normals", 3, false, true, true, false},
        {"mesh into points with normals", 3, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IPtr<StandInPoints> points = target(c.held, c.targetNormals);
        IPtr<IPointMerger> m = merger(*points);
        int added = 0;
        if (c.mesh) {
            IPtr<StandInMesh> mesh = square();
            EXPECT_TRUE(m->addMeshSamples(static_cast<INaxMesh*>(mesh.get()), kShift, 50));
            added = 50;
        } else {
            IPtr<StandInScanObject> s = scan(c.sourceNormals);
            EXPECT_TRUE(m->addScanPoints(static_cast<INaxScan*>(s.get()), kShift, nullptr));
            added = 20;
        }
        ASSERT_EQ(points->pointCount(), c.held + added);
        EXPECT_EQ(points->hasNormals(), c.normalsAfter);
        if (points->hasNormals()) {
            // Checked before the read below, which uses the point count as an index into the
            // normals.
            ASSERT_EQ(points->normals()->size(), points->pointCount());
            NaxVector n;
            points->normals()->get(points->pointCount(), n);
            EXPECT_NEAR(std::abs(n.z), 1.0, 1e-3) << "the appended point's own normal";
        }
        NaxVector p;
        // Index held + 1 is the first appended point: 4 when the target held 3, 1 when it was
        // empty.
        points->positions()->get(c.held + 1, p);
        EXPECT_GE(p.x, 10.0 - 1e-9) << "placed by the transform";
    }
}

TEST_F(PointMergerTest, MeshSamplesRepeatAndLieOnTheSurface) {
    IPtr<StandInMesh> mesh = square();
    IPtr<StandInPoints> a = target(0, false), b = target(0, false);
    // Two mergers with a target each must give the same 200 points, so the random sequence may not
    // carry over from one call to the next.
    merger(*a)->addMeshSamples(static_cast<INaxMesh*>(mesh.get()), Matrix4(), 200);
    merger(*b)->addMeshSamples(static_cast<INaxMesh*>(mesh.get()), Matrix4(), 200);
    ASSERT_EQ(a->pointCount(), 200);
    for (int i = 1; i <= 200; ++i) {
        NaxVector p, q;
        a->positions()->get(i, p);
        b->positions()->get(i, q);
        ASSERT_EQ(p, q);
        ASSERT_TRUE(p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1 && p.z == 0);
    }
    // No area: nothing is added, and the target stays consistent.
    MeshData flat;
    // Three corners on one line make a triangle of area zero, which leaves nothing to spread
    // samples over. The call still reports success.
    flat.positions = {0, 0, 0, 1, 0, 0, 2, 0, 0};
    flat.faces = {0, 1, 2};
    IPtr<StandInMesh> line(new StandInMesh());
    line->setData(flat);
    IPtr<StandInPoints> c = target(2, false);
    EXPECT_TRUE(merger(*c)->addMeshSamples(static_cast<INaxMesh*>(line.get()), Matrix4(), 10));
    EXPECT_EQ(c->pointCount(), 2);
    EXPECT_FALSE(c->hasNormals());
}

TEST_F(PointMergerTest, ScanPointsFormANamedGroupAndKeepTheirColours) {
    IPtr<StandInPoints> points = target(3, false);
    SyntheticScan s;
    s.rows = 3;
    s.columns = 3;
    s.fromCentre = false;
    s.step = 1;
    s.colours = true;
    IPtr<StandInScan> data = makeStandInScan(generateScan(s));
    IPtr<StandInScanObject> coloured(new StandInScanObject(data.get()));
    const LumWString name = LumWString::fromUtf8("scan 2");
    IPtr<IPointMerger> m = merger(*points);
    ASSERT_TRUE(m->addScanPoints(static_cast<INaxScan*>(coloured.get()), Matrix4(), &name));
    ASSERT_EQ(points->pointCount(), 12);
    INaxPointGroups* groups = points->pointGroups();
    ASSERT_EQ(groups->count(), 1);
    EXPECT_EQ(std::string(groups->name(1).utf8()), "scan 2");
    // The group covers just the appended points, 4 to 12. Members 4 and 3 test both sides of its
    // lower edge, where an offset wrong by one would show.
    EXPECT_EQ(groups->members(1)->getNumSet(), 9);
    EXPECT_TRUE(groups->members(1)->isSet(4));
    EXPECT_FALSE(groups->members(1)->isSet(3));
    ASSERT_TRUE(points->hasScanLineData());
    float rgb[3], want[3];
    // Point 12 is the scan's point 9 behind the three points held before.
    points->positions()->getColorFloats(12, rgb);
    data->points()->getColorFloats(9, want);
    EXPECT_EQ(rgb[0], want[0]);
    EXPECT_EQ(rgb[2], want[2]);
    // Even the object it already holds is refused.
    EXPECT_FALSE(m->attach(points.get())) << "one target per merger";
}

TEST_F(PointMergerTest, PointsFromASourceWithoutNormalsDropTheTargets) {
    IPtr<StandInPoints> points = target(3, true);
    IPtr<StandInPoints> plain = cloud(10, false, true);  // every seventh from the third deleted
    ASSERT_TRUE(merger(*points)->addPoints(plain.get(), kShift));
    EXPECT_FALSE(points->hasNormals());
    // Deleted source points are left behind, so the count grows by the live points and not by 10.
    EXPECT_EQ(points->pointCount(), 3 + plain->liveCount());

    // With normals on both sides they follow; a usable flag holds only
    // while both are usable.
    IPtr<StandInPoints> withNormals = target(2, true);
    // The normals are present but marked unusable. They must still be copied, and the mark must go
    // with them.
    withNormals->setNormalsUsable(false);
    IPtr<StandInPoints> into = target(0, false);
    ASSERT_TRUE(merger(*into)->addPoints(withNormals.get(), Matrix4()));
    ASSERT_TRUE(into->hasNormals());
    EXPECT_FALSE(into->normalsUsable());
    EXPECT_EQ(into->normals()->size(), 2);
}

TEST_F(PointMergerTest, LoadScanCopiesTheGridAsLinesAndTheSelection) {
    IPtr<StandInScanObject> s = scan(false);
    BitVector picked;
    picked.set(2);
    picked.set(7);
    s->setSelection(picked);
    IPtr<StandInPoints> points = target(5, true);
    IPtr<IPointMerger> m = merger(*points);
    // A refused null leaves the merger fit for use: the load on the next line goes through the
    // same one.
    EXPECT_FALSE(m->loadScan(nullptr));
    ASSERT_TRUE(m->loadScan(static_cast<INaxScan*>(s.get())));
    // Exactly 20, not 25: loading drops the five points held before.
    ASSERT_EQ(points->pointCount(), 20);
    ASSERT_TRUE(points->hasScanLines());
    EXPECT_EQ(points->scanLines()->pointCount(), 20);
    // The scan was made without normals and the old points are gone, so these are worked out from
    // the grid.
    ASSERT_TRUE(points->hasNormals());
    EXPECT_EQ(points->normals()->size(), 20);
    NaxVector n;
    points->normals()->get(8, n);
    EXPECT_NEAR(std::abs(n.z), 1.0, 1e-6) << "grid normals of the lattice";
    // Scan point i becomes point i, so the selection keeps its numbers.
    EXPECT_EQ(bitMembers(points->selectedBits()), (std::vector<int>{2, 7}));
    EXPECT_TRUE(points->hasScannerFrame());
}

TEST_F(PointMergerTest, LoadMeshAddsEachVertexOnceAndRandomPointsOnLargeTrianglesOnly) {
    struct Case {
        const char* what;
        IPtr<StandInMesh> mesh;
        bool firstSet;
        int points;
    };
    // Vertices are reached through triangles, so two vertices without a triangle give no points.
    // They are told apart by index and not by place: four vertices at one spot still give four
    // points. For the unit triangle the limit is 3 * 1.14^2 = 3.9 against a doubled area of 1,
    // hence no random points.
    const Case cases[] = {
        {"a small triangle: only its vertices", mesh({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}), true,
         3},
        {"two triangles share two vertices", square(), true, 4},
        {"a large triangle among small ones", fan(), true, 8 + 2},
        {"the second set: the selected triangles", fan(), false, 3},
        {"no triangles", mesh({0, 0, 0, 1, 0, 0}, {}), true, 0},
        // No mean edge length to measure against: nothing but vertices.
        {"every corner at one place",
         mesh({2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, {0, 1, 2, 0, 2, 3}), true, 4},
    };
    BitVector strip;
    strip.set(3);  // E G F
    // The index ties this to the fourth row, so a case inserted above it would shift the selection
    // to another mesh. The third row has a fan of its own and stays unselected.
    cases[3].mesh->triangleSelection()->set(strip);
    for (const Case& c : cases) {
        for (bool withNormals : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (withNormals ? ", with normals" : ""));
            // The five held points with normals must vanish, and their normals too when
            // withNormals is false.
            IPtr<StandInPoints> points = target(5, true);
            ASSERT_TRUE(merger(*points)->loadMesh(static_cast<INaxMesh*>(c.mesh.get()), c.firstSet,
                                                  withNormals, false));
            ASSERT_EQ(points->pointCount(), c.points);
            ASSERT_EQ(points->hasNormals(), withNormals);
            if (withNormals) {
                ASSERT_EQ(points->normals()->size(), c.points);
            }
            // The last argument is false, so even the fourth case, whose mesh has a selected
            // triangle, selects no points.
            EXPECT_EQ(points->selectedCount(), 0);
            for (int i = 1; i <= c.points; ++i) {
                NaxVector p;
                points->positions()->get(i, p);
                // With all corners at one place the mean edge length is zero, and a division by it
                // would show up here as a coordinate that is not finite.
                ASSERT_TRUE(std::isfinite(p.length())) << i;
            }
        }
    }
    // The vertices of the second set are those of the selected triangle.
    IPtr<StandInPoints> points = target(0, false);
    ASSERT_TRUE(merger(*points)->loadMesh(static_cast<INaxMesh*>(cases[3].mesh.get()), false, false,
                                          false));
    NaxVector p;
    points->positions()->get(2, p);
    // Points follow the corner order of the face, 4 6 5. In vertex order the second point would be
    // F at (20, 1, 0).
    EXPECT_EQ(p, NaxVector(21, 1, 0)) << "E, then G";
}

TEST_F(PointMergerTest, LoadMeshRandomPointsRepeatWithTheFaceNormalAndColours) {
    IPtr<StandInMesh> large = fan();
    NaxPointsInfo meta;
    meta.setSampleRatio(0.5);
    large->setMetaInfo(meta);
    // One target is empty and the other holds points with normals, so equal results show that the
    // old content has no effect on the random points.
    IPtr<StandInPoints> a = target(0, false), b = target(3, true);
    ASSERT_TRUE(merger(*a)->loadMesh(static_cast<INaxMesh*>(large.get()), true, true, false));
    ASSERT_TRUE(merger(*b)->loadMesh(static_cast<INaxMesh*>(large.get()), true, true, false));
    ASSERT_EQ(a->pointCount(), 10);
    for (int i = 1; i <= 10; ++i) {
        NaxVector p, q;
        a->positions()->get(i, p);
        b->positions()->get(i, q);
        ASSERT_EQ(p, q) << i;
    }
    EXPECT_EQ(a->info()->sampleRatio(), 0.5) << "the mesh's meta information";
    // A, B, C, then the large triangle's two points from the fixed seed.
    LumRandom random(450229);
    const double e = random.uniform(0.0, 1.0), f = random.uniform(0.0, 1.0),
                 g = random.uniform(0.0, 1.0);
    const double u = e / (e + f + g), w = f / (e + f + g);
    NaxVector first;
    a->positions()->get(4, first);
    EXPECT_NEAR((first - NaxVector(10 * u, 10 * w, 0)).length(), 0.0, 1e-9);
    NaxVector n;
    a->normals()->get(5, n);
    EXPECT_NEAR((n - NaxVector(0, 0, 1)).length(), 0.0, 1e-4) << "the face's normal";
    a->normals()->get(1, n);
    EXPECT_NEAR((n - NaxVector(0, 0, 1)).length(), 0.0, 1e-4) << "the vertex's normal";
    // Colours: the vertices' own, the random points' interpolated alike.
    ASSERT_TRUE(a->hasScanLineData());
    float rgb[3];
    ASSERT_TRUE(a->positions()->getColorFloats(2, rgb));
    EXPECT_FLOAT_EQ(rgb[0], 0.1f);
    ASSERT_TRUE(a->positions()->getColorFloats(4, rgb));
    // A, B and C have red 0, 0.1 and 0.2, so A's weight drops out. Blue is 1 minus red at each
    // vertex and stays so after interpolation.
    EXPECT_NEAR(rgb[0], 0.1 * u + 0.2 * w, 1e-6);
    EXPECT_NEAR(rgb[2], 1.0 - 0.1 * u - 0.2 * w, 1e-6);
}

TEST_F(PointMergerTest, LoadMeshSelectsTheCornersOfSelectedTriangles) {
    IPtr<StandInMesh> large = fan();
    BitVector picked;
    picked.set(1);  // the large triangle: its corners, not its random points
    picked.set(3);  // E G F: E and F came with the triangle before it
    large->triangleSelection()->set(picked);
    IPtr<StandInPoints> points = target(0, false);
    IPtr<IPointMerger> m = merger(*points);
    ASSERT_TRUE(m->loadMesh(static_cast<INaxMesh*>(large.get()), true, false, true));
    // A B C = 1 2 3, random 4 5, D E F = 6 7 8, G = 9, H = 10.
    EXPECT_EQ(bitMembers(points->selectedBits()), (std::vector<int>{1, 2, 3, 7, 8, 9}));

    EXPECT_FALSE(m->loadMesh(nullptr, true, false, false));
    // A point object is accepted by the compiler but has no mesh to load, so the refusal comes at
    // run time.
    EXPECT_FALSE(m->loadMesh(static_cast<INaxPoints*>(target(2, false).get()), true, false, false))
        << "no mesh";
    IPtr<IPointMerger> unattached = make<IPointMerger>();
    EXPECT_FALSE(unattached->loadMesh(static_cast<INaxMesh*>(large.get()), true, false, false));
}

}  // namespace
