#pragma once
// A seeded synthetic scanner: an ordered scan of a plane or a sphere, seen
// from a centre (one ray per cell, at fixed angle steps around the view
// direction +z) or along one direction (parallel rays along +z from a
// square lattice in the plane z = 0), a sphere with bumps (further spheres
// set into it: a ray meets the nearest surface of them all), with holes (rectangles of cells
// without a return), depth jumps (rectangles pushed back along their rays),
// flying pixels (isolated cells pulled halfway towards the scanner),
// colours, normals and noise along the rays. The same settings always give
// the same scan.
//
// Points are numbered row by row over the cells that hold a return; rows
// and columns are 1-based.

#include <array>
#include <cstdint>
#include <vector>

#include "data/grid/nax_grid_point.h"
#include "frame/iptr.h"
#include "geometry/nax_vector.h"
#include "host/io/scan_cloud.h"

class StandInScan;

struct SyntheticScan {
    struct Rect {
        int row, column, rows, columns;  // first cell and extent
        bool contains(int r, int c) const {
            return r >= row && r < row + rows && c >= column && c < column + columns;
        }
    };

    int rows = 20;
    int columns = 20;
    bool fromCentre = true;
    NaxVector centre;    // the scanner (from a centre)
    double step = 0.01;  // angle between rays (from a centre) or lattice spacing
    enum class Shape { Plane, Sphere } shape = Shape::Plane;
    // The plane: the points x with normal . x = distance.
    NaxVector planeNormal{0, 0, 1};
    double planeDistance = 5;
    NaxVector sphereCentre{0, 0, 5};
    double sphereRadius = 2;
    struct Ball {
        NaxVector centre;
        double radius;
    };
    std::vector<Ball> bumps;  // with the sphere only
    std::vector<Rect> holes;
    std::vector<Rect> jumps;
    double jumpDepth = 1;  // how far a jump pushes its cells back
    int flyingPixels = 0;  // isolated: 2 cells from the border, holes and one another
    bool colours = false;
    bool normals = false;
    double noise = 0;  // standard deviation along the ray
    uint32_t seed = 1;
};

struct SyntheticPoints {
    int rows = 0;
    int columns = 0;
    bool fromCentre = true;
    NaxVector centre;
    std::vector<NaxVector> positions;           // point i at positions[i - 1]
    std::vector<NaxVector> normals;             // empty without normals
    std::vector<std::array<float, 3>> colours;  // empty without colours
    std::vector<NaxGridPoint> cells;
    std::vector<int> flying;     // the flying pixels' points
    std::vector<int> cellPoint;  // per cell (row - 1) * columns + column - 1: point or 0

    int size() const { return static_cast<int>(positions.size()); }
    int pointAt(int row, int column) const;
};

SyntheticPoints generateScan(const SyntheticScan& settings);

// A stand-in scan of the points (float positions; every point valid),
// seen from the settings' centre or along +z.
IPtr<StandInScan> makeStandInScan(const SyntheticPoints& points);

// A stand-in scan of the plane z = 5 seen along +z: rows x columns cells
// 0.1 apart from the origin, with noise of the given deviation along the
// rays, moved dx along x.
IPtr<StandInScan> shiftedPlaneScan(double dx, int rows = 20, int columns = 20, double noise = 0,
                                   uint32_t seed = 1);

// The points as a scan file's record with a grid (cell (r, c) written as
// (r - 1) * columns + c - 1; the scanner at the centre when seen from one),
// positions rounded to floats as a float file holds them.
ScanCloud toScanCloud(const SyntheticPoints& points);
