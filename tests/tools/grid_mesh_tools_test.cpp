// The grid flipper, sphere remover and enveler tools on stand-in scan
// objects: undo steps, the carried sets, refusals and the empty mesh.

#include "frame/adopt_reference.h"
#include "host/grid/stand_in_grid_services.h"
#include "host/grid/stand_in_scan_object.h"
#include "host/mesh/stand_in_mesh.h"
#include "host_api/inax_mesh.h"
#include "support/scan_fingerprint.h"
#include "tools/ipoint_grid_enveler.h"
#include "tools/ipoint_grid_flipper.h"
#include "tools/ipoint_grid_sphere_remover.h"
#include "tools_fixture.h"

namespace {

// Drives the flipper, sphere remover and enveler on small lattices whose points lie at (column,
// row, 0), so that point numbers, quads and triangle counts can be worked out by hand. The flipper
// and the sphere remover are attached to a scan object and change it in place, leaving steps in
// its history and notices the tests read back. The enveler is given the object at each call and
// returns a mesh of its own. Each tool is also called without a scan, which it must refuse.
class GridMeshToolTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        ASSERT_TRUE(addGridServices(host()));
    }

    // A scan object of rows x columns points at (column, row, 0).
    static IPtr<StandInScanObject> scanObject(int rows, int columns) {
        IPtr<StandInScanObject> object(new StandInScanObject);
        // Row by row, so the point at (r, c) has number (r - 1) * columns + c; the tests' bit
        // numbers rest on this order.
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= columns; ++c)
                object->scan().addPoint(r, c, NaxVector(c, r, 0));
        return object;
    }
};

TEST_F(GridMeshToolTest, FlipRecordsOneStepAndCarriesTheSelectionAndFixedPointsByQuad) {
    IPtr<StandInScanObject> object = scanObject(3, 4);
    object->scan().selection()->set(2);  // quad (1, 2) -> anchored at (2, 2)
    object->fixedPoints()->set(5);       // quad (2, 1) -> anchored at (1, 1)
    object->fixedPoints()->set(10);      // row 3 anchors no quad: dropped
    const ScanFingerprint before = fingerprintOf(object->scan());
    IPtr<IPointGridFlipper> flipper = make<IPointGridFlipper>();
    EXPECT_FALSE(flipper->flip()) << "no scan";
    ASSERT_TRUE(flipper->attach(static_cast<INaxScan*>(object.get())));
    EXPECT_FALSE(flipper->attach(static_cast<INaxScan*>(object.get())));
    ASSERT_TRUE(flipper->flip());
    EXPECT_EQ(object->history().undoCount(), 1);
    // Three rows have two rows of quads, and the flip swaps them: row r goes to 3 - r and the
    // column stays. Point 2 at (1, 2) goes to (2, 2), number 4 + 2 = 6.
    EXPECT_TRUE(object->selection()->isSet(6));
    EXPECT_EQ(object->selection()->getNumSet(), 1);
    EXPECT_TRUE(object->fixedPoints()->isSet(1));
    EXPECT_EQ(object->fixedPoints()->getNumSet(), 1);
    EXPECT_EQ(object->notices().back(), (ScanNotice{ScanNotice::NotifyChanged, 1, 1, -1}));
    ASSERT_TRUE(flipper->flip());
    EXPECT_EQ(object->history().undoCount(), 2) << "one step per flip";
    ASSERT_TRUE(object->undo());
    ASSERT_TRUE(object->undo());
    EXPECT_EQ(fingerprintOf(object->scan()), before);
}

TEST_F(GridMeshToolTest, SphereRemoverRecordsItsStepAndRefusesWithoutAScan) {
    IPtr<IPointGridSphereRemover> unbound = make<IPointGridSphereRemover>();
    const NaxVector centre(2, 2, 1);
    EXPECT_FALSE(unbound->removeSphere(&centre, 1.3));
    unbound->notify();

    IPtr<StandInScanObject> object = scanObject(4, 4);
    IPtr<IPointGridSphereRemover> remover = make<IPointGridSphereRemover>();
    ASSERT_TRUE(remover->attach(static_cast<INaxScan*>(object.get())));
    EXPECT_EQ(object->history().undoCount(), 1) << "the step is taken at attach";
    EXPECT_FALSE(remover->removeSphere(nullptr, 1.5));
    // Point 6 at (2, 2, 0) is 1 away from the centre, and the middle of its quad about 1.22, both
    // within 1.3. Point 16 at (4, 4, 0) is 3 away and must stay.
    ASSERT_TRUE(remover->removeSphere(&centre, 1.3));
    EXPECT_FALSE(object->scan().validPoints()->isSet(6)) << "the quad at (2, 2) lies inside";
    EXPECT_TRUE(object->scan().validPoints()->isSet(16));
    remover->notify();
    EXPECT_EQ(object->notices().back(), (ScanNotice{ScanNotice::NotifyChanged, 1, 0, -1}));
}

TEST_F(GridMeshToolTest, EnvelGivesAMeshOnlyWhenTrianglesResult) {
    IPtr<IPointGridEnveler> enveler = make<IPointGridEnveler>();
    EXPECT_FALSE(enveler->envel(nullptr, 1));

    IPtr<StandInScanObject> object = scanObject(3, 4);
    IPtr<INaxMesh> mesh = adoptReference(enveler->envel(object.get(), 1));
    ASSERT_TRUE(mesh);
    // Belongs to the first mesh, so it must not be used once mesh is assigned again below.
    auto* own = asClass<StandInMesh>(mesh.get());
    ASSERT_TRUE(own);
    EXPECT_EQ(own->triangleCount(), 2 * 2 * 3) << "nothing selected: every valid cell";
    // The columns run from 1 to 4, so the box has to reach x = 4 without a further call on the
    // mesh.
    EXPECT_EQ(own->box().max.x, 4.0) << "updated";

    object->selection()->set(1);
    mesh = adoptReference(enveler->envel(object.get(), 1));
    ASSERT_TRUE(mesh);
    // Point 1 anchors a single quad, which gives two triangles.
    EXPECT_EQ(asClass<StandInMesh>(mesh.get())->triangleCount(), 2);
    mesh = adoptReference(enveler->envel(object.get(), 0));
    // The selection is still set, but option 0 passes over it: 6 quads of two triangles.
    EXPECT_EQ(asClass<StandInMesh>(mesh.get())->triangleCount(), 12) << "option 0: valid cells";

    // One row has no cell: no mesh at all.
    IPtr<StandInScanObject> row = scanObject(1, 5);
    EXPECT_FALSE(enveler->envel(row.get(), 1));
}

}  // namespace
