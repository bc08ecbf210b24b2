// Where the stand-in host places its document objects: the placement
// transform through the graphics service, as an undo step of the command
// that changed it, the view's window transform, the objects' bounds, saving
// as placed, and the shapes and matrix nodes that commands place.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/io/bin_input_file.h"
#include "data/points/typed_p_arrays.h"
#include "document_points.h"
#include "frame/query_context.h"
#include "host/document/document_command_container.h"
#include "host/document/object_digest.h"
#include "host/document/stand_in_display_nodes.h"
#include "host/document/stand_in_document.h"
#include "host/document/stand_in_gfx_service.h"
#include "host/document/stand_in_node_factory.h"
#include "host/document/stand_in_shape_factory.h"
#include "host/grid/stand_in_scan.h"
#include "host/grid/stand_in_scan_object.h"
#include "host/io/cloud_placement.h"
#include "host/io/scan_file.h"
#include "host/mesh/stand_in_mesh.h"
#include "host_api/inax_grid_locator_sphere.h"
#include "host_api/sub_object_kinds.h"
#include "runtime/bit_vector.h"
#include "support/paged_fixture.h"
#include "support/point_fingerprint.h"
#include "support/scan_fingerprint.h"
#include "support/synthetic_scanner.h"
#include "support/temp_files.h"

namespace {

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void expectNear(const NaxVector& a, const NaxVector& b, double tolerance = 1e-12) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// A turn of 90 degrees about z, then a shift.
Matrix4 aPlacement() {
    return Matrix4::translation(NaxVector(10, 20, 30)) *
           Matrix4::rotationAboutAxis(NaxVector(0, 0, 1), std::acos(-1.0) / 2);
}

class PlacementTest : public PagedTest {};

TEST_F(PlacementTest, BoundsAreTheBoxOfTheLivePointsInTheObjectsOwnCoordinates) {
    StandInDocument document;
    IPtr<StandInPoints> a = pointsAt({{0, 5, 0}, {2, -1, 3}, {100, 100, 100}});
    a->deletedBits()->set(3);
    StandInDocObject* object = document.add("a", a.get());
    object->setPlacement(aPlacement());  // the placement does not move the bounds
    NaxVector low, high;
    ASSERT_TRUE(object->bounds(low, high, 1));
    expectNear(low, NaxVector(0, -1, 0), 0.0);
    expectNear(high, NaxVector(2, 5, 3), 0.0);

    a->deletedBits()->set(1);
    a->deletedBits()->set(2);
    low = high = NaxVector(7, 7, 7);
    EXPECT_FALSE(object->bounds(low, high, 1)) << "no live point";
    expectNear(low, NaxVector(7, 7, 7), 0.0);
    IPtr<StandInDocObject> bare(new StandInDocObject("bare", static_cast<StandInPoints*>(nullptr)));
    EXPECT_FALSE(bare->bounds(low, high, 1));
}

TEST_F(PlacementTest, ThePlacementSetDuringACommandIsItsUndoStep) {
    StandInDocument document;
    IPtr<StandInPoints> a = pointsAt({{0, 0, 0}, {1, 0, 0}});
    IPtr<StandInPoints> b = pointsAt({{0, 0, 0}, {0, 1, 0}});
    StandInDocObject* first = document.add("a", a.get());
    StandInDocObject* second = document.add("b", b.get());
    document.setActive({first, second});
    IPtr<StandInGfxService> gfx(new StandInGfxService);
    IPtr<DocumentCommandContainer> container(new DocumentCommandContainer(document));

    Matrix4 out;
    EXPECT_TRUE(gfx->objectTransform(out, first).isIdentity()) << "identity when opened";
    const Matrix4 moved = aPlacement();
    container->attachCommand(nullptr);
    gfx->setObjectTransform(second, moved);
    container->detachCommand();
    EXPECT_EQ(gfx->objectTransform(out, second), moved);
    EXPECT_EQ(gfx->calls(), std::vector<std::string>{"setObjectTransform b"});
    ASSERT_EQ(document.undoSteps(), 1) << "a move alone is a step";

    ASSERT_TRUE(document.undo());
    EXPECT_TRUE(second->placement().isIdentity());
    EXPECT_TRUE(first->placement().isIdentity());
    ASSERT_TRUE(document.redo());
    EXPECT_EQ(second->placement(), moved);

    // A command that moves and leaves it as it was records nothing; a
    // cancelled step (dropLastStep) puts the placement back.
    container->attachCommand(nullptr);
    gfx->setObjectTransform(first, moved);
    gfx->setObjectTransform(first, Matrix4());
    container->detachCommand();
    EXPECT_EQ(document.undoSteps(), 1);
    container->attachCommand(nullptr);
    gfx->setObjectTransform(first, moved);
    container->detachCommand();
    ASSERT_TRUE(document.dropLastStep());
    EXPECT_TRUE(first->placement().isIdentity());
    EXPECT_EQ(document.redoSteps(), 0);
}

TEST_F(PlacementTest, SelectBoxTakesAScansPointsWithDataInsideTheBoxAsPlaced) {
    // A 4 x 5 lattice along +z; placed 100 further along x.
    SyntheticScan settings;
    settings.rows = 4;
    settings.columns = 5;
    settings.fromCentre = false;
    settings.step = 1;
    IPtr<StandInScan> data = makeStandInScan(generateScan(settings));
    data->setAxes(Matrix4::rotationAboutAxis(NaxVector(1, 1, 0).normalized(), 0.4));
    IPtr<StandInScanObject> scan(new StandInScanObject(data.get()));
    StandInDocument document;
    StandInDocObject* object = document.add("scan", scan.get());
    document.setActive({object});
    object->setPlacement(Matrix4::translation(NaxVector(100, 0, 0)));
    BitVector gone;
    gone.set(3);
    data->markPoints(gone, 0, nullptr);  // no longer a point with data

    double box[6];
    data->bounds(box);
    const double unplaced[6] = {box[0] - 1, box[1] - 1, box[2] - 1,
                                box[3] + 1, box[4] + 1, box[5] + 1};
    EXPECT_EQ(document.selectBox(unplaced, unplaced + 3), 0) << "the box is in world coordinates";
    double placed[6];
    for (int k = 0; k < 6; ++k)
        placed[k] = unplaced[k] + (k % 3 == 0 ? 100 : 0);
    EXPECT_EQ(document.selectBox(placed, placed + 3), 19);
    EXPECT_FALSE(scan->selection()->isSet(3));
    // Half the columns: the box's bounds count as inside.
    placed[3] = 100 + (box[0] + box[3]) / 2;
    const int half = document.selectBox(placed, placed + 3);
    EXPECT_GT(half, 0);
    EXPECT_LT(half, 19);
    EXPECT_EQ(object->selectedCount(), half);
}

TEST_F(PlacementTest, PrepareObjectBakesThePlacementIntoTheDataAsOneUndoItem) {
    SyntheticScan settings;
    settings.rows = 4;
    settings.columns = 5;
    settings.normals = true;
    settings.centre = NaxVector(1, 2, 0);
    const SyntheticPoints generated = generateScan(settings);
    IPtr<StandInScan> data = makeStandInScan(generated);
    IPtr<StandInScanObject> scan(new StandInScanObject(data.get()));
    StandInDocument document;
    StandInDocObject* object = document.add("scan", scan.get());
    IPtr<StandInPoints> cloud = pointsAt({{1, 2, 3}});
    StandInDocObject* points = document.add("cloud", cloud.get());
    const Matrix4 placement = aPlacement();
    object->setPlacement(placement);
    points->setPlacement(placement);
    const ScanFingerprint before = fingerprintOf(*data);
    IPtr<StandInGfxService> gfx(new StandInGfxService);

    // Outside a command's step (a step bakes every placed object itself).
    EXPECT_TRUE(gfx->prepareObject(object));
    EXPECT_TRUE(gfx->prepareObject(points));
    EXPECT_TRUE(object->placement().isIdentity());
    EXPECT_TRUE(points->placement().isIdentity());
    for (int i = 1; i <= generated.size(); ++i) {
        NaxVector p, n;
        data->points()->get(i, p);
        data->normals()->get(i, n);
        expectNear(p, placement.transformPoint(generated.positions[i - 1]), 1e-5);
        expectNear(n, placement.transformVector(generated.normals[i - 1]), 1e-5);
    }
    expectNear(data->centre(), placement.transformPoint(NaxVector(1, 2, 0)));
    EXPECT_EQ(data->sourceTransform(), placement);
    ScannerFrame frame;
    data->scannerFrame(frame);
    expectNear(NaxVector(frame.axes[0][0], frame.axes[1][0], frame.axes[2][0]), NaxVector(0, 1, 0));
    NaxVector p;
    cloud->positions()->get(1, p);
    expectNear(p, NaxVector(10 - 2, 20 + 1, 30 + 3));
    EXPECT_TRUE(gfx->prepareObject(object)) << "an unmoved scan stays as it is";
    EXPECT_EQ(gfx->calls(),
              (std::vector<std::string>{"prepareObject scan", "prepareObject cloud"}));

    ASSERT_EQ(scan->history().undoCount(), 1);
    ASSERT_TRUE(scan->undo());
    EXPECT_EQ(fingerprintOf(*data), before);
    EXPECT_TRUE(data->centre() == NaxVector(1, 2, 0));
    EXPECT_TRUE(data->sourceTransform().isIdentity());
    ASSERT_TRUE(scan->redo());
    expectNear(data->centre(), placement.transformPoint(NaxVector(1, 2, 0)));
    ASSERT_TRUE(cloud->undo());
    cloud->positions()->get(1, p);
    EXPECT_TRUE(p == NaxVector(1, 2, 3));
}

// Far from zero and turned: what a placement does to a merge held in
// floats relative to a local origin, and more.
Matrix4 aFarPlacement() {
    return Matrix4::translation(NaxVector(6e6, 4e6, 100)) *
           Matrix4::rotationAboutAxis(NaxVector(1, 2, 3).normalized(), 0.3);
}

// Three placed objects of each kind: floats with normals and colours, a
// scan of floats with normals, a mesh; a datum on the point object.
struct PlacedKinds {
    StandInDocument document;
    IPtr<StandInPoints> cloud;
    IPtr<StandInScan> data;
    IPtr<StandInScanObject> scan;
    IPtr<StandInMesh> mesh;
    StandInDocObject* points = nullptr;
    StandInDocObject* scanned = nullptr;
    StandInDocObject* meshed = nullptr;
    IPtr<StandInSubObject> datum;

    PlacedKinds() {
        cloud = new StandInPoints;
        auto* floats = new FloatPArray(3);
        for (const NaxVector& p :
             {NaxVector(0.1, 0.2, 0.3), NaxVector(1, 2, 3), NaxVector(-1, 0, 2)})
            floats->append(p);
        cloud->setPositions(floats);
        cloud->enableScanLineData(true);  // colours
        const float red[3] = {1.0f, 0.0f, 0.0f};
        for (int i = 1; i <= 3; ++i)
            floats->putColorFloats(i, red);
        auto* normals = new FloatPArray(3);
        for (const NaxVector& n : {NaxVector(1, 0, 0), NaxVector(0, 0.6, 0.8), NaxVector(0, 0, 1)})
            normals->append(n);
        cloud->setNormals(normals, true);
        points = document.add("cloud", cloud.get());
        datum = new StandInSubObject(datumSubObjectKind(), "d", Matrix4::translation({1, 0, 0}));
        points->subObjects(datumSubObjectKind())->add(datum.get());

        SyntheticScan settings;
        settings.rows = 4;
        settings.columns = 5;
        settings.normals = true;
        data = makeStandInScan(generateScan(settings));
        scan = new StandInScanObject(data.get());
        scanned = document.add("scan", scan.get());

        mesh = new StandInMesh;
        MeshData triangle;
        triangle.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        triangle.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
        triangle.faces = {0, 1, 2};
        mesh->setData(triangle);
        meshed = document.add("mesh", mesh.get());
        for (StandInDocObject* object : {points, scanned, meshed})
            object->setPlacement(aFarPlacement());
        document.setActive({points, scanned, meshed});
    }
};

// What a user sees of an object (objectDigest) is its data as placed: a
// bake changes nothing of it, nor does a placement that leaves every point
// where it was, nor a point object's share of its file's points (which
// reloads alone read); a placement that moves a point does. The digest of
// everything sees each of them.
TEST_F(PlacementTest, WhatAUserSeesOfAnObjectIsItsDataAsPlaced) {
    PlacedKinds kinds;
    for (StandInDocObject* object : {kinds.points, kinds.scanned, kinds.meshed}) {
        SCOPED_TRACE(object->name());
        const std::uint64_t placed = objectDigest(*object);
        const ObjectDigests all = objectDigests(*object);
        ASSERT_TRUE(object->bakePlacement());
        EXPECT_EQ(objectDigest(*object), placed);
        EXPECT_NE(objectDigests(*object).all, all.all);
        object->setPlacement(Matrix4::translation(NaxVector(0, 0, 1e-3)));
        EXPECT_NE(objectDigest(*object), placed);
    }
    kinds.cloud->info()->setSampleRatio(0.5);
    kinds.points->setPlacement(Matrix4());
    const std::uint64_t seen = objectDigest(*kinds.points);
    const ObjectDigests all = objectDigests(*kinds.points);
    kinds.cloud->info()->setSampleRatio(0.25);
    EXPECT_EQ(objectDigest(*kinds.points), seen);
    EXPECT_NE(objectDigests(*kinds.points).all, all.all);

    // A turn about the one point an object holds leaves it where it was;
    // of a scan of one point it turns the scanner's frame, which is seen
    // when the scan's file gave it and not when the origin was assumed (a
    // save writes no frame then).
    StandInDocument document;
    StandInDocObject* one = document.add("one", pointsAt({{0, 0, 0}}).get());
    const std::uint64_t unturned = objectDigest(*one);
    one->setPlacement(Matrix4::rotationAboutAxis(NaxVector(0, 0, 1), 0.3));
    EXPECT_EQ(objectDigest(*one), unturned);
    const NaxVector at(0, 0, 2);
    const Matrix4 aboutThePoint = Matrix4::translation(at) *
                                  Matrix4::rotationAboutAxis(NaxVector(1, 2, 3).normalized(), 0.3) *
                                  Matrix4::translation(NaxVector(-at.x, -at.y, -at.z));
    for (const bool assumed : {true, false}) {
        SCOPED_TRACE(assumed ? "assumed frame" : "the file's frame");
        IPtr<StandInScanObject> single(new StandInScanObject);
        single->scan().addPoint(1, 1, at);
        single->scan().setScanType(IScan::kFromCentre);
        single->scan().setCentreAssumed(assumed);
        StandInDocObject* scan = document.add(assumed ? "assumed" : "known", single.get());
        const std::uint64_t before = objectDigest(*scan);
        const ObjectDigests everything = objectDigests(*scan);
        scan->setPlacement(aboutThePoint);
        EXPECT_EQ(objectDigest(*scan) == before, assumed);
        ASSERT_TRUE(scan->bakePlacement());
        EXPECT_EQ(objectDigest(*scan) == before, assumed);
        EXPECT_NE(objectDigests(*scan).all, everything.all) << "the frame as held turned";
    }
}

// A command's step sees every object where it is: each placed object is
// baked into world coordinates in doubles, exactly as a save as placed
// writes it; the step's undo gives back the floats, the placements and the
// sub-objects' places exactly, and redo the baked objects.
TEST_F(PlacementTest, AStepBakesThePlacedObjectsAndItsUndoGivesThemBackExactly) {
    PlacedKinds kinds;
    std::string error;
    TempFiles files;
    const std::string cloudPath = files("placement_cloud.ply");
    const std::string meshPath = files("placement_mesh.ply");
    ASSERT_TRUE(StandInDocument::save(*kinds.points, cloudPath, error)) << error;
    ASSERT_TRUE(StandInDocument::save(*kinds.meshed, meshPath, error)) << error;
    const std::vector<StandInDocObject*> reopened = kinds.document.open(cloudPath, error);
    ASSERT_EQ(reopened.size(), 1u) << error;
    ScanCloud meshPlaced;
    ASSERT_TRUE(readScanFile(meshPath, meshPlaced, error)) << error;
    const PointFingerprint pointsBefore = fingerprintOf(*kinds.cloud);
    const ScanFingerprint scanBefore = fingerprintOf(*kinds.data);
    const MeshData meshBefore = kinds.mesh->data();
    RealPArray* heldPositions = kinds.cloud->positions();
    NaxVector firstScanPoint;
    kinds.data->points()->get(1, firstScanPoint);

    kinds.document.beginStep();
    for (StandInDocObject* object : {kinds.points, kinds.scanned, kinds.meshed})
        EXPECT_TRUE(object->placement().isIdentity()) << object->name();
    // Bit for bit what the save as placed wrote and opened again.
    const PointFingerprint saved = fingerprintOf(reopened.front()->points());
    const PointFingerprint baked = fingerprintOf(*kinds.cloud);
    EXPECT_EQ(baked.positionsClass, "DoublePArray");
    EXPECT_EQ(baked.positions, saved.positions);
    EXPECT_EQ(baked.normals, saved.normals);
    EXPECT_EQ(baked.colours, pointsBefore.colours);
    EXPECT_EQ(kinds.cloud->info()->transform(), aFarPlacement()) << "the source's frame kept";
    EXPECT_EQ(kinds.mesh->data().positions, meshPlaced.positions);
    EXPECT_EQ(fingerprintOf(*kinds.data).positionsClass, "DoublePArray");
    NaxVector p;
    kinds.data->points()->get(1, p);
    EXPECT_TRUE(p == placedPoint(aFarPlacement(), firstScanPoint));
    EXPECT_EQ(kinds.datum->place(), aFarPlacement() * Matrix4::translation({1, 0, 0}));

    // A change to each: a deleted point, a scan point moved (after its
    // snapshot), a move.
    kinds.cloud->recordHistoryStep(0, 1);
    kinds.cloud->deletedBits()->set(2);
    kinds.scan->addHistoryItem(kinds.scan->createHistoryState(1));
    kinds.data->points()->set(2, NaxVector(7, 7, 7));
    kinds.meshed->setPlacement(Matrix4::translation({0, 0, 1}));
    ASSERT_TRUE(kinds.document.endStep());
    EXPECT_EQ(fingerprintOf(*kinds.cloud).positions, saved.positions) << "changed: kept baked";

    ASSERT_TRUE(kinds.document.undo());
    EXPECT_EQ(kinds.cloud->positions(), heldPositions) << "the same array of floats";
    const PointFingerprint undone = fingerprintOf(*kinds.cloud);
    EXPECT_EQ(undone, pointsBefore) << fingerprintDifference(pointsBefore, undone);
    const ScanFingerprint scanUndone = fingerprintOf(*kinds.data);
    EXPECT_EQ(scanUndone, scanBefore) << fingerprintDifference(scanBefore, scanUndone);
    EXPECT_TRUE(kinds.data->sourceTransform().isIdentity());
    EXPECT_EQ(kinds.mesh->data().positions, meshBefore.positions);
    EXPECT_EQ(kinds.mesh->data().normals, meshBefore.normals);
    EXPECT_EQ(kinds.mesh->data().faces, meshBefore.faces);
    for (StandInDocObject* object : {kinds.points, kinds.scanned, kinds.meshed})
        EXPECT_EQ(object->placement(), aFarPlacement()) << object->name();
    EXPECT_EQ(kinds.datum->place(), Matrix4::translation({1, 0, 0}));

    ASSERT_TRUE(kinds.document.redo());
    EXPECT_EQ(fingerprintOf(*kinds.cloud).positions, saved.positions);
    EXPECT_EQ(kinds.mesh->data().positions, meshPlaced.positions);
    EXPECT_EQ(kinds.meshed->placement(), Matrix4::translation({0, 0, 1}));
    EXPECT_TRUE(kinds.points->placement().isIdentity());
}

// A step that leaves a placed object as it found it gives it back as it
// was: the same arrays, placement, sub-objects and redo items; also a
// cancelled command that took a snapshot of a scan and changed it.
TEST_F(PlacementTest, AStepThatChangesNothingLeavesThePlacedObjectsAsTheyWere) {
    PlacedKinds kinds;
    // A step of the point object waits for a redo.
    kinds.document.beginStep();
    kinds.cloud->recordHistoryStep(1, 0);
    kinds.cloud->selectedBits()->set(1);
    ASSERT_TRUE(kinds.document.endStep());
    ASSERT_TRUE(kinds.document.undo());
    ASSERT_EQ(kinds.document.redoSteps(), 1);
    RealPArray* heldPositions = kinds.cloud->positions();
    RealPArray* heldNormals = kinds.cloud->normals();
    const PointFingerprint pointsBefore = fingerprintOf(*kinds.cloud);
    const ScanFingerprint scanBefore = fingerprintOf(*kinds.data);
    const MeshData meshBefore = kinds.mesh->data();
    const int scanItems = kinds.scan->history().size();

    kinds.document.beginStep();
    // A cancelled command's snapshot of the scan, and its change.
    kinds.scan->addHistoryItem(kinds.scan->createHistoryState(1));
    kinds.data->points()->set(2, NaxVector(7, 7, 7));
    EXPECT_FALSE(kinds.document.endStep(true)) << "nothing changed";

    EXPECT_EQ(kinds.cloud->positions(), heldPositions);
    EXPECT_EQ(kinds.cloud->normals(), heldNormals);
    EXPECT_EQ(fingerprintOf(*kinds.cloud), pointsBefore);
    EXPECT_EQ(fingerprintOf(*kinds.data), scanBefore)
        << fingerprintDifference(scanBefore, fingerprintOf(*kinds.data));
    EXPECT_EQ(kinds.scan->history().size(), scanItems);
    EXPECT_EQ(kinds.mesh->data().positions, meshBefore.positions);
    for (StandInDocObject* object : {kinds.points, kinds.scanned, kinds.meshed})
        EXPECT_EQ(object->placement(), aFarPlacement()) << object->name();
    EXPECT_EQ(kinds.datum->place(), Matrix4::translation({1, 0, 0}));
    EXPECT_EQ(kinds.document.undoSteps(), 0);
    ASSERT_EQ(kinds.document.redoSteps(), 1) << "the redo waits still";
    ASSERT_TRUE(kinds.document.redo());
    EXPECT_TRUE(kinds.cloud->selectedBits()->isSet(1));
}

// A command that changes only what is shown (a point object's selection
// and hidden points, a scan's selection and working sets, an object's
// visibility) and records no undo item of its own after the bake gives the
// placed objects back as they were held (the same arrays, placements,
// sub-objects' places and histories) with what it showed; the step holds
// what the document records for such a change (a scan's selection, a
// visibility). A selection recorded with an item of its own after the bake
// (an item may hold world positions) keeps the object baked.
TEST_F(PlacementTest, ACommandThatChangesOnlyWhatIsShownGivesThePlacedObjectsBack) {
    PlacedKinds kinds;
    RealPArray* heldPositions = kinds.cloud->positions();
    PointFingerprint pointsBefore = fingerprintOf(*kinds.cloud);
    const ScanFingerprint scanBefore = fingerprintOf(*kinds.data);
    const MeshData meshBefore = kinds.mesh->data();
    const int pointItems = kinds.cloud->history().size();
    const int scanItems = kinds.scan->history().size();
    const int meshItems = kinds.meshed->history().size();

    kinds.document.beginStep();
    ASSERT_TRUE(kinds.points->placement().isIdentity()) << "baked";
    kinds.cloud->selectedBits()->set(2);
    kinds.cloud->excludedBits()->set(3);
    BitVector picked;
    picked.set(1);
    picked.set(4);
    kinds.scan->setSelection(picked);
    kinds.data->otherSet(1)->set(5);
    kinds.meshed->setVisible(0);
    ASSERT_TRUE(kinds.document.endStep()) << "a scan's selection and a visibility make a step";

    for (StandInDocObject* object : {kinds.points, kinds.scanned, kinds.meshed})
        EXPECT_EQ(object->placement(), aFarPlacement()) << object->name();
    EXPECT_EQ(kinds.datum->place(), Matrix4::translation({1, 0, 0}));
    EXPECT_EQ(kinds.cloud->positions(), heldPositions) << "the same array of floats";
    EXPECT_EQ(kinds.cloud->history().size(), pointItems);
    EXPECT_EQ(kinds.scan->history().size(), scanItems);
    EXPECT_EQ(kinds.meshed->history().size(), meshItems);
    pointsBefore.selected = {2};
    pointsBefore.excluded = {3};
    const PointFingerprint pointsAfter = fingerprintOf(*kinds.cloud);
    EXPECT_EQ(pointsAfter, pointsBefore) << fingerprintDifference(pointsBefore, pointsAfter);
    EXPECT_EQ(bitMembers(kinds.data->selection()), (std::vector<int>{1, 4}));
    EXPECT_EQ(bitMembers(kinds.data->otherSet(1)), std::vector<int>{5});
    ScanFingerprint scanAfter = fingerprintOf(*kinds.data);
    scanAfter.sets = scanBefore.sets;
    EXPECT_EQ(scanAfter, scanBefore) << fingerprintDifference(scanBefore, scanAfter);
    EXPECT_TRUE(kinds.data->sourceTransform().isIdentity());
    EXPECT_EQ(kinds.mesh->data().positions, meshBefore.positions);
    EXPECT_FALSE(kinds.meshed->isVisible());

    // Its undo takes back the scan's selection and the visibility alone.
    ASSERT_TRUE(kinds.document.undo());
    EXPECT_EQ(bitMembers(kinds.data->selection()), scanBefore.sets[2]);
    EXPECT_TRUE(kinds.meshed->isVisible());
    EXPECT_EQ(kinds.cloud->positions(), heldPositions);
    EXPECT_EQ(kinds.points->placement(), aFarPlacement());

    // A selection with an item of its own after the bake: kept baked, and
    // the step's undo gives the object back.
    kinds.document.beginStep();
    kinds.cloud->recordHistoryStep(1, 0);
    kinds.cloud->selectedBits()->set(1);
    ASSERT_TRUE(kinds.document.endStep());
    EXPECT_TRUE(kinds.points->placement().isIdentity());
    EXPECT_EQ(fingerprintOf(*kinds.cloud).positionsClass, "DoublePArray");
    EXPECT_EQ(kinds.scanned->placement(), aFarPlacement()) << "the others given back";
    ASSERT_TRUE(kinds.document.undo());
    EXPECT_EQ(kinds.cloud->positions(), heldPositions);
    EXPECT_EQ(kinds.points->placement(), aFarPlacement());
}

// Whatever a bake moves, what the host derived from the data follows: the
// spherical locators of a scan seen from a centre, whose angle tables were
// measured before the bake, answer for the baked scan exactly what they
// answer for the same scan saved as placed and opened again (its scanner's
// axes turned with its points, as the file keeps them), and what they
// answered before the bake (the scanner's own angles stay); the row and
// column planes fitted before the bake go with it, and those fitted to the
// baked points go when the step gives the scan back as it was.
TEST_F(PlacementTest, WhatTheHostDerivedFromAScanFollowsItsBake) {
    SyntheticScan settings;
    settings.rows = 6;
    settings.columns = 8;
    settings.centre = NaxVector(0.3, -0.2, 0.1);
    settings.step = 0.05;
    StandInDocument document;
    IPtr<StandInScan> data = makeStandInScan(generateScan(settings));
    data->setAxes(Matrix4::rotationAboutAxis(NaxVector(1, 1, 0).normalized(), 0.4));
    IPtr<StandInScanObject> scan(new StandInScanObject(data.get()));
    StandInDocObject* object = document.add("scan", scan.get());
    object->setPlacement(aFarPlacement());
    document.setActive({object});

    // What the locators answer for each point of the scan as held.
    const auto answers = [](StandInScan& s) {
        QueryCast<INaxGridLocatorSphere> columns(s.locator());
        QueryCast<INaxGridLocatorSphere> rows(s.secondLocator());
        std::vector<double> out;
        if (!columns || !rows) return out;
        for (QueryCast<INaxGridLocatorSphere>* locator : {&columns, &rows})
            for (int i = 1; i <= (*locator)->count(); ++i)
                out.push_back((*locator)->angle(i));
        for (int i = 1; i <= s.points()->size(); ++i) {
            NaxVector p;
            s.points()->get(i, p);
            const NaxVector q = columns->locate(p);
            out.insert(out.end(), {q.x, q.y, q.z});
        }
        return out;
    };
    const std::vector<double> held = answers(*data);
    ASSERT_FALSE(held.empty());
    ASSERT_TRUE(data->makeLinePlanes());
    ASSERT_TRUE(data->hasLocator(0));

    TempFiles files;
    const std::string path = files("placement_scan.ply");
    std::string error;
    ASSERT_TRUE(StandInDocument::save(*object, path, error)) << error;
    const std::vector<StandInDocObject*> opened = document.open(path, error);
    ASSERT_EQ(opened.size(), 1u) << error;
    StandInScan& reopened = opened.front()->scanObject().scan();

    document.beginStep();
    ASSERT_TRUE(object->placement().isIdentity());
    EXPECT_FALSE(data->hasLocator(0)) << "the planes of the points as they were held";
    ScannerFrame baked, back;
    data->scannerFrame(baked);
    reopened.scannerFrame(back);
    EXPECT_EQ(baked.axes, back.axes);
    const std::vector<double> placed = answers(*data);
    EXPECT_EQ(placed, answers(reopened));
    ASSERT_EQ(placed.size(), held.size());
    for (size_t k = 0; k < held.size(); ++k)
        EXPECT_NEAR(placed[k], held[k], 1e-9) << k;

    // Planes fitted to the baked points, and the step changes nothing else.
    ASSERT_TRUE(data->makeLinePlanes());
    EXPECT_FALSE(document.endStep());
    EXPECT_EQ(object->placement(), aFarPlacement());
    EXPECT_FALSE(data->hasLocator(0)) << "the planes of the baked points";
    EXPECT_FALSE(data->linePlane(0, 1).isValid());
    EXPECT_EQ(answers(*data), held);
}

// Reloads read the source file, in the file's frame: a baked scan's
// incoming data join it through the placements baked into it, and a baked
// point object's information record holds the transform a reload of its
// file applies.
TEST_F(PlacementTest, ReloadsBringTheSourceFileThroughTheBakedPlacements) {
    ScanCloud file;
    file.grid.rows = 2;
    file.grid.columns = 3;
    for (int k = 0; k < 6; ++k) {
        file.positions.insert(file.positions.end(), {0.25 * (k % 3), 0.5 * (k / 3), 5.0 + k});
        file.grid.cells.push_back(static_cast<uint32_t>(k));
    }
    TempFiles files;
    const std::string scanPath = files("placement_grid.ply");
    const std::string pointsPath = files("placement_points.xyz");
    std::string error;
    ASSERT_TRUE(writeScanFile(scanPath, file, ScanWriteOptions(), error)) << error;
    file.grid = ScanGrid();
    ASSERT_TRUE(writeScanFile(pointsPath, file, ScanWriteOptions(), error)) << error;
    StandInDocument document;
    std::vector<StandInDocObject*> opened = document.open(scanPath, error);
    ASSERT_EQ(opened.size(), 1u) << error;
    StandInDocObject* scanned = opened.front();
    opened = document.open(pointsPath, error);
    ASSERT_EQ(opened.size(), 1u) << error;
    StandInDocObject* points = opened.front();
    for (StandInDocObject* object : {scanned, points})
        object->setPlacement(aFarPlacement());
    document.setActive({scanned, points});
    document.beginStep();
    // Selections with undo items of their own, recorded after the bake:
    // the objects stay baked.
    scanned->scanObject().addHistoryItem(scanned->scanObject().createHistoryState(1));
    scanned->selectAll(true);
    points->points().recordHistoryStep(1, 0);
    points->selectAll(true);
    ASSERT_TRUE(document.endStep());
    for (StandInDocObject* object : {scanned, points})
        EXPECT_TRUE(object->placement().isIdentity()) << object->name();
    EXPECT_EQ(points->points().info()->transform(), aFarPlacement());

    StandInScan& held = scanned->scanObject().scan();
    const ScanFingerprint baked = fingerprintOf(held);
    IPtr<StandInScan> fresh(new StandInScan);
    {
        BinInputFile in(LumWString::fromUtf8(scanPath.c_str()));
        in.setWideLengths();
        ASSERT_TRUE(fresh->read(in));
    }
    INaxUnknown* incoming = static_cast<IScan*>(fresh.get());
    incoming->addRef();  // taken by the scan
    scanned->scanObject().exchangeData(incoming);
    if (incoming) incoming->release();
    ScanFingerprint reloaded = fingerprintOf(held);
    reloaded.sets = baked.sets;  // a reload's points come without a selection
    EXPECT_EQ(reloaded, baked) << fingerprintDifference(baked, reloaded);
}

TEST_F(PlacementTest, TheWindowTransformGivesASegmentAlongZThroughTheCursor) {
    StandInDocument document;
    IPtr<StandInPoints> a = pointsAt({{-3, -2, -5}, {4, 6, 2}});
    StandInDocObject* object = document.add("a", a.get());
    IPtr<StandInGfxService> gfx(new StandInGfxService);

    // Never moved: window (x, y) at depth 0 lies above the box, at depth 1
    // below it, both over (x, y).
    const Matrix4 window = gfx->viewTransform(0, 5, object, -1);
    const NaxVector near = window.transformPoint(NaxVector(1.5, -0.5, 0));
    const NaxVector far = window.transformPoint(NaxVector(1.5, -0.5, 1));
    EXPECT_EQ(near.x, 1.5);
    EXPECT_EQ(near.y, -0.5);
    EXPECT_EQ(far.x, 1.5);
    EXPECT_EQ(far.y, -0.5);
    EXPECT_GT(near.z, 2.0);
    EXPECT_LT(far.z, -5.0);
    EXPECT_TRUE(gfx->viewTransform(2, 5, object, -1).isIdentity());

    // Placed: the same world segment, in the object's coordinates.
    object->setPlacement(aPlacement());
    const Matrix4 placedWindow = gfx->viewTransform(0, 5, object, -1);
    const Matrix4& placement = object->placement();
    const NaxVector worldNear = placement.transformPoint(placedWindow.transformPoint({12, 21, 0}));
    const NaxVector worldFar = placement.transformPoint(placedWindow.transformPoint({12, 21, 1}));
    expectNear(NaxVector(worldNear.x, worldNear.y, 0), NaxVector(12, 21, 0), 1e-9);
    expectNear(NaxVector(worldFar.x, worldFar.y, 0), NaxVector(12, 21, 0), 1e-9);
    EXPECT_GT(worldNear.z, 30 + 2.0);  // the box is placed 30 higher
    EXPECT_LT(worldFar.z, 30 - 5.0);
    // The view axis in the object's coordinates: +z turned back.
    const NaxVector axis = gfx->viewTransform(2, 5, object, -1).transformVector({0, 0, 1});
    expectNear(axis, NaxVector(0, 0, 1));
    const NaxVector x = gfx->viewTransform(2, 5, object, -1).transformVector({1, 0, 0});
    expectNear(x, NaxVector(0, -1, 0));
}

TEST_F(PlacementTest, SaveWritesThePointsAsPlacedAndAnUnmovedObjectAsHeld) {
    StandInDocument document;
    std::string error;
    IPtr<StandInPoints> a = pointsAt({{0.1, 0.2, 0.3}, {1, 2, 3}});
    auto* normals = new FloatPArray(2);
    normals->append(NaxVector(1, 0, 0));
    normals->append(NaxVector(0, 0, 1));
    a->setNormals(normals, true);
    StandInDocObject* object = document.add("a", a.get());
    for (const char* name : {"placed.ply", "placed.xyz"}) {
        const std::string path = tempPath(name);
        const std::string pathAgain =
            path + ".again" + (std::string(name).ends_with("ply") ? ".ply" : ".xyz");
        ASSERT_TRUE(StandInDocument::save(*object, path, error)) << error;
        // Moved and moved back: written bit for bit as before.
        object->setPlacement(aPlacement());
        object->setPlacement(Matrix4());
        ASSERT_TRUE(StandInDocument::save(*object, pathAgain, error)) << error;
        EXPECT_EQ(fileBytes(path), fileBytes(pathAgain)) << name;

        object->setPlacement(aPlacement());
        ASSERT_TRUE(StandInDocument::save(*object, path, error)) << error;
        const std::vector<StandInDocObject*> opened = document.open(path, error);
        ASSERT_EQ(opened.size(), 1u) << error;
        StandInDocObject* back = opened.front();
        NaxVector p, n;
        back->points().positions()->getDoubles(2, &p.x);
        expectNear(p, NaxVector(10 - 2, 20 + 1, 30 + 3), 1e-6);
        back->points().normals()->getDoubles(1, &n.x);
        expectNear(n, NaxVector(0, 1, 0), 1e-6);
        back->points().normals()->getDoubles(2, &n.x);
        expectNear(n, NaxVector(0, 0, 1), 1e-6);
        double held[3];
        a->positions()->getDoubles(2, held);
        EXPECT_EQ(held[0], 1.0) << "the object's data stay as they are";
        object->setPlacement(Matrix4());
        std::remove(path.c_str());
        std::remove(pathAgain.c_str());
    }
}

// A scan seen along one direction saves that direction as placed (turned
// with its points) and opens seen along it again.
TEST_F(PlacementTest, SaveTurnsAScansViewingDirectionWithItsPoints) {
    StandInDocument document;
    std::string error;
    IPtr<StandInScanObject> scan(new StandInScanObject);
    StandInScan& data = scan->scan();
    for (int k = 0; k < 4; ++k)
        data.addPoint(1 + k / 2, 1 + k % 2, NaxVector(5, k % 2, k / 2));
    ASSERT_TRUE(data.setDirection(NaxVector(2, 0, 0)));
    StandInDocObject* object = document.add("along", scan.get());
    object->setPlacement(aPlacement());
    const std::string path = tempPath("along.ply");
    ASSERT_TRUE(StandInDocument::save(*object, path, error)) << error;
    const std::vector<StandInDocObject*> opened = document.open(path, error);
    ASSERT_EQ(opened.size(), 1u) << error;
    StandInScan& back = opened.front()->scanObject().scan();
    EXPECT_EQ(back.scanType(), IScan::kAlongDirection);
    NaxVector seen;
    ASSERT_TRUE(back.viewDirection(seen, 1, 1));
    expectNear(seen, NaxVector(0, 1, 0));
    std::remove(path.c_str());
}

TEST_F(PlacementTest, MatrixAndDrawStyleNodesAndFramesHangUnderTheirParent) {
    IPtr<StandInNodeFactory> factory(new StandInNodeFactory);
    IPtr<RecordingSceneNode> parent(new RecordingSceneNode);
    INaxSceneNode* under = parent.get();
    QueryCast<INaxMatrixNode> matrix(factory->create(LumCString::borrowed("INaxMatrixNode"), under,
                                                     LumCString::borrowed("node")));
    ASSERT_TRUE(matrix);
    QueryCast<INaxDrawStyleSourceNode> style(factory->create(
        LumCString::borrowed("INaxDrawStyleSourceNode"), under, LumCString::borrowed("node")));
    ASSERT_TRUE(style);
    auto* matrixNode = dynamic_cast<StandInMatrixNode*>(matrix.get());
    ASSERT_NE(matrixNode, nullptr);
    EXPECT_TRUE(matrixNode->matrix().isIdentity());
    matrix->setMatrix(aPlacement());
    EXPECT_EQ(matrixNode->matrix(), aPlacement());
    auto* styleNode = dynamic_cast<StandInDrawStyleSourceNode*>(style.get());
    ASSERT_NE(styleNode, nullptr);
    EXPECT_FALSE(styleNode->attributes().has_value());
    const DisplayAttributes attributes(0, 0, 3.0f, LumColor(0.5f, 0.5f, 0.5f, 1.0f), 1.0f,
                                       LumColor(0.5f, 0.5f, 0.5f, 1.0f), 0, 0, 0, 0, 0, 0, true,
                                       true, 0xffff, 0);
    style->setAttributes(attributes);
    EXPECT_TRUE(*styleNode->attributes() == attributes);

    IPtr<StandInShapeFactory> shapes(new StandInShapeFactory);
    INaxSceneNode* frame = shapes->createFrame(under, 0, 1.0, 0.4, 0.03, 0.1, 1, nullptr);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(shapes->createFrame(nullptr, 0, 1.0, 0.4, 0.03, 0.1, 1, nullptr), nullptr);
    EXPECT_EQ(shapes->calls(), (std::vector<std::string>{"createFrame 0 1 0.4 0.03 0.1 1",
                                                         "createFrame 0 1 0.4 0.03 0.1 1"}));
    EXPECT_EQ(dynamic_cast<StandInFrameShape*>(frame)->headRadius, 0.1);
    ASSERT_EQ(parent->childCount(), 3);
    EXPECT_TRUE(parent->contains(frame));
    EXPECT_FALSE(parent->contains(nullptr));
    IPtr<INaxSceneNode> kept(matrix.get());  // so that it outlives its removal
    parent->removeChild(kept.get());
    EXPECT_FALSE(parent->contains(kept.get()));
    parent->removeChild(kept.get());  // no longer a child: nothing happens
    EXPECT_EQ(parent->childCount(), 2);
    EXPECT_EQ(parent->calls().back(), "removeChild");
}

}  // namespace
