#pragma once
// Overlapping scans of one wavy terrain (model units: millimetres), for the
// registration tests and benchmarks. The terrain z = f(x, y) has waves of
// several lengths and directions and a few bumps, so that every rigid motion
// changes how two of its scans overlap. A scan looks along -z at a square
// window on a lattice; its data are the true points moved by a pose error
// (data = error x truth), as a scanner whose position was misjudged would
// deliver them.

#include "frame/iptr.h"
#include "geometry/matrix4.h"
#include "geometry/nax_vector.h"
#include "host/io/scan_cloud.h"

class StandInScan;

double terrainHeight(double x, double y);
// The unit upward normal of the terrain.
NaxVector terrainNormal(double x, double y);

struct TerrainWindow {
    double x0 = 0;  // the window's lowest corner
    double y0 = 0;
    int rows = 100;  // lattice points along y and x
    int columns = 100;
    double spacing = 2.0;
};

// The scan of the window (float positions, normals, every point valid),
// its data moved by `error`.
IPtr<StandInScan> scanTerrain(const TerrainWindow& window, const Matrix4& error);
// The same points as a scan file's cloud: positions, normals and the grid
// (row by row), the scanner 1000 above the window's centre, all moved by
// `error`.
ScanCloud terrainCloud(const TerrainWindow& window, const Matrix4& error);

// A rotation of `degrees` about an axis fixed by the seed, about the point
// `about`, followed by a shift of `shift` along a direction fixed by it.
Matrix4 poseError(double degrees, double shift, unsigned seed, const NaxVector& about);

// The rotation angle of a motion's linear part, in degrees.
double rotationDegrees(const Matrix4& motion);
// The largest distance a motion moves a corner of the box [lo, hi].
double largestShift(const Matrix4& motion, const NaxVector& lo, const NaxVector& hi);
