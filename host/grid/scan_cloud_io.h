#pragma once
// Moving an ordered scan between a scan file's record (ScanCloud with a
// grid) and the stand-in host's scan, so that files with a grid open into a
// scan and scans save to files.
//
// Loading: positions become a float array when floats hold every coordinate
// exactly (a file of floats), else a double array; cell (r, c) of the
// record (0-based) becomes grid cell (r + 1, c + 1); normals a float array;
// colours the positions' colour store. The scan is seen from a centre: the
// record's scanner (the origin when it has none, which the scan then
// remembers as assumed), with its axes; or, when the record has a viewing
// direction, along that direction (with planar locators). Every point is
// valid and a point with data.
//
// Saving writes the points with data in grid order with their normals and
// colours, and the grid over the rows and columns they span (the first row
// and column written as 0); a scan seen from a centre gives its centre as
// the scanner's position unless that centre was assumed, a scan seen along
// one direction that direction.

#include "host/io/scan_cloud.h"

class StandInScan;

// False, nothing changed, for an inconsistent record or one without a grid.
// With `interrupted` given, the load also asks the user's stop
// (host/services/user_stop.h), as the scan files' readers do: before each
// of its passes and every ScanInput::kStopCheckEvery points within them. A
// stop ends it false with *interrupted true and the scan part loaded: for
// a caller that then discards the scan (a file being opened).
bool loadScanFromCloud(StandInScan& scan, const ScanCloud& cloud, bool* interrupted = nullptr);
// `cloud` is cleared first.
void saveScanToCloud(StandInScan& scan, ScanCloud& cloud);
