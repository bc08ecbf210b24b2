#pragma once
// Moves an ordered scan's data rigidly: its points, its normals (turned by
// the linear part) and its scanner frame (centre, axes and, for a scan
// along one direction, that direction). A scan object that keeps undo
// history records a snapshot first, so undo puts the data back exactly.

class Matrix4;
class StandInScan;
class StandInScanObject;

// Moves the data; nothing for the identity.
void moveScanData(StandInScan& scan, const Matrix4& motion);
// The same through the scan object, with its undo snapshot and the notices
// of changed positions.
void moveScanObject(StandInScanObject& object, const Matrix4& motion);
// Bakes a placement into the scan's data (StandInScan::bakePlacement: in
// doubles, the source transform kept), with its undo snapshot whether or
// not the object records history (the document's step relies on it) and
// the notices of changed positions; nothing for the identity.
void bakeScanPlacement(StandInScanObject& object, const Matrix4& placement);
