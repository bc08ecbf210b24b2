// A scan object's data handed to the memory manager and back (discardData,
// unload, refreshDisplay, isResident), its used points, and a document
// object's bakeTransform with its undo.

#include <gtest/gtest.h>

#include "host/document/stand_in_doc_object.h"
#include "host/grid/stand_in_scan.h"
#include "host/grid/stand_in_scan_object.h"
#include "runtime/bit_vector.h"
#include "support/paged_fixture.h"
#include "support/scan_fingerprint.h"
#include "support/terrain_scans.h"

namespace {

class ScanResidencyTest : public PagedTest {};

TEST_F(ScanResidencyTest, DiscardedDataComeBackExactly) {
    const IPtr<StandInScan> scan = scanTerrain({0, 0, 40, 30, 2.0}, Matrix4());
    // The 40 by 30 terrain gives 1200 points, so 1199 stay in use. The fingerprint is taken after
    // this, so the restored scan must match the state with the point cleared.
    scan->validPoints()->clear(5);
    IPtr<StandInScanObject> object(new StandInScanObject(scan.get()));
    object->setHistoryEnabled(true);
    const ScanFingerprint before = fingerprintOf(*scan);
    EXPECT_EQ(object->usedPointCount(), 1199);
    EXPECT_TRUE(object->isResident(0, 0, 1));

    // Discarding empties the scan object down to no points and leaves one entry in its history;
    // refreshDisplay then has to bring back exactly the same data.
    object->discardData();
    EXPECT_FALSE(object->isResident(0, 0, 1));
    EXPECT_EQ(object->pointCount(), 0);
    EXPECT_EQ(object->history().size(), 1);
    object->refreshDisplay(1);
    EXPECT_TRUE(object->isResident(0, 0, 1));
    EXPECT_EQ(fingerprintOf(*scan), before);

    object->unload();
    EXPECT_FALSE(object->isResident(0, 0, 1));
    EXPECT_TRUE(object->isResident(0, 0, 0)) << "the data are still the scan's";
    object->refreshDisplay(1);
    EXPECT_TRUE(object->isResident(0, 0, 1));
    EXPECT_EQ(fingerprintOf(*scan), before);
}

TEST_F(ScanResidencyTest, BakeTransformMovesTheDataAndUndoTakesItBack) {
    const IPtr<StandInScan> scan = scanTerrain({0, 0, 10, 10, 2.0}, Matrix4());
    IPtr<StandInScanObject> object(new StandInScanObject(scan.get()));
    // Without a recorded history the undo at the end would have no step to take back.
    object->setHistoryEnabled(true);
    IPtr<StandInDocObject> doc(new StandInDocObject("scan", object.get()));
    const ScanFingerprint before = fingerprintOf(*scan);
    NaxVector p0;
    scan->points()->get(3, p0);
    const Matrix4 t = poseError(20.0, 5.0, 1, NaxVector(5, 5, 0));
    doc->bakeTransform(t, 1);
    NaxVector p1;
    scan->points()->get(3, p1);
    EXPECT_NEAR((p1 - t.transformPoint(p0)).length(), 0.0, 1e-4);
    // The transform went into the points, so a placement that also carried it would move the scan
    // twice.
    EXPECT_EQ(doc->placement().identityDeviation(), 0.0) << "the placement stays";
    // The undo is asked of the scan object, not of the document object that baked. The fingerprint
    // must match exactly, whereas the moved point is only compared within 1e-4.
    ASSERT_TRUE(object->undo());
    EXPECT_EQ(fingerprintOf(*scan), before);
}

}  // namespace
