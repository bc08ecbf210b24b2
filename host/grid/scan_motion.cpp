/*
 * Applies a rigid motion or a placement to a scan; the object versions take the undo snapshot,
 * change the data, update the scan and then send the notice, in that order.
 */
#include "host/grid/scan_motion.h"

#include "geometry/matrix4.h"
#include "host/grid/scan_history_state.h"
#include "host/grid/stand_in_scan.h"
#include "host/grid/stand_in_scan_object.h"

void moveScanData(StandInScan& scan, const Matrix4& motion) {
    if (motion.identityDeviation() == 0.0) return;
    scan.transformBy(motion);
}

void moveScanObject(StandInScanObject& object, const Matrix4& motion) {
    if (motion.identityDeviation() == 0.0) return;
    // The snapshot copies the data as it is constructed, so it has to be made before the move.
    if (object.isRecordingHistory()) object.addHistoryItem(new ScanHistoryState(&object.scan()));
    moveScanData(object.scan(), motion);
    object.scan().update();
    object.notifyChanged(1, 1, nullptr);
}

void bakeScanPlacement(StandInScanObject& object, const Matrix4& placement) {
    if (placement.isIdentity()) return;
    object.addHistoryItem(new ScanHistoryState(&object.scan()));
    object.scan().bakePlacement(placement);
    object.scan().update();
    object.notifyChanged(1, 1, nullptr);
}
