#pragma once
// Generated scenes for the tests of the point selections, each with the
// points a selection should find: a noisy plane with stray points, a plane
// with small clusters and isolated points beside it, and two patches that
// overlap by half. Fixed seeds; points are 0-based in the shapes and the
// marked numbers are 1-based, as a point array numbers them.

#include <vector>

#include "support/normal_shapes.h"

struct SelectionScene {
    NormalShape shape;
    // The point numbers (1-based) the scene's selection should find.
    std::vector<int> marked;
    int size() const { return shape.size(); }
};

// About 60 000 points on a 1 m square of the plane z = 0 with Gaussian
// noise sigma = 1 mm across it, then 150 far outliers (0.05 m to 0.3 m off
// the plane) and 150 near-surface outliers (8 to 15 sigma off it), both
// spread over the square: the 300 are marked.
constexpr double kSceneSigma = 0.001;
SelectionScene noisyPlaneWithOutliers(unsigned seed = 11);

// A plane lattice of 100 x 100 points (spacing 1 cm, z = 0), five clusters
// of 30 points each (3 x 10 blocks of spacing 1 cm, 0.6 m up, at least
// 0.23 m apart) and 50 isolated points (1 m up, on a grid 0.25 m apart along
// x and 0.1 m along y): the clusters and isolated points are marked.
SelectionScene planeWithClusters();

// Two patches of the plane z = 0, 1 m by 0.5 m, lattice spacing 1 cm (100 x
// 50 points each, the first 5000 of the first patch): the first over x in
// [0, 1], the second over x in [0.5, 1.5], their columns half a spacing
// apart. The marked points are those of either patch strictly inside the
// other's x range (the shared part).
SelectionScene overlappingPatches(int& firstCount);

// The points of a shape as an XYZ text (one "x y z" line each), for scan
// files.
void writeXyz(const NormalShape& shape, const char* path);
