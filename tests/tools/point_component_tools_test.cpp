// The component-finder, sphere-evaluator and segmenter tools on point
// objects: made by name, attached once, plane and cylinder picks accepted
// and cancelled against the point fingerprint, a nested pick's assertion,
// and the segmenter's selection at attach; the finder and the evaluator on
// scans and meshes.

#include <gtest/gtest.h>

#include <numbers>

#include "analysis/complex0d_component_finder.h"
#include "frame/query_context.h"
#include "host/grid/stand_in_grid_services.h"
#include "host/grid/stand_in_scan_object.h"
#include "host/mesh/stand_in_mesh.h"
#include "host_api/inax_point_groups.h"
#include "host_api/iscan.h"
#include "support/normal_shapes.h"
#include "support/synthetic_scanner.h"
#include "tools/point_component_finder.h"
#include "tools/point_component_finder_impl.h"
#include "tools/point_primitive_selector.h"
#include "tools/point_segmenter.h"
#include "tools/point_tool_frame.h"
#include "tools_fixture.h"

namespace {

// A point object over the shape (no normals).
IPtr<StandInPoints> objectOf(const NormalShape& shape) {
    IPtr<StandInPoints> points(new StandInPoints());
    points->setPositions(pointArrayOf(shape));
    return points;
}

// A floor plane and, apart from it, a cylinder standing on it.
NormalShape planeAndCylinder() {
    NormalShape shape = planeShape(2500, 2.0, 0.0, 5);
    shape.add(cylinderShape(2500, 0.3, 1.0, 0.0, 6), 4.0, 1.0, 0.0);
    return shape;
}

TEST_F(ToolTest, ComponentToolsAreMadeByNameAndAttachOnce) {
    IPtr<IPointComponentFinder> finder = make<IPointComponentFinder>();
    IPtr<IPointSphereEvaluator> evaluator = make<IPointSphereEvaluator>();
    IPtr<IPointSegmenter> segmenter = make<IPointSegmenter>();
    ASSERT_TRUE(finder && evaluator && segmenter);
    // Nothing attached: every operation answers nothing.
    EXPECT_FALSE(finder->beginPlanePick());
    EXPECT_EQ(finder->initPlaneSearch(), 0);
    EXPECT_EQ(finder->planeParams(), nullptr);
    EXPECT_EQ(segmenter->components(), nullptr);
    IPtr<StandInPoints> points = objectOf(planeAndCylinder());
    points->selectAll();
    EXPECT_FALSE(finder->attachPoints(nullptr));
    EXPECT_TRUE(finder->attachPoints(points.get()));
    EXPECT_FALSE(finder->attachPoints(points.get()));
    EXPECT_FALSE(finder->attachScan(points.get())) << "already attached";
    // The whole object was worked on without normals: it has the finder's.
    EXPECT_TRUE(points->hasNormals());
    EXPECT_TRUE(evaluator->attachPoints(points.get()));
    EXPECT_FALSE(evaluator->attachPoints(points.get()));
}

TEST_F(ToolTest, PlaneAndCylinderPicksAreAcceptedOrCancelled) {
    IPtr<StandInPoints> points = objectOf(planeAndCylinder());
    IPtr<IPointComponentFinder> tool = make<IPointComponentFinder>();
    // The finder works on the selection of attach: the whole object.
    points->selectAll();
    ASSERT_TRUE(tool->attachPoints(points.get()));
    const int n = points->positions()->size();
    // A patch of the floor: the pick grows it to the floor alone.
    BitVector patch(n + 1);
    for (int i = 1200; i <= 1260; ++i)
        patch.set(i);
    *points->selectedBits() = patch;
    const PointFingerprint before = fingerprintOf(*points);
    ASSERT_TRUE(tool->beginPlanePick());
    ASSERT_TRUE(tool->selectNearPlane(0.01));
    EXPECT_EQ(points->selectedBits()->countBelow(2501), 2500);
    EXPECT_EQ(points->selectedBits()->getNumSet(), 2500);
    ASSERT_TRUE(tool->cancelPlane());
    EXPECT_EQ(fingerprintOf(*points), before);
    // Accepted: a region with the floor.
    INaxPointGroups* groups = points->pointGroups();
    ASSERT_TRUE(tool->beginPlanePick());
    ASSERT_TRUE(tool->selectNearPlane(0.01));
    ASSERT_TRUE(tool->acceptPlane());
    ASSERT_EQ(groups->count(), 1);
    EXPECT_EQ(groups->members(1)->getNumSet(), 2500);

    // A patch of the cylinder: the pick grows to the cylinder.
    BitVector side(n + 1);
    for (int i = 3000; i <= 3040; ++i)
        side.set(i);
    *points->selectedBits() = side;
    const PointFingerprint onCylinder = fingerprintOf(*points);
    ASSERT_TRUE(tool->beginCylinderPick());
    ASSERT_TRUE(tool->selectNearCylinder(0.01));
    EXPECT_GT(points->selectedBits()->getNumSet(), 2400);
    EXPECT_EQ(points->selectedBits()->countBelow(2501), 0);
    ASSERT_TRUE(tool->cancelCylinder());
    EXPECT_EQ(fingerprintOf(*points), onCylinder);
    EXPECT_EQ(asserts().count(), 0u);
    // A pick begun while another is open: reported, the new snapshot wins.
    ASSERT_TRUE(tool->beginCylinderPick());
    ASSERT_TRUE(tool->beginCylinderPick());
    ASSERT_EQ(asserts().count(), 1u);
    EXPECT_EQ(asserts().reports()[0].expression, "!selection_");
    EXPECT_EQ(asserts().reports()[0].line, 1119);
    EXPECT_TRUE(tool->cancelCylinder());
    // Cancel without an open pick leaves the selection.
    EXPECT_TRUE(tool->cancelCylinder());
    EXPECT_EQ(fingerprintOf(*points), onCylinder);
}

// A scan of a sphere seen from a centre, as a scan object.
IPtr<StandInScanObject> sphereScan() {
    SyntheticScan s;
    s.rows = 60;
    s.columns = 60;
    s.step = 0.006;
    s.shape = SyntheticScan::Shape::Sphere;
    s.normals = true;
    IPtr<StandInScan> scan = makeStandInScan(generateScan(s));
    return IPtr<StandInScanObject>(new StandInScanObject(scan.get()));
}

TEST_F(ToolTest, FinderOnAScanWorksInItsNumberingAndWritesItsSelectionBack) {
    ASSERT_TRUE(addGridServices(host()));
    IPtr<StandInScanObject> scan = sphereScan();
    const int n = scan->points()->size();
    ASSERT_GT(n, 1000);
    IPtr<IPointComponentFinder> tool = make<IPointComponentFinder>();
    EXPECT_FALSE(tool->attachScan(nullptr));
    // No point selected: the finder works on every point.
    scan->clearSelection();
    ASSERT_TRUE(tool->attachScan(scan.get()));
    EXPECT_FALSE(tool->attachScan(scan.get()));
    EXPECT_FALSE(tool->attachPoints(scan.get()));
    auto* finder = asClass<PointComponentFinder>(tool.get())->finder();
    ASSERT_NE(finder, nullptr);
    // The finder takes the scan's normals.
    IScan* data = QueryCast<IScan>(scan->scanData()).get();
    ASSERT_NE(data, nullptr);
    double given[3], taken[3];
    data->normals()->getDoubles(n / 2, given);
    finder->octreeNormals()->getDoubles(n / 2, taken);
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(taken[k], given[k]);
    // The point-object-only operations refuse.
    EXPECT_FALSE(tool->beginPlanePick());
    EXPECT_EQ(tool->addTargetRegion(), 0);

    // Points curved alike both ways, written back as the scan's selection.
    ASSERT_TRUE(tool->initSphereSearch(0));
    scan->clearNotices();
    ASSERT_TRUE(tool->selectByMode(3, 0.3, 0.8, true));  // curvatures about 1 / 2
    const int round = finder->current()->getNumSet();
    EXPECT_GT(round, 0.8 * n);
    EXPECT_EQ(scan->selection()->getNumSet(), round);
    ASSERT_EQ(scan->notices().size(), 1u);
    EXPECT_EQ(scan->notices()[0].kind, ScanNotice::NotifyChanged);
    EXPECT_EQ(scan->notices()[0].a, 1);
    EXPECT_EQ(scan->notices()[0].b, 0);

    // The sphere sets are handed over in the scan's numbering, whatever
    // kind is asked for.
    ASSERT_GE(tool->findSpheres(0.1, 0.01, 0, 0), 1);
    IPointComponentFinder::SetList* sets = tool->resultSets(1);
    ASSERT_NE(sets, nullptr);
    ASSERT_EQ(sets->count(), finder->spheres().count());
    EXPECT_EQ(*(*sets)[1], *finder->spheres()[1]);
    EXPECT_NEAR(finder->targets()[1].radius, 2.0, 0.04);
    EXPECT_EQ(tool->resultSets(4), sets);

    // The selection operations reach the scan.
    tool->clearSelection();
    EXPECT_EQ(scan->selection()->getNumSet(), 0);
    EXPECT_TRUE(tool->refreshSelection());
    tool->selectAll();
    EXPECT_EQ(scan->selection()->getNumSet(), n);
    scan->clearNotices();
    EXPECT_TRUE(tool->notifyHost());
    EXPECT_EQ(scan->notices().size(), 1u);
}

TEST_F(ToolTest, SphereEvaluatorFitsTheSelectedPointsOfAScan) {
    ASSERT_TRUE(addGridServices(host()));
    IPtr<StandInScanObject> scan = sphereScan();
    IPtr<IPointSphereEvaluator> tool = make<IPointSphereEvaluator>();
    scan->selection()->clearAll();
    scan->selection()->setRange(1, 3);
    ASSERT_TRUE(tool->attachScan(scan.get()));
    SphereRecord record{{9, 9, 9}, 9};
    EXPECT_FALSE(tool->evaluateSphere(record));
    EXPECT_EQ(record.radius, 9.0);
    IPtr<IPointSphereEvaluator> all = make<IPointSphereEvaluator>();
    scan->clearSelection();
    ASSERT_TRUE(all->attachScan(scan.get()));
    ASSERT_TRUE(all->evaluateSphere(record));
    EXPECT_NEAR(record.radius, 2.0, 1e-3);
    EXPECT_NEAR(record.center.z, 5.0, 1e-3);
}

TEST_F(ToolTest, SphereEvaluatorNeedsFourPoints) {
    IPtr<StandInPoints> points = objectOf(sphereShape(500, 2.0, 1.0, 2.0, 3.0, 0.0));
    IPtr<IPointSphereEvaluator> tool = make<IPointSphereEvaluator>();
    ASSERT_TRUE(tool->attachPoints(points.get()));
    points->selectedBits()->setRange(1, 3);
    SphereRecord record{{9, 9, 9}, 9};
    EXPECT_FALSE(tool->evaluateSphere(record));
    EXPECT_EQ(record.radius, 9.0);
    points->selectedBits()->setRange(1, 500);
    ASSERT_TRUE(tool->evaluateSphere(record));
    EXPECT_NEAR(record.radius, 2.0, 1e-6);
    EXPECT_NEAR(record.center.z, 3.0, 1e-6);
    double upper = 0.0, lower = 0.0;
    EXPECT_FALSE(tool->meanAndVariance(upper, lower)) << "no curvature values without a finder";
}

TEST_F(ToolTest, SegmenterKeepsTheSelectionOfAttachOrEveryPoint) {
    IPtr<StandInPoints> points = objectOf(planeAndCylinder());
    IPtr<IPointSegmenter> tool = make<IPointSegmenter>();
    ASSERT_TRUE(tool->attach(points.get(), points->pointGroups()));
    EXPECT_FALSE(tool->attach(points.get(), points->pointGroups()));
    const int n = points->positions()->size();
    BitVector all(n + 1);
    all.setRange(1, n);
    tool->setSeparated(&all);
    tool->segment(0.1, 3);
    ASSERT_EQ(tool->components()->count(), 2);
    tool->nameParts();
    points->selectedBits()->set(7);
    tool->restoreSelection();
    EXPECT_EQ(*points->selectedBits(), all) << "nothing selected at attach: every point, not 0";
    EXPECT_FALSE(points->selectedBits()->isSet(0));
    EXPECT_EQ(points->pointGroups()->count(), 2) << "the parts stay";
    EXPECT_EQ(std::string(points->pointGroups()->name(2).utf8()), "Tooth 2");
}

TEST_F(ToolTest, PrimitiveSelectorCancelGivesTheSelectionBackAndUndoesNothing) {
    IPtr<StandInPoints> points = objectOf(planeAndCylinder());
    points->setHistoryEnabled(true);
    ASSERT_TRUE(recordPointHistoryState(points.get(), 1)) << "the user's previous step";
    // A patch of the cylinder's side facing +x.
    for (int i = 2501; i <= points->positions()->size(); ++i) {
        double p[3];
        points->positions()->getDoubles(i, p);
        if (p[0] > 4.2 && p[2] > 0.05 && p[2] < 0.95) points->selectedBits()->set(i);
    }
    IPtr<IPointPrimitiveSelector> tool = make<IPointPrimitiveSelector>();
    EXPECT_FALSE(tool->fitSelection()) << "no selector before begin";
    ASSERT_TRUE(tool->attach(points.get(), true));
    EXPECT_FALSE(tool->attach(points.get(), true));
    ASSERT_TRUE(tool->begin());
    EXPECT_TRUE(points->hasNormals()) << "begin computed them";
    const PointFingerprint afterBegin = fingerprintOf(*points);
    const int steps = points->history().undoCount();
    ASSERT_TRUE(tool->fitSelection());
    EXPECT_GT(points->selectedCount(), 2400);
    EXPECT_EQ(points->selectedBits()->countBelow(2501), 0);
    ASSERT_TRUE(tool->cancel());
    EXPECT_EQ(fingerprintOf(*points), afterBegin);
    EXPECT_EQ(points->history().undoCount(), steps);
}

}  // namespace

namespace {

// A mesh of a sphere of radius 2 about (0, 0, 5) without its polar caps:
// `rings` rings of `columns` vertices, two triangles per quad between
// neighbouring rings, then a vertex that no triangle uses and a triangle
// with a repeated corner (invalid).
IPtr<StandInMesh> sphereMesh(int rings, int columns) {
    MeshData data;
    for (int i = 1; i <= rings; ++i) {
        const double polar = std::numbers::pi * i / (rings + 1);
        for (int j = 0; j < columns; ++j) {
            const double azimuth = 2.0 * std::numbers::pi * j / columns;
            data.positions.insert(data.positions.end(), {2.0 * std::sin(polar) * std::cos(azimuth),
                                                         2.0 * std::sin(polar) * std::sin(azimuth),
                                                         5.0 + 2.0 * std::cos(polar)});
        }
    }
    for (int i = 0; i + 1 < rings; ++i) {
        for (int j = 0; j < columns; ++j) {
            const int a = i * columns + j, b = i * columns + (j + 1) % columns;
            const int c = a + columns, d = b + columns;
            data.faces.insert(data.faces.end(), {a, c, d, a, d, b});
        }
    }
    data.positions.insert(data.positions.end(), {9.0, 9.0, 9.0});
    data.faces.insert(data.faces.end(), {0, 0, 1});
    IPtr<StandInMesh> mesh(new StandInMesh);
    mesh->setData(std::move(data));
    return mesh;
}

// The valid triangles of the mesh with a vertex in `vertices`.
BitVector trianglesTouching(INaxMeshTriangles& triangles, const BitVector& vertices) {
    BitVector touched;
    triangles.triangles()->forEachMember(1, [&](int t) {
        if (!triangles.isValid(t)) return true;
        for (int k = 0; k < 3; ++k)
            if (vertices.isSet(triangles.cornerVertex(t * 8 + 2 * k))) touched.set(t);
        return true;
    });
    return touched;
}

}  // namespace

TEST_F(ToolTest, FinderOnAMeshWorksOnVerticesAndSelectsTriangles) {
    IPtr<StandInMesh> mesh = sphereMesh(30, 60);
    INaxMeshTriangles& triangles = *mesh->triangleStructure();
    INaxTriangleSelection& selection = *mesh->triangleSelection();
    const int n = triangles.vertices()->size();
    const int lastTriangle = mesh->triangleCount();
    IPtr<IPointComponentFinder> tool = make<IPointComponentFinder>();
    EXPECT_FALSE(tool->attachMesh(nullptr));
    IPtr<StandInPoints> points = objectOf(planeAndCylinder());
    EXPECT_FALSE(tool->attachMesh(points.get())) << "no mesh";
    ASSERT_TRUE(tool->attachMesh(mesh.get()));
    EXPECT_FALSE(tool->attachMesh(mesh.get()));
    Complex0D_ComponentFinder* finder = asClass<PointComponentFinder>(tool.get())->finder();
    ASSERT_NE(finder, nullptr);
    // Each vertex carries the normal of a triangle around it: radial.
    for (int v : {1, n / 2, n - 1}) {
        double normal[3];
        finder->octreeNormals()->getDoubles(v, normal);
        const NaxVector p = triangles.vertices()->point(v);
        const double radial = (normal[0] * p.x + normal[1] * p.y + normal[2] * (p.z - 5.0)) / 2.0;
        EXPECT_GT(std::abs(radial), 0.99) << v;
    }
    // The point-object-only operations refuse; the scan's do nothing.
    EXPECT_FALSE(tool->beginPlanePick());
    EXPECT_EQ(tool->addTargetRegion(), 0);
    selection.set(BitVector());
    tool->selectAll();
    EXPECT_FALSE(selection.isSelected(1));

    // Curved alike both ways: every used vertex, which is not every vertex
    // (the loose one), so the selection is the valid triangles touching
    // them: all but the invalid last one.
    ASSERT_TRUE(tool->initSphereSearch(0));
    ASSERT_TRUE(tool->selectByMode(3, 0.3, 0.8, true));
    const BitVector round = *finder->current();
    EXPECT_EQ(round.getNumSet(), n - 1);
    EXPECT_EQ(*selection.handle(4, 1, 0, 0), trianglesTouching(triangles, round));
    EXPECT_EQ(selection.handle(4, 1, 0, 0)->getNumSet(), lastTriangle - 1);
    // refreshSelection reads the vertices of the selected triangles back
    // and answers false for a mesh.
    EXPECT_FALSE(tool->refreshSelection());
    BitVector expected;
    triangles.addVerticesOf(selection.handle(4, 1, 0, 0), expected);
    EXPECT_EQ(*finder->current(), expected);

    // The sphere sets come as sets of triangles lent by the mesh's pool,
    // whatever kind is asked for, and go back to it with the tool.
    auto* pool = dynamic_cast<StandInMeshTriangles*>(&triangles);
    ASSERT_TRUE(pool);
    ASSERT_TRUE(tool->initSphereSearch(0));
    ASSERT_GE(tool->findSpheres(0.1, 0.01, 0, 0), 1);
    EXPECT_NEAR(finder->targets()[1].radius, 2.0, 0.05);
    IPointComponentFinder::SetList* sets = tool->resultSets(1);
    ASSERT_NE(sets, nullptr);
    ASSERT_EQ(sets->count(), finder->spheres().count());
    EXPECT_EQ(tool->resultSets(4), sets);
    EXPECT_EQ(pool->scratchOnLoan(), sets->count());
    EXPECT_GT((*sets)[1]->getNumSet(), lastTriangle / 2);
    EXPECT_LE((*sets)[1]->prevSet(lastTriangle + 1), lastTriangle - 1) << "not the invalid one";
    tool = IPtr<IPointComponentFinder>();
    EXPECT_EQ(pool->scratchOnLoan(), 0) << "given back, not deleted";
}

// The mesh context's rules on a strip of four triangles over six vertices
// (vertex 7 unused): the selection written back from vertex sets, and the
// sphere sets turned into triangle sets by the first labelled corner.
TEST_F(ToolTest, MeshContextWritesSelectionsAndLabelsTrianglesByTheirFirstClaimedCorner) {
    IPtr<StandInMesh> mesh(new StandInMesh);
    MeshData data;
    for (int i = 0; i < 7; ++i)
        data.positions.insert(data.positions.end(), {double(i / 2), double(i % 2), 0.0});
    // Triangles 1..4: (1 2 3) (2 4 3) (3 4 5) (4 6 5), vertices from 1.
    data.faces = {0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4};
    mesh->setData(data);
    INaxTriangleSelection& selection = *mesh->triangleSelection();
    BitVector second;
    second.set(2);
    selection.set(second);
    std::unique_ptr<PointComponentFinderImpl> context =
        PointComponentFinderImpl::bound(mesh.get(), PointComponentFinderImpl::Kind::Mesh);
    ASSERT_TRUE(context && context->buildFinder());
    EXPECT_EQ(context->workSet_->getNumSet(), 3) << "the vertices of triangle 2";
    EXPECT_TRUE(context->excludedSet_->isSet(7));
    EXPECT_EQ(context->excludedSet_->getNumSet(), 1);

    auto bits = [](std::initializer_list<int> members) {
        BitVector b;
        for (int m : members)
            b.set(m);
        return b;
    };
    struct WriteBack {
        BitVector vertices;
        BitVector triangles;
    };
    const WriteBack writes[] = {
        {bits({}), bits({})},
        {bits({1, 2, 3, 4, 5, 6, 7}), bits({1, 2, 3, 4})},  // as many as the vertices
        {bits({1}), bits({1})},
        {bits({4}), bits({2, 3, 4})},
        {bits({7}), bits({})},
    };
    for (const WriteBack& w : writes) {
        *context->workSet_ = w.vertices;
        context->writeSelectionToMesh();
        EXPECT_EQ(*selection.handle(4, 1, 0, 0), w.triangles) << w.vertices.getNumSet();
    }

    // Vertex 3 is claimed by sets 1 and 2 and keeps 2; triangle 1's first
    // labelled corner is 1 (set 1), triangle 2's is 2 (no label) then 4
    // (set 2) ... each triangle goes to one set only.
    DynArray<BitVector*> spheres;
    BitVector one = bits({1, 3}), two = bits({3, 4, 9});
    spheres.push(&one);
    spheres.push(&two);
    context->transferToMesh(spheres);
    ASSERT_EQ(context->resultSets_.count(), 2);
    EXPECT_EQ(*context->resultSets_[1], bits({1}));
    EXPECT_EQ(*context->resultSets_[2], bits({2, 3, 4}));
    DynArray<BitVector*> none;
    context->transferToMesh(none);
    EXPECT_EQ(context->resultSets_.count(), 0);
    auto* pool = dynamic_cast<StandInMeshTriangles*>(mesh->triangleStructure());
    EXPECT_EQ(pool->scratchOnLoan(), 0);
}

TEST_F(ToolTest, SphereEvaluatorFitsTheSelectedVerticesOfAMesh) {
    IPtr<StandInMesh> mesh = sphereMesh(12, 24);
    IPtr<IPointSphereEvaluator> tool = make<IPointSphereEvaluator>();
    ASSERT_TRUE(tool->attachMesh(mesh.get()));
    EXPECT_FALSE(tool->attachMesh(mesh.get()));
    SphereRecord record{{9, 9, 9}, 9};
    ASSERT_TRUE(tool->evaluateSphere(record)) << "every used vertex, the loose one left out";
    EXPECT_NEAR(record.radius, 2.0, 1e-9);
    EXPECT_NEAR(record.center.z, 5.0, 1e-9);
}
