#pragma once
// GridDetection: the record that turns a host point object whose points a
// grid scanner took (rows and columns lost) into an ordered scan. It runs
// the grid detector on the object's point-set view; when detection
// succeeds, a float copy of the positions and the detected cells keep only
// the valid points, the cells' row index is rebuilt, and a new host scan
// (made by the name "INaxScan") receives both. No tool of the module uses
// it: the host's workflows drive it.

#include "frame/iptr.h"

class INaxPoints;
class INaxScan;

class GridDetection {
public:
    explicit GridDetection(INaxPoints* points) : points_(points) {}

    // The new scan (the caller's reference), or null when the object has no
    // view, detection failed, no point is valid or the host makes no scan.
    IPtr<INaxScan> detect();

private:
    INaxPoints* points_;
};
