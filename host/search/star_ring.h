#pragma once
// The star ring of a point (IPtStarNbhd, whose header says what a star is):
// its Delaunay ring among neighbours projected onto their fitted plane.
//
// The ring is found as the Voronoi cell of the centre among the projected
// neighbours: a neighbour belongs to the ring when the bisector between it
// and the centre bounds the cell along an edge of non-zero length. The cell
// is clipped to a box several times the neighbourhood's size, so an open
// cell (the centre on a border) still has edges; such a ring leaves an
// angular gap wider than pi, which the caller tests.

#include <vector>

struct StarRing {
    // Point numbers in angular order about the plane's normal.
    std::vector<int> ids;
    // The widest angle (radians) between consecutive ring points, the last
    // to the first included; 2 pi for fewer than 2 points.
    double widestGap = 0.0;
    // The widest angle (radians) between consecutive neighbours, all of them
    // (not only the ring); 2 pi for fewer than 2 points.
    double neighbourGap = 0.0;
};

// `centre` (three doubles) and the neighbours' numbers with their positions
// (xyz, three doubles each, the centre not among them). Ring points farther
// than `limit` from the centre are dropped before the gap is measured.
StarRing starRing(const double* centre, const std::vector<int>& ids, const std::vector<double>& xyz,
                  double limit);
