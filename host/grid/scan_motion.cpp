#include "host/grid/scan_motion.h"

#include "data/points/ireal_p_array.h"
#include "geometry/matrix4.h"
#include "host/grid/stand_in_scan.h"
#include "host/grid/stand_in_scan_object.h"
#include "host_api/ihistory_item.h"

void moveScanData(StandInScan& scan, const Matrix4& motion) {
    if (motion.identityDeviation() == 0.0) return;
    if (IRealPArray* points = scan.points()) points->transform(motion);
    if (IRealPArray* normals = scan.normals()) {
        const int n = normals->size();
        for (int i = 1; i <= n; ++i) {
            NaxVector m;
            normals->get(i, m);
            normals->set(i, motion.transformVector(m));
        }
    }
    ScannerFrame frame;
    scan.scannerFrame(frame);
    scan.setCentre(motion.transformPoint(frame.position));
    scan.setAxes(motion.rotationPart() * frame.axes.rotationPart());
    if (scan.scanType() == IScan::kAlongDirection)
        scan.setDirection(motion.transformVector(scan.direction()));
}

void moveScanObject(StandInScanObject& object, const Matrix4& motion) {
    if (motion.identityDeviation() == 0.0) return;
    if (object.isRecordingHistory()) object.addHistoryItem(object.createHistoryState(1));
    moveScanData(object.scan(), motion);
    object.scan().update();
    object.notifyChanged(1, 1, nullptr);
}
