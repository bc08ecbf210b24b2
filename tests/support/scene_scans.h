#pragma once
// A scanned scene for the checks of best data and combining: a floor (the
// square |x|, |y| <= 3 at z = 0), a sphere (centre (0, 0, 0.5), radius 0.5)
// and a box ([0.8, 1.4] x [-0.3, 0.3] x [0, 0.6]), seen by four (or any
// number of) spherical scanners evenly around them (at distance 3 from the
// z axis, 1.5 above the floor, the first at 45 degrees from the x axis,
// each turned towards the axis), with noise along the rays. The scanners'
// poses are exact unless a pose error is given: every scan is written in
// world coordinates with the identity transform and its scanner's position.
// A scan with a pose error delivers the true points and scanner moved by it
// (data = error x truth), as a scanner whose position was misjudged would.
//
// Rows run over elevation, columns over azimuth, `step` radians apart; a
// ray that meets nothing has no return.

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/matrix4.h"
#include "geometry/nax_vector.h"
#include "host/io/scan_cloud.h"

struct SceneScanSettings {
    int rows = 120;
    int columns = 150;
    double step = 0.008;    // radians between rays
    double noise = 0.0005;  // standard deviation along the ray
    uint32_t seed = 2024;
    Matrix4 error;     // the pose error (the identity: none)
    int scanners = 4;  // how many scanners stand around the scene
};

// The scan of scanner k (0 .. settings.scanners - 1) as a cloud with its
// grid and scanner.
ScanCloud sceneScan(int k, const SceneScanSettings& settings = {});
// The scanner position of scan k of `scanners`.
NaxVector sceneScanner(int k, int scanners = 4);
// The point every scanner looks at, about which pose errors turn.
NaxVector sceneCentre();
// The distance from p to the nearest surface of the scene.
double sceneDistance(const NaxVector& p);
// Writes scan k to `path` as a PTX file (the identity transform); false
// when the file cannot be written.
bool writeScenePtx(const std::string& path, const ScanCloud& scan);
// The same with `transform` as the file's transform: the points are written
// in the scan's own frame (the inverse transform applied), so that a reader
// that applies the file's transform gets them back.
bool writeScenePtx(const std::string& path, const ScanCloud& scan, const Matrix4& transform);
